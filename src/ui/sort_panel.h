#pragma once
// The "Sort Contours" window: the sort settings, a sort that shows its progress layer by layer and
// keeps the window alive, and a Cancel that puts every chain back as it was before the sort.

#include <QDialog>
#include <functional>

#include "core/workspace.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace zarn::ui {

class Treal_edit;

class TSortDialog : public QDialog {
    Q_OBJECT
  public:
    explicit TSortDialog(Workspace& ws, QWidget* parent = nullptr);

    // Runs the sort with the settings shown. False when it was cancelled (the job is then as it was)
    // or the threshold was not a number.
    bool RunSort();
    bool Sorting() const { return sorting_; }

    std::function<void()> redraw;
    std::function<void(const QString&)> prompt;
    std::function<void()> changed;

    QWidget* Sort_pan = nullptr;
    QCheckBox* Dirswap = nullptr;
    QCheckBox* Joingaps = nullptr;
    Treal_edit* JoinGap = nullptr;
    QRadioButton* Sort_all = nullptr;
    QRadioButton* Sort_live = nullptr;
    QCheckBox* After1st = nullptr;
    QProgressBar* Sortprogress = nullptr;
    QPushButton* Sortbut = nullptr;
    QPushButton* Cancelsort = nullptr;
    QPushButton* Closesort = nullptr;

  protected:
    void reject() override;

  private:
    void Prompt(const QString& text);

    Workspace& ws_;
    bool sorting_ = false;
    bool cancel_ = false;
};

}  // namespace zarn::ui
