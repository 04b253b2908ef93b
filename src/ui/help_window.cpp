/*
 * Provides the user guide window, the About box and the Hot Keys list, and connects the Help
 * menu's actions to them. HotKeyList reads the command table and keeps only rows whose action
 * exists and is visible, taking each key from the table or from the action's current shortcut.
 * Both the About box and the Hot Keys dialog therefore list the menus as they are now. The guide
 * window is made once and reused; the About box and the key list are deleted and rebuilt at each
 * opening, and delete themselves when closed.
 */
#include "ui/help_window.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "ui/command_table.h"
#include "ui/mnemonics.h"
#include "ui/program_files.h"
#include "ui/zarnform.h"

namespace zarn::ui {

// ShowIndex takes an empty result to mean the guide was not found.
QString HelpIndexFile() {
    return ProgramDataFile(QStringLiteral("help/index.html"));
}

THelpbox::THelpbox(QWidget* parent) : QDialog(parent) {
    setObjectName("THelpbox");
    setWindowTitle("ZarnCam Layout Help");
    HelpText = new QTextBrowser(this);
    HelpText->setObjectName("HelpText");
    // Links to outside pages open in the system browser rather than inside the help window.
    HelpText->setOpenExternalLinks(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(HelpText);
    layout->addWidget(buttons);
    resize(720, 620);
}

void THelpbox::ShowIndex() {
    const QString index = HelpIndexFile();
    if (index.isEmpty()) {
        HelpText->setHtml(
            QStringLiteral("<p>The user guide (help/index.html) was not found beside the program "
                           "or in its installed data folder.</p>"));
        return;
    }
    // Relative links and images in the guide resolve against the guide's own folder.
    HelpText->setSearchPaths({QFileInfo(index).absolutePath()});
    HelpText->setSource(QUrl::fromLocalFile(index));
}

std::vector<HotKey> HotKeyList(const TZarnform& form) {
    std::vector<HotKey> keys;
    for (const CommandRow& row : CommandTable()) {
        // A row with an empty key or caption, or one placed only on the tool bar, is left out.
        if (!*row.key || !*row.caption || row.place == Place::ToolBar)
            continue;
        const QAction* action = form.Action(row.name);
        // Rows whose action is missing or hidden are skipped, so the list follows the menus as
        // they stand.
        if (!action || !action->isVisible())
            continue;
        QString key;
        // A row marked as shown only lists its key as the table writes it; any other row lists the
        // action's own shortcut in the platform's wording.
        if (row.keyShownOnly)
            key = QString::fromUtf8(row.key);
        else if (!action->shortcut().isEmpty())
            key = action->shortcut().toString(QKeySequence::NativeText);
        else
            continue;  // an earlier item has this key
        QString menu = row.place == Place::PopupMenu ? QStringLiteral("Pop-up menu")
                                                     : QString::fromUtf8(row.menu).trimmed();
        // A submenu is added after the menu, as "Menu > Submenu".
        if (*row.submenu)
            menu += QStringLiteral(" > ") + QString::fromUtf8(row.submenu).trimmed();
        QString caption = WithoutMnemonic(action->text());
        // Anything after a tab in the caption is cut, so "Open\tCtrl+O" leaves "Open".
        caption = caption.section(QLatin1Char('\t'), 0, 0).trimmed();
        keys.push_back({menu, caption, key});
    }
    return keys;
}

namespace {

// A read-only table of the hot keys, one row per key.
QTableWidget* HotKeyTable(const TZarnform& form, QWidget* parent) {
    const std::vector<HotKey> keys = HotKeyList(form);
    // The row count is known beforehand, so each row is filled in place.
    auto* table = new QTableWidget(static_cast<int>(keys.size()), 3, parent);
    table->setObjectName("KeyTable");
    table->setAccessibleName("Hot keys");
    table->setHorizontalHeaderLabels({"Key", "Command", "Menu"});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab moves the focus out of the table instead of from cell to cell.
    table->setTabKeyNavigation(false);
    for (int i = 0; i < static_cast<int>(keys.size()); ++i) {
        const HotKey& k = keys[static_cast<std::size_t>(i)];
        table->setItem(i, 0, new QTableWidgetItem(k.key));
        table->setItem(i, 1, new QTableWidgetItem(k.command));
        table->setItem(i, 2, new QTableWidgetItem(k.menu));
    }
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

}  // namespace

const char* const ProgramLicence =
    "Copyright 2026 the ZarnCam Layout developers. All rights reserved. "
    "Built with Qt 6, used under the GNU Lesser General Public License version 3.";

TAbout::TAbout(const TZarnform& form, QWidget* parent) : QDialog(parent) {
    setObjectName("TAbout");
    setWindowTitle("About ZarnCam Layout");
    Title = new QLabel(QStringLiteral("<b>ZarnCam Layout</b> %1").arg(QStringLiteral(ZARN_VERSION)), this);
    Title->setObjectName("Title");
    auto* purpose = new QLabel(
        "Layout of drawings on the machine table, and the router file for CNC routers, mills, "
        "plasma cutters and laser engravers.",
        this);
    purpose->setWordWrap(true);
    auto* licence = new QLabel(QString::fromUtf8(ProgramLicence), this);
    licence->setObjectName("Licence");
    licence->setWordWrap(true);
    licence->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The label's mnemonic moves the focus to the table, its buddy.
    auto* keysLabel = new QLabel("&Hot keys:", this);
    KeyTable = HotKeyTable(form, this);
    keysLabel->setBuddy(KeyTable);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    HelpButton = buttons->addButton("&Help...", QDialogButtonBox::HelpRole);
    HelpButton->setObjectName("HelpButton");
    HelpButton->setToolTip("The user guide (F1)");
    auto* aboutQt = buttons->addButton("About &Qt", QDialogButtonBox::ActionRole);
    connect(aboutQt, &QPushButton::clicked, this, [this] { QMessageBox::aboutQt(this); });
    // The guide opens through the Help menu's own entry, so there is one way to it.
    QAction* help = form.Action("Help1");
    connect(HelpButton, &QPushButton::clicked, this, [help] {
        if (help)
            help->trigger();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Title);
    layout->addWidget(purpose);
    layout->addWidget(licence);
    layout->addWidget(keysLabel);
    layout->addWidget(KeyTable, 1);
    layout->addWidget(buttons);
    // Enter closes the box rather than opening the guide.
    buttons->button(QDialogButtonBox::Close)->setDefault(true);
    resize(540, 600);
}

THotKeys::THotKeys(const TZarnform& form, QWidget* parent) : QDialog(parent) {
    setObjectName("THotKeys");
    setWindowTitle("Hot Keys");
    KeyTable = HotKeyTable(form, this);
    auto* note = new QLabel("Keys of the drawing area (arrows, Enter, Esc ...): Help > Help (F1).", this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(KeyTable);
    layout->addWidget(note);
    layout->addWidget(buttons);
    resize(520, 560);
}

void InstallHelpWindows(TZarnform& form) {
    // The guide is made when first asked for and kept.
    QObject::connect(form.Action("Help1"), &QAction::triggered, &form, [&form] {
        // Only a direct child with this object name counts, so the guide made on an earlier call
        // is found and shown again.
        auto* help = form.findChild<THelpbox*>("THelpbox", Qt::FindDirectChildrenOnly);
        if (!help)
            help = new THelpbox(&form);
        help->ShowIndex();
        help->show();
        help->raise();
        help->activateWindow();
    });
    // The key list is made afresh each time: it follows the menus as they are now.
    QObject::connect(form.Action("HotKeys1"), &QAction::triggered, &form, [&form] {
        // Any key list already open is deleted first; when there is none, the delete does nothing.
        delete form.findChild<THotKeys*>("THotKeys", Qt::FindDirectChildrenOnly);
        auto* keys = new THotKeys(form, &form);
        // Closing frees the dialog, so the next trigger builds a new one.
        keys->setAttribute(Qt::WA_DeleteOnClose);
        keys->show();
        keys->raise();
        keys->activateWindow();
    });
}

void TZarnform::About1Click() {
    // As with the key list, an About box that is still open is replaced by a new one.
    delete findChild<TAbout*>("TAbout", Qt::FindDirectChildrenOnly);
    auto* about = new TAbout(*this, this);
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->show();
    about->raise();
    about->activateWindow();
}

}  // namespace zarn::ui
