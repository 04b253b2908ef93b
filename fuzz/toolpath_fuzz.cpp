// Arbitrary chains through the contour operations and both generators: whatever the records,
// nothing may crash, hang or damage the chains.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/workspace.h"
#include "toolpath/contour_direction.h"
#include "toolpath/contour_sort.h"
#include "toolpath/planer_file.h"
#include "toolpath/route_stats.h"
#include "toolpath/router_file.h"

namespace {

using namespace zarn;

struct Bytes {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t U8() { return at < size ? data[at++] : 0; }
    int16_t I16() { return int16_t(U8() | (U8() << 8)); }
};

// A chain must still end at the sentinel within the number of nodes the store ever made.
void CheckChains(const DrawingStore& store) {
    if (store.Nil()->next != store.Nil()) std::abort();
    for (int layer = 1; layer <= DrawingStore::LayerCount; ++layer) {
        std::size_t steps = 0;
        for (const EntityRecord* r = store.Head(layer); !store.IsNil(r); r = r->next)
            if (++steps > store.NodeCount() + 1) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NullReporter reporter;
    Workspace ws(reporter, 200000);
    Bytes in{data, size};

    // The set-up: units, three layers with their tools, the machine and its switches.
    const uint8_t setup = in.U8();
    ws.ApplyUnitMode(1 + setup % 3);
    for (int layer = 1; layer <= 3; ++layer) {
        LayerRecord& l = ws.layers[layer];
        l.status = in.U8() % 4;
        l.toolNumber = in.U8() % 5;
        l.depth = in.I16();
        l.xyFeed = in.U8();
        l.zFeedOrPower = in.U8();
        ToolRecord& t = ws.tools[layer];
        t.name = "T";
        t.CutterType = "FBVEDTL"[in.U8() % 7];
        t.maxCut = in.I16();
        t.rpm = in.U8();
    }
    RouteOptions options;
    const uint8_t flags = in.U8();
    options.machineType = flags % 4;
    options.autoZ = flags & 4;
    options.preheatOnDrop = flags & 8;
    options.keypressOnDrop = flags & 16;
    options.tool3Aux1 = flags & 32;
    options.tool4Aux2 = flags & 64;
    options.dwellSeconds = in.U8() / 10.0;
    options.ending.mode = int16_t(in.U8() % 8);
    options.ending.x = in.I16();
    options.ending.y = in.I16();

    // The records: layer, kind, selection, x, y, z.
    static const uint8_t kinds[] = {1, 2, 3, 4, 5, 6, 10, 15, 16, 17, 18, 19, 19, 19, 56, 0};
    static const uint8_t selections[] = {0x80, 0x80, 0x80, 0, 0xC0, 0xA0};
    while (in.at + 9 <= in.size) {
        const int layer = 1 + in.U8() % 3;
        const uint8_t kind = kinds[in.U8() % sizeof kinds];
        const uint8_t selected = selections[in.U8() % sizeof selections];
        const int32_t x = in.I16() * 3, y = in.I16() * 3;
        const int16_t z = in.I16();
        ws.store.insertPoint = ws.store.LastNode(layer);
        ws.store.AppendRecord(kind, x, y, z % 7 == 0 ? ZByLayer : kind == 3 ? z * 1000 : z);
        if (!ws.store.IsNil(ws.store.insertPoint)) ws.store.insertPoint->selected = selected;
    }

    for (int layer = 1; layer <= 3; ++layer) {
        ContourOrientation(ws.store, ws.store.Head(layer));
        if (!ws.store.ChainEmpty(layer)) ReverseContour(ws.store, layer, ws.store.First(layer));
    }
    CheckChains(ws.store);

    RouterRecordList records;
    GenerateRouterRecords(ws, options, records);  // with whatever was selected
    SelectForRouteAll(ws);
    options.totalVectors = ComputeRouteStatistics(ws.store, ws.layers).totalVectors;
    GenerateRouterRecords(ws, options, records);
    SelectForRouteAll(ws);
    PlanerOptions planer;
    planer.flipYZ = setup & 8;
    planer.stepovers = setup % 11;
    planer.zPasses = 1 + setup % 8;
    GeneratePlanerRecords(ws, options, planer, records);

    SortLayer(ws, 1, true, setup, setup & 16);
    SortLayer(ws, 2, setup & 32, 5, true);
    CheckChains(ws.store);
    SelectForRouteAll(ws);
    GenerateRouterRecords(ws, options, records);
    return 0;
}
