// Pocket passes: their shapes on simple pockets, their order, refusals, and what any set of passes must
// satisfy on generated shapes.
#include "machining/pocket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "machining/shapes.h"

namespace zarn::machining {
namespace {

using test::Circle;
using test::Numbers;
using test::Polyline;
using test::Simple;
using test::Star;

Contour Rectangle(double x0, double y0, double x1, double y1) {
    return Polyline({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, true);
}

std::vector<PointD> Samples(const Contour& c, int perElement = 16) {
    std::vector<PointD> out;
    for (const Element& e : c.elements)
        for (int k = 0; k < perElement; ++k) out.push_back(PointAt(e, static_cast<double>(k) / perElement));
    return out;
}

double DistanceToRegion(PointD p, const PocketRegion& region) {
    double d = DistanceToContour(p, region.outer);
    for (const Contour& island : region.islands) d = std::min(d, DistanceToContour(p, island));
    return d;
}

bool InRegion(PointD p, const PocketRegion& region) {
    if (!PointInContour(p, region.outer))
        return false;
    for (const Contour& island : region.islands)
        if (PointInContour(p, island))
            return false;
    return true;
}

// Every area comes after all the areas nested in it, and those make one run of the list just before it.
void ExpectInnermostFirst(const PocketResult& result) {
    const int n = static_cast<int>(result.areas.size());
    std::vector<int> firstOfGroup(n);
    for (int i = 0; i < n; ++i) firstOfGroup[i] = i;
    for (int i = 0; i < n; ++i) {
        const int parent = result.areas[i].parent;
        if (parent < 0) {
            EXPECT_EQ(result.areas[i].level, 0);
            continue;
        }
        ASSERT_GT(parent, i) << "area " << i;
        EXPECT_EQ(result.areas[parent].level, result.areas[i].level - 1);
        firstOfGroup[parent] = std::min(firstOfGroup[parent], firstOfGroup[i]);
    }
    // A group's run holds nothing from outside the group.
    for (int i = 0; i < n; ++i)
        for (int k = firstOfGroup[i]; k < i; ++k) {
            int up = k;
            while (up >= 0 && up != i) up = result.areas[up].parent;
            EXPECT_EQ(up, i) << "area " << k << " sits in the run of area " << i << " but not inside it";
        }
}

TEST(PocketPasses, SquarePocketGivesSquaresOneStepApartWithSharpCorners) {
    const PocketRegion region{Rectangle(0, 0, 100, 100), {}};
    const PocketSettings settings{3.0, 4.0, 0.5};
    const PocketResult result = PocketPasses(region, settings);
    ASSERT_EQ(result.problem, PocketProblem::None) << result.reason;
    // Depths 3.5, 7.5, ... while below the half width: ceil((50 - 3.5) / 4) of them.
    ASSERT_EQ(result.areas.size(), 12u);
    ExpectInnermostFirst(result);
    for (std::size_t i = 0; i < result.areas.size(); ++i) {
        const PocketArea& area = result.areas[i];
        EXPECT_EQ(area.level, 11 - static_cast<int>(i));
        EXPECT_EQ(area.parent, i + 1 < result.areas.size() ? static_cast<int>(i) + 1 : -1);
        const double depth = 3.5 + 4.0 * area.level;
        EXPECT_NEAR(area.depth, depth, 1e-9);
        ASSERT_EQ(area.passes.size(), 1u);
        const Contour& pass = area.passes[0];
        ASSERT_EQ(pass.elements.size(), 4u) << "level " << area.level;
        EXPECT_GT(SignedArea(pass), 0);
        for (const Element& e : pass.elements) {
            EXPECT_EQ(e.kind, ElementKind::Line);
            for (double c : {e.start.x, e.start.y})
                EXPECT_TRUE(std::abs(c - depth) < 1e-9 || std::abs(c - (100 - depth)) < 1e-9) << c;
        }
    }
}

TEST(PocketPasses, CirclePocketGivesConcentricCircles) {
    const PocketRegion region{Circle({10, 20}, 50, true), {}};
    const PocketResult result = PocketPasses(region, {2.0, 3.0, 0.0});
    ASSERT_EQ(result.problem, PocketProblem::None) << result.reason;
    ASSERT_EQ(result.areas.size(), 16u);  // depths 2, 5, ..., 47
    ExpectInnermostFirst(result);
    for (const PocketArea& area : result.areas) {
        ASSERT_EQ(area.passes.size(), 1u);
        ASSERT_EQ(area.passes[0].elements.size(), 1u);
        const Element& e = area.passes[0].elements[0];
        EXPECT_EQ(e.kind, ElementKind::Arc);
        EXPECT_FALSE(e.clockwise);
        EXPECT_NEAR(e.centre.x, 10, 1e-9);
        EXPECT_NEAR(e.centre.y, 20, 1e-9);
        EXPECT_NEAR(Radius(e), 50 - (2 + 3 * area.level), 1e-9);
        EXPECT_NEAR(std::abs(Sweep(e)), TwoPi, 1e-9);
    }
}

TEST(PocketPasses, PassesGoRoundAnIslandAndPartWhereTheyMeetIt) {
    const PocketRegion region{Rectangle(0, 0, 100, 100), {Circle({50, 50}, 10, false)}};
    const PocketSettings settings{3.0, 4.0, 0.5};
    const PocketResult result = PocketPasses(region, settings);
    ASSERT_EQ(result.problem, PocketProblem::None) << result.reason;
    ExpectInnermostFirst(result);
    // Depths 3.5 to 19.5: a ring round the island. From 23.5 the square's and the island's offsets meet
    // and leave the four corners, which are gone by 27.5 (the corner lies (50 - d) * sqrt 2 from the
    // island's centre).
    std::vector<int> perLevel(6, 0);
    int lastRing = -1;
    for (std::size_t i = 0; i < result.areas.size(); ++i) {
        const PocketArea& area = result.areas[i];
        ASSERT_LT(area.level, 6);
        ++perLevel[area.level];
        EXPECT_NEAR(area.depth, 3.5 + 4 * area.level, 1e-9);
        if (area.level < 5) {
            ASSERT_EQ(area.passes.size(), 2u) << "level " << area.level;
            const Contour& round = area.passes[1];
            EXPECT_LT(SignedArea(round), 0);
            ASSERT_EQ(round.elements.size(), 1u);
            EXPECT_NEAR(Radius(round.elements[0]), 10 + area.depth, 1e-9);
            if (area.level == 4)
                lastRing = static_cast<int>(i);
        } else {
            ASSERT_EQ(area.passes.size(), 1u);
            // Two sides of the square's offset and an arc about the island.
            const std::vector<Element>& elements = area.passes[0].elements;
            EXPECT_EQ(std::count_if(elements.begin(), elements.end(),
                                    [](const Element& e) { return e.kind == ElementKind::Arc; }),
                      1);
        }
        for (const Contour& pass : area.passes)
            for (PointD p : Samples(pass)) {
                EXPECT_GE(DistanceToContour(p, region.outer), 3.5 - 1e-6);
                EXPECT_GE(DistanceToContour(p, region.islands[0]), 3.5 - 1e-6);
                EXPECT_NEAR(DistanceToRegion(p, region), area.depth, 1e-6);
            }
    }
    EXPECT_EQ(perLevel, (std::vector<int>{1, 1, 1, 1, 1, 4}));
    for (const PocketArea& area : result.areas) {
        if (area.level == 5) {
            EXPECT_EQ(area.parent, lastRing);
        }
    }
}

TEST(PocketPasses, IslandsWhoseClearancesOverlapShareOnePass) {
    // Two islands 6 apart with the tool's 3 + 1 round each: no pass between them.
    const PocketRegion region{Rectangle(0, 0, 100, 60),
                              {Rectangle(20, 20, 44, 40), Rectangle(50, 20, 74, 40)}};
    const PocketResult result = PocketPasses(region, {3.0, 2.0, 1.0});
    ASSERT_EQ(result.problem, PocketProblem::None) << result.reason;
    const PocketArea& first = result.areas.back();
    ASSERT_EQ(first.level, 0);
    ASSERT_EQ(first.passes.size(), 2u);  // the outside and one loop round both islands
    for (PointD p : Samples(first.passes[1])) EXPECT_NEAR(DistanceToRegion(p, region), 4, 1e-6);
    EXPECT_TRUE(PointInContour({47, 30}, first.passes[1]));  // between the islands: no pass goes there
}

TEST(PocketPasses, NoRoomForTheToolGivesNoPassesAndSaysWhy) {
    struct Case {
        const char* name;
        PocketRegion region;
        PocketSettings settings;
    };
    const Case cases[] = {
        {"slot narrower than the tool", {Rectangle(0, 0, 100, 5), {}}, {3, 2, 0}},
        {"slot as wide as the tool", {Rectangle(0, 0, 100, 6), {}}, {3, 2, 0}},
        {"room taken by the allowance", {Rectangle(0, 0, 100, 7), {}}, {3, 2, 1}},
        {"room taken by an island", {Rectangle(0, 0, 20, 20), {Rectangle(4, 4, 16, 16)}}, {3, 2, 0}},
    };
    for (const Case& c : cases) {
        const PocketResult result = PocketPasses(c.region, c.settings);
        EXPECT_EQ(result.problem, PocketProblem::TooSmall) << c.name;
        EXPECT_TRUE(result.areas.empty()) << c.name;
        EXPECT_NE(result.reason.find("too small for the tool"), std::string::npos)
            << c.name << ": " << result.reason;
    }
}

TEST(PocketPasses, BadSettingsAndRegionsAreRefusedWithTheReason) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Contour square = Rectangle(0, 0, 100, 100);
    struct Case {
        PocketRegion region;
        PocketSettings settings;
        PocketProblem problem;
        const char* says;
    };
    const Case cases[] = {
        {{square, {}}, {0, 1, 0}, PocketProblem::BadSettings, "tool radius"},
        {{square, {}}, {nan, 1, 0}, PocketProblem::BadSettings, "tool radius"},
        {{square, {}}, {3, 0, 0}, PocketProblem::BadSettings, "step-over"},
        {{square, {}}, {3, 6.5, 0}, PocketProblem::BadSettings, "diameter (6)"},
        {{square, {}}, {3, 2, -1}, PocketProblem::BadSettings, "allowance"},
        {{Polyline({{0, 0}, {10, 0}, {10, 10}}, false), {}},
         {1, 1, 0},
         PocketProblem::BadRegion,
         "the outer contour is not closed"},
        {{square, {Rectangle(90, 40, 110, 60)}},
         {1, 1, 0},
         PocketProblem::BadRegion,
         "the outer contour and island 1 meet"},
        {{square, {Rectangle(200, 40, 210, 60)}},
         {1, 1, 0},
         PocketProblem::BadRegion,
         "island 1 lies outside"},
        {{square, {Rectangle(10, 10, 50, 50), Rectangle(20, 20, 30, 30)}},
         {1, 1, 0},
         PocketProblem::BadRegion,
         "island 2 lies inside island 1"},
        {{Polyline({{0, 0}, {10, 10}, {10, 0}, {0, 10}}, true), {}},
         {1, 1, 0},
         PocketProblem::BadRegion,
         "the outer contour cannot be offset: the contour crosses or touches itself"},
    };
    for (const Case& c : cases) {
        const PocketResult result = PocketPasses(c.region, c.settings);
        EXPECT_EQ(result.problem, c.problem) << c.says;
        EXPECT_TRUE(result.areas.empty()) << c.says;
        EXPECT_NE(result.reason.find(c.says), std::string::npos) << result.reason;
    }
}

// What any set of passes must satisfy, checked on a grid of points `spacing` apart over the box lo..hi:
// every pass point lies exactly its depth from the region's boundary (so never nearer than the tool radius
// plus the allowance), and every point of the region deeper than the first pass lies, for the last level k
// whose depth d_k it reaches, exactly (its depth - d_k) from a pass of level k, which is less than the
// step-over. So nothing deeper than the first pass is further than the step-over from a pass, and a pass
// or part of one missing anywhere shows up as a point too far from its level.
void ExpectPassesEveryStepOver(const PocketRegion& region, const PocketSettings& settings, PointD lo,
                               PointD hi, double spacing, int& checked) {
    const double first = settings.toolRadius + settings.allowance;
    const PocketResult result = PocketPasses(region, settings);
    ASSERT_TRUE(result.problem == PocketProblem::None || result.problem == PocketProblem::TooSmall)
        << result.reason;
    ExpectInnermostFirst(result);
    for (const PocketArea& area : result.areas) {
        EXPECT_NEAR(area.depth, first + settings.stepOver * area.level, 1e-9);
        for (const Contour& pass : area.passes)
            for (PointD p : Samples(pass, 8)) {
                ASSERT_GE(DistanceToRegion(p, region), first - 1e-6);
                ASSERT_NEAR(DistanceToRegion(p, region), area.depth, 1e-6);
            }
    }
    for (double x = lo.x; x <= hi.x; x += spacing)
        for (double y = lo.y; y <= hi.y; y += spacing) {
            const PointD p{x, y};
            if (!InRegion(p, region))
                continue;
            const double depth = DistanceToRegion(p, region);
            if (depth < first + 1e-6)
                continue;
            const int level = static_cast<int>(std::floor((depth - first) / settings.stepOver));
            const double levelDepth = first + settings.stepOver * level;
            if (depth - levelDepth < 1e-6)
                continue;  // on a pass, as near as can be told
            double nearest = std::numeric_limits<double>::infinity();
            for (const PocketArea& area : result.areas)
                if (area.level == level)
                    for (const Contour& pass : area.passes)
                        nearest = std::min(nearest, DistanceToContour(p, pass));
            ASSERT_NEAR(nearest, depth - levelDepth, 1e-6) << "at " << x << ", " << y << ", level " << level;
            ++checked;
        }
}

PocketSettings RandomSettings(Numbers& numbers, double smallest, double largest, bool allowance) {
    PocketSettings settings;
    settings.toolRadius = numbers.Between(smallest, largest);
    settings.stepOver = numbers.Between(0.2, 2.0) * settings.toolRadius;
    settings.allowance = allowance ? numbers.Between(0, 0.2) : 0.0;
    return settings;
}

// Generated stars, with and without a round island at their middle.
TEST(PocketPasses, StarsArePassedEveryStepOverAndNoNearer) {
    int checked = 0;
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        Numbers numbers(seed);
        PocketRegion region{Star(numbers, seed % 2 == 0), {}};
        if (!Simple(region.outer))
            continue;
        const double islandRadius = 0.4;
        if (PointInContour({0, 0}, region.outer) &&
            DistanceToContour({0, 0}, region.outer) > islandRadius + 0.1)
            region.islands.push_back(Circle({0, 0}, islandRadius, seed % 3 == 0));
        SCOPED_TRACE("seed " + std::to_string(seed));
        ExpectPassesEveryStepOver(region, RandomSettings(numbers, 0.1, 0.5, seed % 4 != 0), {-10, -10},
                                  {10, 10}, 0.25, checked);
        if (HasFatalFailure())
            return;
    }
    EXPECT_GT(checked, 10000);
}

Contour Moved(const Contour& c, double scale, PointD to) {
    Contour out = c;
    for (Element& e : out.elements)
        for (PointD* p : {&e.start, &e.end, &e.centre}) *p = {to.x + p->x * scale, to.y + p->y * scale};
    return out;
}

// A plate crowded with generated star and round islands, whose clearances meet and part in every way.
TEST(PocketPasses, PlatesWithManyIslandsArePassedEveryStepOverAndNoNearer) {
    int checked = 0;
    std::size_t islands = 0;
    for (std::uint32_t seed = 1; seed <= 16; ++seed) {
        Numbers numbers(seed);
        PocketRegion region{Rectangle(0, 0, 40, 30), {}};
        // Centre and reach of each island: a star drawn within 10 of its middle bows out to 13 at most.
        std::vector<std::pair<PointD, double>> taken;
        for (int tries = 0; tries < 40 && region.islands.size() < 10; ++tries) {
            const double reach = numbers.Between(1, 4);
            const PointD at{numbers.Between(1.3 * reach + 0.5, 40 - 1.3 * reach - 0.5),
                            numbers.Between(1.3 * reach + 0.5, 30 - 1.3 * reach - 0.5)};
            const bool free = std::all_of(taken.begin(), taken.end(), [&](const auto& t) {
                return test::Distance(t.first, at) > 1.3 * (t.second + reach) + 0.3;
            });
            const Contour star = Star(numbers, tries % 2 == 0);
            if (!free || !Simple(star))
                continue;
            taken.push_back({at, reach});
            region.islands.push_back(tries % 3 == 0 ? Circle(at, reach, tries % 2 == 0)
                                                    : Moved(star, reach / 10, at));
        }
        islands += region.islands.size();
        SCOPED_TRACE("seed " + std::to_string(seed));
        ExpectPassesEveryStepOver(region, RandomSettings(numbers, 0.3, 1.5, seed % 3 != 0), {0, 0}, {40, 30},
                                  0.4, checked);
        if (HasFatalFailure())
            return;
    }
    EXPECT_GT(checked, 20000);
    EXPECT_GT(islands, 80u);
}

}  // namespace
}  // namespace zarn::machining
