#include "ui/tool_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStringDecoder>
#include <QVBoxLayout>
#include <limits>

#include "core/number_text.h"
#include "files/tool_library_file.h"
#include "ui/numeric_edit.h"
#include "ui/tool_pictures.h"

namespace zarn::ui {

namespace {

template <class W, class... Args>
W* Named(const char* name, Args&&... args) {
    W* w = new W(std::forward<Args>(args)...);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Names from a library written by the Windows program may be in its 8-bit code page.
QString NameText(const std::string& name) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(QByteArrayView(name.data(), static_cast<qsizetype>(name.size())));
    return utf8.hasError() ? QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())) : text;
}

std::string NameBytes(const QString& name) {
    const QByteArray bytes = name.toUtf8();
    return zarn::TruncateToolName(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

bool Conical(char type) {
    return type == 'V' || type == 'E';
}

// Takes a box's value into a field unless the box did not hold a number (or it does not fit).
void TakeScaled(Treal_edit* edit, double factor, int32_t& field) {
    const double v = edit->GetValue();
    if (edit->text() == QLatin1String("error"))
        return;
    if (const auto rounded = zarn::RoundToInt32(v * factor))
        field = *rounded;
}

}  // namespace

TNewToolName::TNewToolName(QWidget* parent) : QDialog(parent) {
    setObjectName("TNewToolName");
    setWindowTitle("New Tool Name");
    setModal(true);
    Name_edit = Named<QLineEdit>("Name_edit");
    Name_edit->setMaxLength(20);
    Ok_button = Named<QPushButton>("Ok_button", "Ok");
    Ok_button->setDefault(true);
    connect(Ok_button, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(Name_edit);
    layout->addWidget(Ok_button);
}

std::optional<QString> AskToolName(QWidget* parent, const QString& initial) {
    TNewToolName box(parent);
    box.Name_edit->setText(initial);
    box.Name_edit->selectAll();
    box.adjustSize();
    QWidget* main = parent ? parent->window() : nullptr;
    if (main && main->parentWidget())
        main = main->parentWidget()->window();
    if (main)
        box.move(main->frameGeometry().center() - box.rect().center());
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    return box.Name_edit->text();
}

TToolmenu::TToolmenu(zarn::Workspace& ws, QWidget* parent)
    : QDialog(parent), askToolName(AskToolName), ws_(ws) {
    setObjectName("TToolmenu");
    setWindowTitle("Tool List");
    setModal(false);

    toollistbox = Named<QListWidget>("toollistbox");
    toollistbox->setToolTip("Double Click to Edit");
    toollistbox->setMinimumWidth(220);
    Namelabel = Named<QLabel>("Namelabel", "( No Tool )");
    QFont big = Namelabel->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.2);
    Namelabel->setFont(big);
    Toolpicture = Named<QLabel>("Toolpicture");
    Toolpicture->setFixedSize(ToolPictureWidth, ToolPictureHeight);
    Toolpicture->setFrameShape(QFrame::Box);

    dia_edit = Named<Treal_edit>("dia_edit", nullptr, 3);
    Maxcut_edit = Named<Treal_edit>("Maxcut_edit", nullptr, 3);
    lencomp_edit = Named<Treal_edit>("lencomp_edit", nullptr, 3);
    xyfeed_edit = Named<Treal_edit>("xyfeed_edit", nullptr, 1);
    zfeed_edit = Named<Treal_edit>("zfeed_edit", nullptr, 1);
    rpm_edit = Named<Int_edit>("rpm_edit");
    conlen_edit = Named<Treal_edit>("conlen_edit", nullptr, 3);
    conflat_edit = Named<Treal_edit>("conflat_edit", nullptr, 3);
    for (QLineEdit* e : {static_cast<QLineEdit*>(dia_edit), static_cast<QLineEdit*>(Maxcut_edit),
                         static_cast<QLineEdit*>(lencomp_edit), static_cast<QLineEdit*>(xyfeed_edit),
                         static_cast<QLineEdit*>(zfeed_edit), static_cast<QLineEdit*>(conlen_edit),
                         static_cast<QLineEdit*>(conflat_edit)})
        e->setText("0.0");
    rpm_edit->setText("20000");

    auto* fields = new QGridLayout;
    const std::pair<const char*, QLineEdit*> rows[] = {
        {"Diameter", dia_edit},        {"Maxcut / pass", Maxcut_edit}, {"Length Comp", lencomp_edit},
        {"XY FeedRate", xyfeed_edit},  {"Z FeedRate", zfeed_edit},     {"Tool Rpm", rpm_edit},
        {"Conic Length", conlen_edit}, {"Conic Flat", conflat_edit}};
    for (const auto& [caption, edit] : rows) {
        const int row = fields->rowCount();
        fields->addWidget(new QLabel(caption), row, 0);
        fields->addWidget(edit, row, 1);
    }

    Cutter_type = Named<QGroupBox>("Cutter_type", "Cutter Type");
    auto* types = new QVBoxLayout(Cutter_type);
    Flatmill_rb = Named<QRadioButton>("Flatmill_rb", "End Mill");
    Ballnose_rb = Named<QRadioButton>("Ballnose_rb", "Ball nose");
    Conic_rb = Named<QRadioButton>("Conic_rb", "Conical");
    Conflat_rb = Named<QRadioButton>("Conflat_rb", "Flat Conical");
    Drill_rb = Named<QRadioButton>("Drill_rb", "Drill Bit");
    Tap_rb = Named<QRadioButton>("Tap_rb", "Tap");
    Laser_rb = Named<QRadioButton>("Laser_rb", "Laser");
    for (const char type : {'F', 'B', 'V', 'E', 'D', 'T', 'L'}) {
        QRadioButton* button = TypeButton(type);
        types->addWidget(button);
        connect(button, &QRadioButton::clicked, this, [this, type] { CutterTypeClick(type); });
    }

    Update_tool = Named<QPushButton>("Update_tool", "Update Tool");
    New_tool = Named<QPushButton>("New_tool", "New Tool");
    Rename_tool = Named<QPushButton>("Rename_tool", "Rename");
    Save_tools = Named<QPushButton>("Save_tools", "Save Tools");
    Close_tools = Named<QPushButton>("Close_tools", "Close");
    connect(Update_tool, &QPushButton::clicked, this, &TToolmenu::Update_toolClick);
    connect(New_tool, &QPushButton::clicked, this, &TToolmenu::New_toolClick);
    connect(Rename_tool, &QPushButton::clicked, this, &TToolmenu::Rename_toolClick);
    connect(Save_tools, &QPushButton::clicked, this, &TToolmenu::Save_toolsClick);
    connect(Close_tools, &QPushButton::clicked, this, &TToolmenu::Close_toolsClick);
    connect(toollistbox, &QListWidget::itemClicked, this, &TToolmenu::toollistboxClick);
    connect(toollistbox, &QListWidget::itemDoubleClicked, this, &TToolmenu::toollistboxClick);
    connect(toollistbox, &QListWidget::currentRowChanged, this, &TToolmenu::toollistboxClick);

    auto* pictureAndFields = new QHBoxLayout;
    pictureAndFields->addWidget(Toolpicture, 0, Qt::AlignTop);
    pictureAndFields->addLayout(fields);
    auto* typesAndButtons = new QHBoxLayout;
    typesAndButtons->addWidget(Cutter_type);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {Update_tool, New_tool, Rename_tool, Save_tools, Close_tools})
        buttons->addWidget(b);
    buttons->addStretch();
    typesAndButtons->addLayout(buttons);
    auto* right = new QVBoxLayout;
    right->addWidget(Namelabel);
    right->addLayout(pictureAndFields);
    right->addLayout(typesAndButtons);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(toollistbox);
    layout->addLayout(right);

    SetMeasureFieldsEnabled(false);
    Update_tool->setEnabled(false);
}

void TToolmenu::ShowToolList() {
    if (isVisible())
        RebuildList();
    show();
    raise();
    activateWindow();
}

void TToolmenu::showEvent(QShowEvent* event) {
    RebuildList();
    QDialog::showEvent(event);
}

QRadioButton* TToolmenu::TypeButton(char type) const {
    switch (type) {
        case 'F':
            return Flatmill_rb;
        case 'B':
            return Ballnose_rb;
        case 'V':
            return Conic_rb;
        case 'E':
            return Conflat_rb;
        case 'D':
            return Drill_rb;
        case 'T':
            return Tap_rb;
        case 'L':
            return Laser_rb;
        default:
            return nullptr;
    }
}

char TToolmenu::CheckedType() const {
    for (const char type : {'F', 'B', 'V', 'E', 'D', 'T', 'L'})
        if (TypeButton(type)->isChecked())
            return type;
    return '\0';
}

void TToolmenu::SetMeasureFieldsEnabled(bool on) {
    for (QLineEdit* e : {static_cast<QLineEdit*>(dia_edit), static_cast<QLineEdit*>(Maxcut_edit),
                         static_cast<QLineEdit*>(conlen_edit), static_cast<QLineEdit*>(conflat_edit)})
        e->setEnabled(on);
}

void TToolmenu::RebuildList() {
    rebuilding_ = true;
    toollistbox->clear();
    for (int slot = 1; slot <= zarn::ToolLibrary::SlotCount; ++slot) {
        const zarn::ToolRecord& t = ws_.tools[slot];
        if (!t.InUse())
            continue;
        auto* item = new QListWidgetItem(QString::number(slot) + " - " + NameText(t.name), toollistbox);
        // The slot is kept with the entry, so a slot left unused never shifts the others.
        item->setData(Qt::UserRole, slot);
        if (slot == currentSlot_)
            toollistbox->setCurrentItem(item);
    }
    rebuilding_ = false;
}

void TToolmenu::toollistboxClick() {
    if (rebuilding_)
        return;
    const QListWidgetItem* item = toollistbox->currentItem();
    if (!item)
        return;
    ShowTool(item->data(Qt::UserRole).toInt());
}

void TToolmenu::ShowTool(int slot) {
    if (slot < 1 || slot > zarn::ToolLibrary::SlotCount)
        return;
    currentSlot_ = slot;
    zarn::ToolRecord& t = ws_.tools[slot];
    SetMeasureFieldsEnabled(true);
    Update_tool->setEnabled(true);
    Namelabel->setText(NameText(t.name));
    dia_edit->SetValue(t.diameter / 10000.0);
    if (t.maxCut < 0)
        t.maxCut =
            t.maxCut == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : -t.maxCut;
    Maxcut_edit->SetValue(t.maxCut / 10000.0);
    lencomp_edit->SetValue(t.lengthComp / 1000.0);
    xyfeed_edit->setText(QString::number(t.xyFeed));
    zfeed_edit->setText(QString::number(t.zFeed));
    rpm_edit->SetValue(t.rpm);
    if (Conical(t.CutterType)) {
        conlen_edit->SetValue(t.coneLength / 1000.0);
        conflat_edit->SetValue(t.coneFlat / 1000.0);
    } else {
        conlen_edit->setText(" ");
        conflat_edit->setText(" ");
    }
    if (QRadioButton* button = TypeButton(t.CutterType)) {
        button->setChecked(true);
        CutterTypeClick(t.CutterType);
    } else {
        for (const char type : {'F', 'B', 'V', 'E', 'D', 'T', 'L'}) {
            QRadioButton* b = TypeButton(type);
            b->setAutoExclusive(false);
            b->setChecked(false);
            b->setAutoExclusive(true);
        }
        Toolpicture->setPixmap(PaintToolPicture('\0'));
    }
}

void TToolmenu::CutterTypeClick(char type) {
    Toolpicture->setPixmap(ToolPicture(type, QString::fromStdString(ws_.ProgramDir)));
    const bool cone = type != 'F' && type != 'B';
    conlen_edit->setEnabled(cone);
    conflat_edit->setEnabled(cone);
}

void TToolmenu::Update_toolClick() {
    if (currentSlot_ < 1)
        return;
    zarn::ToolRecord& t = ws_.tools[currentSlot_];
    if (const char type = CheckedType())
        t.CutterType = type;
    TakeScaled(dia_edit, 10000.0, t.diameter);
    TakeScaled(Maxcut_edit, 10000.0, t.maxCut);
    TakeScaled(xyfeed_edit, 1.0, t.xyFeed);
    TakeScaled(zfeed_edit, 1.0, t.zFeed);
    const int32_t rpm = rpm_edit->GetValue();
    if (rpm_edit->text() != QLatin1String("error"))
        t.rpm = rpm;
    TakeScaled(lencomp_edit, 1000.0, t.lengthComp);
    if (Conical(t.CutterType)) {
        TakeScaled(conlen_edit, 1000.0, t.coneLength);
        TakeScaled(conflat_edit, 1000.0, t.coneFlat);
    }
    toollistbox->setEnabled(true);
    Update_tool->setEnabled(false);
    SetMeasureFieldsEnabled(false);
}

void TToolmenu::New_toolClick() {
    const int slot = ws_.tools.FirstFreeSlot();
    if (slot == 0) {
        ws_.ShowPrompt("Tool list is full (30 tools)");
        return;
    }
    const std::optional<QString> name = askToolName ? askToolName(this, QString()) : std::nullopt;
    if (!name)
        return;
    ws_.tools[slot].name = NameBytes(*name);

    int row = 0;
    while (row < toollistbox->count() && toollistbox->item(row)->data(Qt::UserRole).toInt() < slot) ++row;
    auto* item = new QListWidgetItem(QString::number(slot) + " " + NameText(ws_.tools[slot].name));
    item->setData(Qt::UserRole, slot);
    rebuilding_ = true;
    toollistbox->insertItem(row, item);
    toollistbox->setCurrentItem(item);
    rebuilding_ = false;

    currentSlot_ = slot;
    Namelabel->setText(NameText(ws_.tools[slot].name));
    SetMeasureFieldsEnabled(true);
}

void TToolmenu::Rename_toolClick() {
    const QListWidgetItem* item = toollistbox->currentItem();
    if (!item)
        return;
    const int slot = item->data(Qt::UserRole).toInt();
    const std::optional<QString> name =
        askToolName ? askToolName(this, NameText(ws_.tools[slot].name)) : std::nullopt;
    if (!name)
        return;
    ws_.tools[slot].name = NameBytes(*name);
    if (slot == currentSlot_)
        Namelabel->setText(NameText(ws_.tools[slot].name));
    RebuildList();
}

void TToolmenu::Save_toolsClick() {
    zarn::SaveToolLibrary(ws_);
}

void TToolmenu::Close_toolsClick() {
    close();
}

}  // namespace zarn::ui
