/*
 * Turns a pocket region into nested tool-centre passes by repeatedly eroding the region's boundary
 * loops. PocketPasses checks the settings and region, orients the outside counter-clockwise and
 * the islands clockwise, then erodes by the tool radius plus allowance and afterwards by the
 * step-over until nothing remains. Each round, Erode offsets every loop with OffsetContour and
 * resolves crossings between the moved loops; ToAreas groups the surviving loops into areas, and
 * Holding links each area to the area of the previous round that contains it. The areas are
 * finally reordered so that every area comes after all areas nested inside it, and parent indices
 * are renumbered to match.
 */
#include "machining/pocket.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <string>
#include <utility>

#include "machining/curve.h"
#include "machining/offset.h"

namespace zarn::machining {

using namespace detail;

namespace {

PocketResult Failed(PocketProblem problem, std::string reason) {
    PocketResult result;
    result.problem = problem;
    result.reason = std::move(reason);
    return result;
}

// Reverses the order of the elements, swaps each element's ends and flips its clockwise flag, so
// every arc keeps its centre and shape while being traced the other way.
Contour Reversed(const Contour& contour) {
    Contour out;
    out.closed = contour.closed;
    for (auto e = contour.elements.rbegin(); e != contour.elements.rend(); ++e) {
        Element r = *e;
        std::swap(r.start, r.end);
        r.clockwise = !e->clockwise;
        out.elements.push_back(r);
    }
    return out;
}

// A zero signed area counts as clockwise, so such a contour is reversed when counterClockwise is
// true and kept as it is otherwise.
Contour RunningWay(const Contour& contour, bool counterClockwise) {
    return (SignedArea(contour) > 0) == counterClockwise ? contour : Reversed(contour);
}

// The loops bounding an area, every one with the area on its left, as curves with their boxes.
struct Loops {
    std::vector<Curve> curves;
    std::vector<Bounds> boxes;
    // Curves of all loops are stored in one flat list, loop after loop, so the curves of one loop
    // are contiguous; that layout is what Erode relies on to find each loop's first curve.
    std::vector<std::size_t> loopOf;  // which loop each curve belongs to
};

Loops ToLoops(const std::vector<Contour>& contours) {
    Loops loops;
    for (std::size_t i = 0; i < contours.size(); ++i)
        for (const Element& e : contours[i].elements) {
            loops.curves.push_back(ToCurve(e));
            loops.boxes.push_back(BoundsOf(loops.curves.back()));
            loops.loopOf.push_back(i);
        }
    return loops;
}

struct Eroded {
    std::vector<Contour> loops;                                  // each with what is left on its left
    bool leftOut = false;                                        // part of some loop did not close up
    std::optional<std::pair<std::size_t, std::string>> refused;  // a loop the offset refused, and why
};

// The boundary of what is left of the area bounded by `area` when everything nearer than `distance` to
// that boundary is taken away. Each loop is moved by itself; where the moved loops cross, the parts of
// them that come nearer than the distance to another loop are dropped and the rest joined up.
Eroded Erode(const std::vector<Contour>& area, double distance, double eps) {
    Eroded eroded;
    // The area's own curves, kept for the clearance test on the pieces; the moved loops are
    // flattened separately below.
    const Loops from = ToLoops(area);
    std::vector<Contour> moved;
    std::vector<std::size_t> sourceOf;  // the loop of `area` each moved loop comes from
    for (std::size_t i = 0; i < area.size(); ++i) {
        OffsetResult offset = OffsetContour(area[i], distance, Side::Left);
        // A loop with no room left simply contributes nothing; any other failure except pieces
        // left out stops the whole erosion and reports which loop of `area` it was.
        if (offset.problem == OffsetProblem::TooSmall)
            continue;
        if (offset.problem != OffsetProblem::None && offset.problem != OffsetProblem::PiecesLeftOut) {
            eroded.refused = std::pair{i, offset.reason};
            return eroded;
        }
        eroded.leftOut = eroded.leftOut || offset.problem == OffsetProblem::PiecesLeftOut;
        for (Contour& c : offset.contours) {
            moved.push_back(std::move(c));
            sourceOf.push_back(i);
        }
    }
    // With one loop in and at most one out there is nothing for the moved loops to cross, and
    // OffsetContour has already resolved the loop's crossings with itself.
    if (moved.size() <= 1 && area.size() <= 1) {
        eroded.loops = std::move(moved);
        return eroded;
    }
    const Loops raw = ToLoops(moved);
    const std::size_t n = raw.curves.size();

    // Nodes: every curve's start (its loop's previous curve ends there) and every crossing between curves
    // of different moved loops.
    UnionFind nodes;
    std::vector<PointD> nodeAt;
    auto newNode = [&](PointD p) {
        nodeAt.push_back(p);
        return nodes.Add();
    };
    std::vector<int> startNode(n), endNode(n);
    for (std::size_t i = 0; i < n; ++i) startNode[i] = newNode(raw.curves[i].start);
    for (std::size_t i = 0; i < n; ++i) {
        // Every moved loop is closed, so the last curve of a loop ends at the start node of that
        // loop's first curve, found by walking back while loopOf stays the same.
        const bool lastOfLoop = i + 1 == n || raw.loopOf[i + 1] != raw.loopOf[i];
        std::size_t first = i;
        while (first > 0 && raw.loopOf[first - 1] == raw.loopOf[i]) --first;
        endNode[i] = lastOfLoop ? startNode[first] : startNode[i + 1];
    }
    struct Split {
        double t;
        int node;
    };
    std::vector<std::vector<Split>> splits(n);
    ForOverlappingBoxes(raw.boxes, eps, [&](std::size_t i, std::size_t j) {
        // Crossings within one moved loop are skipped, since OffsetContour has already split and
        // pruned that loop against itself.
        if (raw.loopOf[i] == raw.loopOf[j])
            return;
        for (const CurveCrossing& c : CrossCurves(raw.curves[i], raw.curves[j], eps)) {
            const int node = newNode(c.point);
            splits[i].push_back({c.t1, node});
            splits[j].push_back({c.t2, node});
        }
    });
    // Nodes at one place are one node.
    std::vector<int> byX(nodeAt.size());
    std::iota(byX.begin(), byX.end(), 0);
    std::sort(byX.begin(), byX.end(), [&](int a, int b) { return nodeAt[a].x < nodeAt[b].x; });
    // An X-sorted sweep joins nodes within 4 eps of one another, so that a crossing found from
    // both curves, or one that falls on a curve's end, becomes a single node.
    for (std::size_t a = 0; a < byX.size(); ++a)
        for (std::size_t b = a + 1; b < byX.size() && nodeAt[byX[b]].x - nodeAt[byX[a]].x <= 4 * eps; ++b)
            if (Dist(nodeAt[byX[a]], nodeAt[byX[b]]) <= 4 * eps)
                nodes.Join(byX[a], byX[b]);

    struct Piece {
        Curve curve;
        std::size_t raw;
        double t0, t1;
        int from, to;
    };
    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < n; ++i) {
        // The start stays first and the end is added only after sorting, so a crossing reported at
        // t slightly below 0 or above 1 cannot move before the start or after the end.
        std::vector<Split> all{{0.0, startNode[i]}};
        all.insert(all.end(), splits[i].begin(), splits[i].end());
        std::stable_sort(all.begin() + 1, all.end(),
                         [](const Split& a, const Split& b) { return a.t < b.t; });
        all.push_back({1.0, endNode[i]});
        const double length = Length(raw.curves[i]);
        std::vector<Split> kept;
        for (std::size_t k = 0; k < all.size(); ++k) {
            const bool last = k + 1 == all.size();
            // A split within 4 eps of length of the last kept one merges into it. When the merged
            // split is the end, it replaces the last kept split unless that is the curve's start,
            // in which case it is appended so the curve still yields one piece.
            if (!kept.empty() && (all[k].t - kept.back().t) * length <= 4 * eps) {
                nodes.Join(all[k].node, kept.back().node);
                if (last && kept.size() > 1)
                    kept.back() = all[k];
                else if (last)
                    kept.push_back(all[k]);
                continue;
            }
            kept.push_back(all[k]);
        }
        for (std::size_t k = 0; k + 1 < kept.size(); ++k)
            pieces.push_back({{}, i, kept[k].t, kept[k + 1].t, kept[k].node, kept[k + 1].node});
    }
    // Node numbers are resolved only after all joins, and each piece's ends are snapped to its
    // node's point, so that pieces meeting at a node share exactly the same coordinates.
    for (Piece& p : pieces) {
        p.from = nodes.Find(p.from);
        p.to = nodes.Find(p.to);
        p.curve = SubCurve(raw.curves[p.raw], p.t0, nodeAt[p.from], p.t1, nodeAt[p.to]);
    }

    // A piece stays when its middle is the distance clear of every loop of the area but its own (its own
    // loop's offset already keeps clear of that).
    std::vector<bool> keep(pieces.size(), true);
    std::vector<PointD> middles(pieces.size());
    std::vector<Bounds> boxes = from.boxes;
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        middles[p] = PointAt(pieces[p].curve, 0.5);
        boxes.push_back({middles[p].x, middles[p].y, middles[p].x, middles[p].y});
    }
    const std::size_t curveCount = from.curves.size();
    // Allowing 16 eps less than the distance keeps a piece that runs at exactly the distance from
    // another loop from being dropped through rounding.
    const double limit = distance - 16 * eps;
    // The boxes list holds the area's curve boxes first and a point box for each piece's middle
    // after them. Because visit gets the lower index first, a curve-and-piece pair always arrives
    // with the curve as i and the piece as j.
    ForOverlappingBoxes(boxes, distance, [&](std::size_t i, std::size_t j) {
        if (i >= curveCount || j < curveCount)
            return;  // not one curve and one piece
        const std::size_t p = j - curveCount;
        // The piece's own source loop is found through its moved loop: pieces[p].raw gives the raw
        // curve, raw.loopOf the moved loop and sourceOf the loop of `area`.
        if (!keep[p] || from.loopOf[i] == sourceOf[raw.loopOf[pieces[p].raw]])
            return;
        if (Distance(middles[p], from.curves[i]) < limit)
            keep[p] = false;
    });

    // Two moved loops that run along one another the other way round leave nothing between them: the
    // pieces they share go, both of them.
    {
        // Kept pieces are sorted by their unordered pair of end nodes, so that pieces joining the
        // same two nodes sit side by side and only those groups are compared.
        std::vector<std::size_t> order;
        for (std::size_t p = 0; p < pieces.size(); ++p)
            if (keep[p])
                order.push_back(p);
        auto ends = [&](std::size_t p) {
            return std::pair{std::min(pieces[p].from, pieces[p].to), std::max(pieces[p].from, pieces[p].to)};
        };
        std::sort(order.begin(), order.end(),
                  [&](std::size_t a, std::size_t b) { return ends(a) < ends(b); });
        for (std::size_t k = 0; k < order.size();) {
            std::size_t end = k + 1;
            while (end < order.size() && ends(order[end]) == ends(order[k])) ++end;
            for (std::size_t i = k; i < end; ++i)
                for (std::size_t j = i + 1; j < end; ++j) {
                    const Piece& a = pieces[order[i]];
                    const Piece& b = pieces[order[j]];
                    // Only pairs running in opposite directions between the same nodes, with
                    // middles within 16 eps, are dropped; two pieces that share both ends but run
                    // the same way, or that bulge apart, both stay.
                    if (a.from == b.to && a.to == b.from &&
                        Dist(middles[order[i]], middles[order[j]]) <= 16 * eps)
                        keep[order[i]] = keep[order[j]] = false;
                }
            k = end;
        }
    }

    // Kept pieces joined end to start. Where several leave one node, the sharpest turn to the left keeps
    // to the edge of one area, so that areas touching at a point stay apart.
    std::vector<std::vector<std::size_t>> leaving(nodeAt.size());
    for (std::size_t p = 0; p < pieces.size(); ++p)
        if (keep[p])
            leaving[pieces[p].from].push_back(p);
    std::vector<bool> used(pieces.size(), false);
    // Each unused kept piece starts a walk that follows pieces end to start until it comes back to
    // the start's node; a walk that reaches a node with nothing unused leaving it is not a closed
    // loop and is dropped.
    for (std::size_t first = 0; first < pieces.size(); ++first) {
        if (!keep[first] || used[first])
            continue;
        std::vector<std::size_t> chain{first};
        used[first] = true;
        bool closed = true;
        std::size_t at = first;
        while (pieces[at].to != pieces[first].from) {
            const int node = pieces[at].to;
            std::optional<std::size_t> next;
            double bestTurn = 0;
            // The turn from the incoming tangent to each outgoing one is measured with atan2 of
            // cross and dot, giving a value in (-pi, pi]. The largest value is the sharpest left
            // turn, e.g. an outgoing piece at +90 degrees beats one straight ahead at 0.
            const PointD in = TangentAt(pieces[at].curve, 1);
            for (std::size_t p : leaving[node]) {
                // The first piece stays a candidate even though it is used, so the walk can pick
                // it and close the loop.
                if (used[p] && p != first)
                    continue;
                const PointD out = TangentAt(pieces[p].curve, 0);
                const double turn = std::atan2(Cross(in, out), Dot(in, out));
                if (!next || turn > bestTurn) {
                    next = p;
                    bestTurn = turn;
                }
            }
            if (next == first)
                break;
            if (!next) {
                closed = false;
                break;
            }
            chain.push_back(*next);
            used[*next] = true;
            at = *next;
        }
        // An unclosed walk keeps its pieces marked used, so they cannot start or join any later
        // loop either.
        if (!closed) {
            eroded.leftOut = true;
            continue;
        }
        // Neighbouring pieces of one curve become one element again.
        std::vector<Curve> curves;
        // Pieces merge back only when they come from the same raw curve and one begins exactly at
        // the fraction where the other ends; exact comparison works because both fractions come
        // from the same kept split.
        for (std::size_t k = 0; k < chain.size();) {
            std::size_t last = k;
            while (last + 1 < chain.size() && pieces[chain[last + 1]].raw == pieces[chain[k]].raw &&
                   pieces[chain[last + 1]].t0 == pieces[chain[last]].t1)
                ++last;
            const Piece& a = pieces[chain[k]];
            const Piece& b = pieces[chain[last]];
            Curve c = SubCurve(raw.curves[a.raw], a.t0, a.curve.start, b.t1, b.curve.end);
            if (Length(c) > eps) {
                if (!curves.empty())
                    c.start = curves.back().end;
                curves.push_back(c);
            }
            k = last + 1;
        }
        if (curves.empty())
            continue;
        // Setting the first start to the last end closes the loop exactly after crumbs of no
        // length were left out.
        curves.front().start = curves.back().end;
        Contour loop;
        loop.closed = true;
        for (const Curve& c : curves) loop.elements.push_back(ToElement(c));
        eroded.loops.push_back(std::move(loop));
    }
    return eroded;
}

// The loops of one level sorted into areas: each counter-clockwise loop is the outside of an area, each
// clockwise one goes to the smallest outside that holds it.
std::vector<PocketArea> ToAreas(std::vector<Contour> loops, double depth, int level, bool& leftOut) {
    // The signed area decides the role of each loop: a positive one is counter-clockwise and
    // starts an area, while zero or negative ones are holes.
    std::vector<double> areaOf(loops.size());
    for (std::size_t i = 0; i < loops.size(); ++i) areaOf[i] = SignedArea(loops[i]);
    std::vector<PocketArea> areas;
    std::vector<std::size_t> outsideOf;
    for (std::size_t i = 0; i < loops.size(); ++i)
        if (areaOf[i] > 0) {
            // Each area begins with its outside loop as the first pass; Holding and PocketPasses
            // read passes.front() as that outside.
            areas.push_back({{loops[i]}, depth, level, -1});
            outsideOf.push_back(i);
        }
    for (std::size_t i = 0; i < loops.size(); ++i) {
        if (areaOf[i] > 0)
            continue;
        std::optional<std::size_t> best;
        // Only the hole's first start point is tested. Among the outsides holding it, the one with
        // the least area wins, e.g. a hole inside both an outside of area 50 and one of area 8
        // goes with the area of 8.
        for (std::size_t a = 0; a < areas.size(); ++a)
            if (PointInContour(loops[i].elements.front().start, loops[outsideOf[a]]) &&
                (!best || areaOf[outsideOf[a]] < areaOf[outsideOf[*best]]))
                best = a;
        // A hole that no outside holds is not placed in any area; it is dropped and reported
        // through leftOut.
        if (best)
            areas[*best].passes.push_back(std::move(loops[i]));
        else
            leftOut = true;
    }
    return areas;
}

// The area of `areas` that holds the point: the smallest whose outside holds it.
int Holding(const std::vector<PocketArea>& areas, std::size_t begin, PointD p) {
    // Only areas from `begin` on are searched, so a caller can restrict the search to one level;
    // -1 comes back when none holds the point.
    int best = -1;
    double bestArea = 0;
    for (std::size_t a = begin; a < areas.size(); ++a) {
        const double size = SignedArea(areas[a].passes.front());
        if (PointInContour(p, areas[a].passes.front()) && (best < 0 || size < bestArea)) {
            best = static_cast<int>(a);
            bestArea = size;
        }
    }
    return best;
}

// std::to_string writes six decimals, which are trimmed: 6 becomes "6.000000", then "6." and
// finally "6"; 2.5 becomes "2.500000" and then "2.5".
std::string Number(double value) {
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.')
        text.pop_back();
    return text;
}

}  // namespace

PocketResult PocketPasses(const PocketRegion& region, const PocketSettings& settings) {
    const double r = settings.toolRadius;
    const double s = settings.stepOver;
    const double a = settings.allowance;
    if (!std::isfinite(r) || r <= 0)
        return Failed(PocketProblem::BadSettings, "the tool radius must be a number above 0");
    // The step-over may equal the tool's diameter but not exceed it, e.g. a radius of 3 allows
    // step-overs up to 6.
    if (!std::isfinite(s) || s <= 0 || s > 2 * r)
        return Failed(
            PocketProblem::BadSettings,
            "the step-over must be above 0 and at most the tool's diameter (" + Number(2 * r) + ")");
    if (!std::isfinite(a) || a < 0)
        return Failed(PocketProblem::BadSettings, "the allowance must be a number, 0 or more");

    // The boundary with the region on the left of every contour: the outside counter-clockwise, the
    // islands clockwise.
    std::vector<Contour> boundary;
    std::vector<std::string> names{"the outer contour"};
    boundary.push_back(RunningWay(region.outer, true));
    for (std::size_t i = 0; i < region.islands.size(); ++i) {
        boundary.push_back(RunningWay(region.islands[i], false));
        names.push_back("island " + std::to_string(i + 1));
    }
    // The scale starts from the first erosion distance and grows with the largest coordinate, so
    // eps = 1e-9 * size follows the size of the job; a non-finite coordinate makes the finite
    // check below fail.
    double size = r + a;
    for (std::size_t i = 0; i < boundary.size(); ++i) {
        if (!boundary[i].closed)
            return Failed(PocketProblem::BadRegion, names[i] + " is not closed");
        if (boundary[i].elements.empty())
            return Failed(PocketProblem::BadRegion, names[i] + " has no elements");
        for (const Element& e : boundary[i].elements)
            for (PointD p : {e.start, e.end}) size = std::max({size, std::abs(p.x), std::abs(p.y)});
    }
    if (!std::isfinite(size))
        return Failed(PocketProblem::BadRegion, "a coordinate is not a number");
    const double eps = 1e-9 * size;

    // Contours that meet, or islands outside the outer contour or inside one another.
    {
        // Any crossing or touching between curves of two different contours within eps is refused,
        // naming the first pair found.
        const Loops all = ToLoops(boundary);
        std::optional<std::pair<std::size_t, std::size_t>> met;
        ForOverlappingBoxes(all.boxes, eps, [&](std::size_t i, std::size_t j) {
            if (!met && all.loopOf[i] != all.loopOf[j] &&
                !CrossCurves(all.curves[i], all.curves[j], eps).empty())
                met = std::pair{all.loopOf[i], all.loopOf[j]};
        });
        if (met)
            return Failed(PocketProblem::BadRegion,
                          names[met->first] + " and " + names[met->second] + " meet");
        // As the contours do not meet, the first start point of each island stands for the whole
        // island when testing whether it lies inside the outer contour or inside another island.
        for (std::size_t i = 1; i < boundary.size(); ++i) {
            const PointD p = boundary[i].elements.front().start;
            if (!PointInContour(p, boundary[0]))
                return Failed(PocketProblem::BadRegion, names[i] + " lies outside the outer contour");
            for (std::size_t j = 1; j < boundary.size(); ++j)
                if (j != i && PointInContour(p, boundary[j]))
                    return Failed(PocketProblem::BadRegion, names[i] + " lies inside " + names[j]);
        }
    }

    PocketResult result;
    bool leftOut = false;
    std::vector<PocketArea> areas;  // level by level
    std::size_t levelBegin = 0;
    std::vector<Contour> loops = std::move(boundary);
    double depth = 0;
    for (int level = 0;; ++level) {
        // The first round clears the tool radius plus the allowance from the boundary; each later
        // round moves the previous passes in by one step-over, so depth at level k is r + a + k *
        // s.
        const double step = level == 0 ? r + a : s;
        Eroded eroded = Erode(loops, step, eps);
        if (eroded.refused) {
            const std::string what =
                level == 0 ? names[eroded.refused->first] : "a pass at depth " + Number(depth);
            return Failed(PocketProblem::BadRegion, what + " cannot be offset: " + eroded.refused->second);
        }
        leftOut = leftOut || eroded.leftOut;
        // The loop ends at the first round whose erosion leaves no loop at all.
        if (eroded.loops.empty())
            break;
        depth += step;
        std::vector<PocketArea> next = ToAreas(eroded.loops, depth, level, leftOut);
        const std::size_t nextBegin = areas.size();
        for (PocketArea& area : next) {
            // Level 0 areas keep parent -1. Later areas look for their parent only among the
            // previous level's areas, starting at levelBegin, using the first point of their
            // outside.
            if (level > 0)
                area.parent = Holding(areas, levelBegin, area.passes.front().elements.front().start);
            // Only the loops that belong to an area go on.
            areas.push_back(std::move(area));
        }
        // Only loops that ToAreas placed in an area are eroded next round, so holes with no
        // outside are not carried further.
        loops.clear();
        for (std::size_t i = nextBegin; i < areas.size(); ++i)
            loops.insert(loops.end(), areas[i].passes.begin(), areas[i].passes.end());
        levelBegin = nextBegin;
    }
    if (areas.empty())
        return Failed(PocketProblem::TooSmall,
                      "the region is too small for the tool: no point of it lies " + Number(r + a) +
                          " (the tool radius plus the allowance) inside its boundary");

    // Innermost first: each area after everything nested in it.
    std::vector<std::vector<int>> children(areas.size());
    std::vector<int> roots;
    for (std::size_t i = 0; i < areas.size(); ++i)
        (areas[i].parent < 0 ? roots : children[areas[i].parent]).push_back(static_cast<int>(i));
    std::vector<int> order;
    std::vector<std::pair<int, std::size_t>> stack;
    for (int root : roots) {
        // An explicit stack of (area, next child index) walks each tree in post-order, adding an
        // area to the order only after all its children. The reference into the stack is used only
        // before pushing, since a push may move the stack's storage.
        stack.push_back({root, 0});
        while (!stack.empty()) {
            auto& [at, next] = stack.back();
            if (next < children[at].size()) {
                const int child = children[at][next++];
                stack.push_back({child, 0});
                continue;
            }
            order.push_back(at);
            stack.pop_back();
        }
    }
    // Since every area is moved to its place in the post-order, each stored parent index is
    // rewritten through newIndex to point at the parent's new position.
    std::vector<int> newIndex(areas.size());
    for (std::size_t k = 0; k < order.size(); ++k) newIndex[order[k]] = static_cast<int>(k);
    for (int i : order) {
        PocketArea area = std::move(areas[i]);
        if (area.parent >= 0)
            area.parent = newIndex[area.parent];
        result.areas.push_back(std::move(area));
    }
    if (leftOut) {
        result.problem = PocketProblem::PiecesLeftOut;
        result.reason = "part of a pass did not close up and was left out";
    }
    return result;
}

}  // namespace zarn::machining
