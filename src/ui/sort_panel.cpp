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

#include "core/number_text.h"
#include "edit/sort_run.h"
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
    After1st->setToolTip("Checked: the first contour of each layer keeps its place.\n"
                         "Clear: the contour nearest the origin goes first");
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
    SortOptions options;
    options.joinGap = JoinGap->GetValue();
    options.join = Joingaps->isChecked();
    if (options.join && options.joinGap == EntryErrorValue) {
        Prompt("Join threshhold is not a number: nothing was sorted");
        return false;
    }
    options.allowReverse = Dirswap->isChecked();
    options.keepFirst = After1st->isChecked();
    options.liveOnly = Sort_live->isChecked();
    if (options.liveOnly && ws_.layers.LiveLayerOrNone() == 0) {
        Prompt("No layer is live: nothing was sorted");
        return false;
    }

    sorting_ = true;
    cancel_ = false;
    Sortbut->setEnabled(false);
    Cancelsort->setEnabled(true);
    Cancelsort->setFocus();
    for (QWidget* w :
         std::initializer_list<QWidget*>{Dirswap, Joingaps, JoinGap, Sort_all, Sort_live, After1st})
        w->setEnabled(false);
    Sortprogress->setRange(0, options.liveOnly ? 1 : LayerTable::LayerCount);
    Sortprogress->setValue(0);

    // The window stays alive while the sort runs: Cancel, Esc and Close are seen between layers and
    // every few thousand contours within one.
    SortRunHooks hooks;
    hooks.progress = [this](const SortProgress& progress) {
        Sortprogress->setValue(progress.layersDone);
        QApplication::processEvents();
    };
    hooks.cancel = [this] { return cancel_; };
    const SortRunResult result = RunContourSort(ws_, options, hooks);
    const bool completed = !result.cancelled;

    sorting_ = false;
    Sortbut->setEnabled(true);
    Cancelsort->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{Dirswap, Joingaps, Sort_all, Sort_live, After1st})
        w->setEnabled(true);
    JoinGap->setEnabled(Joingaps->isChecked());
    Sortbut->setFocus();

    if (completed) {
        const RapidFigures figures =
            FormatRapidFigures(result.rapidBefore, result.rapidAfter, ws_.UnitScale, ws_.DecimalPlaces);
        Prompt(QString::fromStdString(RapidDistanceLine(figures, ws_.UnitSign)));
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
