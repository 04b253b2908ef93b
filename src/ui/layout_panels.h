#pragma once
// The layout parameter windows: "Set Z depth" for the selected objects and the "Available Tools"
// list that gives the live layer a tool.

#include <QDialog>
#include <functional>

#include "core/workspace.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace zarn::ui {

class TZdepthDialog : public QDialog {
    Q_OBJECT
  public:
    explicit TZdepthDialog(Workspace& ws, QWidget* parent = nullptr);

    // Applies the panel to the selected objects as "OK" does; false when the field is not a number
    // (nothing changes then).
    bool Apply();
    std::function<void(const QString&)> prompt;

    QWidget* Panel3 = nullptr;
    QLineEdit* Zdepthedit = nullptr;
    QRadioButton* Zdepth = nullptr;
    QRadioButton* Setaslayer = nullptr;
    QPushButton* OKzdepth = nullptr;
    QPushButton* Cancel = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void CheckField();
    Workspace& ws_;
};

class TToolsDialog : public QDialog {
    Q_OBJECT
  public:
    explicit TToolsDialog(Workspace& ws, QWidget* parent = nullptr);

    // Rebuilds the list from the tool library and shows the window without blocking.
    void ShowTools();
    std::function<void(int slot)> toolChosen;  // after the live layer took the tool

    QWidget* Tools = nullptr;
    QListWidget* Tool_list = nullptr;
    QLabel* Toollabel = nullptr;
    QPushButton* Closetools = nullptr;

  private:
    void Choose(int row);
    Workspace& ws_;
};

}  // namespace zarn::ui
