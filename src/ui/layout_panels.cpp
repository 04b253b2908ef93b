#include "ui/layout_panels.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/number_text.h"
#include "edit/selected_depth.h"

namespace zarn::ui {

TZdepthDialog::TZdepthDialog(Workspace& ws, QWidget* parent) : QDialog(parent), ws_(ws) {
    setObjectName("TZdepthDialog");
    setWindowTitle("Set Z depth");
    auto* outer = new QVBoxLayout(this);
    Panel3 = new QWidget(this);
    Panel3->setObjectName("Panel3");
    outer->addWidget(Panel3);
    auto* grid = new QGridLayout(Panel3);
    grid->setContentsMargins(5, 5, 5, 5);

    Zdepth = new QRadioButton("Set specific depth to contour", Panel3);
    Zdepth->setObjectName("Zdepth");
    Zdepth->setChecked(true);
    Setaslayer = new QRadioButton("Set as layer controlled depth", Panel3);
    Setaslayer->setObjectName("Setaslayer");
    auto* label = new QLabel("Z depth", Panel3);
    Zdepthedit = new QLineEdit("0.0", Panel3);
    Zdepthedit->setObjectName("Zdepthedit");
    label->setBuddy(Zdepthedit);
    auto* negative = new QLabel("( negative value )", Panel3);
    OKzdepth = new QPushButton("OK", Panel3);
    OKzdepth->setObjectName("OKzdepth");
    OKzdepth->setDefault(true);
    Cancel = new QPushButton("Cancel", Panel3);
    Cancel->setObjectName("Cancel");

    grid->addWidget(Zdepth, 0, 0, 1, 3);
    grid->addWidget(label, 1, 0);
    grid->addWidget(Zdepthedit, 1, 1);
    grid->addWidget(negative, 1, 2);
    grid->addWidget(Setaslayer, 2, 0, 1, 3);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(OKzdepth);
    buttons->addWidget(Cancel);
    grid->addLayout(buttons, 3, 0, 1, 3);
    setTabOrder(Zdepth, Zdepthedit);
    setTabOrder(Zdepthedit, Setaslayer);
    setTabOrder(Setaslayer, OKzdepth);
    setTabOrder(OKzdepth, Cancel);

    Zdepthedit->installEventFilter(this);
    connect(Zdepthedit, &QLineEdit::textEdited, this, [this] { OKzdepth->setEnabled(true); });
    connect(Zdepth, &QRadioButton::toggled, Zdepthedit, &QWidget::setEnabled);
    connect(Setaslayer, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            OKzdepth->setEnabled(true);
    });
    connect(OKzdepth, &QPushButton::clicked, this, [this] {
        if (Apply())
            accept();
    });
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TZdepthDialog::CheckField() {
    if (const std::optional<double> v = ParseNumber(Zdepthedit->text().toStdString())) {
        Zdepthedit->setText(QString::fromStdString(FormatFixed(*v, 3)));
        OKzdepth->setEnabled(true);
    } else {
        Zdepthedit->setText("0.0");
        OKzdepth->setEnabled(false);
    }
}

bool TZdepthDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Zdepthedit && event->type() == QEvent::FocusOut)
        CheckField();
    return QDialog::eventFilter(watched, event);
}

bool TZdepthDialog::Apply() {
    if (Setaslayer->isChecked()) {
        SetSelectedDepth(ws_, ZByLayer);
        return true;
    }
    const std::optional<double> v = ParseNumber(Zdepthedit->text().toStdString());
    const std::optional<int32_t> z = v ? StoredDepth(*v, ws_.UnitScale) : std::nullopt;
    if (!z) {
        if (prompt)
            prompt(v ? "Z depth \"" + Zdepthedit->text() + "\" cannot be stored: nothing changed"
                     : "Z depth is not a number: nothing changed");
        OKzdepth->setEnabled(false);
        return false;
    }
    OKzdepth->setEnabled(false);
    SetSelectedDepth(ws_, *z);
    return true;
}

TToolsDialog::TToolsDialog(Workspace& ws, QWidget* parent) : QDialog(parent), ws_(ws) {
    setObjectName("TToolsDialog");
    setWindowTitle("Available Tools");
    setWindowFlag(Qt::Tool);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(false);
    auto* outer = new QVBoxLayout(this);
    Tools = new QWidget(this);
    Tools->setObjectName("Tools");
    outer->addWidget(Tools);
    auto* layout = new QVBoxLayout(Tools);
    layout->setContentsMargins(5, 5, 5, 5);
    auto* caption = new QLabel("Double-click or Enter gives the live layer the tool", Tools);
    caption->setWordWrap(true);
    Tool_list = new QListWidget(Tools);
    Tool_list->setObjectName("Tool_list");
    Tool_list->setAccessibleName("Available Tools");
    caption->setBuddy(Tool_list);
    Toollabel = new QLabel(Tools);
    Toollabel->setObjectName("Toollabel");
    Closetools = new QPushButton("Close", Tools);
    Closetools->setObjectName("Closetools");
    Closetools->setAutoDefault(false);
    layout->addWidget(caption);
    layout->addWidget(Tool_list, 1);
    layout->addWidget(Toollabel);
    layout->addWidget(Closetools, 0, Qt::AlignRight);
    connect(Tool_list, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { Choose(Tool_list->row(item)); });
    connect(Closetools, &QPushButton::clicked, this, &QDialog::close);
    resize(280, 360);
}

void TToolsDialog::ShowTools() {
    Tool_list->clear();
    for (const ToolListEntry& entry : AvailableTools(ws_.tools)) {
        auto* item = new QListWidgetItem(QString::fromStdString(entry.text), Tool_list);
        item->setData(Qt::UserRole, entry.slot);
    }
    if (Tool_list->count() > 0)
        Tool_list->setCurrentRow(0);
    show();
    raise();
    activateWindow();
    Tool_list->setFocus();
}

void TToolsDialog::Choose(int row) {
    QListWidgetItem* item = Tool_list->item(row);
    if (!item)
        return;
    // The slot of the entry, not its place in the list: slots in use need not be contiguous.
    const int slot = item->data(Qt::UserRole).toInt();
    Toollabel->setText(QString::number(slot));
    ws_.layers.SetLiveLayerTool(slot);
    if (toolChosen)
        toolChosen(slot);
}

}  // namespace zarn::ui
