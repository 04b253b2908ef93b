#pragma once
// The drawing area: keeps the picture of the table in an image, repaints it on request, draws the
// exclusive-or figures of the command engine on top, carries the selection handles and hands keys,
// mouse and wheel events to the engine.

#include <QImage>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "view/command_engine.h"

class QFrame;

namespace zarn::ui {

class DrawCanvas : public QWidget {
    Q_OBJECT
  public:
    explicit DrawCanvas(QWidget* parent = nullptr);

    void Attach(Workspace& ws, view::CommandEngine& engine);
    // What a repaint should show; asked at every repaint.
    std::function<view::SceneOptions()> sceneOptions;
    // Asked first when Esc is pressed; true when a window took the key (giving up a wait of its own).
    std::function<bool()> escapeTaken;
    // Told the outcome of every full repaint.
    std::function<void(const view::SceneResult&)> painted;

    // Schedules a full repaint; without records (while panning) the preview grid covers `preview`.
    void Repaint(bool records = true, const view::WorldBox* preview = nullptr);
    // Draws or removes an exclusive-or figure.
    void ToggleFigure(const view::Figure& figure);
    const std::vector<view::Figure>& Figures() const { return figures_; }
    void ShowHandles(const std::optional<view::WorldBox>& box);
    // A cross of 8 pixels each way, shown until the next full repaint is asked for.
    void AddMarker(view::WorldPoint at);
    // Paints now when a repaint is pending (tests, printing, the benchmark).
    void RenderNow();
    const QImage& Image() const { return image_; }

    QFrame* Node_LL = nullptr;
    QFrame* Node_UL = nullptr;
    QFrame* Node_UR = nullptr;
    QFrame* Node_LR = nullptr;
    QFrame* Node_CE = nullptr;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void PlaceHandles();
    QFrame* MakeHandle(const char* name);

    Workspace* ws_ = nullptr;
    view::CommandEngine* engine_ = nullptr;
    QImage image_;
    bool dirty_ = true;
    bool records_ = true;
    std::optional<view::WorldBox> preview_;
    std::vector<view::Figure> figures_;
    std::optional<view::WorldBox> handleBox_;
    std::vector<view::WorldPoint> markers_;
};

}  // namespace zarn::ui
