/*
 * TLayers is a non-modal tool window holding a LayerGrid, with one row per layer from 1 to
 * LayerTable::LayerCount (row = layer − 1), a hint line and buttons. RefreshLayerGrid copies
 * ws_.layers into the cells. Typed cells come back through itemChanged to CellTyped, which commits
 * them with CommitLayerCell. LayerGrid's mouse and key handlers make layers live, step their
 * status and drag-swap layers through the dialog. The dialog never redraws, prompts or marks the
 * job changed itself; it calls the matching callbacks when they are set. filling_ keeps its own
 * writes to the cells from being taken as typing.
 */
#include "ui/layer_grid_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include "edit/clipboard.h"
#include "edit/edit_ops.h"
#include "edit/layer_grid_rules.h"
#include "store/layer_ops.h"
#include "ui/scene_painter.h"
#include "view/colour.h"

namespace zarn::ui {

namespace {

// This is the background of the live column for a layer whose data flag is 'D'.
const QColor DataShade(222, 222, 222);

bool IsEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// Paints the colour swatch, the live tick on its data shading, and makes Enter in an editor store
// the cell and go one row down, as in a spreadsheet.
class LayerCellDelegate : public QStyledItemDelegate {
  public:
    // The delegate keeps the workspace so that colour and live cells are painted from the layer
    // table at paint time, not from item data.
    LayerCellDelegate(Workspace& ws, QTableWidget* grid) : QStyledItemDelegate(grid), ws_(ws), grid_(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const int layer = index.row() + 1;
        if (index.column() == LayerColumn::Colour) {
            // The colour cell is a swatch inset by 2 px, with no text. Because the base paint is
            // skipped, the focus frame is drawn here.
            painter->fillRect(option.rect.adjusted(2, 2, -2, -2), ToQColor(ws_.layers[layer].colour));
            if (option.state & QStyle::State_HasFocus) {
                painter->setPen(QPen(option.palette.highlight().color(), 2));
                painter->drawRect(option.rect.adjusted(1, 1, -1, -1));
            }
            return;
        }
        if (index.column() == LayerColumn::Live) {
            const LayerRecord& record = ws_.layers[layer];
            painter->fillRect(option.rect,
                              record.dataFlag == 'D' ? DataShade : option.palette.base().color());
            if (record.status == LayerStatus::Live) {
                painter->save();
                painter->setRenderHint(QPainter::Antialiasing);
                painter->setPen(QPen(Qt::black, 2));
                // The tick runs from the middle of the left edge down to 40% across the bottom,
                // then up to the top right corner.
                const QRectF r = QRectF(option.rect).adjusted(4, 3, -4, -3);
                const QPointF tick[3] = {{r.left(), r.center().y()},
                                         {r.left() + r.width() * 0.4, r.bottom()},
                                         {r.right(), r.top()}};
                painter->drawPolyline(tick, 3);
                painter->restore();
            }
            if (option.state & QStyle::State_HasFocus) {
                painter->setPen(QPen(option.palette.highlight().color(), 2));
                painter->drawRect(option.rect.adjusted(1, 1, -1, -1));
            }
            return;
        }
        QStyledItemDelegate::paint(painter, option, index);
    }

  protected:
    // Enter in an open editor commits the cell, closes the editor and moves down one row. On the
    // last row the cell stays where it is. Returning true keeps the editor from seeing the Enter.
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* editor = qobject_cast<QWidget*>(object);
        if (editor && event->type() == QEvent::KeyPress && IsEnter(static_cast<QKeyEvent*>(event))) {
            const int row = grid_->currentRow(), column = grid_->currentColumn();
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            if (row + 1 < grid_->rowCount())
                grid_->setCurrentCell(row + 1, column);
            return true;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

  private:
    Workspace& ws_;
    QTableWidget* grid_;
};

}  // namespace

TLayers::TLayers(Workspace& ws, QWidget* parent) : QDialog(parent), ws_(ws) {
    setObjectName("TLayers");
    setWindowTitle("Layers");
    // As a tool window that stays on top, the dialog remains above the drawing while the user
    // works there.
    setWindowFlag(Qt::Tool);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setSizeGripEnabled(true);
    setModal(false);

    auto* layout = new QVBoxLayout(this);
    Layergrid = new LayerGrid(*this, this);
    layout->addWidget(Layergrid, 1);

    Hintlabel = new QLabel(this);
    Hintlabel->setObjectName("Hintlabel");
    Hintlabel->setMinimumHeight(Hintlabel->fontMetrics().height() + 4);
    layout->addWidget(Hintlabel);

    auto* buttons = new QHBoxLayout();
    Changebut = new QPushButton("Change ", this);
    Changebut->setObjectName("Changebut");
    Changebut->setToolTip("Move the selected objects to the live layer");
    Clearbut = new QPushButton("Clear", this);
    Clearbut->setObjectName("Clearbut");
    Clearbut->setToolTip("Erase everything on the live layer");
    Redrawbut = new QPushButton("Redraw", this);
    Redrawbut->setObjectName("Redrawbut");
    Toolbut = new QToolButton(this);
    Toolbut->setObjectName("Toolbut");
    Toolbut->setText("Tools");
    Toolbut->setToolTip("Available Tools");
    Toolbut->setAccessibleName("Available Tools");
    Toolbut->setFocusPolicy(Qt::StrongFocus);
    Closebut = new QPushButton("Close", this);
    Closebut->setObjectName("Closebut");
    // No button may become the dialog's default, so Enter in the grid never presses one.
    for (QPushButton* b : {Changebut, Clearbut, Redrawbut, Closebut}) b->setAutoDefault(false);
    buttons->addWidget(Changebut);
    buttons->addWidget(Clearbut);
    buttons->addWidget(Redrawbut);
    buttons->addWidget(Toolbut);
    buttons->addStretch(1);
    buttons->addWidget(Closebut);
    layout->addLayout(buttons);

    connect(Changebut, &QPushButton::clicked, this, &TLayers::ChangeClick);
    connect(Clearbut, &QPushButton::clicked, this, &TLayers::ClearClick);
    connect(Redrawbut, &QPushButton::clicked, this, &TLayers::Redraw);
    connect(Closebut, &QPushButton::clicked, this, &TLayers::close);
    connect(Toolbut, &QToolButton::clicked, this, [this] {
        if (openTools)
            openTools();
    });
    // Every item change reaches CellTyped, including FillRow's own setText. filling_ filters those
    // out.
    connect(Layergrid, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem* item) { CellTyped(item->row(), item->column()); });
    connect(Layergrid, &QTableWidget::currentCellChanged, this,
            [this](int, int column, int, int) { Hintlabel->setText(LayerColumnHint(column)); });

    setTabOrder(Layergrid, Changebut);
    setTabOrder(Changebut, Clearbut);
    setTabOrder(Clearbut, Redrawbut);
    setTabOrder(Redrawbut, Toolbut);
    setTabOrder(Toolbut, Closebut);
    resize(690, 600);
    RefreshLayerGrid();
}

// Items are created on the first fill, editable only where LayerColumnTyped allows, and columns
// from Depth on are right-aligned. Colour and live cells get only accessible text, because the
// delegate paints them. Other cells get LayerCellText in the job's UnitScale.
void TLayers::FillRow(int layer) {
    const LayerRecord& record = ws_.layers[layer];
    const int row = layer - 1;
    for (int column = 0; column < LayerColumn::Count; ++column) {
        QTableWidgetItem* item = Layergrid->item(row, column);
        if (!item) {
            item = new QTableWidgetItem();
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            if (LayerColumnTyped(column))
                flags |= Qt::ItemIsEditable;
            item->setFlags(flags);
            if (column >= LayerColumn::Depth)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Layergrid->setItem(row, column, item);
        }
        if (column == LayerColumn::Colour) {
            item->setData(Qt::AccessibleTextRole,
                          QString("Layer %1 colour %2, drag to swap")
                              .arg(layer)
                              .arg(QString::fromStdString(view::ColourWord(record.colour))));
        } else if (column == LayerColumn::Live) {
            QString text = record.status == LayerStatus::Live ? "live" : "not live";
            if (record.dataFlag == 'D')
                text += ", holds data";
            item->setData(Qt::AccessibleTextRole, text);
        } else {
            item->setText(QString::fromStdString(LayerCellText(record, column, ws_.UnitScale)));
        }
    }
}

void TLayers::RefreshLayerGrid() {
    // Refreshing is skipped while a cell is being edited, so a refresh cannot overwrite text being
    // typed.
    if (Layergrid->state() == LayerGrid::EditingState)
        return;
    // Data flags are recomputed from the store first, so the live column's shading matches what
    // each layer holds now.
    UpdateLayerDataFlags(ws_.store, ws_.layers);
    filling_ = true;
    for (int layer = 1; layer <= LayerTable::LayerCount; ++layer) FillRow(layer);
    filling_ = false;
    Layergrid->viewport()->update();
}

void TLayers::CellTyped(int row, int column) {
    if (filling_ || !LayerColumnTyped(column))
        return;
    QTableWidgetItem* item = Layergrid->item(row, column);
    if (!item)
        return;
    const int layer = row + 1;
    const std::string typed = item->text().toStdString();
    // A refusal is shown on the prompt line. If the committed text differs from what was typed,
    // the cell is rewritten under filling_, so the rewrite does not come back here. A change marks
    // the job, and a Depth change also redraws.
    const LayerCellCommit result = CommitLayerCell(ws_.layers[layer], column, typed, ws_.UnitScale);
    if (!result.refusal.empty())
        Prompt(QString::fromStdString(LayerCellRefusalText(layer, column, typed, result)));
    if (result.text != typed) {
        filling_ = true;
        item->setText(QString::fromStdString(result.text));
        filling_ = false;
    }
    if (result.changed) {
        Changed();
        if (column == LayerColumn::Depth)
            Redraw();
    }
}

void TLayers::StatusChanged(int layer, bool redrawView) {
    (void)layer;
    RefreshLayerGrid();
    Changed();
    if (redrawView)
        Redraw();
}

// Making a layer live refreshes the grid and marks the job changed, without redrawing the view.
void TLayers::MakeLive(int layer) {
    ws_.layers.MakeLayerLive(layer);
    StatusChanged(layer, false);
}

void TLayers::SwapRows(int from, int to) {
    // The prompt shows the drop target even when it is the same layer, which changes nothing else.
    Prompt("Dropped on " + QString::number(to));
    if (from == to)
        return;
    // Partial undo is dropped before the store changes, as ClearClick does too.
    ForgetPartialUndo(ws_);
    SwapLayers(ws_.store, ws_.layers, from, to);
    RefreshLayerGrid();
    Changed();
    Redraw();
}

void TLayers::ChangeClick() {
    // LiveLayerOrNone gives 0 when no layer is live; then the button does nothing. askYesNo, when
    // set, replaces the message box.
    const int live = ws_.layers.LiveLayerOrNone();
    if (live == 0)
        return;
    const QString question = "Ok to move objects to Layer " + QString::number(live) + " ?";
    const bool yes = askYesNo ? askYesNo(question)
                              : QMessageBox::question(this, "Layers", question,
                                                      QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    if (!yes)
        return;
    MoveSelectionToLayer(ws_, live);
    RefreshLayerGrid();
    Changed();
    Redraw();
}

void TLayers::ClearClick() {
    const int live = ws_.layers.LiveLayerOrNone();
    if (live == 0)
        return;
    const QString question = "Ok to Clear Layer " + QString::number(live) + " ?";
    const bool yes = askYesNo ? askYesNo(question)
                              : QMessageBox::question(this, "Layers", question,
                                                      QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    if (!yes)
        return;
    // Only the live layer's chain is cleared, after confirmation.
    ForgetPartialUndo(ws_);
    ws_.store.ClearChain(live);
    RefreshLayerGrid();
    Changed();
    Redraw();
}

void TLayers::Redraw() {
    if (redraw)
        redraw();
}

void TLayers::Prompt(const QString& text) {
    if (prompt)
        prompt(text);
}

void TLayers::Changed() {
    if (changed)
        changed();
}

// The grid is refreshed before showing. The first show puts the cursor on layer 1's Name cell, and
// the grid gets focus.
void TLayers::showEvent(QShowEvent* event) {
    RefreshLayerGrid();
    QDialog::showEvent(event);
    if (Layergrid->currentRow() < 0)
        Layergrid->setCurrentCell(0, LayerColumn::Name);
    Layergrid->setFocus();
}

void TLayers::closeEvent(QCloseEvent* event) {
    // The edit ends before the closing callback runs, so a typed value reaches CellTyped first.
    if (Layergrid->state() == LayerGrid::EditingState)
        Layergrid->setCurrentCell(Layergrid->currentRow(), Layergrid->currentColumn());  // ends the edit
    if (closing)
        closing();
    QDialog::closeEvent(event);
}

void TLayers::changeEvent(QEvent* event) {
    // The job may have changed behind the dialog (opened, imported, a tool assigned).
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        RefreshLayerGrid();
    QDialog::changeEvent(event);
}

// With AnyKeyPressed editing, typing starts an editor. keyPressEvent handles Enter and the status
// letters before the base class, so those never open one.
LayerGrid::LayerGrid(TLayers& dialog, QWidget* parent)
    : QTableWidget(LayerTable::LayerCount, LayerColumn::Count, parent), dialog_(dialog) {
    setObjectName("Layergrid");
    setAccessibleName("Layers");
    setAccessibleDescription(
        "One row per layer. Type to edit a cell, Tab and Enter to move; in Stat press O, C, H "
        "or L; Enter on the first three columns makes the row live.");
    QStringList titles;
    for (int column = 0; column < LayerColumn::Count; ++column) titles << LayerColumnTitle(column);
    setHorizontalHeaderLabels(titles);
    QStringList rows;
    for (int layer = 1; layer <= LayerTable::LayerCount; ++layer) rows << QString::number(layer);
    setVerticalHeaderLabels(rows);
    setItemDelegate(new LayerCellDelegate(dialog.ws_, this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setStretchLastSection(true);
    setColumnWidth(LayerColumn::Colour, 28);
    setColumnWidth(LayerColumn::Live, 24);
    setColumnWidth(LayerColumn::Name, 150);
    setColumnWidth(LayerColumn::Status, 44);
    for (int column = LayerColumn::Depth; column < LayerColumn::Count; ++column) setColumnWidth(column, 64);
    setMouseTracking(false);
}

// The result is 0 for a point below the last row; otherwise it is the 1-based layer number.
int LayerGrid::LayerAt(const QPoint& pos) const {
    const int row = rowAt(pos.y());
    return row < 0 ? 0 : row + 1;
}

void LayerGrid::keyPressEvent(QKeyEvent* event) {
    const int row = currentRow(), column = currentColumn();
    // Enter on a column up to Name (the Colour, Live and Name cells) makes the row live; in other
    // columns it moves down. A status letter accepted by ApplyLayerStatusKey refreshes the grid,
    // and redraws only when the new status is below Hot.
    if (row >= 0 && state() != EditingState) {
        if (IsEnter(event)) {
            if (column <= LayerColumn::Name)
                dialog_.MakeLive(row + 1);
            else if (row + 1 < rowCount())
                setCurrentCell(row + 1, column);
            return;
        }
        if (column == LayerColumn::Status && event->modifiers() == Qt::NoModifier &&
            event->text().size() == 1) {
            const char key = event->text().at(0).toLatin1();
            if (ApplyLayerStatusKey(dialog_.ws_.layers, row + 1, key)) {
                dialog_.StatusChanged(row + 1, dialog_.ws_.layers[row + 1].status < LayerStatus::Hot);
                return;
            }
        }
    }
    // Tab key navigation is turned off just for focusNextChild, so focus leaves the grid instead
    // of moving to the next cell.
    if (event->key() == Qt::Key_Tab && (event->modifiers() & Qt::ControlModifier)) {
        // Ctrl+Tab leaves the grid for the buttons (Tab moves between cells).
        setTabKeyNavigation(false);
        focusNextChild();
        setTabKeyNavigation(true);
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void LayerGrid::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const int layer = LayerAt(pos);
    const int column = columnAt(pos.x());
    // The drag state is reset and the base handler runs first, so the pressed cell becomes
    // current. A left press on the colour cell only arms a drag; the live cell makes the layer
    // live; the status cell steps the status. A right press on status switches the layer off and
    // always redraws.
    pressedLayer_ = 0;
    dragFrom_ = 0;
    QTableWidget::mousePressEvent(event);
    if (layer == 0)
        return;
    if (event->button() == Qt::LeftButton) {
        if (column == LayerColumn::Colour) {
            pressedLayer_ = layer;
        } else if (column == LayerColumn::Live) {
            dialog_.MakeLive(layer);
        } else if (column == LayerColumn::Status) {
            const uint8_t status = StepLayerStatus(dialog_.ws_.layers, layer);
            dialog_.StatusChanged(layer, status < LayerStatus::Hot);
        }
    } else if (event->button() == Qt::RightButton && column == LayerColumn::Status) {
        SwitchLayerOff(dialog_.ws_.layers, layer);
        dialog_.StatusChanged(layer, true);
    }
}

void LayerGrid::mouseMoveEvent(QMouseEvent* event) {
    // While a drag is armed, the first move starts it and sets the drag cursor. The base handler
    // is skipped, so the selection does not follow the mouse.
    if (pressedLayer_ != 0 && (event->buttons() == Qt::LeftButton || event->buttons() == Qt::NoButton)) {
        if (dragFrom_ == 0) {
            dragFrom_ = pressedLayer_;
            viewport()->setCursor(Qt::DragMoveCursor);
        }
        dialog_.Prompt("Dragged from " + QString::number(dragFrom_));
        return;
    }
    QTableWidget::mouseMoveEvent(event);
}

void LayerGrid::mouseReleaseEvent(QMouseEvent* event) {
    // When dragging layer 3 onto layer 7, the current cell moves to row 6's colour cell and
    // SwapRows(3, 7) runs. A drop outside the rows only restores the cursor. A press that never
    // moved goes to the base handler.
    const int from = dragFrom_;
    pressedLayer_ = 0;
    dragFrom_ = 0;
    if (from != 0) {
        viewport()->unsetCursor();
        const int to = LayerAt(event->position().toPoint());
        if (to != 0) {
            setCurrentCell(to - 1, LayerColumn::Colour);
            dialog_.SwapRows(from, to);
        }
        return;
    }
    QTableWidget::mouseReleaseEvent(event);
}

}  // namespace zarn::ui
