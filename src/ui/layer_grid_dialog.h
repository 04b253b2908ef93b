#pragma once
// The layer dialog: the 50 layers as a grid that is edited like a spreadsheet (type, Tab, Enter),
// status keys and clicks, dragging one layer's colour cell onto another row to swap the two layers,
// and the buttons that move the selection to the live layer, clear it and redraw.

#include <QDialog>
#include <QTableWidget>
#include <functional>

#include "core/workspace.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace zarn::ui {

class LayerGrid;

class TLayers : public QDialog {
    Q_OBJECT
  public:
    explicit TLayers(Workspace& ws, QWidget* parent = nullptr);

    // Fills the grid from the layer table (on show, after a job is opened, after a tool is assigned).
    // Leaves a cell that is being typed in alone.
    void RefreshLayerGrid();

    // The main window's parts the dialog uses.
    std::function<void()> redraw;  // redraws the main view
    std::function<void(const QString&)> prompt;
    std::function<void()> changed;  // the job now differs from its file
    std::function<bool(const QString&)> askYesNo;
    std::function<void()> openTools;  // the "Available Tools" list
    std::function<void()> closing;    // the dialog closes (the parameter dialog goes with it)

    LayerGrid* Layergrid = nullptr;
    QLabel* Hintlabel = nullptr;
    QPushButton* Changebut = nullptr;
    QPushButton* Clearbut = nullptr;
    QPushButton* Redrawbut = nullptr;
    QPushButton* Closebut = nullptr;
    QToolButton* Toolbut = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    friend class LayerGrid;
    void CellTyped(int row, int column);
    void StatusChanged(int layer, bool redrawView);
    void MakeLive(int layer);
    void SwapRows(int from, int to);
    void ChangeClick();
    void ClearClick();
    void Redraw();
    void Prompt(const QString& text);
    void Changed();
    void FillRow(int layer);

    Workspace& ws_;
    bool filling_ = false;
};

// The grid itself: row n - 1 shows layer n.
class LayerGrid : public QTableWidget {
    Q_OBJECT
  public:
    LayerGrid(TLayers& dialog, QWidget* parent);

    // The layer a dragged colour cell came from (0 while nothing is dragged).
    int DraggedLayer() const { return dragFrom_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    friend class TLayers;
    int LayerAt(const QPoint& pos) const;

    TLayers& dialog_;
    int pressedLayer_ = 0;  // left button went down on a colour cell
    int dragFrom_ = 0;
};

}  // namespace zarn::ui
