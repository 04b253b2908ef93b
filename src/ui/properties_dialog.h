#pragma once
// "Contour Properties": what the router will make of the object picked last, and its reversal.

#include <QDialog>
#include <functional>

#include "core/workspace.h"

class QLabel;
class QPushButton;

namespace zarn::ui {

class TProperbox : public QDialog {
    Q_OBJECT
  public:
    explicit TProperbox(Workspace& ws, QWidget* parent = nullptr);

    // The object to describe: its first record (its Rapid) and the layer it was picked in.
    std::function<EntityRecord*()> currentObject;
    std::function<int()> currentLayer;
    std::function<void(EntityRecord* first)> setCurrentObject;  // after a reversal
    std::function<void(int32_t x, int32_t y)> showStart;        // marks the object's start in the view
    std::function<void()> redraw;
    std::function<void()> changed;

    void RefreshProperties();
    // With no object or several selected: the error shown, the figures blanked, the actions off.
    void ShowPropertiesError(const QString& text);
    // What the selection count tells an open window.
    void SelectionCounted(int selected);
    bool Active() const { return active_; }

    QLabel* Prop1 = nullptr;
    QLabel* prop2 = nullptr;
    QLabel* prop3 = nullptr;
    QLabel* prop4 = nullptr;
    QLabel* Prop5 = nullptr;
    QLabel* Prop6 = nullptr;
    QLabel* Prop7 = nullptr;  // climb or conventional milling
    QLabel* Errorlab = nullptr;
    QPushButton* Reversedirection = nullptr;
    QPushButton* Closecontour = nullptr;
    QPushButton* Updatebut = nullptr;
    QPushButton* Closebut = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void Reverse();
    void SetActions(bool on);
    Workspace& ws_;
    bool active_ = false;
};

}  // namespace zarn::ui
