#include "ui/viewer_box.h"

#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "files/safe_file.h"
#include "ui/dialog_parts.h"
#include "ui/file_dialogs.h"

namespace zarn::ui {

// The drawing area: shows the picture and hands its events to the window.
class ViewerCanvas : public QWidget {
  public:
    explicit ViewerCanvas(TViewer_box& box) : QWidget(&box), box_(box) {
        setObjectName("Canvas");
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMinimumSize(320, 240);
        setAccessibleName("Tool path picture");
        setToolTip("Arrow keys turn the view, Shift+arrows pan, + and - zoom, Home zooms all");
    }
    QPoint panOffset;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        box_.CanvasPaint(painter);
    }
    void resizeEvent(QResizeEvent*) override { box_.CanvasResized(); }
    void mousePressEvent(QMouseEvent* e) override {
        setFocus();
        box_.MouseDown(e->button(), e->position().toPoint());
    }
    void mouseMoveEvent(QMouseEvent* e) override { box_.MouseMove(e->position().toPoint()); }
    void mouseReleaseEvent(QMouseEvent*) override { box_.MouseUp(); }
    void wheelEvent(QWheelEvent* e) override {
        box_.wheelRemainder_ += e->angleDelta().y();
        const int notches = box_.wheelRemainder_ / 120;
        box_.wheelRemainder_ -= notches * 120;
        if (notches != 0)
            box_.Wheel(notches);
        e->accept();
    }
    void keyPressEvent(QKeyEvent* e) override {
        const bool shift = e->modifiers() & Qt::ShiftModifier;
        const int step = 5;
        switch (e->key()) {
            case Qt::Key_Left:
                shift ? box_.PanBy(-20, 0) : box_.RotateBy(-step, 0);
                break;
            case Qt::Key_Right:
                shift ? box_.PanBy(20, 0) : box_.RotateBy(step, 0);
                break;
            case Qt::Key_Up:
                shift ? box_.PanBy(0, -20) : box_.RotateBy(0, -step);
                break;
            case Qt::Key_Down:
                shift ? box_.PanBy(0, 20) : box_.RotateBy(0, step);
                break;
            case Qt::Key_Plus:
            case Qt::Key_Equal:
                box_.ZoomStep(true);
                break;
            case Qt::Key_Minus:
                box_.ZoomStep(false);
                break;
            case Qt::Key_Home:
                box_.Button1Click();
                break;
            default:
                QWidget::keyPressEvent(e);
                return;
        }
        e->accept();
    }

  private:
    TViewer_box& box_;
};

namespace {

QLabel* PanelLabel(QWidget* parent, QLayout* layout, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(label);
    return label;
}

constexpr const char* Hint = "Drag Right mouse button to rotate and Left to Pan. Use mouse wheel to zoom";

}  // namespace

TViewer_box::TViewer_box(Workspace& ws, QWidget* parent) : QDialog(parent), ws_(ws) {
    setObjectName("Viewer_box");
    setWindowTitle("3D Viewer");
    setModal(true);
    BuildWindow();
    resize(1060, 660);
}

TViewer_box::~TViewer_box() = default;

void TViewer_box::BuildWindow() {
    auto* top = new QVBoxLayout(this);
    auto* middle = new QHBoxLayout;
    top->addLayout(middle, 1);

    auto* left = new QVBoxLayout;
    Canvas = new ViewerCanvas(*this);
    left->addWidget(Canvas, 1);
    Horiz_bar = new QScrollBar(Qt::Horizontal, this);
    Horiz_bar->setObjectName("Horiz_bar");
    Horiz_bar->setRange(1, 1000);
    Horiz_bar->setPageStep(10);
    Horiz_bar->setValue(1000);
    Horiz_bar->setFocusPolicy(Qt::StrongFocus);
    Horiz_bar->setAccessibleName("Replay position");
    left->addWidget(Horiz_bar);
    middle->addLayout(left, 1);

    auto* panel2 = new QFrame(this);
    panel2->setObjectName("Panel2");
    panel2->setFrameShape(QFrame::StyledPanel);
    panel2->setFixedWidth(190);
    Panel2 = panel2;
    auto* info = new QVBoxLayout(panel2);
    XYang_lab = PanelLabel(panel2, info, "XYang_lab", "XY view angle ");
    Zang_lab = PanelLabel(panel2, info, "Zang_lab", " Z view angle ");
    info->addSpacing(8);
    Xsize_lab = PanelLabel(panel2, info, "Xsize_lab", "X size ");
    Ysize_lab = PanelLabel(panel2, info, "Ysize_lab", "Y size ");
    Zsize_lab = PanelLabel(panel2, info, "Zsize_lab", "Z size ");
    Ztop_lab = PanelLabel(panel2, info, "Ztop_lab", "Z top ");
    Zbot_lab = PanelLabel(panel2, info, "Zbot_lab", "Z bot ");
    info->addSpacing(8);
    Tot_lines = PanelLabel(panel2, info, "Tot_lines", "Total Lines");
    Cur_line_lab = PanelLabel(panel2, info, "Cur_line_lab", "Current Line");
    Cur_tool_lab = PanelLabel(panel2, info, "Cur_tool_lab", "Current Tool# ");
    Cur_lay_lab = PanelLabel(panel2, info, "Cur_lay_lab", "Current Layer ");
    info->addSpacing(8);
    Xpos_lab = PanelLabel(panel2, info, "Xpos_lab", "X pos ");
    Ypos_Lab = PanelLabel(panel2, info, "Ypos_Lab", "Y pos ");
    Zpos_lab = PanelLabel(panel2, info, "Zpos_lab", "Z pos ");
    // Kept for its name; nothing is written to it, so it takes no room.
    ListBox1 = new QListWidget(panel2);
    ListBox1->setObjectName("ListBox1");
    ListBox1->hide();
    info->addStretch(1);
    middle->addWidget(panel2);

    auto* panel3 = new QFrame(this);
    panel3->setObjectName("Panel3");
    Panel3 = panel3;
    auto* bottom = new QVBoxLayout(panel3);
    bottom->setContentsMargins(0, 0, 0, 0);
    Label1 = new QLabel(Hint, panel3);
    Label1->setObjectName("Label1");
    Label1->setWordWrap(true);
    bottom->addWidget(Label1);
    auto* row = new QHBoxLayout;
    Button1 = Button(panel3, "Button1", "Zoom all");
    Start_timer = Button(panel3, "Start_timer", "Slow Draw");
    Label2 = new QLabel("Redraw Speed", panel3);
    Label2->setObjectName("Label2");
    TrackBar1 = new QSlider(Qt::Horizontal, panel3);
    TrackBar1->setObjectName("TrackBar1");
    TrackBar1->setRange(1, 50);
    TrackBar1->setValue(25);
    TrackBar1->setMinimumWidth(120);
    TrackBar1->setFocusPolicy(Qt::StrongFocus);
    Label2->setBuddy(TrackBar1);
    Stop = Button(panel3, "Stop", "Abort");
    Stop->setEnabled(false);
    Save_picture = Button(panel3, "Save_picture", "Save Picture");
    Close_but = Button(panel3, "Close_but", "Close");
    for (QPushButton* b : {Button1, Start_timer, Stop, Save_picture, Close_but}) b->setAutoDefault(false);
    row->addWidget(Button1);
    row->addWidget(Start_timer);
    row->addWidget(Label2);
    row->addWidget(TrackBar1);
    row->addWidget(Stop);
    row->addStretch(1);
    row->addWidget(Save_picture);
    row->addWidget(Close_but);
    bottom->addLayout(row);
    top->addWidget(panel3);

    setTabOrder(Canvas, Horiz_bar);
    setTabOrder(Horiz_bar, Button1);
    setTabOrder(Button1, Start_timer);
    setTabOrder(Start_timer, TrackBar1);
    setTabOrder(TrackBar1, Stop);
    setTabOrder(Stop, Save_picture);
    setTabOrder(Save_picture, Close_but);

    // Paces Slow Draw: each tick draws the lines due by the clock, so the replay runs evenly.
    Timer2 = new QTimer(this);
    Timer2->setObjectName("Timer2");
    Timer2->setInterval(15);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Start_timer, &QPushButton::clicked, this, [this] { Start_timerClick(); });
    connect(Stop, &QPushButton::clicked, this, [this] { StopClick(); });
    connect(Save_picture, &QPushButton::clicked, this, [this] { Save_pictureClick(); });
    connect(Close_but, &QPushButton::clicked, this, [this] { reject(); });
    connect(Horiz_bar, &QScrollBar::valueChanged, this, [this](int v) { Horiz_barChange(v); });
    connect(TrackBar1, &QSlider::valueChanged, this, [this] {
        // A new speed counts from where the replay is now.
        slowStart_ = replayed_;
        slowClock_.restart();
    });
    connect(Timer2, &QTimer::timeout, this, [this] { SlowDrawTick(); });
}

void TViewer_box::SetSource(int source, const QString& routerFile) {
    source_ = source;
    routerFile_ = routerFile;
}

double TViewer_box::SlowDrawRate(int position) {
    if (position >= 50)
        return 0.0;
    return 2.0 * std::pow(1.25, std::max(position, 1) - 1);
}

void TViewer_box::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TViewer_box::reject() {
    if (slowDrawing_)
        StopClick();
    drag_ = Drag::None;
    Canvas->panOffset = {};
    QDialog::reject();
}

void TViewer_box::FormShow() {
    paintEnabled_ = false;
    unitDivisor_ = ws_.UnitScale > 0 ? ws_.UnitScale : 1000.0;
    decimals_ = std::clamp(ws_.DecimalPlaces, 0, 6);
    colours_.SetLayerColours(ws_.layers);
    LoadSource();
    camera_.S = path_.DataScale();
    camera_.SetAngles(camera_.xyAngle, camera_.zAngle);
    ShowExtents();
    ShowAngles();
    SetReplayed(path_.lineCount);
    ShowReplayHead();
    paintEnabled_ = true;
    Button1Click();
    zoomPending_ = true;
}

void TViewer_box::LoadSource() {
    if (slowDrawing_)
        FinishSlowDraw();
    if (source_ == SourceRouterFile)
        path_ = LoadRouterViewerPath(routerFile_.toStdString(), ViewerMaxRouterBytes);
    else
        path_ = BuildJobViewerPath(ws_);
    if (!path_.problem.empty())
        Label1->setText(QString::fromStdString(path_.problem));
    else if (path_.arcError)
        Label1->setText("Arc endpoint error!");
    else
        Label1->setText(Hint);
}

QString TViewer_box::Value(double storedUnits) const {
    return QString("%1").arg(storedUnits / unitDivisor_, 6, 'f', decimals_);
}

void TViewer_box::ShowExtents() {
    const ViewerExtents& e = path_.extents;
    Xsize_lab->setText("X size " + Value(double(e.maxX) - e.minX));
    Ysize_lab->setText("Y size " + Value(double(e.maxY) - e.minY));
    Zsize_lab->setText("Z size " + Value(double(e.maxZ) - e.minZ));
    Ztop_lab->setText("Z top " + Value(-double(e.minZ)));
    Zbot_lab->setText("Z bot " + Value(-double(e.maxZ)));
    Tot_lines->setText("Total Lines " + QString::number(path_.lineCount));
}

void TViewer_box::ShowAngles() {
    XYang_lab->setText("XY view angle " + QString::number(std::lround(camera_.xyAngle)));
    Zang_lab->setText(" Z view angle " + QString::number(std::lround(camera_.zAngle)));
}

void TViewer_box::ShowReplayHead() {
    const uint32_t line = replayed_ > 0 ? replayed_ - 1 : 0;
    Cur_line_lab->setText("Current Line " + QString::number(replayed_));
    Cur_tool_lab->setText("Current Tool# " + QString::number(ViewerPath::ValueAt(path_.tools, line, 0)));
    Cur_lay_lab->setText("Current Layer " + QString::number(ViewerPath::ValueAt(path_.layers, line, 0)));
    if (drawnPoints_ == 0) {
        Xpos_lab->setText("X pos ");
        Ypos_Lab->setText("Y pos ");
        Zpos_lab->setText("Z pos ");
        return;
    }
    const std::size_t i = drawnPoints_ - 1;
    Xpos_lab->setText("X pos " + Value(path_.x[i]));
    Ypos_Lab->setText("Y pos " + Value(path_.y[i]));
    Zpos_lab->setText("Z pos " + Value(path_.z[i]));
}

void TViewer_box::SetReplayed(uint32_t lines) {
    replayed_ = std::min(lines, path_.lineCount);
    drawnPoints_ = path_.PointsBefore(replayed_);
    const int position =
        path_.lineCount == 0 ? 1000 : static_cast<int>(std::lround(1000.0 * replayed_ / path_.lineCount));
    const QSignalBlocker quiet(Horiz_bar);
    Horiz_bar->setValue(std::clamp(position, 1, 1000));
}

void TViewer_box::Redraw() {
    QElapsedTimer clock;
    clock.start();
    const QSize size = Canvas->size().expandedTo(QSize(1, 1));
    if (picture_.size() != size)
        picture_ = QImage(size, QImage::Format_RGB32);
    camera_.H = size.height();
    if (paintEnabled_)
        RenderViewerPicture(picture_, path_, camera_, colours_, drawnPoints_);
    else
        picture_.fill(colours_.background);
    lastRenderMs_ = clock.elapsed();
    Canvas->update();
}

void TViewer_box::RedrawFrame() {
    camera_.H = picture_.height();
    picture_.fill(colours_.background);
    QPainter painter(&picture_);
    PaintViewerGrid(painter, path_, camera_, colours_.grid);
    PaintViewerAxes(painter, camera_);
    Canvas->update();
}

void TViewer_box::Button1Click() {
    ViewerZoomAll(camera_, path_.Box(), Canvas->width(), Canvas->height());
    Redraw();
}

void TViewer_box::Start_timerClick() {
    if (slowDrawing_)
        return;
    Start_timer->setEnabled(false);
    abort_ = false;
    Stop->setEnabled(true);
    SetReplayed(0);
    ShowReplayHead();
    Redraw();
    slowDrawing_ = true;
    slowStart_ = 0;
    slowClock_.start();
    Timer2->start();
    Stop->setFocus();
}

void TViewer_box::SlowDrawTick() {
    if (!slowDrawing_)
        return;
    if (abort_) {
        FinishSlowDraw();
        return;
    }
    const double rate = SlowDrawRate(TrackBar1->value());
    uint32_t target = path_.lineCount;
    if (rate > 0) {
        const double due = std::floor(rate * static_cast<double>(slowClock_.elapsed()) / 1000.0);
        target = static_cast<uint32_t>(std::min<double>(path_.lineCount, slowStart_ + due));
    }
    if (target > replayed_) {
        const std::size_t from = drawnPoints_;
        SetReplayed(target);
        QPainter painter(&picture_);
        PaintViewerPath(painter, path_, camera_, colours_, from, drawnPoints_, false);
        ShowReplayHead();
        Canvas->update();
    }
    if (replayed_ >= path_.lineCount)
        FinishSlowDraw();
}

void TViewer_box::FinishSlowDraw() {
    Timer2->stop();
    slowDrawing_ = false;
    abort_ = false;
    paintEnabled_ = true;
    Stop->setEnabled(false);
    Start_timer->setEnabled(true);
    if (Stop->hasFocus() || !focusWidget())
        Start_timer->setFocus();
    // Drawn over the faint path, dotted lines leave some of it showing: a finished replay is drawn anew.
    if (replayed_ >= path_.lineCount)
        Redraw();
}

void TViewer_box::StopClick() {
    abort_ = true;
    Stop->setEnabled(false);
    FinishSlowDraw();
}

void TViewer_box::Horiz_barChange(int position) {
    const uint32_t lines =
        static_cast<uint32_t>(std::lround(static_cast<double>(position) * path_.lineCount / 1000.0));
    SetReplayed(lines);
    if (slowDrawing_) {
        slowStart_ = replayed_;
        slowClock_.restart();
    }
    ShowReplayHead();
    Redraw();
}

void TViewer_box::Wheel(int notches) {
    zoomPending_ = false;
    bool zoomed = false;
    for (int n = 0; n < std::abs(notches); ++n) {
        if (wheelCounter_ < 4) {
            ++wheelCounter_;
            continue;
        }
        wheelCounter_ = 1;
        camera_.K *= notches > 0 ? 1.3 : 0.7;
        zoomed = true;
    }
    if (zoomed)
        Redraw();
}

void TViewer_box::ZoomStep(bool in) {
    zoomPending_ = false;
    camera_.K *= in ? 1.3 : 0.7;
    Redraw();
}

void TViewer_box::RotateBy(int dx, int dy) {
    zoomPending_ = false;
    for (int i = 0; i < std::max(std::abs(dx), std::abs(dy)); ++i)
        ViewerRotateStep(camera_, i < std::abs(dx) ? dx : 0, i < std::abs(dy) ? dy : 0);
    ShowAngles();
    Redraw();
}

void TViewer_box::PanBy(int dx, int dy) {
    zoomPending_ = false;
    camera_.PX += dx;
    camera_.PY += dy;
    Redraw();
}

void TViewer_box::MouseDown(Qt::MouseButton button, QPoint at) {
    if (button == Qt::RightButton)
        drag_ = Drag::Rotate;
    else if (button == Qt::LeftButton)
        drag_ = Drag::Pan;
    else
        return;
    dragStart_ = dragLast_ = at;
    camera_.DX = camera_.DY = 0;
    zoomPending_ = false;
    rotated_ = false;
}

void TViewer_box::MouseMove(QPoint at) {
    if (drag_ == Drag::Rotate) {
        const int dx = at.x() - dragLast_.x(), dy = at.y() - dragLast_.y();
        dragLast_ = at;
        if (dx == 0 && dy == 0)
            return;
        ViewerRotateStep(camera_, dx, dy);
        rotated_ = true;
        ShowAngles();
        // A path that draws fast follows the mouse; a large one shows the grid until the button is let go.
        if (lastRenderMs_ < 80)
            Redraw();
        else
            RedrawFrame();
    } else if (drag_ == Drag::Pan) {
        // The picture moves with the mouse; it is drawn again where it lands.
        Canvas->panOffset = at - dragStart_;
        Canvas->update();
    }
}

void TViewer_box::MouseUp() {
    if (drag_ == Drag::Pan) {
        camera_.PX += Canvas->panOffset.x();
        camera_.PY += Canvas->panOffset.y();
        Canvas->panOffset = {};
        drag_ = Drag::None;
        Redraw();
        return;
    }
    if (drag_ == Drag::Rotate) {
        drag_ = Drag::None;
        if (rotated_)
            Redraw();
    }
}

void TViewer_box::CanvasResized() {
    if (!isVisible())
        return;
    if (zoomPending_)
        Button1Click();
    else
        Redraw();
}

void TViewer_box::CanvasPaint(QPainter& painter) {
    painter.fillRect(Canvas->rect(), colours_.background);
    painter.drawImage(Canvas->panOffset, picture_);
    // The tool at the replay head while part of the path is still to come.
    if (drawnPoints_ == 0 || replayed_ >= path_.lineCount)
        return;
    const std::size_t i = drawnPoints_ - 1;
    const ViewerScreenPoint p =
        ViewerProjector(camera_, camera_.S).Project(path_.x[i], path_.y[i], path_.z[i]);
    if (!p.valid || std::abs(p.x) > 1e6 || std::abs(p.y) > 1e6)
        return;
    const QPointF at = QPointF(p.x, p.y) + Canvas->panOffset;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xC0, 0, 0xC0), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(at, 6, 6);
    painter.drawLine(at + QPointF(-10, 0), at + QPointF(10, 0));
    painter.drawLine(at + QPointF(0, -10), at + QPointF(0, 10));
}

void TViewer_box::Save_pictureClick() {
    QString proposal;
    if (source_ == SourceRouterFile && !routerFile_.isEmpty()) {
        const QFileInfo info(routerFile_);
        proposal = info.dir().filePath(info.completeBaseName() + ".png");
    } else {
        proposal = QDir(DocumentFolder(ws_.JobName))
                       .filePath(QFileInfo(QString::fromStdString(ws_.JobName)).completeBaseName() + ".png");
    }
    const QString title = "Save Picture", filter = "PNG pictures (*.png)";
    QString path = chooseSaveFile ? chooseSaveFile(title, proposal, filter)
                                  : QFileDialog::getSaveFileName(this, title, proposal, filter);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += ".png";
    QImage image = picture_.copy();
    {
        QPainter painter(&image);
        const QPoint saved = Canvas->panOffset;
        Canvas->panOffset = {};
        CanvasPaint(painter);
        Canvas->panOffset = saved;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Written whole or not at all: a failed save leaves no half picture and no temporary file.
    std::string reason = "the picture cannot be encoded";
    const bool saved =
        image.save(&buffer, "PNG") &&
        ReplaceFileContents(path.toStdString(), std::string_view(bytes.constData(), bytes.size()), &reason);
    Label1->setText(saved ? "Picture saved: " + path
                          : "Cannot write " + path + ": " + QString::fromStdString(reason));
}

}  // namespace zarn::ui
