#include "ui/zarnform.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

#include "files/job_file.h"
#include "store/layer_ops.h"

namespace zarn::ui {

namespace {
constexpr int MinimumWidth = 730;
const QString Untitled = QStringLiteral("untitled");
const QString JobFilter = QStringLiteral("Mirvex MVF (*.MVF *.mvf)");
const QString SaveAsFilter = QStringLiteral("ZarnCam  (Mirvex )  ( .MVF) (*.MVF *.mvf)");

QLabel* NamedLabel(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QLineEdit* NamedBox(QWidget* parent, const char* name, const QString& text, const QString& hint = {}) {
    auto* box = new QLineEdit(text, parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setToolTip(hint);
    box->setMaximumWidth(90);
    return box;
}
}  // namespace

TZarnform::TZarnform(QWidget* parent) : QMainWindow(parent) {
    setObjectName("Zarnform");
    BuildWindow();
    reporter_ = std::make_unique<FormReporter>(this, Prompt, errprompt);
    ws_ = std::make_unique<Workspace>(*reporter_);
    BuildMenus();

    chooseOpenFile = [this](const QString& title, const QString& folder, const QString& filter) {
        return QFileDialog::getOpenFileName(this, title, folder, filter);
    };
    chooseSaveFile = [this](const QString& title, const QString& folder, const QString& filter) {
        QFileDialog dialog(this, title, folder, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix("MVF");
        dialog.selectFile("*.MVF");
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                        : QString();
    };
    askYesNoCancel = [this](const QString& question) {
        return static_cast<int>(QMessageBox::question(this, windowTitle(), question,
                                                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel));
    };

    // Creation: no changes yet, the font and dialogs follow as their parts arrive.
    SetChanged(false);
    SetTitle(Untitled);
    resize(1000, 700);
    setMinimumWidth(MinimumWidth);
}

TZarnform::~TZarnform() = default;

void TZarnform::BuildWindow() {
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    Toppanel = new QWidget(central);
    Toppanel->setObjectName("Toppanel");
    Toppanel->setFixedHeight(49);
    auto* top = new QHBoxLayout(Toppanel);
    top->setContentsMargins(4, 2, 4, 2);
    OpenMVF_SB = AddSpeedButton("OpenMVF_SB", "Open", "Open Mirvex MVF", &TZarnform::OpenMVF_SBClick);
    SaveMVF_SB = AddSpeedButton("SaveMVF_SB", "Save", "Save Mirvex MVF", &TZarnform::SaveMVF_SBClick);
    SpeedButton1 = AddSpeedButton("SpeedButton1", "G-code", "Import Gcode file", nullptr);
    Zoomext_SB = AddSpeedButton("Zoomext_SB", "All", "Zoom All", nullptr);
    Zoomwin_SB = AddSpeedButton("Zoomwin_SB", "Window", "Zoom Window", nullptr);
    view3d_but = AddSpeedButton("view3d_but", "3d View", "3d View", nullptr);
    Layerbut = AddSpeedButton("Layerbut", "Layers", "Layer menu", nullptr);
    ToolList_SB = AddSpeedButton("ToolList_SB", "Tools", "Tool List", nullptr);
    RT_sect_sbut = AddSpeedButton("RT_sect_sbut", "Route Sel", "Route Selected", nullptr);
    Route1_SB = AddSpeedButton("Route1_SB", "Route", "Route All", nullptr);
    for (QToolButton* b : {OpenMVF_SB, SaveMVF_SB, SpeedButton1, Zoomext_SB, Zoomwin_SB, view3d_but, Layerbut,
                           ToolList_SB, RT_sect_sbut, Route1_SB})
        top->addWidget(b);
    top->addStretch(1);
    Measures = new QWidget(Toppanel);
    Measures->setObjectName("Measures");
    auto* measures = new QHBoxLayout(Measures);
    measures->setContentsMargins(0, 0, 0, 0);
    xdis = NamedBox(Measures, "xdis", "0.0", "Xdist");
    ydis = NamedBox(Measures, "ydis", "0.0", "Ydist");
    distedit = NamedBox(Measures, "distedit", "0.0", "Distance");
    Angedit = NamedBox(Measures, "Angedit", "0.0", "Angle");
    for (QLineEdit* box : {xdis, ydis, distedit, Angedit}) measures->addWidget(box);
    top->addWidget(Measures);
    column->addWidget(Toppanel);

    DrawArea = new QWidget(central);
    DrawArea->setObjectName("DrawArea");
    DrawArea->setAutoFillBackground(true);
    QPalette palette = DrawArea->palette();
    palette.setColor(QPalette::Window, Qt::white);
    DrawArea->setPalette(palette);
    column->addWidget(DrawArea, 1);

    Panel2 = new QWidget(central);
    Panel2->setObjectName("Panel2");
    Panel2->setFixedHeight(45);
    auto* bottom = new QHBoxLayout(Panel2);
    bottom->setContentsMargins(4, 2, 4, 2);
    auto* lines = new QVBoxLayout();
    Prompt = NamedLabel(Panel2, "Prompt", " ");
    errprompt = NamedLabel(Panel2, "errprompt", " ");
    errprompt->setStyleSheet("color: #b00000;");
    lines->addWidget(Prompt);
    lines->addWidget(errprompt);
    bottom->addLayout(lines, 1);
    auto* counters = new QVBoxLayout();
    Count_objs = NamedLabel(Panel2, "Count_objs", "Objects 0");
    selected_objs = NamedLabel(Panel2, "selected_objs", "Selected  0");
    counters->addWidget(Count_objs);
    counters->addWidget(selected_objs);
    bottom->addLayout(counters);
    auto* states = new QVBoxLayout();
    Mouseon_lab = NamedLabel(Panel2, "Mouseon_lab", "Mouse on");
    changed_lab = NamedLabel(Panel2, "changed_lab", " ");
    states->addWidget(Mouseon_lab);
    states->addWidget(changed_lab);
    bottom->addLayout(states);
    XEDIT = NamedBox(Panel2, "XEDIT", "0.000");
    YEdit = NamedBox(Panel2, "YEdit", "0.000");
    Zedit = NamedBox(Panel2, "Zedit", "0.000");
    Zedit->setEnabled(false);
    stepedit = NamedBox(Panel2, "stepedit", "0.250", "Click to Change");
    for (QLineEdit* box : {XEDIT, YEdit, Zedit, stepedit}) bottom->addWidget(box);
    column->addWidget(Panel2);

    setCentralWidget(central);
}

QToolButton* TZarnform::AddSpeedButton(const char* name, const QString& text, const QString& hint,
                                       Handler handler) {
    auto* button = new QToolButton(Toppanel);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    if (handler)
        connect(button, &QToolButton::clicked, this, [this, handler] { (this->*handler)(); });
    else
        button->setEnabled(false);
    return button;
}

void TZarnform::BuildMenus() {
    QMap<QString, QMenu*> menus;
    QMap<QString, QMenu*> submenus;
    QSet<QString> claimedKeys;
    popup_ = new QMenu(this);
    popup_->setObjectName("PopupMenu1");
    for (const CommandRow& row : CommandTable()) {
        QMenu* menu = popup_;
        if (row.place == Place::MainMenu) {
            const QString title = QString::fromUtf8(row.menu);
            menu = menus.value(title, nullptr);
            if (!menu) {
                menu = menuBar()->addMenu(title);
                menus.insert(title, menu);
            }
            if (*row.submenu) {
                const QString key = title + '/' + QString::fromUtf8(row.submenu);
                QMenu* sub = submenus.value(key, nullptr);
                if (!sub) {
                    sub = menu->addMenu(QString::fromUtf8(row.submenu));
                    submenus.insert(key, sub);
                }
                menu = sub;
            }
        }
        if (!*row.caption) {
            menu->addSeparator();
            continue;
        }
        auto* action = new QAction(QString::fromUtf8(row.caption), this);
        action->setObjectName(row.name);
        if (*row.key) {
            const QString key = QString::fromUtf8(row.key);
            if (row.keyShownOnly) {
                action->setText(action->text() + '\t' + key);
            } else if (!claimedKeys.contains(key)) {
                // The first item that claims a key gets it; later ones show no shortcut.
                claimedKeys.insert(key);
                action->setShortcut(QKeySequence(key));
                action->setShortcutContext(Qt::WindowShortcut);
            }
        }
        action->setCheckable(row.checkable);
        action->setChecked(row.checked);
        action->setVisible(!row.hidden);
        if (row.handler) {
            const Handler handler = row.handler;
            connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
            action->setProperty("command", true);
        }
        action->setEnabled(!row.disabled && (row.handler || row.noCommand || row.checkable));
        menu->addAction(action);
        addAction(action);  // shortcuts work while the menu bar is closed
        actions_.insert(row.name, action);
    }
    // A sub-menu whose every item is disabled is itself disabled ("Special").
    for (QMenu* sub : submenus) {
        bool any = false;
        for (QAction* a : sub->actions()) any = any || (a->isEnabled() && !a->isSeparator());
        sub->setEnabled(any);
    }
}

void TZarnform::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!initialised_) {
        initialised_ = true;
        InitialiseProgram();
    }
}

void TZarnform::InitialiseProgram() {
    Workspace& ws = *ws_;
    ws.ProgramDir = QDir::currentPath().toStdString();
    ws.UnitScale = 1000.0;
    ws.DecimalPlaces = 3;
    ws.UnitSign = "mm";
    ws.store.memoryFull = false;
    ws.layers.SetStartupValues();
    ws.LastJobFile = "UNTITLED.MVF";
    ws.settings = SettingsRecord{};
    ws.settings.CursorStep = 0.25 * ws.UnitScale;
    ws.job = JobValues{};
    stepedit->setText(QString::number(ws.settings.CursorStep / 1000.0, 'f', 3));
    Mouseon_lab->setText("Mouse on");
    SetFileCommandsEnabled(false, false);
    ws.JobName = Untitled.toStdString();
    ws.ImportFileName = ws.JobName;
    SetTitle(Untitled);
}

void TZarnform::SetChanged(bool changed) {
    if (ws_) ws_->Changed = changed;
    changed_lab->setText(changed ? "unsaved" : " ");
}

void TZarnform::SetTitle(const QString& name) { setWindowTitle("ZarnCam Layout (" + name + ")"); }

void TZarnform::ShowPrompt(const QString& text) { Prompt->setText(text); }

void TZarnform::ShowError(const QString& text) { errprompt->setText(text); }

void TZarnform::EnableAction(const char* name, bool enabled) {
    if (QAction* a = Action(name)) a->setEnabled(enabled);
}

void TZarnform::SetFileCommandsEnabled(bool save, bool saveAs) {
    EnableAction("Save1", save);
    EnableAction("SaveAs1", saveAs);
    SaveMVF_SB->setEnabled(save);
}

void TZarnform::RedrawAll() {
    DrawArea->update();
    const Workspace& ws = *ws_;
    bool geometry = false;
    for (int layer = 1; layer <= LayerTable::LayerCount && !geometry; ++layer) {
        if (ws.layers[layer].status == LayerStatus::Off) continue;
        for (const EntityRecord* r = ws.store.First(layer); !ws.store.IsNil(r); r = r->next) {
            if (r->kind < RecordKind::Rapid) {
                geometry = true;
                break;
            }
        }
    }
    const bool routeReady = geometry && Action("RouteAll1")->property("command").toBool();
    Route1_SB->setEnabled(routeReady);
    EnableAction("RouteAll1", routeReady);
    EnableAction("SaveAs1", geometry);
    if (!geometry) SetFileCommandsEnabled(false, false);
}

void TZarnform::ZoomAll() { RedrawAll(); }

QString TZarnform::JobDialogFolder() const { return QString::fromStdString(ws_->settings.JobDir); }

bool TZarnform::SaveChangesFirst() {
    if (!ws_->Changed) return true;
    const int answer = askYesNoCancel("Drawing has changed , Save first  ?");
    if (answer == QMessageBox::Cancel) return false;
    if (answer != QMessageBox::Yes) return true;
    if (QString::fromStdString(ws_->JobName) != Untitled) {
        if (!SaveJob(*ws_, ws_->JobName)) return false;
        SetChanged(false);
        return true;
    }
    SaveAs1Click();
    return !ws_->Changed;
}

void TZarnform::New1Click() {
    if (askYesNoCancel("Clear Drawing from memory, Are you sure ?") != QMessageBox::Yes) return;
    ClearDrawing(*ws_);
    ZoomAll();
    SetFileCommandsEnabled(false, false);
    ws_->JobName = ws_->ImportFileName = Untitled.toStdString();
    SetTitle(Untitled);
}

bool TZarnform::OpenJobFile(const QString& path, bool clearChanged) {
    if (!OpenJob(*ws_, path.toStdString(), true)) return false;
    ws_->ImportFileName = ws_->JobName = path.toStdString();
    SetTitle(path);
    SetFileCommandsEnabled(true, true);
    ZoomAll();
    if (clearChanged) SetChanged(false);
    return true;
}

void TZarnform::Open1Click() {
    if (!SaveChangesFirst()) return;
    const QString path = chooseOpenFile("Open", JobDialogFolder(), JobFilter);
    if (path.isEmpty()) return;
    OpenJobFile(path, true);
}

void TZarnform::OpenMVF_SBClick() {
    if (!SaveChangesFirst()) return;
    const QString path = chooseOpenFile("Open", JobDialogFolder(), JobFilter);
    if (path.isEmpty()) return;
    OpenJobFile(path, false);
}

void TZarnform::ImportJobMVF1Click() {
    const QString path = chooseOpenFile("Open", JobDialogFolder(), JobFilter);
    if (path.isEmpty()) return;
    ws_->ImportFileName = path.toStdString();
    if (!ImportJob(*ws_, path.toStdString())) return;
    SetTitle(path);
    ws_->JobName = path.toStdString();
    SetChanged(true);
    SetFileCommandsEnabled(true, true);
    ZoomAll();
}

void TZarnform::Save1Click() {
    if (SaveJob(*ws_, ws_->JobName)) SetChanged(false);
}

void TZarnform::SaveMVF_SBClick() {
    if (SaveJob(*ws_, ws_->JobName)) SetChanged(false);
}

void TZarnform::SaveAs1Click() {
    const QString path = chooseSaveFile("Save as", JobDialogFolder(), SaveAsFilter);
    if (path.isEmpty()) return;
    ws_->ImportFileName = ws_->JobName = path.toStdString();
    const bool saved = SaveJob(*ws_, ws_->JobName);
    SetTitle(path);
    SetFileCommandsEnabled(true, true);
    if (saved) SetChanged(false);
}

void TZarnform::Exit1Click() { close(); }

void TZarnform::closeEvent(QCloseEvent* event) {
    if (SaveChangesFirst())
        event->accept();
    else
        event->ignore();
}

void TZarnform::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (width() < MinimumWidth) resize(MinimumWidth, height());
}

void TZarnform::OpenFromCommandLine(const QString& path) {
    if (QFileInfo(path).suffix().compare("mvf", Qt::CaseInsensitive) == 0) OpenJobFile(QFileInfo(path).absoluteFilePath(), true);
}

}  // namespace zarn::ui
