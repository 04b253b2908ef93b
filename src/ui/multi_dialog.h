#pragma once
// The small entry dialog of the main window: the cursor entry panel (absolute, relative, polar) and the
// single-value panel ("Change Cursor Step" and the Z operations).

#include <QDialog>
#include <optional>

#include "view/command_state.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace zarn::ui {

class TMulti : public QDialog {
    Q_OBJECT
  public:
    explicit TMulti(QWidget* parent = nullptr);

    // Shows the cursor entry panel for `kind` (not yet modal: tests drive it as it stands).
    void PrepareCursorEntry(view::CursorEntryKind kind);
    // Shows the single-value panel with a caption, a label and a start value.
    void PrepareSingleValue(const QString& caption, const QString& label, double value);
    // Runs the prepared panel modally; the two numbers (0 where unreadable) or nothing when cancelled.
    std::optional<view::WorldPoint> RunCursorEntry(view::CursorEntryKind kind);
    std::optional<double> RunSingleValue(const QString& caption, const QString& label, double value);

    // The numbers as they stand.
    view::WorldPoint EntryValues() const;
    double SingleValue() const;

    QWidget* Panel6 = nullptr;
    QLabel* XLabel = nullptr;
    QLabel* YLabel = nullptr;
    QLineEdit* Xedit = nullptr;
    QLineEdit* Yedit = nullptr;
    QPushButton* OKabs = nullptr;
    QPushButton* OKrel = nullptr;
    QPushButton* OKpol = nullptr;
    QPushButton* Button1 = nullptr;

    QWidget* Panel_1Val = nullptr;
    QLabel* P1V_label = nullptr;
    QLineEdit* P1V_edit = nullptr;
    QPushButton* P1V_ok = nullptr;
    QPushButton* P1v_cancel = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPushButton* OkButton() const;
    view::CursorEntryKind kind_ = view::CursorEntryKind::Absolute;
};

}  // namespace zarn::ui
