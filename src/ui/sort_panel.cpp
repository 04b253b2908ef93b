#include "ui/sort_panel.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/number_text.h"
#include "toolpath/contour_sort.h"
#include "toolpath/rapid_distance.h"
#include "ui/numeric_edit.h"

namespace zarn::ui {

TSortDialog::TSortDialog(Workspace& ws, QWidget* parent) : QDialog(parent), ws_(ws) {
    setObjectName("TSortDialog");
    setWindowTitle("Sort Contours");
    auto* outer = new QVBoxLayout(this);
    Sort_pan = new QWidget(this);
    Sort_pan->setObjectName("Sort_pan");
    outer->addWidget(Sort_pan);
    auto* grid = new QGridLayout(Sort_pan);
    grid->setContentsMargins(5, 5, 5, 5);

    Dirswap = new QCheckBox("Allow direction swaping", Sort_pan);
    Dirswap->setObjectName("Dirswap");
    Dirswap->setChecked(true);
    Joingaps = new QCheckBox("Join small gaps", Sort_pan);
    Joingaps->setObjectName("Joingaps");
    Joingaps->setChecked(true);
    auto* gapLabel = new QLabel("Join threshhold", Sort_pan);
    JoinGap = new Treal_edit(Sort_pan, 3);
    JoinGap->setObjectName("JoinGap");
    JoinGap->SetValue(0.005);
    gapLabel->setBuddy(JoinGap);
    Sort_all = new QRadioButton("Sort all layers", Sort_pan);
    Sort_all->setObjectName("Sort_all");
    Sort_all->setChecked(true);
    Sort_live = new QRadioButton("Only live layer", Sort_pan);
    Sort_live->setObjectName("Sort_live");
    After1st = new QCheckBox("Start at 2nd contour", Sort_pan);
    After1st->setObjectName("After1st");
    After1st->setChecked(true);
    After1st->setToolTip("The first contour of each layer keeps its place");
    Sortprogress = new QProgressBar(Sort_pan);
    Sortprogress->setObjectName("Sortprogress");
    Sortprogress->setAccessibleName("Sort progress");
    Sortprogress->setRange(0, LayerTable::LayerCount);
    Sortprogress->setValue(0);
    Sortprogress->setFormat("Layer %v of %m");

    grid->addWidget(Dirswap, 0, 0, 1, 2);
    grid->addWidget(Joingaps, 1, 0, 1, 2);
    grid->addWidget(gapLabel, 2, 0);
    grid->addWidget(JoinGap, 2, 1);
    grid->addWidget(Sort_all, 3, 0);
    grid->addWidget(Sort_live, 3, 1);
    grid->addWidget(After1st, 4, 0, 1, 2);
    grid->addWidget(Sortprogress, 5, 0, 1, 2);

    auto* buttons = new QHBoxLayout();
    Sortbut = new QPushButton("Sort Contours", Sort_pan);
    Sortbut->setObjectName("Sortbut");
    Sortbut->setDefault(true);
    Cancelsort = new QPushButton("Cancel", Sort_pan);
    Cancelsort->setObjectName("Cancelsort");
    Cancelsort->setToolTip("Stop the sort and put the job back as it was");
    Cancelsort->setEnabled(false);
    Closesort = new QPushButton("Close", Sort_pan);
    Closesort->setObjectName("Closesort");
    buttons->addWidget(Sortbut);
    buttons->addWidget(Cancelsort);
    buttons->addWidget(Closesort);
    grid->addLayout(buttons, 6, 0, 1, 2);

    connect(Sortbut, &QPushButton::clicked, this, [this] { RunSort(); });
    connect(Cancelsort, &QPushButton::clicked, this, [this] { cancel_ = true; });
    connect(Closesort, &QPushButton::clicked, this, &TSortDialog::reject);
    connect(Joingaps, &QCheckBox::toggled, JoinGap, &QWidget::setEnabled);
}

void TSortDialog::Prompt(const QString& text) {
    if (prompt)
        prompt(text);
}

void TSortDialog::reject() {
    if (sorting_) {
        cancel_ = true;  // Esc or Close while sorting cancels the sort first
        return;
    }
    QDialog::reject();
}

bool TSortDialog::RunSort() {
    if (sorting_)
        return false;
    const double gapValue = JoinGap->GetValue();
    const bool join = Joingaps->isChecked();
    if (join && gapValue == EntryErrorValue) {
        Prompt("Join threshhold is not a number: nothing was sorted");
        return false;
    }
    const double gap = std::round(gapValue * ws_.UnitScale);
    const int64_t threshold = gap >= 9e18 ? INT64_MAX : gap > -9e18 ? static_cast<int64_t>(gap) : -1;
    const bool allowReverse = Dirswap->isChecked();
    int first = 1, last = LayerTable::LayerCount;
    if (Sort_live->isChecked()) {
        first = last = ws_.layers.LiveLayerOrNone();
        if (first == 0) {
            Prompt("No layer is live: nothing was sorted");
            return false;
        }
    }

    sorting_ = true;
    cancel_ = false;
    Sortbut->setEnabled(false);
    Cancelsort->setEnabled(true);
    Cancelsort->setFocus();
    for (QWidget* w :
         std::initializer_list<QWidget*>{Dirswap, Joingaps, JoinGap, Sort_all, Sort_live, After1st})
        w->setEnabled(false);
    Sortprogress->setRange(0, last - first + 1);
    Sortprogress->setValue(0);

    const double before = RapidDistance(ws_.store, ws_.layers);
    snapshot_.Take(ws_.store);
    QApplication::processEvents();
    bool completed = !cancel_;
    for (int layer = first; layer <= last && completed; ++layer) {
        SortLayer(ws_, layer, join, threshold, allowReverse);
        Sortprogress->setValue(layer - first + 1);
        QApplication::processEvents();
        if (cancel_)
            completed = false;
    }
    if (!completed)
        snapshot_.Restore(ws_.store);
    snapshot_.Clear();

    sorting_ = false;
    Sortbut->setEnabled(true);
    Cancelsort->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{Dirswap, Joingaps, Sort_all, Sort_live, After1st})
        w->setEnabled(true);
    JoinGap->setEnabled(Joingaps->isChecked());
    Sortbut->setFocus();

    if (completed) {
        const double after = RapidDistance(ws_.store, ws_.layers);
        const RapidFigures figures = FormatRapidFigures(before, after, ws_.UnitScale, ws_.DecimalPlaces);
        Prompt(QString::fromStdString(RapidDistanceLine(figures, ws_.UnitSign)));
        ws_.Changed = true;
        if (changed)
            changed();
    } else {
        Sortprogress->setValue(0);
        Prompt("Sort cancelled: the job is as it was");
    }
    if (redraw)
        redraw();
    return completed;
}

}  // namespace zarn::ui
