#pragma once
// Paints the table picture and the exclusive-or figures with QPainter into an image.

#include <QImage>
#include <vector>

#include "view/command_state.h"
#include "view/scene.h"

namespace zarn::ui {

QColor ToQColor(view::Colour colour);

// Renders the whole picture into `image` (already sized to the view). `preview`, when given, adds the
// pan preview grid and leaves the records out.
view::SceneResult RenderScene(QImage& image, const Workspace& ws, const view::ViewState& v,
                              const view::SceneOptions& options, const view::WorldBox* preview = nullptr);

// Draws figures in exclusive-or mode: drawing the same figure twice leaves the image as it was.
void XorFigures(QImage& image, const view::ViewState& v, const std::vector<view::Figure>& figures);

}  // namespace zarn::ui
