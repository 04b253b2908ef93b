#include "ui/properties_dialog.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "edit/contour_properties.h"
#include "toolpath/contour_direction.h"

namespace zarn::ui {

TProperbox::TProperbox(Workspace& ws, QWidget* parent) : QDialog(parent), ws_(ws) {
    setObjectName("TProperbox");
    setWindowTitle("Contour Properties");
    setWindowFlag(Qt::Tool);
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    auto label = [&](QLabel*& target, const char* name) {
        target = new QLabel(this);
        target->setObjectName(name);
        target->setFont(fixed);
        target->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        layout->addWidget(target);
    };
    label(Prop1, "Prop1");
    label(prop2, "prop2");
    label(prop3, "prop3");
    label(prop4, "prop4");
    label(Prop5, "Prop5");
    label(Prop6, "Prop6");
    label(Prop7, "Prop7");
    Errorlab = new QLabel(this);
    Errorlab->setObjectName("Errorlab");
    Errorlab->setStyleSheet("color: #b00000; font-weight: bold");
    Errorlab->hide();
    layout->addWidget(Errorlab);

    auto* buttons = new QHBoxLayout();
    Reversedirection = new QPushButton("Reverse Direction", this);
    Reversedirection->setObjectName("Reversedirection");
    Closecontour = new QPushButton("Close contour", this);
    Closecontour->setObjectName("Closecontour");
    Closecontour->setToolTip("Shows whether the contour is closed; it has no action");
    Updatebut = new QPushButton("Update", this);
    Updatebut->setObjectName("Updatebut");
    Closebut = new QPushButton("Close", this);
    Closebut->setObjectName("Closebut");
    for (QPushButton* b : {Reversedirection, Closecontour, Updatebut, Closebut}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    Updatebut->setDefault(true);
    layout->addLayout(buttons);
    connect(Reversedirection, &QPushButton::clicked, this, &TProperbox::Reverse);
    connect(Updatebut, &QPushButton::clicked, this, &TProperbox::RefreshProperties);
    connect(Closebut, &QPushButton::clicked, this, &QDialog::close);
}

void TProperbox::SetActions(bool on) {
    Reversedirection->setEnabled(on);
    Closecontour->setEnabled(on);
}

void TProperbox::ShowPropertiesError(const QString& text) {
    Errorlab->setText(text);
    Errorlab->show();
    for (QLabel* l : {Prop1, prop2, prop3, prop4, Prop5, Prop6, Prop7}) l->clear();
    SetActions(false);
}

void TProperbox::SelectionCounted(int selected) {
    if (!active_)
        return;
    if (selected == 0)
        ShowPropertiesError("Select 1 object");
    else if (selected > 1)
        ShowPropertiesError("Error :More then 1 object selected !");
}

void TProperbox::RefreshProperties() {
    if (!active_)
        return;
    EntityRecord* first = currentObject ? currentObject() : nullptr;
    if (!first || ws_.store.IsNil(first)) {
        ShowPropertiesError("Select 1 object");
        return;
    }
    Errorlab->hide();
    SetActions(true);
    const int layer = currentLayer ? currentLayer() : ws_.store.pickLayer;
    if (showStart)
        showStart(first->x, first->y);
    const ContourProperties p =
        DescribeContour(ws_.store, ws_.layers, first, layer, ws_.UnitScale, ws_.DecimalPlaces, ws_.UnitSign);
    Prop1->setText(QString::fromStdString(p.layer));
    prop2->setText(QString::fromStdString(p.vectors));
    prop3->setText(QString::fromStdString(p.depth));
    prop4->setText(QString::fromStdString(p.size));
    Prop5->setText(QString::fromStdString(p.closed));
    Prop6->setText(QString::fromStdString(p.direction));
    Prop7->setText(QString::fromStdString(p.milling));
    Closecontour->setText(p.isClosed ? "Open contour" : "Close contour");
}

void TProperbox::Reverse() {
    EntityRecord* first = currentObject ? currentObject() : nullptr;
    if (!first || ws_.store.IsNil(first))
        return;
    // The object keeps its place in the chain; its first record may be a new node afterwards.
    EntityRecord* reversed = ReverseContour(ws_.store, first);
    if (reversed && setCurrentObject)
        setCurrentObject(reversed);
    if (changed)
        changed();
    if (redraw)
        redraw();
    RefreshProperties();
}

void TProperbox::showEvent(QShowEvent* event) {
    active_ = true;
    QDialog::showEvent(event);
    RefreshProperties();
}

void TProperbox::closeEvent(QCloseEvent* event) {
    active_ = false;
    QDialog::closeEvent(event);
}

}  // namespace zarn::ui
