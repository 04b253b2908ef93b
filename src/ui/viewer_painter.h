#pragma once
// Paints the toolpath viewer's picture with QPainter: the table grid, the axes and the path, the part
// already replayed in the layer colours (rapids in their own colour) and the part still to come faint.
// The points are projected in one pass over the path's flat arrays and drawn in batches of lines.

#include <QColor>
#include <QImage>
#include <array>
#include <cstddef>

#include "view/viewer_path.h"
#include "view/viewer_projection.h"

class QPainter;

namespace zarn::ui {

struct ViewerColours {
    QColor background = Qt::white;
    QColor grid = QColor(0xC0, 0xC0, 0xC0);
    QColor rapid = QColor(0xE0, 0x70, 0x00);
    QColor toCome = QColor(0xA8, 0xBC, 0xE8);
    QColor noLayer = Qt::black;
    std::array<QColor, 51> layers{};  // 1..50: the layer colours

    // Layer colours from the layer table (0xBBGGRR); a colour too close to the background is darkened.
    void SetLayerColours(const LayerTable& table);
};

// Points [from, to) of the path, each joined to the one before it by its pen, bright or faint.
void PaintViewerPath(QPainter& painter, const ViewerPath& path, const ViewerCamera& camera,
                     const ViewerColours& colours, std::size_t from, std::size_t to, bool faint);

// The table plane (21 lines each way at the top of the path) and the three axes.
void PaintViewerGrid(QPainter& painter, const ViewerPath& path, const ViewerCamera& camera,
                     const QColor& colour);
void PaintViewerAxes(QPainter& painter, const ViewerCamera& camera);

// The whole picture: background, grid, axes, the path to come faint and the first `replayed` points.
void RenderViewerPicture(QImage& image, const ViewerPath& path, const ViewerCamera& camera,
                         const ViewerColours& colours, std::size_t replayed);

}  // namespace zarn::ui
