#include "edit/selected_depth.h"

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "toolpath/chain_fixture.h"

namespace zarn::test {
namespace {

TEST(SelectedDepth, OnlyPlainlySelectedGeometryExceptArcCentresTakesTheDepth) {
    RecordingReporter reporter;
    Workspace ws{reporter};
    Fill(ws.store, 4,
         {{RecordKind::Rapid, 0, 0, ZByLayer},
          {RecordKind::ArcEndA, 0, 0, ZByLayer},
          {RecordKind::ArcCenter, 5, 0, 900},
          {RecordKind::ArcEndB, 10, 0, ZByLayer},
          {RecordKind::VectorUser, 20, 0, ZByLayer}});
    int i = 0;
    for (EntityRecord* r = ws.store.First(4); !ws.store.IsNil(r); r = r->next, ++i)
        r->selected = i == 4 ? Selected | 0x01 : Selected;  // the last carries a direction mark
    Fill(ws.store, 5, {{RecordKind::Rapid, 0, 0, ZByLayer}, {RecordKind::VectorUser, 1, 1, 40}});  // not selected
    EXPECT_EQ(SetSelectedDepth(ws, 125), 3);
    EXPECT_EQ(Chain(ws.store, 5)[1].z, 40);
    std::vector<Rec> expect{{RecordKind::Rapid, 0, 0, 125},
                            {RecordKind::ArcEndA, 0, 0, 125},
                            {RecordKind::ArcCenter, 5, 0, 900},
                            {RecordKind::ArcEndB, 10, 0, 125},
                            {RecordKind::VectorUser, 20, 0, ZByLayer}};
    EXPECT_EQ(Chain(ws.store, 4), expect);
    EXPECT_EQ(SetSelectedDepth(ws, ZByLayer), 3);
    EXPECT_EQ(Chain(ws.store, 4)[1].z, ZByLayer);
}

TEST(SelectedDepth, TypedDepthsBecomeStoredUnits) {
    EXPECT_EQ(StoredDepth(-0.125, 1000.0), 125);
    EXPECT_EQ(StoredDepth(-0.25, 10000.0), 2500);
    EXPECT_EQ(StoredDepth(1.5, 100.0), -150);
    // Exactly half a unit goes away from zero, as typed coordinates do (not to the even 62).
    EXPECT_EQ(StoredDepth(-0.0625, 1000.0), 63);
    EXPECT_EQ(StoredDepth(0.0625, 1000.0), -63);
    EXPECT_EQ(StoredDepth(10.0, 1000.0), std::nullopt);  // would read as the layer's depth
    EXPECT_EQ(StoredDepth(-1e12, 1000.0), std::nullopt);
}

TEST(SelectedDepth, ToolListNamesTheSlotsInUse) {
    ToolLibrary tools;
    tools[1].name = "Quarter flat";
    tools[2].name = "x";  // one character: not in use
    tools[5].name = "V bit";
    auto entries = AvailableTools(tools);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].slot, 5);
    EXPECT_EQ(entries[1].text, "5 - V bit");
}

}  // namespace
}  // namespace zarn::test
