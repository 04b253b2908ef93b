// The regions of the main window: tool bar with the measure panel, drawing area, code list panel,
// status bar, the hidden diagnostic panel, and the menus built from the command table.
#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/code_list_model.h"
#include "ui/draw_canvas.h"
#include "ui/zarnform.h"

namespace zarn::ui {

namespace {
QLabel* NamedLabel(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// A read-only readout; `spoken` is its name for screen readers.
QLineEdit* NamedBox(QWidget* parent, const char* name, const QString& text, const QString& hint,
                    const QString& spoken) {
    auto* box = new QLineEdit(text, parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setToolTip(hint);
    box->setAccessibleName(spoken);
    box->setFocusPolicy(Qt::NoFocus);
    box->setMaximumWidth(90);
    return box;
}
}  // namespace

void TZarnform::BuildWindow() {
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    BuildTopPanel(central);
    column->addWidget(Toppanel);

    auto* middle = new QHBoxLayout();
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    DrawArea = new DrawCanvas(central);
    DrawArea->installEventFilter(this);
    middle->addWidget(DrawArea, 1);
    BuildCodeList(central);
    middle->addWidget(Code_view);
    column->addLayout(middle, 1);

    BuildStatusPanel(central);
    column->addWidget(Panel2);

    // Six diagnostic boxes and a step button that are never shown.
    bugpan = new QWidget(central);
    bugpan->setObjectName("bugpan");
    auto* bug = new QHBoxLayout(bugpan);
    for (int i = 1; i <= 6; ++i) bug->addWidget(new QLineEdit(bugpan));
    Stepit = new QPushButton("Step", bugpan);
    Stepit->setObjectName("Stepit");
    bug->addWidget(Stepit);
    bugpan->hide();

    setCentralWidget(central);
    DrawArea->setFocus();
}

void TZarnform::BuildTopPanel(QWidget* parent) {
    Toppanel = new QWidget(parent);
    Toppanel->setObjectName("Toppanel");
    Toppanel->setFixedHeight(49);
    auto* top = new QHBoxLayout(Toppanel);
    top->setContentsMargins(4, 2, 4, 2);
    for (const CommandRow& row : CommandTable())
        if (row.place == Place::ToolBar)
            top->addWidget(AddToolButton(row));
    const auto button = [this](const char* name) { return Toppanel->findChild<QToolButton*>(name); };
    OpenMVF_SB = button("OpenMVF_SB");
    SaveMVF_SB = button("SaveMVF_SB");
    SpeedButton1 = button("SpeedButton1");
    Zoomext_SB = button("Zoomext_SB");
    Zoomwin_SB = button("Zoomwin_SB");
    view3d_but = button("view3d_but");
    Layerbut = button("Layerbut");
    ToolList_SB = button("ToolList_SB");
    RT_sect_sbut = button("RT_sect_sbut");
    Route1_SB = button("Route1_SB");
    top->addStretch(1);
    Measures = new QWidget(Toppanel);
    Measures->setObjectName("Measures");
    auto* measures = new QHBoxLayout(Measures);
    measures->setContentsMargins(0, 0, 0, 0);
    const char* names[] = {"xdis", "ydis", "distedit", "Angedit"};
    const char* hints[] = {"Xdist", "Ydist", "Distance", "Angle"};
    // The angle is a bearing, not a mathematical angle: its caption says so.
    const char* captions[] = {"Xdist", "Ydist", "Distance", "Bearing"};
    const char* spoken[] = {"Measured X distance", "Measured Y distance", "Measured distance",
                            "Measured bearing, degrees clockwise from +Y"};
    QLineEdit** boxes[] = {&xdis, &ydis, &distedit, &Angedit};
    for (int i = 0; i < 4; ++i) {
        auto* cell = new QVBoxLayout();
        cell->setSpacing(0);
        auto* caption = new QLabel(captions[i], Measures);
        caption->setStyleSheet("font-size: 9px;");
        *boxes[i] = NamedBox(Measures, names[i], "0.0", hints[i], spoken[i]);
        caption->setBuddy(*boxes[i]);
        cell->addWidget(caption);
        cell->addWidget(*boxes[i]);
        measures->addLayout(cell);
    }
    top->addWidget(Measures);
}

void TZarnform::BuildCodeList(QWidget* parent) {
    Code_view = new QWidget(parent);
    Code_view->setObjectName("Code_view");
    Code_view->setFixedWidth(220);
    auto* column = new QVBoxLayout(Code_view);
    column->setContentsMargins(4, 4, 4, 4);
    auto* caption = new QLabel("Import file Code list", Code_view);
    column->addWidget(caption);
    // The list keeps the tail of what the readers echo (CodeListModel).
    codeLines_ = new CodeListModel(this);
    Spoollist = new QListView(Code_view);
    Spoollist->setModel(codeLines_);
    caption->setBuddy(Spoollist);
    Spoollist->setObjectName("Spoollist");
    Spoollist->setAccessibleName("Import file code list");
    Spoollist->setFocusPolicy(Qt::TabFocus);
    Spoollist->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows of one height lay out without measuring each.
    Spoollist->setUniformItemSizes(true);
    // The newest lines stay in sight while a file is read.
    connect(codeLines_, &CodeListModel::Flushed, Spoollist, &QListView::scrollToBottom);
    column->addWidget(Spoollist, 1);
    Tools2Layers = new QCheckBox("Separate Tools to Layers", Code_view);
    Tools2Layers->setObjectName("Tools2Layers");
    Tools2Layers->setChecked(true);
    Tools2Layers->setFocusPolicy(Qt::TabFocus);
    column->addWidget(Tools2Layers);
    auto* buttons = new QHBoxLayout();
    Hide = new QPushButton("Hide", Code_view);
    Hide->setObjectName("Hide");
    Clear_box = new QPushButton("Clear", Code_view);
    Clear_box->setObjectName("Clear_box");
    for (QPushButton* b : {Hide, Clear_box}) {
        b->setFocusPolicy(Qt::TabFocus);
        buttons->addWidget(b);
    }
    column->addLayout(buttons);
    connect(Hide, &QPushButton::clicked, this, [this] { HideClick(); });
    connect(Clear_box, &QPushButton::clicked, this, [this] { Clear_boxClick(); });
    connect(Tools2Layers, &QCheckBox::toggled, this, [this](bool on) {
        if (ws_)
            ws_->import.Tools2Layers = on;
    });
    Code_view->hide();
}

void TZarnform::BuildStatusPanel(QWidget* parent) {
    Panel2 = new QWidget(parent);
    Panel2->setObjectName("Panel2");
    Panel2->setFixedHeight(45);
    Prompt = NamedLabel(Panel2, "Prompt", " ");
    errprompt = NamedLabel(Panel2, "errprompt", " ");
    errprompt->setStyleSheet("color: #b00000;");

    CounterPanel = new QWidget(Panel2);
    CounterPanel->setObjectName("CounterPanel");
    Count_objs = NamedLabel(CounterPanel, "Count_objs", "Objects 0");
    selected_objs = NamedLabel(CounterPanel, "selected_objs", "Selected  0");
    Count_objs->setGeometry(4, 3, 190, 18);
    selected_objs->setGeometry(4, 23, 190, 18);

    CoordinatePanel = new QWidget(Panel2);
    CoordinatePanel->setObjectName("CoordinatePanel");
    Mouseon_lab = NamedLabel(CoordinatePanel, "Mouseon_lab", "Mouse on");
    changed_lab = NamedLabel(CoordinatePanel, "changed_lab", " ");
    changed_lab->setStyleSheet("color: #b00000;");
    Mouseon_lab->setGeometry(4, 3, 80, 18);
    changed_lab->setGeometry(4, 23, 80, 18);
    XEDIT = NamedBox(CoordinatePanel, "XEDIT", "  0.000", "X", "Cursor X");
    YEdit = NamedBox(CoordinatePanel, "YEdit", "  0.000", "Y", "Cursor Y");
    Zedit = NamedBox(CoordinatePanel, "Zedit", "  0.000", "Z", "Cursor Z");
    Zedit->setEnabled(false);
    stepedit = NamedBox(CoordinatePanel, "stepedit", "0.250", "Click to Change", "Cursor step, click to change");
    stepedit->installEventFilter(this);
    int x = 88;
    for (QLineEdit* box : {XEDIT, YEdit, Zedit, stepedit}) {
        box->setGeometry(x, 10, 84, 24);
        x += 90;
    }
    PlaceStatusPanel();
}

// The coordinate panel sits at width - 455 and the counters at width - 655; the prompt lines take the
// room to their left.
void TZarnform::PlaceStatusPanel() {
    const int w = width();
    CoordinatePanel->setGeometry(w - 455, 0, 455, 45);
    CounterPanel->setGeometry(w - 655, 0, 200, 45);
    Prompt->setGeometry(6, 3, std::max(10, w - 655 - 10), 18);
    errprompt->setGeometry(6, 23, std::max(10, w - 655 - 10), 18);
}

QToolButton* TZarnform::AddToolButton(const CommandRow& row) {
    auto* button = new QToolButton(Toppanel);
    button->setObjectName(row.name);
    button->setText(QString::fromUtf8(row.caption));
    button->setToolTip(QString::fromUtf8(row.hint));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setMinimumHeight(40);
    if (const Handler handler = row.handler)
        connect(button, &QToolButton::clicked, this, [this, handler] { (this->*handler)(); });
    commandControls_.push_back({&row, nullptr, button});
    return button;
}

void TZarnform::BuildMenus() {
    QMap<QString, QMenu*> menus;
    QMap<QString, QMenu*> submenus;
    QSet<QString> claimedKeys;
    popup_ = new QMenu(this);
    popup_->setObjectName("PopupMenu1");
    for (const CommandRow& row : CommandTable()) {
        if (row.place == Place::ToolBar)
            continue;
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
        if (*row.why) {
            // Shown as the item's tool tip in its menu, and on the status line when it is hovered.
            action->setStatusTip(QString::fromUtf8(row.why));
            action->setToolTip(QString::fromUtf8(row.why));
            menu->setToolTipsVisible(true);
        }
        action->setVisible(!row.hidden);
        if (row.handler) {
            const Handler handler = row.handler;
            connect(action, &QAction::triggered, this, [this, handler] {
                ClearErrorLine();
                (this->*handler)();
            });
            action->setProperty("command", true);
        }
        menu->addAction(action);
        addAction(action);  // shortcuts work while the menu bar is closed
        actions_.insert(row.name, action);
        commandControls_.push_back({&row, action, nullptr});
    }
    submenus_.assign(submenus.begin(), submenus.end());
    UpdateCommands();
}

void TZarnform::UpdateCommands() {
    if (ws_) {
        commands_.undo = ws_->undo != UndoKind::None;
        commands_.clipboard = ws_->ClipboardFilled;
    }
    for (const CommandControl& c : commandControls_) {
        const bool enabled = CommandEnabled(*c.row, commands_);
        if (c.action)
            c.action->setEnabled(enabled);
        else
            c.button->setEnabled(enabled);
    }
    // A sub-menu whose every item is disabled is itself disabled ("Special").
    for (QMenu* sub : submenus_) {
        bool any = false;
        for (QAction* a : sub->actions()) any = any || (a->isEnabled() && !a->isSeparator());
        sub->setEnabled(any);
    }
}

void TZarnform::SelectionCounted(int selected) {
    commands_.selected = selected;
    UpdateCommands();
    if (selectionCounted)
        selectionCounted(selected);
}

void TZarnform::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (width() < 730)
        resize(730, height());
    PlaceStatusPanel();
}

}  // namespace zarn::ui
