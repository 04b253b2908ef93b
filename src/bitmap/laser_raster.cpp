#include "bitmap/laser_raster.h"

#include <cmath>

#include "edit/clipboard.h"
#include "store/layer_ops.h"

namespace zarn {

bool LaserLayer(const Workspace& ws, int layer) {
    if (layer < 1 || layer > LayerTable::LayerCount)
        return false;
    return ws.tools[ws.layers[layer].toolNumber].CutterType == 'L';
}

int FirstLaserLayer(const Workspace& ws) {
    for (int layer = 1; layer <= LayerTable::LayerCount; ++layer)
        if (LaserLayer(ws, layer))
            return layer;
    return 0;
}

std::string NotLaserLayerMessage(const Workspace& ws, int layer) {
    const int tool = layer >= 1 && layer <= LayerTable::LayerCount ? ws.layers[layer].toolNumber : 0;
    return "Layer " + std::to_string(layer) + " has tool " + std::to_string(tool) +
           ", which is not a laser: the router would cut the raster's grey levels as depths";
}

int64_t CreateLaserVectors(Workspace& ws, const GreyImage& image, int spacing, double margin) {
    return CreateLaserVectors(ws, image, spacing, margin, LiveLayer(ws.layers));
}

int64_t CreateLaserVectors(Workspace& ws, const GreyImage& image, int spacing, double margin, int layer) {
    if (layer < 1 || layer > LayerTable::LayerCount) {
        ws.ShowError("No layer " + std::to_string(layer) + " for the laser vectors");
        return -1;
    }
    if (image.Empty() || image.pixels.size() != static_cast<std::size_t>(image.width) * image.height) {
        ws.ShowError("The picture is empty");
        return -1;
    }
    if (!BitmapSizeAllowed(image.width, image.height)) {
        ws.reporter().Warning(BitmapTooLargeMessage);
        return -1;
    }
    const double accD = std::round(margin * 1000.0);
    const int64_t w = image.width, h = image.height, p = spacing;
    // Every coordinate the raster writes lies within these bounds.
    const double extremes[] = {static_cast<double>(p) - accD, static_cast<double>((w + 1) * p) + accD,
                               static_cast<double>((h + 1) * p), static_cast<double>(p)};
    bool fits = spacing >= 1 && std::isfinite(accD);
    for (double v : extremes) fits = fits && v >= INT32_MIN && v <= INT32_MAX;
    if (!fits) {
        ws.ShowError("Grid spacing or accel margin too large for the raster");
        return -1;
    }
    const int32_t acc = static_cast<int32_t>(accD);
    const int32_t ps = spacing;

    DrawingStore& s = ws.store;
    RetakeChainTails(ws);
    s.ClearChain(DrawingStore::ClipboardChain);
    s.insertPoint = s.Head(DrawingStore::ClipboardChain);
    s.AppendRecord(RecordKind::LayerMark, layer, layer, layer);
    s.AppendRecord(RecordKind::Rapid, ps, ps, 0);
    const int32_t wp = static_cast<int32_t>(w * p);
    Reporter& reporter = ws.reporter();
    for (int k = 1; k <= image.height && !s.memoryFull; ++k) {
        const uint8_t* row = image.Row(image.height - k + 1);
        const int32_t y = static_cast<int32_t>(k * p);
        if (k % 2 == 1) {  // right to left
            s.AppendRecord(RecordKind::VectorGrey2, wp + acc, y, 0);
            s.AppendRecord(RecordKind::VectorGrey, wp, y, 0);
            int32_t x = wp;
            for (int i = image.width - 1; i >= 0; --i, x -= ps)
                s.AppendRecord(RecordKind::VectorGrey, x, y, LaserLevel(row[i]));
            s.AppendRecord(RecordKind::VectorGrey, ps - acc, y, 0);
            s.AppendRecord(RecordKind::Rapid, ps - acc, y + ps, 0);
        } else {
            s.AppendRecord(RecordKind::VectorGrey2, ps - acc, y, 0);
            s.AppendRecord(RecordKind::VectorGrey, ps, y, 0);
            int32_t x = 2 * ps;
            for (int i = 0; i < image.width; ++i, x += ps)
                s.AppendRecord(RecordKind::VectorGrey, x, y, LaserLevel(row[i]));
            s.AppendRecord(RecordKind::VectorGrey, wp + ps + acc, y, 0);
            s.AppendRecord(RecordKind::Rapid, wp + ps + acc, y + ps, 0);
        }
        reporter.Progress(k, image.height);
        if (reporter.ProcessEventsAndCheckAbort()) {
            // Nothing has reached the layer yet; a half raster is not left in the clipboard either.
            s.ClearChain(DrawingStore::ClipboardChain);
            s.insertPoint = s.chainTail[layer];
            ws.ShowPrompt(RasterStoppedMessage);
            return -1;
        }
    }
    s.chainTail[DrawingStore::ClipboardChain] = s.insertPoint;
    return PasteClipboardRecords(ws, 0, 0);
}

}  // namespace zarn
