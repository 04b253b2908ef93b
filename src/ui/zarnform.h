#pragma once
// The main window: tool bar, drawing area, status bar, menus, and the job file commands.

#include <QMainWindow>
#include <QMap>
#include <functional>
#include <memory>

#include "core/workspace.h"
#include "ui/command_table.h"
#include "ui/form_reporter.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class QWidget;

namespace zarn::ui {

class TZarnform : public QMainWindow {
    Q_OBJECT
public:
    explicit TZarnform(QWidget* parent = nullptr);
    ~TZarnform() override;

    Workspace& workspace() { return *ws_; }
    FormReporter& reporter() { return *reporter_; }
    QAction* Action(const QString& name) const { return actions_.value(name, nullptr); }
    QMenu* PopupMenu() const { return popup_; }

    void SetChanged(bool changed);
    void SetTitle(const QString& name);
    void ShowPrompt(const QString& text);
    void ShowError(const QString& text);
    // Re-applies the enabling rules that follow every full redraw.
    void RedrawAll();
    void ZoomAll();
    // Opens a job or imports a drawing named on the command line.
    void OpenFromCommandLine(const QString& path);

    // File dialogs and questions go through these, so tests can answer them.
    // Arguments: title, folder, filter; result: the chosen path or empty when cancelled.
    std::function<QString(const QString&, const QString&, const QString&)> chooseOpenFile;
    std::function<QString(const QString&, const QString&, const QString&)> chooseSaveFile;
    // Yes / No / Cancel question; returns QMessageBox::Yes, No or Cancel.
    std::function<int(const QString&)> askYesNoCancel;

    // Menu handlers.
    void New1Click();
    void Open1Click();
    void OpenMVF_SBClick();
    void Save1Click();
    void SaveMVF_SBClick();
    void SaveAs1Click();
    void ImportJobMVF1Click();
    void Exit1Click();

    // Widgets named as the rest of the program knows them.
    QWidget* Toppanel = nullptr;
    QToolButton* OpenMVF_SB = nullptr;
    QToolButton* SaveMVF_SB = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* Zoomext_SB = nullptr;
    QToolButton* Zoomwin_SB = nullptr;
    QToolButton* view3d_but = nullptr;
    QToolButton* Layerbut = nullptr;
    QToolButton* ToolList_SB = nullptr;
    QToolButton* RT_sect_sbut = nullptr;
    QToolButton* Route1_SB = nullptr;
    QWidget* Measures = nullptr;
    QLineEdit* xdis = nullptr;
    QLineEdit* ydis = nullptr;
    QLineEdit* distedit = nullptr;
    QLineEdit* Angedit = nullptr;
    QWidget* DrawArea = nullptr;
    QWidget* Panel2 = nullptr;
    QLabel* Prompt = nullptr;
    QLabel* errprompt = nullptr;
    QLabel* Count_objs = nullptr;
    QLabel* selected_objs = nullptr;
    QLabel* Mouseon_lab = nullptr;
    QLabel* changed_lab = nullptr;
    QLineEdit* XEDIT = nullptr;
    QLineEdit* YEdit = nullptr;
    QLineEdit* Zedit = nullptr;
    QLineEdit* stepedit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildWindow();
    void BuildMenus();
    QToolButton* AddSpeedButton(const char* name, const QString& text, const QString& hint, Handler handler);
    void InitialiseProgram();
    void SetFileCommandsEnabled(bool save, bool saveAs);
    void EnableAction(const char* name, bool enabled);
    // Asks about unsaved changes; false when the user cancelled (the caller then stops).
    bool SaveChangesFirst();
    bool OpenJobFile(const QString& path, bool clearChanged);
    QString JobDialogFolder() const;

    std::unique_ptr<FormReporter> reporter_;
    std::unique_ptr<Workspace> ws_;
    QMap<QString, QAction*> actions_;
    QMenu* popup_ = nullptr;
    bool initialised_ = false;
};

}  // namespace zarn::ui
