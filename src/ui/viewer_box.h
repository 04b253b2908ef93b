#pragma once
// The toolpath viewer: the job or a router file in perspective, turned with the right mouse button,
// panned with the left, zoomed with the wheel, and replayed slowly ("Slow Draw") to follow the cutting
// order. The keyboard does the same: arrows turn, Shift+arrows pan, + and - zoom, Home zooms all.

#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <functional>

#include "core/workspace.h"
#include "ui/viewer_painter.h"
#include "view/viewer_path.h"
#include "view/viewer_projection.h"

class QLabel;
class QListWidget;
class QPushButton;
class QScrollBar;
class QSlider;
class QTimer;
class QWidget;

namespace zarn::ui {

class ViewerCanvas;

class TViewer_box : public QDialog {
    Q_OBJECT
  public:
    static constexpr int SourceJob = 1;
    static constexpr int SourceRouterFile = 2;

    explicit TViewer_box(Workspace& ws, QWidget* parent = nullptr);
    ~TViewer_box() override;

    // What the next opening shows: the job, or the router file at `routerFile`.
    void SetSource(int source, const QString& routerFile = QString());
    int Source() const { return source_; }

    const ViewerCamera& Camera() const { return camera_; }
    const ViewerPath& Path() const { return path_; }
    // The picture as last drawn (without the tool mark).
    const QImage& Picture() const { return picture_; }
    // Source lines replayed so far (all of them unless a replay is running or was stopped short).
    uint32_t ReplayedLines() const { return replayed_; }
    bool SlowDrawRunning() const { return slowDrawing_; }
    // Lines per second Slow Draw replays at the speed bar's position (0: all at once).
    static double SlowDrawRate(int position);

    // Save Picture asks here for the file name (title, proposal, filter); empty = cancelled.
    std::function<QString(const QString&, const QString&, const QString&)> chooseSaveFile;

    // Handlers.
    void FormShow();
    // Closing stops a replay.
    void reject() override;
    void Button1Click();
    void Start_timerClick();
    void StopClick();
    void Horiz_barChange(int position);
    void Save_pictureClick();
    // The wheel: `notches` turns (positive = away from the user), every fourth one zooms.
    void Wheel(int notches);
    // Zoom by 1.3 (in) or 0.7 (out) at once (keyboard).
    void ZoomStep(bool in);
    // One rotation step as a drag of the right button would make it.
    void RotateBy(int dx, int dy);
    void PanBy(int dx, int dy);

    // Controls under their names.
    QWidget* Panel2 = nullptr;
    QLabel* XYang_lab = nullptr;
    QLabel* Zang_lab = nullptr;
    QLabel* Xsize_lab = nullptr;
    QLabel* Ysize_lab = nullptr;
    QLabel* Zsize_lab = nullptr;
    QLabel* Ztop_lab = nullptr;
    QLabel* Zbot_lab = nullptr;
    QLabel* Tot_lines = nullptr;
    QLabel* Cur_line_lab = nullptr;
    QLabel* Cur_tool_lab = nullptr;
    QLabel* Cur_lay_lab = nullptr;
    QLabel* Xpos_lab = nullptr;
    QLabel* Ypos_Lab = nullptr;
    QLabel* Zpos_lab = nullptr;
    QListWidget* ListBox1 = nullptr;
    QWidget* Panel3 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Start_timer = nullptr;
    QSlider* TrackBar1 = nullptr;
    QPushButton* Stop = nullptr;
    QPushButton* Save_picture = nullptr;
    QPushButton* Close_but = nullptr;
    QScrollBar* Horiz_bar = nullptr;
    QTimer* Timer2 = nullptr;
    ViewerCanvas* Canvas = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    friend class ViewerCanvas;

    void BuildWindow();
    void LoadSource();
    void ShowExtents();
    void ShowAngles();
    // Labels of the replay head: current line, tool, layer and position.
    void ShowReplayHead();
    // Draws the whole picture again at the canvas size.
    void Redraw();
    // Grid and axes only (while a large path is turned).
    void RedrawFrame();
    // Draws the lines replayed since the last tick onto the picture.
    void SlowDrawTick();
    void FinishSlowDraw();
    void SetReplayed(uint32_t lines);
    QString Value(double storedUnits) const;

    // Canvas events.
    void CanvasPaint(QPainter& painter);
    void CanvasResized();
    void MouseDown(Qt::MouseButton button, QPoint at);
    void MouseMove(QPoint at);
    void MouseUp();

    Workspace& ws_;
    int source_ = 0;
    QString routerFile_;
    ViewerPath path_;
    ViewerCamera camera_;
    ViewerColours colours_;
    QImage picture_;
    double unitDivisor_ = 1000.0;
    int decimals_ = 3;
    bool paintEnabled_ = false;
    bool abort_ = false;
    int wheelCounter_ = 1;
    int wheelRemainder_ = 0;

    uint32_t replayed_ = 0;        // source lines shown bright
    std::size_t drawnPoints_ = 0;  // points drawn bright on the picture
    bool slowDrawing_ = false;
    QElapsedTimer slowClock_;
    uint32_t slowStart_ = 0;

    enum class Drag { None, Rotate, Pan };
    Drag drag_ = Drag::None;
    QPoint dragStart_, dragLast_;
    bool rotated_ = false;
    // Zoom all again once the drawing area has its size (it may get it only after the window shows).
    bool zoomPending_ = false;
    qint64 lastRenderMs_ = 0;
};

}  // namespace zarn::ui
