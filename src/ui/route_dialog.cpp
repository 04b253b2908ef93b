#include "ui/route_dialog.h"

#include <filesystem>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/printable_text.h"
#include "toolpath/route_estimate.h"
#include "toolpath/route_stats.h"
#include "toolpath/router_file.h"
#include "ui/dialog_parts.h"
#include "ui/numeric_edit.h"
#include "ui/value_boxes.h"

namespace zarn::ui {

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

QLabel* NamedLabel(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// Lengths typed in the planer panel: far beyond any table.
constexpr double MaxPlanerLength = 10000.0;

}  // namespace

// Passes every message on to the main window and lets the window's events run during a run, at most
// every `eventInterval` milliseconds, showing the progress; "Close" stops the run through it.
class TRouteBox::RunReporter final : public Reporter {
  public:
    RunReporter(TRouteBox& box, Reporter& outer) : box_(box), outer_(outer) { timer_.start(); }

    void ShowPrompt(const std::string& text) override { outer_.ShowPrompt(text); }
    void ShowError(const std::string& text) override { outer_.ShowError(text); }
    void AddCodeLine(const std::string& text) override { outer_.AddCodeLine(text); }
    void Warning(const std::string& text) override { outer_.Warning(text); }
    bool AskYesNo(const std::string& question) override { return outer_.AskYesNo(question); }
    bool ProcessEventsAndCheckAbort() override {
        if (timer_.elapsed() >= box_.eventInterval) {
            box_.R_Progress->setValue(percent);
            box_.code_lines->setText(Q(LinesOfCodeText(lines)));
            if (box_.runTick)
                box_.runTick(lines);
            QApplication::processEvents();
            timer_.restart();
        }
        return box_.stop_;
    }

    int percent = 0;
    int64_t lines = 0;

  private:
    TRouteBox& box_;
    Reporter& outer_;
    QElapsedTimer timer_;
};

TRouteBox::TRouteBox(Workspace& ws, QWidget* parent) : QDialog(parent), ws_(ws) {
    setObjectName("TRouteBox");
    setWindowTitle("Output Tool Paths");
    auto* outer = new QVBoxLayout(this);

    // The import panel (the profile-data import).
    Import_pan = new QWidget(this);
    Import_pan->setObjectName("Import_pan");
    auto* importLayout = new QGridLayout(Import_pan);
    auto* listLabel = new QLabel("&Parts", Import_pan);
    Import_list = new QListWidget(Import_pan);
    Import_list->setObjectName("Import_list");
    listLabel->setBuddy(Import_list);
    Parts_lab = NamedLabel(Import_pan, "Parts_lab");
    Import_but = Button(Import_pan, "Import_but", "&Import");
    Import_close = Button(Import_pan, "Import_close", "Close");
    importLayout->addWidget(listLabel, 0, 0);
    importLayout->addWidget(Import_list, 1, 0, 3, 1);
    importLayout->addWidget(Import_but, 1, 1);
    importLayout->addWidget(Import_close, 2, 1);
    importLayout->addWidget(Parts_lab, 4, 0, 1, 2);
    outer->addWidget(Import_pan);

    // The output panel: statistics, file name, progress.
    Output_pan = new QWidget(this);
    Output_pan->setObjectName("Output_pan");
    auto* grid = new QGridLayout(Output_pan);
    Numvectors = NamedLabel(Output_pan, "Numvectors");
    Ncontours = NamedLabel(Output_pan, "Ncontours");
    Xsize = NamedLabel(Output_pan, "Xsize");
    Ysize = NamedLabel(Output_pan, "Ysize");
    ztop = NamedLabel(Output_pan, "ztop");
    Zbot = NamedLabel(Output_pan, "Zbot");
    Cutlength = NamedLabel(Output_pan, "Cutlength");
    Rapidlength = NamedLabel(Output_pan, "Rapidlength");
    Jobtime = NamedLabel(Output_pan, "Jobtime");
    grid->addWidget(Numvectors, 0, 0);
    grid->addWidget(Ncontours, 1, 0);
    grid->addWidget(Xsize, 2, 0);
    grid->addWidget(Ysize, 3, 0);
    grid->addWidget(ztop, 0, 1);
    grid->addWidget(Zbot, 1, 1);
    grid->addWidget(Cutlength, 2, 1);
    grid->addWidget(Rapidlength, 3, 1);
    grid->addWidget(Jobtime, 4, 0, 1, 2);
    Table_warn = NamedLabel(Output_pan, "Table_warn");
    Table_warn->setWordWrap(true);
    Table_warn->setStyleSheet("color: #b00000");
    Table_warn->hide();
    grid->addWidget(Table_warn, 9, 0, 1, 2);
    Run_report = NamedLabel(Output_pan, "Run_report");
    Run_report->setWordWrap(true);
    Run_report->setStyleSheet("color: #b00000; font-weight: bold");
    Run_report->hide();
    grid->addWidget(Run_report, 10, 0, 1, 2);

    auto* form = new QFormLayout();
    T_name = Field<QLineEdit>(Output_pan, form, "T_name", "&File name", "Temp0");
    T_name->setToolTip("Written as NAME.MVS in the router folder");
    // Where the file goes, in full, as the name is typed.
    Router_path = new QLabel(Output_pan);
    Router_path->setObjectName("Router_path");
    Router_path->setWordWrap(true);
    Router_path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* pathCaption = new QLabel("Written to", Output_pan);
    pathCaption->setBuddy(Router_path);
    form->addRow(pathCaption, Router_path);
    connect(T_name, &QLineEdit::textChanged, this, [this] { ShowRouterPath(); });
    grid->addLayout(form, 5, 0, 1, 2);
    Lname = NamedLabel(Output_pan, "Lname");
    code_lines = NamedLabel(Output_pan, "code_lines");
    grid->addWidget(Lname, 6, 0);
    grid->addWidget(code_lines, 6, 1);
    R_Progress = new QProgressBar(Output_pan);
    R_Progress->setObjectName("R_Progress");
    R_Progress->setAccessibleName("Router file progress");
    R_Progress->setRange(0, 100);
    grid->addWidget(R_Progress, 7, 0, 1, 2);
    auto* buttons = new QHBoxLayout();
    Create_but = Button(Output_pan, "Create_but", "&Create toolpath file");
    Viewer_but = Button(Output_pan, "Viewer_but", "Toolpath &Viewer");
    close_rt_but = Button(Output_pan, "close_rt_but", "Close");
    buttons->addWidget(Create_but);
    buttons->addWidget(Viewer_but);
    buttons->addWidget(close_rt_but);
    grid->addLayout(buttons, 8, 0, 1, 2);
    outer->addWidget(Output_pan);

    // The planer panel.
    Planer_pan = new QGroupBox("Planer control", this);
    Planer_pan->setObjectName("Planer_pan");
    auto* planerForm = new QFormLayout(Planer_pan);
    FlipYZ = new QCheckBox("Flip &Y to Z", Planer_pan);
    FlipYZ->setObjectName("FlipYZ");
    FlipYZ->setChecked(true);
    planerForm->addRow(FlipYZ);
    const auto real = [&](const char* name, const QString& label, double start) {
        auto* box = Field<Treal_edit>(Planer_pan, planerForm, name, label, QString());
        box->SetValue(start);
        return box;
    };
    const auto integer = [&](const char* name, const QString& label, int start) {
        auto* box = Field<Int_edit>(Planer_pan, planerForm, name, label, QString());
        box->SetValue(start);
        return box;
    };
    M_Thickness = real("M_Thickness", "&Material thickness", 3.0);
    N_Stepovers = integer("N_Stepovers", "&Step overs  L/R", 1);
    N_Stepovers->setToolTip("0 to 10");
    P_Stepover = real("P_Stepover", "Stepover &Amount", 3.0);
    N_Zpasses = integer("N_Zpasses", "&Z Passes", 1);
    N_Zpasses->setToolTip("1 to 8");
    P_cutper = real("P_cutper", "Z Cut &per pass", 0.2);
    auto* planerButtons = new QHBoxLayout();
    Planer_out = Button(Planer_pan, "Planer_out", "&Output");
    Planer_close = Button(Planer_pan, "Planer_close", "Close");
    planerButtons->addWidget(Planer_out);
    planerButtons->addWidget(Planer_close);
    planerForm->addRow(planerButtons);
    outer->addWidget(Planer_pan);

    connect(Create_but, &QPushButton::clicked, this, [this] { CreateToolpathFile(); });
    connect(Planer_out, &QPushButton::clicked, this, [this] { PlanerOutput(); });
    connect(Viewer_but, &QPushButton::clicked, this, [this] { emit ToolpathViewerRequested(RouterFile()); });
    for (QPushButton* b : {close_rt_but, Planer_close, Import_close})
        connect(b, &QPushButton::clicked, this, &TRouteBox::CloseClick);
    connect(Import_but, &QPushButton::clicked, this, [this] {
        if (importClicked)
            importClicked();
    });
    connect(T_name, &QLineEdit::textChanged, this, [this] { UpdateViewerButton(); });
    Prepare(RouteOutput);
}

void TRouteBox::ShowRouterPath() {
    const QString name = T_name->text().trimmed();
    const bool plain = !name.isEmpty() && !name.contains('/') && !name.contains('\\') && name != "." && name != "..";
    Router_path->setText(plain ? QDir::toNativeSeparators(Q(RouterPath(name.toStdString()))) : QString());
}

void TRouteBox::Prompt(const std::string& text) {
    ws_.ShowPrompt(text);
}

std::string TRouteBox::RouterPath(const std::string& name) const {
    if (!routerFolder)
        return RouterFilePath(ws_, name);
    return (std::filesystem::path(routerFolder().toStdString()) / (name + ".MVS")).string();
}

QString TRouteBox::RouterFile() const {
    return Q(RouterPath(T_name->text().trimmed().toStdString()));
}

void TRouteBox::UpdateViewerButton() {
    const QString name = T_name->text().trimmed();
    Viewer_but->setEnabled(!running_ && !name.isEmpty() && QFileInfo(RouterFile()).isFile());
}

void TRouteBox::Prepare(int mode) {
    mode_ = mode == Planer || mode == ImportPanel ? mode : RouteOutput;
    stop_ = closeAfterRun_ = false;
    T_name->setText(DefaultRouterFileName);
    ShowRouterPath();
    Lname->clear();
    Run_report->clear();
    Run_report->hide();
    Table_warn->clear();
    Table_warn->hide();
    code_lines->setText("Lines of Code =");
    R_Progress->setValue(0);
    close_rt_but->setText("Close");
    Create_but->setEnabled(true);
    Planer_out->setEnabled(true);

    Import_pan->setVisible(mode_ == ImportPanel);
    Output_pan->setVisible(mode_ != ImportPanel);
    Planer_pan->setVisible(mode_ == Planer);
    Create_but->setVisible(mode_ == RouteOutput);
    close_rt_but->setVisible(mode_ == RouteOutput);
    for (QLabel* l : {Cutlength, Rapidlength, Jobtime}) l->setVisible(mode_ == RouteOutput);
    QPushButton* main = mode_ == RouteOutput ? Create_but : mode_ == Planer ? Planer_out : Import_but;
    for (QPushButton* b : findChildren<QPushButton*>()) b->setDefault(b == main);
    if (mode_ != ImportPanel)
        ShowStatistics();
    UpdateViewerButton();
    adjustSize();
    main->setFocus();
}

void TRouteBox::ShowStatistics() {
    const RouteStatistics stats = ComputeRouteStatistics(ws_.store, ws_.layers);
    totalVectors_ = stats.totalVectors;
    const std::vector<std::string> lines =
        RouteStatisticsLines(stats, ws_.UnitScale, ws_.DecimalPlaces, ws_.UnitSign);
    QLabel* const labels[] = {Numvectors, Ncontours, Xsize, Ysize, ztop, Zbot};
    for (std::size_t i = 0; i < lines.size() && i < std::size(labels); ++i) labels[i]->setText(Q(lines[i]));
    if (mode_ != RouteOutput)
        return;
    RouteOptions options = routeOptions ? routeOptions() : RouteOptionsFromSettings(ws_.settings);
    options.totalVectors = totalVectors_;
    const double rapidRate = ws_.extra.rapidRateMmPerMin;
    const RouteEstimate estimate = EstimateRoute(ws_, options, ws_.extra);
    const std::vector<std::string> more =
        RouteEstimateLines(estimate, ws_.UnitScale, ws_.DecimalPlaces, ws_.UnitSign);
    const std::string offTable = TableWarning(ws_, options);
    Table_warn->setText(Q(offTable));
    Table_warn->setVisible(!offTable.empty());
    Cutlength->setText(Q(more[0]));
    Rapidlength->setText(Q(more[1]));
    Jobtime->setText(Q(more[2]));
    Jobtime->setToolTip(QString("Feeds of the layers and tools, rapids at %1 mm/min").arg(rapidRate));
}

RouteResult TRouteBox::Run(RouterFileJob job) {
    running_ = true;
    stop_ = closeAfterRun_ = false;
    Create_but->setEnabled(false);
    Planer_out->setEnabled(false);
    Viewer_but->setEnabled(false);
    T_name->setEnabled(false);
    R_Progress->setValue(0);
    Run_report->clear();
    Run_report->hide();

    Reporter& outer = ws_.reporter();
    RunReporter reporter(*this, outer);
    job.options.totalVectors = totalVectors_;
    job.options.progress = [&reporter](int percent, int64_t lines) {
        reporter.percent = percent;
        reporter.lines = lines;
    };
    ws_.SetReporter(reporter);
    const RouterFileOutcome outcome = WriteRouterFile(ws_, job);
    ws_.SetReporter(outer);

    const RouteResult& result = outcome.route;
    code_lines->setText(Q(LinesOfCodeText(result.linesOfCode)));
    // A failure shows as one: no "Done", no full bar, and the reason in the window.
    if (const std::string report = RouterFileReport(outcome, job.path); !report.empty()) {
        Run_report->setText(Q(report));
        Run_report->show();
    }
    if (result.created) {
        close_rt_but->setText("Done");
        R_Progress->setValue(100);
        // Say where it went; the G-code's own line follows when there is one.
        const std::string written = "Router file written: " + PrintableText(job.path);
        Prompt(outcome.gcodeBeside && outcome.gcode.ok ? written + "; G-code beside it: " + PrintableText(outcome.gcode.path)
                                                        : written);
    }
    running_ = false;
    T_name->setEnabled(true);
    UpdateViewerButton();
    if (closeAfterRun_)
        CloseClick();
    return result;
}

RouterFileJob TRouteBox::JobFor(const std::string& path) const {
    RouterFileJob job;
    job.path = path;
    job.options = routeOptions ? routeOptions() : RouteOptionsFromSettings(ws_.settings);
    job.extra = ws_.extra;
    return job;
}

RouteResult TRouteBox::CreateToolpathFile() {
    if (running_ || mode_ != RouteOutput || !Create_but->isEnabled())
        return {};
    const QString name = T_name->text().trimmed();
    if (name.isEmpty() || name.contains('/') || name.contains('\\') || name == "." || name == "..") {
        Prompt("Not a file name: \"" + PrintableText(name.toStdString()) + "\" (a name without a folder is written in " +
               std::filesystem::path(RouterPath("x")).parent_path().string() + ")");
        RouteResult refused;
        refused.failed = true;
        return refused;
    }
    Lname->setText(name + ".MVS");
    return Run(JobFor(RouterPath(name.toStdString())));
}

bool TRouteBox::PlanerValues(PlanerOptions& planer) {
    const auto refuse = [this](const char* field, const char* range) {
        Prompt(std::string(field) + " must be a number " + range);
        return false;
    };
    const std::optional<int> stepovers = ReadCountBox(N_Stepovers, 0, 10);
    if (!stepovers)
        return refuse("Step overs  L/R", "0 to 10");
    const std::optional<int> zPasses = ReadCountBox(N_Zpasses, 1, 8);
    if (!zPasses)
        return refuse("Z Passes", "1 to 8");
    const std::optional<double> stepover = ReadValueBox(P_Stepover);
    if (!stepover || *stepover < 0 || *stepover > MaxPlanerLength) {
        MarkBox(P_Stepover, true, "0 to 10000");
        return refuse("Stepover Amount", "0 to 10000");
    }
    const std::optional<double> cutPer = ReadValueBox(P_cutper);
    if (!cutPer || *cutPer < 0 || *cutPer > MaxPlanerLength) {
        MarkBox(P_cutper, true, "0 to 10000");
        return refuse("Z Cut per pass", "0 to 10000");
    }
    planer.flipYZ = FlipYZ->isChecked();
    planer.thickness = ReadValueBox(M_Thickness).value_or(planer.thickness);
    planer.stepovers = *stepovers;
    planer.zPasses = *zPasses;
    planer.stepover = *stepover;
    planer.cutPerPass = *cutPer;
    return true;
}

RouteResult TRouteBox::PlanerOutput() {
    PlanerOptions planer;
    if (running_ || mode_ != Planer || !PlanerValues(planer)) {
        RouteResult refused;
        refused.failed = !running_;
        return refused;
    }
    RouterFileJob job = JobFor(RouterPath(DefaultRouterFileName));
    job.planer = planer;
    return Run(std::move(job));
}

void TRouteBox::CloseClick() {
    if (running_) {
        // The run stops at its next check; the dialog closes when it has.
        stop_ = true;
        closeAfterRun_ = true;
        return;
    }
    closeAfterRun_ = false;
    if (closing)
        closing();
    QDialog::reject();
}

void TRouteBox::reject() {
    CloseClick();
}

TEndingDialog::TEndingDialog(const EndingChoice& start, QWidget* parent) : QDialog(parent), choice_(start) {
    setObjectName("TEndingDialog");
    setWindowTitle("Router Ending position");
    FitTitle(*this);
    auto* outer = new QVBoxLayout(this);
    Ending_pan = new QGroupBox("Router Ending position", this);
    Ending_pan->setObjectName("Ending_pan");
    auto* layout = new QVBoxLayout(Ending_pan);
    auto* group = new QButtonGroup(this);
    const auto radio = [&](const char* name, int mode) {
        auto* b = new QRadioButton(EndingModeCaption(mode), Ending_pan);
        b->setObjectName(name);
        group->addButton(b, mode);
        layout->addWidget(b);
        return b;
    };
    End_lowerleft = radio("End_lowerleft", EndingMode::LowerLeft);
    End_upperleft = radio("End_upperleft", EndingMode::UpperLeft);
    End_upperright = radio("End_upperright", EndingMode::UpperRight);
    End_lowerright = radio("End_lowerright", EndingMode::LowerRight);
    End_absolute = radio("End_absolute", EndingMode::Absolute);
    End_relative = radio("End_relative", EndingMode::RelativeUpperRight);
    auto* form = new QFormLayout();
    Xpark = Field<Treal_edit>(Ending_pan, form, "Xpark", "&X park", QString());
    Ypark = Field<Treal_edit>(Ending_pan, form, "Ypark", "&Ypark", QString());
    layout->addLayout(form);
    Ending_close = Button(Ending_pan, "Ending_close", "Close");
    Ending_close->setDefault(true);
    layout->addWidget(Ending_close, 0, Qt::AlignRight);
    outer->addWidget(Ending_pan);

    connect(group, &QButtonGroup::idClicked, this, &TEndingDialog::ModeChosen);
    connect(Ending_close, &QPushButton::clicked, this, &TEndingDialog::CloseClick);
    Open(choice_.mode, choice_.x, choice_.y);
}

QRadioButton* TEndingDialog::ButtonOf(int mode) const {
    QRadioButton* const buttons[] = {End_lowerleft,  End_upperleft, End_upperright,
                                     End_lowerright, End_absolute,  End_relative};
    return mode >= 1 && mode <= 6 ? buttons[mode - 1] : nullptr;
}

void TEndingDialog::Open(int16_t savedMode, double savedX, double savedY) {
    choice_ = EndingChoiceOnOpen(choice_, savedMode, savedX, savedY);
    if (QRadioButton* b = ButtonOf(choice_.mode))
        b->setChecked(true);
    Xpark->SetValue(choice_.x);
    Ypark->SetValue(choice_.y);
    MarkBox(Xpark, false);
    MarkBox(Ypark, false);
    ModeChosen(choice_.mode);
}

void TEndingDialog::ModeChosen(int mode) {
    if (!ButtonOf(mode))
        return;
    choice_.mode = static_cast<int16_t>(mode);
    const bool fields = mode == EndingMode::Absolute || mode == EndingMode::RelativeUpperRight;
    Xpark->setEnabled(fields);
    Ypark->setEnabled(fields);
}

bool TEndingDialog::ReadFields() {
    if (!Xpark->isEnabled())
        return true;
    const std::optional<double> x = ReadValueBox(Xpark), y = ReadValueBox(Ypark);
    if (!x || !y)
        return false;
    choice_.x = *x;
    choice_.y = *y;
    return true;
}

void TEndingDialog::CloseClick() {
    if (!ReadFields())
        return;  // the box that is not a number is marked; the window stays open
    if (stored)
        stored(choice_);
    QDialog::accept();
}

void TEndingDialog::reject() {
    CloseClick();
}

}  // namespace zarn::ui
