/*
 * A modal panel that imports a topographical file into the form's workspace. Start records the
 * path, puts it in the workspace's ImportFileName and resets the list, the parts label and both
 * buttons; Run then adds exec(). ImportClick reads the file with ImportTopo inside the form's
 * RunImport wrapper, then lists the lines read and the parts count. Both buttons are disabled
 * while the file is read. After a successful read Import stays disabled, so each Start allows one
 * import; after a refused or failed read it is enabled again.
 */
#include "ui/profile_import_panel.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "import/topo_reader.h"
#include "ui/dialog_parts.h"
#include "ui/zarnform.h"

namespace zarn::ui {

// The form is also the Qt parent, so it owns the dialog, and form_ stays valid for the dialog's
// life.
TProfileImport::TProfileImport(TZarnform& form) : QDialog(&form), form_(form) {
    setObjectName("ProfileImport");
    setWindowTitle("Import Topographical file");
    setModal(true);
    auto* outer = new QVBoxLayout(this);
    Ocean_pan = new QWidget(this);
    Ocean_pan->setObjectName("Ocean_pan");
    outer->addWidget(Ocean_pan);
    auto* column = new QVBoxLayout(Ocean_pan);
    column->setContentsMargins(0, 0, 0, 0);
    Piece_lab = new QLabel("Number of parts 0", Ocean_pan);
    Piece_lab->setObjectName("Piece_lab");
    column->addWidget(Piece_lab);
    ListBox1 = new QListWidget(Ocean_pan);
    ListBox1->setObjectName("ListBox1");
    ListBox1->setUniformItemSizes(true);
    auto* listLabel = new QLabel("&Lines read", Ocean_pan);
    listLabel->setBuddy(ListBox1);
    column->addWidget(listLabel);
    column->addWidget(ListBox1, 1);
    auto* buttons = new QHBoxLayout();
    Import = Button(Ocean_pan, "Import", "&Import");
    Close_bt = Button(Ocean_pan, "Close_bt", "Close");
    Import->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(Import);
    buttons->addWidget(Close_bt);
    column->addLayout(buttons);
    resize(520, 420);
    connect(Import, &QPushButton::clicked, this, [this] { ImportClick(); });
    connect(Close_bt, &QPushButton::clicked, this, &QDialog::reject);
}

void TProfileImport::Start(const QString& path) {
    path_ = path;
    form_.workspace().ImportFileName = path.toStdString();
    ListBox1->clear();
    Piece_lab->setText("Number of parts 0");
    Import->setEnabled(true);
    Close_bt->setEnabled(true);
    Import->setFocus();
    // Run calls exec() on the dialog already shown here.
    show();
}

void TProfileImport::Run(const QString& path) {
    Start(path);
    exec();
}

void TProfileImport::ImportClick() {
    Workspace& ws = form_.workspace();
    // Nothing else of the panel while the file is read.
    Import->setEnabled(false);
    Close_bt->setEnabled(false);
    TopoResult result;
    // The lambda writes into `result` by reference, so the lines and label used below come from
    // this read.
    const std::optional<ImportReport> report = form_.RunImport(path_, false, true, [&] {
        ws.ImportFileName = path_.toStdString();
        const bool read = ImportTopo(ws, path_.toStdString(), TopoOptions{}, result);
        // A refused read gives no report, which re-enables Import below.
        if (result.declined)
            return std::optional<ImportReport>();
        result.report.opened = read;
        // The drawing was cleared, and then filled with what the file gave.
        if (read)
            ws.Changed = true;
        return std::optional<ImportReport>(result.report);
    });
    Close_bt->setEnabled(true);
    // Either a refused read or a file that could not be opened leaves the list empty and lets the
    // user try Import again.
    if (!report || !report->opened) {
        Import->setEnabled(true);
        return;
    }
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(result.listLines.size()));
    for (const std::string& line : result.listLines) lines << QString::fromStdString(line);
    ListBox1->addItems(lines);
    Piece_lab->setText(QString::fromStdString(result.PieceLabel()));
    // Import stays disabled, so focus moves to Close.
    Close_bt->setFocus();
}

}  // namespace zarn::ui
