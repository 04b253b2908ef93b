#include "ui/help_window.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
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

QString HelpIndexFile() {
    return ProgramDataFile(QStringLiteral("help/index.html"));
}

THelpbox::THelpbox(QWidget* parent) : QDialog(parent) {
    setObjectName("THelpbox");
    setWindowTitle("ZarnCam Layout Help");
    HelpText = new QTextBrowser(this);
    HelpText->setObjectName("HelpText");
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
    HelpText->setSearchPaths({QFileInfo(index).absolutePath()});
    HelpText->setSource(QUrl::fromLocalFile(index));
}

std::vector<HotKey> HotKeyList(const TZarnform& form) {
    std::vector<HotKey> keys;
    for (const CommandRow& row : CommandTable()) {
        if (!*row.key || !*row.caption || row.place == Place::ToolBar)
            continue;
        const QAction* action = form.Action(row.name);
        if (!action || !action->isVisible())
            continue;
        QString key;
        if (row.keyShownOnly)
            key = QString::fromUtf8(row.key);
        else if (!action->shortcut().isEmpty())
            key = action->shortcut().toString(QKeySequence::NativeText);
        else
            continue;  // an earlier item has this key
        QString menu = row.place == Place::PopupMenu ? QStringLiteral("Pop-up menu")
                                                     : QString::fromUtf8(row.menu).trimmed();
        if (*row.submenu)
            menu += QStringLiteral(" > ") + QString::fromUtf8(row.submenu).trimmed();
        QString caption = WithoutMnemonic(action->text());
        caption = caption.section(QLatin1Char('\t'), 0, 0).trimmed();
        keys.push_back({menu, caption, key});
    }
    return keys;
}

THotKeys::THotKeys(const TZarnform& form, QWidget* parent) : QDialog(parent) {
    setObjectName("THotKeys");
    setWindowTitle("Hot Keys");
    const std::vector<HotKey> keys = HotKeyList(form);
    KeyTable = new QTableWidget(static_cast<int>(keys.size()), 3, this);
    KeyTable->setObjectName("KeyTable");
    KeyTable->setHorizontalHeaderLabels({"Key", "Command", "Menu"});
    KeyTable->verticalHeader()->hide();
    KeyTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    KeyTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int i = 0; i < static_cast<int>(keys.size()); ++i) {
        const HotKey& k = keys[static_cast<std::size_t>(i)];
        KeyTable->setItem(i, 0, new QTableWidgetItem(k.key));
        KeyTable->setItem(i, 1, new QTableWidgetItem(k.command));
        KeyTable->setItem(i, 2, new QTableWidgetItem(k.menu));
    }
    KeyTable->resizeColumnsToContents();
    KeyTable->horizontalHeader()->setStretchLastSection(true);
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
        delete form.findChild<THotKeys*>("THotKeys", Qt::FindDirectChildrenOnly);
        auto* keys = new THotKeys(form, &form);
        keys->setAttribute(Qt::WA_DeleteOnClose);
        keys->show();
        keys->raise();
        keys->activateWindow();
    });
}

}  // namespace zarn::ui
