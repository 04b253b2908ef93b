#include "machining/offset.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <string>
#include <utility>

#include "machining/curve.h"

namespace zarn::machining {

using namespace detail;

namespace {

OffsetResult Failed(OffsetProblem problem, std::string reason) {
    OffsetResult result;
    result.problem = problem;
    result.reason = std::move(reason);
    return result;
}

bool Finite(PointD p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// The drawn contour in working form, and the lengths below which things count as equal.
struct Drawn {
    std::vector<Curve> curves;
    std::vector<Bounds> boxes;
    std::vector<std::size_t> numbers;  // each curve's element number, from 1
    bool closed = false;
    double tolerance = 0.0;  // a point's worth: a billionth of the job's size
};

// The element numbers of two parts of the contour that meet other than where one follows the other: the
// sides of the contour are not told apart there, and an offset to one side means nothing.
std::optional<std::pair<std::size_t, std::size_t>> MeetsItself(const Drawn& drawn, double gap) {
    const std::size_t n = drawn.curves.size();
    // The same corner visited twice: a pinch.
    std::vector<std::size_t> byX(n);
    std::iota(byX.begin(), byX.end(), 0);
    std::sort(byX.begin(), byX.end(), [&](std::size_t a, std::size_t b) {
        return drawn.curves[a].start.x < drawn.curves[b].start.x;
    });
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = a + 1;
             b < n && drawn.curves[byX[b]].start.x - drawn.curves[byX[a]].start.x <= gap; ++b)
            if (Dist(drawn.curves[byX[a]].start, drawn.curves[byX[b]].start) <= gap)
                return std::pair{drawn.numbers[std::min(byX[a], byX[b])],
                                 drawn.numbers[std::max(byX[a], byX[b])]};
    std::optional<std::pair<std::size_t, std::size_t>> found;
    ForOverlappingBoxes(drawn.boxes, gap, [&](std::size_t i, std::size_t j) {
        if (found)
            return;
        const bool follows = j == i + 1;
        const bool wraps = drawn.closed && i == 0 && j == n - 1;
        for (const CurveCrossing& c : CrossCurves(drawn.curves[i], drawn.curves[j], drawn.tolerance)) {
            if (follows && Dist(c.point, drawn.curves[j].start) <= gap)
                continue;
            if (wraps && Dist(c.point, drawn.curves[i].start) <= gap)
                continue;
            found = std::pair{drawn.numbers[i], drawn.numbers[j]};
            return;
        }
    });
    return found;
}

// Checks the contour and turns it into curves, leaving out elements of no length. An empty optional
// comes back with the reason filled in.
std::optional<Drawn> ReadContour(const Contour& contour, double distance, OffsetResult& failure) {
    double size = distance;
    for (std::size_t i = 0; i < contour.elements.size(); ++i) {
        const Element& e = contour.elements[i];
        if (!Finite(e.start) || !Finite(e.end) || (e.kind == ElementKind::Arc && !Finite(e.centre))) {
            failure = Failed(OffsetProblem::BadContour,
                             "element " + std::to_string(i + 1) + " has a coordinate that is not a number");
            return std::nullopt;
        }
        for (PointD p : {e.start, e.end}) size = std::max({size, std::abs(p.x), std::abs(p.y)});
        if (e.kind == ElementKind::Arc)
            size = std::max(size, Dist(e.start, e.centre));
    }
    Drawn drawn;
    drawn.closed = contour.closed;
    drawn.tolerance = 1e-9 * size;
    const double gap = 1e-6 * size;  // what still counts as joined
    for (std::size_t i = 0; i < contour.elements.size(); ++i) {
        const Element& e = contour.elements[i];
        if (e.kind == ElementKind::Arc && std::abs(Dist(e.end, e.centre) - Dist(e.start, e.centre)) > gap) {
            failure = Failed(OffsetProblem::BadContour,
                             "arc " + std::to_string(i + 1) + " does not end on its own circle");
            return std::nullopt;
        }
        if (i > 0 && Dist(contour.elements[i - 1].end, e.start) > gap) {
            failure = Failed(OffsetProblem::BadContour, "element " + std::to_string(i + 1) +
                                                            " does not start where element " +
                                                            std::to_string(i) + " ends");
            return std::nullopt;
        }
        const Curve c = ToCurve(e);
        if (Length(c) > drawn.tolerance && (!c.IsArc() || c.radius > drawn.tolerance)) {
            drawn.curves.push_back(c);
            drawn.numbers.push_back(i + 1);
        }
    }
    if (contour.closed && !contour.elements.empty() &&
        Dist(contour.elements.back().end, contour.elements.front().start) > gap) {
        failure = Failed(OffsetProblem::BadContour,
                         "the contour is closed but its last element does not end "
                         "where its first starts");
        return std::nullopt;
    }
    if (drawn.curves.empty()) {
        failure = Failed(OffsetProblem::NoLength, "the contour has no length to offset");
        return std::nullopt;
    }
    for (const Curve& c : drawn.curves) drawn.boxes.push_back(BoundsOf(c));
    if (const std::optional<std::pair<std::size_t, std::size_t>> met = MeetsItself(drawn, gap)) {
        failure = Failed(OffsetProblem::BadContour, "the contour crosses or touches itself (elements " +
                                                        std::to_string(met->first) + " and " +
                                                        std::to_string(met->second) + ")");
        return std::nullopt;
    }
    return drawn;
}

// The arc about a corner from p1 to p2, turning the given way.
Curve CornerArc(PointD corner, double radius, PointD p1, PointD p2, bool clockwise) {
    const double a1 = std::atan2(p1.y - corner.y, p1.x - corner.x);
    const double a2 = std::atan2(p2.y - corner.y, p2.x - corner.x);
    double turn = std::fmod(clockwise ? a1 - a2 : a2 - a1, TwoPi);
    if (turn < 0)
        turn += TwoPi;
    Curve arc = ArcCurve(corner, radius, a1, clockwise ? -turn : turn);
    arc.start = p1;
    arc.end = p2;
    return arc;
}

// Cuts two moved elements back to the crossing of their lines or circles nearest the corner, when that
// crossing lies on both as they are.
bool TrimAtCrossing(Curve& before, Curve& after, PointD corner, double tolerance) {
    std::optional<PointD> best;
    for (PointD p : CrossCarriers(before, after, tolerance))
        if (!best || Dist(p, corner) < Dist(*best, corner))
            best = p;
    if (!best)
        return false;
    const double t1 = ParamOf(before, *best);
    const double t2 = ParamOf(after, *best);
    const double slack1 = tolerance / std::max(Length(before), tolerance);
    const double slack2 = tolerance / std::max(Length(after), tolerance);
    if (t1 < -slack1 || t1 > 1 + slack1 || t2 < -slack2 || t2 > 1 + slack2)
        return false;
    before = SubCurve(before, 0, before.start, std::clamp(t1, 0.0, 1.0), *best);
    after = SubCurve(after, std::clamp(t2, 0.0, 1.0), *best, 1, after.end);
    return true;
}

// Whether two elements that meet turning back on themselves (the second leaving along the way the first
// came) enclose a spike on the given side of the first: seen a little way from the corner, the second
// lies on that side of the first.
bool SpikeOnSide(const Curve& before, const Curve& after, bool left) {
    const double along = 0.01 * std::min(Length(before), Length(after));
    const PointD a = PointAt(before, 1 - along / Length(before));
    const PointD b = PointAt(after, along / Length(after));
    const PointD normal = LeftNormal(TangentAt(before, 1));
    const double side = Dot(b - a, normal);
    return left ? side > 0 : side < 0;
}

// Every element moved to the side, with the corners joined: a chain of curves, each starting exactly where
// the one before ends, that may cross itself.
std::vector<Curve> RawOffset(const Drawn& drawn, double distance, Side side) {
    const std::vector<Curve>& source = drawn.curves;
    const double eps = drawn.tolerance;
    const bool left = side == Side::Left;
    const std::size_t n = source.size();
    struct Moved {
        Curve curve;
        bool collapsed = false;  // an arc shrunk past nothing, standing in as a line
    };
    std::vector<Moved> moved;
    moved.reserve(n);
    for (const Curve& c : source) {
        if (!c.IsArc()) {
            const PointD shift = LeftNormal(TangentAt(c, 0)) * (left ? distance : -distance);
            moved.push_back({LineCurve(c.start + shift, c.end + shift), false});
            continue;
        }
        // The left of a counter-clockwise arc is towards its centre.
        const bool inwards = (c.sweep > 0) == left;
        const double radius = inwards ? c.radius - distance : c.radius + distance;
        if (radius > eps) {
            moved.push_back({ArcCurve(c.centre, radius, c.angle0, c.sweep), false});
        } else {
            // Its ends still move by the distance along their normals, through the centre and on: the line
            // between them keeps the chain whole and lies too near the contour to survive.
            const double k = radius / c.radius;
            moved.push_back(
                {LineCurve(c.centre + (c.start - c.centre) * k, c.centre + (c.end - c.centre) * k), true});
        }
    }
    std::vector<std::optional<Curve>> joins(n);
    const std::size_t joinCount = drawn.closed ? n : n - 1;
    for (std::size_t k = 0; k < joinCount; ++k) {
        const std::size_t next = (k + 1) % n;
        Moved& a = moved[k];
        Moved& b = moved[next];
        const PointD corner = source[next].start;
        const PointD p1 = a.curve.end;
        const PointD p2 = b.curve.start;
        if (Dist(p1, p2) <= eps) {
            b.curve.start = p1;
            continue;
        }
        const PointD t1 = TangentAt(source[k], 1);
        const PointD t2 = TangentAt(source[next], 0);
        const double cross = Cross(t1, t2);
        // Outer corner: the path goes round the corner point; a turn back on itself is one too, unless the
        // two elements close in on the side the path runs on, as in a spike of the shape.
        const bool turnsBack = std::abs(cross) <= 1e-12 && Dot(t1, t2) < 0;
        const bool outer =
            (left ? cross < 0 : cross > 0) || (turnsBack && !SpikeOnSide(source[k], source[next], left));
        if (outer) {
            joins[k] = CornerArc(corner, distance, p1, p2, left);
        } else if (a.collapsed || b.collapsed || next == k ||
                   !TrimAtCrossing(a.curve, b.curve, corner, eps)) {
            joins[k] = LineCurve(p1, p2);
        }
    }
    std::vector<Curve> raw;
    raw.reserve(2 * n);
    auto add = [&](Curve c) {
        if (Length(c) <= eps)
            return;
        if (!raw.empty())
            c.start = raw.back().end;
        raw.push_back(c);
    };
    for (std::size_t k = 0; k < n; ++k) {
        add(moved[k].curve);
        if (joins[k])
            add(*joins[k]);
    }
    if (drawn.closed && !raw.empty())
        raw.front().start = raw.back().end;
    return raw;
}

// A part of a raw curve between two of its crossings.
struct Piece {
    Curve curve;
    std::size_t raw = 0;  // which raw curve
    double t0 = 0, t1 = 1;
    int from = 0, to = 0;  // nodes
};

bool NearerThan(PointD p, const Drawn& drawn, double limit);

// Whether any point of the piece comes nearer the contour than the limit. The midpoint settles most pieces,
// since the offset's own crossings part the clear from the too near; the whole piece is measured as well,
// so that a crossing lost to rounding cannot let a piece through that dips towards the contour.
bool NearerThan(const Curve& piece, const Drawn& drawn, double limit) {
    if (NearerThan(PointAt(piece, 0.5), drawn, limit))
        return true;
    const Bounds box = BoundsOf(piece);
    for (std::size_t i = 0; i < drawn.curves.size(); ++i) {
        const Bounds& other = drawn.boxes[i];
        if (other.minX > box.maxX + limit || other.maxX < box.minX - limit || other.minY > box.maxY + limit ||
            other.maxY < box.minY - limit)
            continue;
        if (CurveDistance(piece, drawn.curves[i], drawn.tolerance) < limit)
            return true;
    }
    return false;
}

bool NearerThan(PointD p, const Drawn& drawn, double limit) {
    for (std::size_t i = 0; i < drawn.curves.size(); ++i) {
        const Bounds& box = drawn.boxes[i];
        if (p.x < box.minX - limit || p.x > box.maxX + limit || p.y < box.minY - limit ||
            p.y > box.maxY + limit)
            continue;
        if (Distance(p, drawn.curves[i]) < limit)
            return true;
    }
    return false;
}

// Splits the raw offset wherever it crosses itself; the pieces come in raw order, their ends as nodes
// shared by every piece that meets there.
std::vector<Piece> SplitAtCrossings(const std::vector<Curve>& raw, bool closed, double eps,
                                    std::vector<PointD>& nodeAt) {
    const std::size_t n = raw.size();
    UnionFind nodes;
    auto newNode = [&](PointD p) {
        nodeAt.push_back(p);
        return nodes.Add();
    };
    std::vector<int> startNode(n), endNode(n);
    for (std::size_t i = 0; i < n; ++i) startNode[i] = newNode(raw[i].start);
    for (std::size_t i = 0; i < n; ++i)
        endNode[i] = i + 1 < n ? startNode[i + 1] : (closed ? startNode[0] : newNode(raw[i].end));

    struct Split {
        double t;
        int node;
    };
    std::vector<std::vector<Split>> splits(n);
    std::vector<Bounds> boxes(n);
    for (std::size_t i = 0; i < n; ++i) boxes[i] = BoundsOf(raw[i]);
    ForOverlappingBoxes(boxes, eps, [&](std::size_t i, std::size_t j) {
        for (const CurveCrossing& c : CrossCurves(raw[i], raw[j], eps)) {
            // Neighbours meet at their shared end by construction.
            if ((endNode[i] == startNode[j] && Dist(c.point, nodeAt[endNode[i]]) <= 4 * eps) ||
                (endNode[j] == startNode[i] && Dist(c.point, nodeAt[startNode[i]]) <= 4 * eps))
                continue;
            const int node = newNode(c.point);
            splits[i].push_back({c.t1, node});
            splits[j].push_back({c.t2, node});
        }
    });

    // Nodes at one place are one node, wherever they came from: a pinch in the raw offset joins up there.
    std::vector<int> byX(nodeAt.size());
    std::iota(byX.begin(), byX.end(), 0);
    std::sort(byX.begin(), byX.end(), [&](int a, int b) { return nodeAt[a].x < nodeAt[b].x; });
    for (std::size_t a = 0; a < byX.size(); ++a)
        for (std::size_t b = a + 1; b < byX.size() && nodeAt[byX[b]].x - nodeAt[byX[a]].x <= eps; ++b)
            if (Dist(nodeAt[byX[a]], nodeAt[byX[b]]) <= eps)
                nodes.Join(byX[a], byX[b]);

    // Crossings closer along a curve than a point's worth are one node.
    std::vector<std::vector<Split>> kept(n);
    for (std::size_t i = 0; i < n; ++i) {
        std::vector<Split> all;
        all.push_back({0.0, startNode[i]});
        all.insert(all.end(), splits[i].begin(), splits[i].end());
        all.push_back({1.0, endNode[i]});
        std::stable_sort(all.begin(), all.end(), [](const Split& a, const Split& b) { return a.t < b.t; });
        const double length = Length(raw[i]);
        for (std::size_t k = 0; k < all.size(); ++k) {
            const bool last = k + 1 == all.size();
            if (!kept[i].empty() && (all[k].t - kept[i].back().t) * length <= eps &&
                !(last && kept[i].size() == 1)) {
                nodes.Join(all[k].node, kept[i].back().node);
                if (last)
                    kept[i].back().t = 1.0;
                continue;
            }
            kept[i].push_back(all[k]);
        }
    }
    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t k = 0; k + 1 < kept[i].size(); ++k) {
            Piece piece;
            piece.raw = i;
            piece.t0 = kept[i][k].t;
            piece.t1 = kept[i][k + 1].t;
            piece.from = nodes.Find(kept[i][k].node);
            piece.to = nodes.Find(kept[i][k + 1].node);
            piece.curve = SubCurve(raw[i], piece.t0, nodeAt[piece.from], piece.t1, nodeAt[piece.to]);
            pieces.push_back(piece);
        }
    }
    return pieces;
}

// The kept pieces joined end to start. Open chains start where nothing leads in; the rest are loops.
struct Chain {
    std::vector<std::size_t> pieces;
    bool closed = false;
};

std::vector<Chain> JoinPieces(const std::vector<Piece>& pieces, const std::vector<bool>& keep,
                              std::size_t nodeCount) {
    std::vector<std::vector<std::size_t>> leaving(nodeCount);
    std::vector<int> arriving(nodeCount, 0);
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        if (!keep[p])
            continue;
        leaving[pieces[p].from].push_back(p);
        ++arriving[pieces[p].to];
    }
    std::vector<bool> used(pieces.size(), false);
    auto follow = [&](std::size_t first) {
        Chain chain;
        chain.pieces.push_back(first);
        used[first] = true;
        std::size_t at = first;
        while (pieces[at].to != pieces[first].from) {
            const int node = pieces[at].to;
            // Keep to the raw order where it goes on from here; otherwise take what leaves the node.
            std::optional<std::size_t> next;
            const std::size_t following = at + 1 < pieces.size() ? at + 1 : 0;
            if (keep[following] && !used[following] && pieces[following].from == node)
                next = following;
            for (std::size_t p : leaving[node])
                if (!next && !used[p])
                    next = p;
            if (!next)
                return chain;
            chain.pieces.push_back(*next);
            used[*next] = true;
            at = *next;
        }
        chain.closed = true;
        return chain;
    };
    std::vector<Chain> chains;
    for (std::size_t p = 0; p < pieces.size(); ++p)
        if (keep[p] && !used[p] && arriving[pieces[p].from] == 0)
            chains.push_back(follow(p));
    for (std::size_t p = 0; p < pieces.size(); ++p)
        if (keep[p] && !used[p])
            chains.push_back(follow(p));
    return chains;
}

// A chain as a contour: neighbouring pieces of one raw curve become one element again, and crumbs are left
// out.
Contour ToContour(const Chain& chain, const std::vector<Piece>& pieces, const std::vector<Curve>& raw,
                  double eps) {
    std::vector<Curve> curves;
    for (std::size_t k = 0; k < chain.pieces.size();) {
        const Piece& first = pieces[chain.pieces[k]];
        std::size_t last = k;
        while (last + 1 < chain.pieces.size()) {
            const Piece& a = pieces[chain.pieces[last]];
            const Piece& b = pieces[chain.pieces[last + 1]];
            if (b.raw != a.raw || b.t0 != a.t1)
                break;
            ++last;
        }
        const Piece& end = pieces[chain.pieces[last]];
        Curve c = SubCurve(raw[first.raw], first.t0, first.curve.start, end.t1, end.curve.end);
        if (Length(c) > eps) {
            if (!curves.empty())
                c.start = curves.back().end;
            curves.push_back(c);
        }
        k = last + 1;
    }
    Contour contour;
    contour.closed = chain.closed;
    if (curves.empty())
        return contour;
    if (chain.closed)
        curves.front().start = curves.back().end;
    for (const Curve& c : curves) contour.elements.push_back(ToElement(c));
    return contour;
}

}  // namespace

OffsetResult OffsetContour(const Contour& contour, double distance, Side side) {
    if (!std::isfinite(distance) || distance <= 0)
        return Failed(OffsetProblem::BadDistance, "the offset distance must be a number above 0");
    OffsetResult failure;
    const std::optional<Drawn> drawn = ReadContour(contour, distance, failure);
    if (!drawn)
        return failure;
    const double eps = drawn->tolerance;

    const std::vector<Curve> raw = RawOffset(*drawn, distance, side);
    std::vector<PointD> nodeAt;
    const std::vector<Piece> pieces = SplitAtCrossings(raw, drawn->closed, eps, nodeAt);
    std::vector<bool> keep(pieces.size());
    for (std::size_t p = 0; p < pieces.size(); ++p)
        keep[p] = !NearerThan(pieces[p].curve, *drawn, distance - eps);

    OffsetResult result;
    bool leftOut = false;
    for (const Chain& chain : JoinPieces(pieces, keep, nodeAt.size())) {
        if (drawn->closed && !chain.closed) {
            leftOut = true;
            continue;
        }
        Contour c = ToContour(chain, pieces, raw, eps);
        if (!c.elements.empty())
            result.contours.push_back(std::move(c));
    }
    if (result.contours.empty())
        return Failed(OffsetProblem::TooSmall, leftOut
                                                   ? "the offset did not close up: nothing is left of it"
                                                   : "the contour is too small for the tool: nothing is left "
                                                     "at this distance from it");
    if (leftOut) {
        result.problem = OffsetProblem::PiecesLeftOut;
        result.reason = "part of the offset did not close up and was left out";
    }
    return result;
}

}  // namespace zarn::machining
