/*
 * Keeps the table's picture in an off-screen image and copies the exposed part to the screen,
 * passing input to the command engine. Repaint, AddMarker and resizes only set the dirty flag and
 * queue an update. paintEvent then calls RenderNow, which rebuilds the image only when it is dirty
 * or its pixel size changed, and lays the exclusive-or figures, handles and marker crosses on top.
 * Until Attach is called the canvas paints white and ignores input. The five handle frames are
 * child widgets placed from a world box, and the centre one is filtered so its drags reach the
 * engine.
 */
#include "ui/draw_canvas.h"

#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <string_view>

#include "ui/key_input.h"
#include "ui/scene_painter.h"

namespace zarn::ui {

// Mouse tracking sends moves with no button held, so the engine can follow the pointer. Opaque
// painting fits paintEvent, which fills every exposed pixel.
DrawCanvas::DrawCanvas(QWidget* parent) : QWidget(parent) {
    setObjectName("DrawArea");
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(100, 100);
    Node_LL = MakeHandle("Node_LL");
    Node_UL = MakeHandle("Node_UL");
    Node_UR = MakeHandle("Node_UR");
    Node_LR = MakeHandle("Node_LR");
    Node_CE = MakeHandle("Node_CE");
    Node_CE->setCursor(Qt::SizeAllCursor);
    // Only the centre handle gets the filter, so eventFilter sees its events before the frame
    // does.
    Node_CE->installEventFilter(this);
}

// Each handle is a 7 by 7 frame, hidden until PlaceHandles shows it; the centre one is styled
// differently from the four corners.
QFrame* DrawCanvas::MakeHandle(const char* name) {
    auto* handle = new QFrame(this);
    handle->setObjectName(name);
    handle->setFixedSize(7, 7);
    handle->setAutoFillBackground(true);
    handle->setStyleSheet(std::string_view(name) == "Node_CE"
                              ? "background: #ff0000; border: 1px solid black;"
                              : "background: #000080; border: 1px solid white;");
    handle->hide();
    return handle;
}

// Hands the engine the current size at once, since resizeEvent only reports later changes. Both
// objects are kept by pointer and must outlive the canvas.
void DrawCanvas::Attach(Workspace& ws, view::CommandEngine& engine) {
    ws_ = &ws;
    engine_ = &engine;
    engine_->SetViewSize(width(), height());
}

// Nothing is drawn here: the image is marked stale and a paint is queued. Markers are dropped, so
// a marker added after this call lasts until the next Repaint. The preview box is copied into the
// optional.
void DrawCanvas::Repaint(bool records, const view::WorldBox* preview) {
    dirty_ = true;
    markers_.clear();
    records_ = records;
    if (preview)
        preview_ = *preview;
    else
        preview_.reset();
    update();
}

void DrawCanvas::ToggleFigure(const view::Figure& figure) {
    const auto it = std::find(figures_.begin(), figures_.end(), figure);
    if (it != figures_.end())
        figures_.erase(it);
    else
        figures_.push_back(figure);
    // A pending repaint draws the figures that are left; otherwise the figure goes straight on.
    if (!dirty_ && engine_ && !image_.isNull()) {
        XorFigures(image_, engine_->view(), {figure});
        update();
    }
}

void DrawCanvas::AddMarker(view::WorldPoint at) {
    markers_.push_back(at);
    dirty_ = true;
    update();
}

void DrawCanvas::ShowHandles(const std::optional<view::WorldBox>& box) {
    handleBox_ = box;
    PlaceHandles();
}

void DrawCanvas::PlaceHandles() {
    // The handle order matches the world points below: lower-left, upper-left, upper-right,
    // lower-right, centre.
    QFrame* handles[] = {Node_LL, Node_UL, Node_UR, Node_LR, Node_CE};
    if (!handleBox_ || !engine_) {
        for (QFrame* h : handles) h->hide();
        return;
    }
    const view::WorldBox& b = *handleBox_;
    const view::WorldPoint at[] = {{b.minX, b.minY},
                                   {b.minX, b.maxY},
                                   {b.maxX, b.maxY},
                                   {b.maxX, b.minY},
                                   {b.minX + (b.maxX - b.minX) / 2, b.minY + (b.maxY - b.minY) / 2}};
    for (int i = 0; i < 5; ++i) {
        const view::ScreenPoint s = view::WorldToScreen(engine_->view(), at[i].x, at[i].y);
        // Clamping keeps a far-off corner just outside the widget, and the 3-pixel shift centres
        // the 7-pixel frame on its point. Example: screen x 5000 on a 400-wide canvas gives clamp
        // 500, minus 3, so 497.
        handles[i]->move(std::clamp(s.x, -100, width() + 100) - 3, std::clamp(s.y, -100, height() + 100) - 3);
        handles[i]->show();
    }
}

void DrawCanvas::RenderNow() {
    if (!engine_ || !ws_)
        return;
    // The picture has a pixel for every pixel of the screen, so that the drawing stays sharp on a
    // screen scaled to 150 % or 200 %; the view works in the widget's own units.
    const qreal ratio = devicePixelRatioF();
    // Example: a 400 by 300 widget at ratio 1.5 gets a 600 by 450 image.
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (image_.size() != pixels || image_.devicePixelRatio() != ratio) {
        image_ = QImage(pixels, QImage::Format_RGB32);
        image_.setDevicePixelRatio(ratio);
        // A new image is blank, so it must be rendered even if no repaint was asked for.
        dirty_ = true;
    }
    if (!dirty_)
        return;
    dirty_ = false;
    const view::SceneOptions options = sceneOptions ? sceneOptions() : view::SceneOptions{};
    const view::SceneResult result = RenderScene(image_, *ws_, engine_->view(), options,
                                                 records_ ? nullptr : (preview_ ? &*preview_ : nullptr));
    // Figures go on after the scene so they lie over it; the handles are re-placed because the
    // view may have moved.
    XorFigures(image_, engine_->view(), figures_);
    PlaceHandles();
    if (!markers_.empty()) {
        QPainter painter(&image_);
        // Width 0 draws one-pixel cosmetic lines; the pen turns white only for background 3.
        painter.setPen(QPen(options.background == 3 ? Qt::white : Qt::black, 0));
        for (const view::WorldPoint& m : markers_) {
            const view::ScreenPoint s = view::WorldToScreen(engine_->view(), m.x, m.y);
            painter.drawLine(s.x - 8, s.y - 8, s.x + 8, s.y + 8);
            painter.drawLine(s.x - 8, s.y + 8, s.x + 8, s.y - 8);
        }
    }
    // The outcome is reported only for repaints with records.
    if (records_ && painted)
        painted(result);
}

void DrawCanvas::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (!engine_) {
        painter.fillRect(rect(), Qt::white);
        return;
    }
    RenderNow();
    // Only what needs it: a handle moved or a figure drawn asks for a small part of the picture.
    const qreal ratio = image_.devicePixelRatio();
    // Example: at ratio 2, an exposed rect at (10,20) sized 7 by 7 reads the image at (20,40)
    // sized 14 by 14.
    const QRectF source(QPointF(event->rect().topLeft()) * ratio, QSizeF(event->rect().size()) * ratio);
    painter.drawImage(QRectF(event->rect()), image_, source);
}

void DrawCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (engine_)
        engine_->SetViewSize(width(), height());
    dirty_ = true;
}

void DrawCanvas::keyPressEvent(QKeyEvent* event) {
    if (!engine_)
        return;
    // A window that takes Esc keeps it from the engine.
    if (event->key() == Qt::Key_Escape && escapeTaken && escapeTaken())
        return;
    const KeyInput input = TranslateKey(*event);
    engine_->KeyDown(input.key, input.modifiers);
    // KeyDown is sent for every key, KeyPress only when the key yields a character.
    if (input.character)
        engine_->KeyPress(input.character);
}

bool DrawCanvas::focusNextPrevChild(bool) {
    // Returning false keeps Tab and Backtab from moving focus away, so they arrive here as key
    // presses for the engine.
    return false;
}

void DrawCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (engine_)
        engine_->MouseMove(event->position().toPoint().x(), event->position().toPoint().y());
}

namespace {
std::optional<view::MouseButton> ButtonOf(Qt::MouseButton b) {
    switch (b) {
        case Qt::LeftButton:
            return view::MouseButton::Left;
        case Qt::RightButton:
            return view::MouseButton::Right;
        case Qt::MiddleButton:
            return view::MouseButton::Middle;
        default:
            // Other buttons give no value, so their presses and releases are ignored.
            return std::nullopt;
    }
}
}  // namespace

void DrawCanvas::mousePressEvent(QMouseEvent* event) {
    // Focus is taken even when the click is then ignored.
    setFocus(Qt::MouseFocusReason);
    const auto button = ButtonOf(event->button());
    if (!engine_ || !button)
        return;
    const QPoint p = event->position().toPoint();
    // Of the modifiers, only Shift reaches the engine.
    engine_->MouseDown(*button, p.x(), p.y(), event->modifiers() & Qt::ShiftModifier);
}

void DrawCanvas::mouseReleaseEvent(QMouseEvent* event) {
    const auto button = ButtonOf(event->button());
    if (!engine_ || !button)
        return;
    const QPoint p = event->position().toPoint();
    engine_->MouseUp(*button, p.x(), p.y(), event->modifiers() & Qt::ShiftModifier);
}

void DrawCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    if (engine_ && event->button() == Qt::LeftButton)
        engine_->DoubleClick();
}

void DrawCanvas::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    // Only the sign counts: each wheel event is one step whatever its size, and events with no
    // vertical delta are skipped. The event is accepted either way so no parent scrolls.
    if (engine_ && delta != 0)
        engine_->Wheel(delta > 0);
    event->accept();
}

// The centre handle: dragging it moves the selection.
bool DrawCanvas::eventFilter(QObject* watched, QEvent* event) {
    if (watched != Node_CE || !engine_)
        return QWidget::eventFilter(watched, event);
    auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (!mouse)
        return QWidget::eventFilter(watched, event);
    // Mapped into canvas coordinates, so the engine gets the same positions as from ordinary mouse
    // events.
    const QPoint p = Node_CE->mapToParent(mouse->position().toPoint());
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            // Returning false for other buttons leaves the frame to handle them.
            if (mouse->button() != Qt::LeftButton)
                return false;
            // PointerAt comes first so the engine knows where the handle was grabbed or dropped.
            engine_->PointerAt(p.x(), p.y());
            engine_->HandleDown();
            return true;
        case QEvent::MouseMove:
            engine_->MouseMove(p.x(), p.y());
            // Moves always update the pointer, but count as a drag only while the left button is
            // held.
            if (mouse->buttons() & Qt::LeftButton)
                engine_->HandleMove();
            return true;
        case QEvent::MouseButtonRelease:
            if (mouse->button() != Qt::LeftButton)
                return false;
            engine_->PointerAt(p.x(), p.y());
            engine_->HandleUp();
            return true;
        default:
            return QWidget::eventFilter(watched, event);
    }
}

}  // namespace zarn::ui
