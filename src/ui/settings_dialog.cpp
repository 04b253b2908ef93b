/*
 * Builds the five-page configuration dialog and moves values between its controls and two stores:
 * the workspace settings record (SettingsToDialog, Values, DialogToSettings, WriteSettings) and
 * extra_, the G-code extra settings (ExtraToDialog, DialogToExtra, WriteExtraSettings). The
 * constructor reads both files, fills the controls and snapshots every line edit's text and every
 * checkable button's state. Showing the dialog, Save and OK all retake the snapshot, while Cancel,
 * Escape and closing the window restore it, so a cancelled visit leaves the controls as they were.
 * Save writes both files and stays open; OK applies the controls to the workspace and extra_ with
 * no write call of its own, then closes. Lengths on the G-code page are shown in the job's unit
 * and kept in millimetres.
 */
#include "ui/settings_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

#include "core/number_text.h"
#include "files/key_value_line.h"
#include "geometry/units.h"
#include "ui/directory_chooser.h"
#include "ui/numeric_edit.h"

namespace zarn::ui {

namespace {

// Every control gets its member name as its object name, so it can be looked up with findChild.
template <class W, class... Args>
W* Named(const char* name, Args&&... args) {
    W* w = new W(std::forward<Args>(args)...);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}
std::string S(const QString& s) {
    return s.toStdString();
}

// A grid row: caption on the left, control on the right, optional note after it.
void AddRow(QGridLayout* grid, const QString& caption, QWidget* control, const QString& note = QString()) {
    // Each call takes a new row after the last one used, so rows appear in call order.
    const int row = grid->rowCount();
    grid->addWidget(new QLabel(caption), row, 0);
    grid->addWidget(control, row, 1);
    if (!note.isEmpty())
        grid->addWidget(new QLabel(note), row, 2);
}

// The group box becomes the parent of its widgets, so radio buttons placed in one Group act as one
// exclusive set.
QGroupBox* Group(const QString& title, std::initializer_list<QWidget*> widgets) {
    auto* box = new QGroupBox(title);
    auto* layout = new QVBoxLayout(box);
    for (QWidget* w : widgets) layout->addWidget(w);
    return box;
}

// Radio buttons of one group can all be off again only with exclusiveness lifted for a moment.
void SetRadio(QAbstractButton* button, bool on) {
    // The old exclusiveness is put back afterwards; check boxes are not auto-exclusive, so for
    // them this is a plain setChecked.
    const bool exclusive = button->autoExclusive();
    button->setAutoExclusive(false);
    button->setChecked(on);
    button->setAutoExclusive(exclusive);
}

}  // namespace

Tzarnsettings::Tzarnsettings(zarn::Workspace& ws, QWidget* parent)
    : QDialog(parent), browseDirectory(BrowseDirectory), ws_(ws), extra_(ws.extra) {
    setObjectName("Tzarnsettings");
    setWindowTitle("Zarncam Configuration");

    // The tab order fixes the indices ExecAtPage takes: 0 screen, 1 files, 2 machine, 3
    // multi-head, 4 G-code.
    Pages = Named<QTabWidget>("Pages");
    Pages->addTab(BuildScreenPage(), "Screen settings");
    Pages->addTab(BuildFilesPage(), "File Locations");
    Pages->addTab(BuildMachinePage(), "Machine Setup");
    Pages->addTab(BuildMultiHeadPage(), "Multi-Head");
    Pages->addTab(BuildGcodePage(), "G-code output");

    Save = Named<QPushButton>("Save", "Save");
    Closecfg = Named<QPushButton>("Closecfg", "OK");
    Cancel = Named<QPushButton>("Cancel", "Cancel");
    // OK is the default button, so Enter in a box acts as OK.
    Closecfg->setDefault(true);
    connect(Save, &QPushButton::clicked, this, &Tzarnsettings::SaveClick);
    connect(Closecfg, &QPushButton::clicked, this, &Tzarnsettings::ClosecfgClick);
    connect(Cancel, &QPushButton::clicked, this, &Tzarnsettings::CancelClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Save);
    buttons->addWidget(Closecfg);
    buttons->addWidget(Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Pages);
    layout->addLayout(buttons);

    // The settings file is read before SettingsToDialog, because that method fills the controls
    // from ws_.settings.
    const zarn::SettingsReadResult read = zarn::ReadSettings(ws_);
    SettingsToDialog();
    const zarn::ExtraSettingsReadResult extraRead =
        zarn::ReadExtraSettings(ws_, zarn::ExtraSettingsPath(ws_.ProgramDir));
    // Each problem found in the extra settings file is reported on its own, and the dialog still
    // opens.
    for (const std::string& problem : extraRead.problems)
        ws_.ShowError(problem);
    ExtraToDialog();
    // Without a file the spooler box keeps the folder it starts with.
    if (!read.opened)
        Spooler_dir->setText("C:\\zarncnc");
    // The parent's top-level window is moved only when a position was actually read, and
    // ApplyWindowPosition moves it only onto a screen.
    if (read.windowPositionRead && parent)
        ApplyWindowPosition(parent->window(), ws_.settings);
    // Taken after all filling, so a Cancel returns to the values that were read.
    TakeSnapshot();
}

QWidget* Tzarnsettings::BuildScreenPage() {
    auto* page = new QWidget;
    page->setObjectName("ScreenPage");
    Nest_angle = Named<Treal_edit>("Nest_angle", nullptr, 2);
    Cursor_step = Named<Treal_edit>("Cursor_step", nullptr, 3);
    Gridsize = Named<Treal_edit>("Gridsize", nullptr, 3);
    CheckBox3 = Named<QCheckBox>("CheckBox3", "Enable Grid");
    RadioButton1 = Named<QRadioButton>("RadioButton1", "Machine Table (positive)");
    RadioButton2 = Named<QRadioButton>("RadioButton2", "Lines only");
    Gray_BG = Named<QRadioButton>("Gray_BG", "Gray Back Ground");
    White_BG = Named<QRadioButton>("White_BG", "White Back Ground");
    Black_BG = Named<QRadioButton>("Black_BG", "Black Back Ground");
    // These starting choices stay whenever the settings hold a value that none of the switch cases
    // in SettingsToDialog match.
    RadioButton1->setChecked(true);
    White_BG->setChecked(true);

    auto* nest = new QGridLayout;
    AddRow(nest, "Nesting Rotation Increment", Nest_angle, "( for using + - keys )");
    auto* general = new QGroupBox("General");
    auto* generalGrid = new QGridLayout(general);
    AddRow(generalGrid, "Cursor Step Size", Cursor_step);
    AddRow(generalGrid, "Grid spacing", Gridsize);
    // The check box goes in the control column, under the two edits.
    generalGrid->addWidget(CheckBox3, generalGrid->rowCount(), 1);

    auto* lower = new QHBoxLayout;
    lower->addWidget(Group("Origin Display", {RadioButton1, RadioButton2}));
    lower->addWidget(Group("Background Color", {Gray_BG, White_BG, Black_BG}));

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(nest);
    layout->addWidget(general);
    layout->addLayout(lower);
    layout->addStretch();
    return page;
}

QWidget* Tzarnsettings::BuildFilesPage() {
    auto* page = new QWidget;
    page->setObjectName("FilesPage");
    MVF_files = Named<QLineEdit>("MVF_files");
    DXF_files = Named<QLineEdit>("DXF_files");
    GCODE_files = Named<QLineEdit>("GCODE_files");
    HPGL_files = Named<QLineEdit>("HPGL_files");
    Spooler_dir = Named<QLineEdit>("Spooler_dir", "C:\\zarncnc");
    MVF_Browz = Named<QPushButton>("MVF_Browz", "Browze");
    DXF_Browz = Named<QPushButton>("DXF_Browz", "Browze");
    Gcode_browz = Named<QPushButton>("Gcode_browz", "Browze");
    HPGL_Browz = Named<QPushButton>("HPGL_Browz", "Browze");
    SPOOLer_Browz = Named<QPushButton>("SPOOLer_Browz", "Browze");
    hpglinscale = Named<Treal_edit>("hpglinscale", nullptr, 5);

    auto* folders = new QGroupBox("Default Directories at startup");
    auto* grid = new QGridLayout(folders);
    const struct {
        const char* caption;
        QLineEdit* edit;
        QPushButton* button;
    } rows[] = {{"Job files (MVF)", MVF_files, MVF_Browz},
                {"DXF files ", DXF_files, DXF_Browz},
                {"Gcode files ", GCODE_files, Gcode_browz},
                {"HPGL files ", HPGL_files, HPGL_Browz},
                {"Spooler location", Spooler_dir, SPOOLer_Browz}};
    for (const auto& r : rows) {
        const int row = grid->rowCount();
        grid->addWidget(new QLabel(r.caption), row, 0);
        grid->addWidget(r.edit, row, 1);
        grid->addWidget(r.button, row, 2);
        r.edit->setMinimumWidth(260);
        // The pointer is copied so that each lambda captures its own box; every "Browze" button
        // fills only its own row.
        QLineEdit* edit = r.edit;
        connect(r.button, &QPushButton::clicked, this, [this, edit] { Browse(edit); });
    }
    auto* scale = new QGridLayout;
    AddRow(scale, "HPGL Scale", hpglinscale);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(folders);
    layout->addLayout(scale);
    layout->addStretch();
    return page;
}

QWidget* Tzarnsettings::BuildMachinePage() {
    auto* page = new QWidget;
    page->setObjectName("MachinePage");
    Table_length = Named<Treal_edit>("Table_length", nullptr, 3);
    Table_width = Named<Treal_edit>("Table_width", nullptr, 3);
    Table_Ztravel = Named<Treal_edit>("Table_Ztravel", nullptr, 3);
    Inches = Named<QRadioButton>("Inches", "Inch   (0.001\")");
    Tenths = Named<QRadioButton>("Tenths", "Inch   (0.0001\")");
    Metric = Named<QRadioButton>("Metric", "Metric (0.01 mm)");
    Out2_MVS = Named<QRadioButton>("Out2_MVS", "ZarnCNC spooler");
    Out2_gcode = Named<QRadioButton>("Out2_gcode", "Gcode file");
    Router_mill = Named<QRadioButton>("Router_mill", "3 axis Router / Mill");
    Plasma_cut = Named<QRadioButton>("Plasma_cut", "2 axis Plasma ");
    Laser_type = Named<QRadioButton>("Laser_type", "Laser ( aux 1 )");
    Inches->setChecked(true);
    // Disabled so it cannot be clicked, yet SettingsToDialog still checks it for UnitMode 2, and
    // Values then reports 2.
    Tenths->setEnabled(false);
    Out2_MVS->setChecked(true);

    auto* table = new QGroupBox("Table Size");
    auto* grid = new QGridLayout(table);
    AddRow(grid, "X size", Table_length);
    AddRow(grid, "Y size", Table_width);
    AddRow(grid, "Z Travel", Table_Ztravel);

    auto* upper = new QHBoxLayout;
    upper->addWidget(table);
    upper->addWidget(Group("Smallest Unit", {Inches, Tenths, Metric}));
    auto* lower = new QHBoxLayout;
    lower->addWidget(Group("Output Type", {Out2_MVS, Out2_gcode}));
    lower->addWidget(Group("Machine Type", {Router_mill, Plasma_cut, Laser_type}));

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(upper);
    layout->addLayout(lower);
    layout->addStretch();
    return page;
}

QWidget* Tzarnsettings::BuildMultiHeadPage() {
    auto* page = new QWidget;
    page->setObjectName("MultiHeadPage");
    Aux2_tooldrop = Named<QCheckBox>("Aux2_tooldrop", "ON before tool drop");
    Aux2_dwell = Named<Treal_edit>("Aux2_dwell", nullptr, 2);
    Confirmation_on_drop = Named<QCheckBox>("Confirmation_on_drop", "Require Keypress at contour start");
    Tool2_Head2 = Named<QCheckBox>("Tool2_Head2", "Use Tool #2 as Z head 2");
    Tool3_Aux1 = Named<QCheckBox>("Tool3_Aux1", "Use Tool #3 as Auxillary 1 ");
    Tool4_Aux2 = Named<QCheckBox>("Tool4_Aux2", "Use Tool #4 as Auxillary 2 ");
    CheckBox1 = Named<QCheckBox>("CheckBox1", "Drop Z axis to Zero first");
    CheckBox2 = Named<QCheckBox>("CheckBox2", "Drop Z axis to Zero first");
    // One setting shown beside two heads: the boxes move together. Nothing reads it yet, so both are
    // shown disabled, saying so, rather than offered as if they did something.
    for (QCheckBox* box : {CheckBox1, CheckBox2}) {
        box->setEnabled(false);
        box->setToolTip("Not used: the Z axis drops at each contour as \"Auto Drop and Raise Z axis\" says");
    }
    // setChecked with the state a box already has emits no toggled signal, so the two mirrored
    // connections do not call each other endlessly.
    connect(CheckBox1, &QCheckBox::toggled, CheckBox2, &QCheckBox::setChecked);
    connect(CheckBox2, &QCheckBox::toggled, CheckBox1, &QCheckBox::setChecked);
    MV_autoZck = Named<QCheckBox>("MV_autoZck", "Auto Drop and Raise Z axis");
    MV_autoZck->setChecked(true);

    auto* torch = new QGroupBox("Torch preheat");
    auto* grid = new QGridLayout(torch);
    // Spans all three columns, the width the row helper fills with caption, box and note.
    grid->addWidget(Aux2_tooldrop, 0, 0, 1, 3);
    AddRow(grid, "Dwell", Aux2_dwell, "( OFF before raise )");
    grid->addWidget(Confirmation_on_drop, grid->rowCount(), 0, 1, 3);

    auto* heads = new QGroupBox;
    auto* headGrid = new QGridLayout(heads);
    headGrid->addWidget(Tool2_Head2, 0, 0);
    headGrid->addWidget(CheckBox1, 0, 1);
    headGrid->addWidget(Tool3_Aux1, 1, 0);
    headGrid->addWidget(CheckBox2, 1, 1);
    headGrid->addWidget(Tool4_Aux2, 2, 0);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(torch);
    layout->addWidget(heads);
    layout->addWidget(MV_autoZck);
    layout->addStretch();
    return page;
}

QWidget* Tzarnsettings::BuildGcodePage() {
    auto* page = new QWidget;
    page->setObjectName("GcodePage");
    Gcode_LinuxCNC = Named<QRadioButton>("Gcode_LinuxCNC", "LinuxCNC (RS274/NGC)");
    Gcode_GRBL = Named<QRadioButton>("Gcode_GRBL", "GRBL 1.1");
    Gcode_LinuxCNC->setChecked(true);
    // Starts as "nc" and is limited to 10 characters; ExtraToDialog replaces it with the stored
    // extension.
    Gcode_extension = Named<QLineEdit>("Gcode_extension", "nc");
    Gcode_extension->setMaxLength(10);
    Gcode_safeZ = Named<Treal_edit>("Gcode_safeZ", nullptr, 2);
    Gcode_retract = Named<Treal_edit>("Gcode_retract", nullptr, 2);
    Gcode_rapid = Named<Treal_edit>("Gcode_rapid", nullptr, 0);
    Gcode_spindle_scale = Named<Treal_edit>("Gcode_spindle_scale", nullptr, 4);
    Gcode_laser_smax = Named<Treal_edit>("Gcode_laser_smax", nullptr, 0);
    Gcode_torch_s = Named<Treal_edit>("Gcode_torch_s", nullptr, 0);
    Gcode_aux1_out = Named<Int_edit>("Gcode_aux1_out");
    Gcode_aux2_out = Named<Int_edit>("Gcode_aux2_out");
    Gcode_preheat_out = Named<Int_edit>("Gcode_preheat_out");
    Gcode_grbl_m7 = Named<QCheckBox>("Gcode_grbl_m7", "GRBL has M7: Auxillary 2 as mist");

    // Captions with a mnemonic, each the buddy of its box.
    const auto row = [](QGridLayout* grid, const QString& caption, QWidget* control, const QString& note = QString(),
                        const char* noteName = nullptr) {
        const int r = grid->rowCount();
        auto* label = new QLabel(caption);
        label->setBuddy(control);
        grid->addWidget(label, r, 0);
        grid->addWidget(control, r, 1);
        if (!note.isEmpty()) {
            auto* noteLabel = new QLabel(note);
            if (noteName)
                noteLabel->setObjectName(noteName);
            grid->addWidget(noteLabel, r, 2);
        }
    };
    auto* machine = new QGroupBox("Machine values");
    auto* grid = new QGridLayout(machine);
    // The notes name the unit the values are shown in: the job's (ExtraToDialog).
    row(grid, "&Safe Z height", Gcode_safeZ, "mm above the surface, for every raise", "Gcode_safeZ_unit");
    row(grid, "&Drill R plane", Gcode_retract, "mm above the surface", "Gcode_retract_unit");
    row(grid, "&Rapid feed", Gcode_rapid, "mm/min, for the time estimate", "Gcode_rapid_unit");
    row(grid, "S&pindle S per rpm", Gcode_spindle_scale, "S = tool rpm x this");
    row(grid, "&Laser S at power 600", Gcode_laser_smax, "grey levels scale alike");
    row(grid, "&Torch S", Gcode_torch_s, "with M3 when the plasma torch is lit");
    row(grid, "File e&xtension", Gcode_extension, "beside the router file");
    auto* outputs = new QGroupBox("LinuxCNC outputs (M64/M65 P)");
    auto* outGrid = new QGridLayout(outputs);
    row(outGrid, "Auxillary &1", Gcode_aux1_out);
    row(outGrid, "Auxillary &2", Gcode_aux2_out);
    row(outGrid, "Torch pr&eheat", Gcode_preheat_out);

    auto* upper = new QHBoxLayout;
    upper->addWidget(Group("Dialect", {Gcode_LinuxCNC, Gcode_GRBL, Gcode_grbl_m7}));
    upper->addWidget(outputs);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(upper);
    layout->addWidget(machine);
    layout->addStretch();
    return page;
}

void Tzarnsettings::ExtraToDialog() {
    (extra_.outputType == zarn::OutputType::Gcode ? Out2_gcode : Out2_MVS)->setChecked(true);
    (extra_.gcodeDialect == zarn::GcodeDialect::Grbl ? Gcode_GRBL : Gcode_LinuxCNC)->setChecked(true);
    Gcode_extension->setText(Q(extra_.gcodeExtension));
    // Heights and the rapid rate in the job's unit; the file keeps millimetres.
    const bool inch = ws_.UnitScale != 100.0;
    extraShownPerMm_ = inch ? 1.0 / zarn::MillimetresPerInch : 1.0;
    const QString unit = inch ? QStringLiteral("in") : QStringLiteral("mm");
    Gcode_safeZ->SetDec_places(inch ? 4 : 2);
    Gcode_retract->SetDec_places(inch ? 4 : 2);
    Gcode_rapid->SetDec_places(inch ? 1 : 0);
    Gcode_safeZ->SetValue(extra_.safeZMm * extraShownPerMm_);
    Gcode_retract->SetValue(extra_.drillRetractMm * extraShownPerMm_);
    Gcode_rapid->SetValue(extra_.rapidRateMmPerMin * extraShownPerMm_);
    // The notes are found by the object names set in BuildGcodePage; a note that is not found is
    // skipped.
    const std::pair<const char*, QString> notes[] = {
        {"Gcode_safeZ_unit", unit + " above the surface, for every raise"},
        {"Gcode_retract_unit", unit + " above the surface"},
        {"Gcode_rapid_unit", unit + "/min, for the time estimate"}};
    for (const auto& [name, text] : notes)
        if (auto* note = findChild<QLabel*>(name))
            note->setText(text);
    // Records each length box with the exact text it shows, so DialogToExtra can tell which boxes
    // were left untouched.
    extraShown_.clear();
    for (QLineEdit* box : {static_cast<QLineEdit*>(Gcode_safeZ), static_cast<QLineEdit*>(Gcode_retract),
                           static_cast<QLineEdit*>(Gcode_rapid)})
        extraShown_.append({box, box->text()});
    // These values are shown as stored, with no unit conversion.
    Gcode_spindle_scale->SetValue(extra_.spindleScale);
    Gcode_laser_smax->SetValue(extra_.laserSMax);
    Gcode_torch_s->SetValue(extra_.torchS);
    Gcode_aux1_out->SetValue(extra_.aux1Output);
    Gcode_aux2_out->SetValue(extra_.aux2Output);
    Gcode_preheat_out->SetValue(extra_.preheatOutput);
    Gcode_grbl_m7->setChecked(extra_.grblM7);
}

void Tzarnsettings::DialogToExtra() {
    // Each box goes through the file's own rule for its key.
    const auto take = [this](const char* key, const QString& text) {
        zarn::SetExtraSetting(extra_, key, S(text));
    };
    extra_.outputType = Out2_gcode->isChecked() ? zarn::OutputType::Gcode : zarn::OutputType::Spooler;
    extra_.gcodeDialect = Gcode_GRBL->isChecked() ? zarn::GcodeDialect::Grbl : zarn::GcodeDialect::LinuxCnc;
    extra_.grblM7 = Gcode_grbl_m7->isChecked();
    take("gcode_extension", Gcode_extension->text().trimmed());
    // Shown in the job's unit: a box left as it was keeps the exact value; a changed one goes back to
    // millimetres; a box that is not a number is refused by the file's rule as typed.
    const std::pair<const char*, Treal_edit*> lengths[] = {{"gcode_safe_z_mm", Gcode_safeZ},
                                                           {"gcode_drill_retract_mm", Gcode_retract},
                                                           {"rapid_rate_mm_per_min", Gcode_rapid}};
    for (const auto& [key, box] : lengths) {
        const double value = box->GetValue();
        // A box still showing its recorded text is skipped, so its stored millimetres stay exact;
        // writing back 0.1969 in would otherwise turn 5 mm into about 5.00126 mm.
        if (extraShown_.contains({box, box->text()}))
            continue;
        // Millimetres to a millionth: an inch value typed with four decimals comes back as it reads.
        const double mm = std::round(value / extraShownPerMm_ * 1e6) / 1e6;
        take(key, value == EntryErrorValue ? box->text() : Q(zarn::FormatShortest(mm)));
    }
    const std::pair<const char*, Treal_edit*> reals[] = {{"gcode_spindle_scale", Gcode_spindle_scale},
                                                         {"gcode_laser_s_max", Gcode_laser_smax},
                                                         {"gcode_torch_s", Gcode_torch_s}};
    for (const auto& [key, box] : reals) {
        // The returned number is not used: the box's text goes to the key's rule as typed.
        box->GetValue();
        take(key, box->text());
    }
    const std::pair<const char*, Int_edit*> ints[] = {
        {"gcode_aux1_output", Gcode_aux1_out}, {"gcode_aux2_output", Gcode_aux2_out},
        {"gcode_preheat_output", Gcode_preheat_out}};
    for (const auto& [key, box] : ints) {
        box->GetValue();
        take(key, box->text());
    }
    // Refused boxes show the value still in force.
    ExtraToDialog();
}

// The page index follows the tab order set in the constructor; the result is the modal exec
// result.
int Tzarnsettings::ExecAtPage(int page) {
    Pages->setCurrentIndex(page);
    return exec();
}

void Tzarnsettings::SettingsToDialog() {
    const zarn::SettingsRecord& s = ws_.settings;
    // Cursor step and grid spacing are stored scaled by UnitScale and shown divided by it, so a
    // CursorStep of 250 with UnitScale 100 shows as 2.500.
    const double scale = ws_.UnitScale;
    Table_length->setText(Q(FormatFixed(s.TableX, 3)));
    Table_width->setText(Q(FormatFixed(s.TableY, 3)));
    Table_Ztravel->setText(Q(FormatFixed(s.TableZTravel, 3)));
    Cursor_step->setText(Q(FormatFixed(s.CursorStep / scale, 3)));
    Nest_angle->setText(Q(FormatFixed(s.NestAngle, 3)));
    Aux2_dwell->setText(Q(FormatFixed(s.Aux2Dwell, 3)));
    hpglinscale->setText(Q(FormatFixed(s.HpglScale, 6)));
    Gridsize->setText(Q(FormatFixed(s.GridStep / scale, 3)));
    // Only the values 1 to 3 pick a button; any other value leaves the current choice in place.
    switch (s.UnitMode) {
        case 1:
            Inches->setChecked(true);
            break;
        case 2:
            Tenths->setChecked(true);
            break;
        case 3:
            Metric->setChecked(true);
            break;
        default:
            break;
    }
    switch (s.MachineType) {
        case 1:
            Router_mill->setChecked(true);
            break;
        case 2:
            Plasma_cut->setChecked(true);
            break;
        case 3:
            Laser_type->setChecked(true);
            break;
        default:
            break;
    }
    // The background buttons follow the settings too, so that "OK" keeps the background read.
    switch (s.Background) {
        case 1:
            White_BG->setChecked(true);
            break;
        case 2:
            Gray_BG->setChecked(true);
            break;
        case 3:
            Black_BG->setChecked(true);
            break;
        default:
            break;
    }
    MVF_files->setText(Q(s.JobDir));
    DXF_files->setText(Q(s.DxfDir));
    GCODE_files->setText(Q(s.GcodeDir));
    HPGL_files->setText(Q(s.HpglDir));
    Spooler_dir->setText(Q(s.SpoolerDir));
    Aux2_tooldrop->setChecked(s.Flag(zarn::CheckFlag::Aux2ToolDrop));
    Confirmation_on_drop->setChecked(s.Flag(zarn::CheckFlag::ConfirmationOnDrop));
    Tool2_Head2->setChecked(s.Flag(zarn::CheckFlag::Tool2Head2));
    Tool3_Aux1->setChecked(s.Flag(zarn::CheckFlag::Tool3Aux1));
    Tool4_Aux2->setChecked(s.Flag(zarn::CheckFlag::Tool4Aux2));
    // Besides filling the box, this sets the workspace's ShowGrid, ShowRapidLine and
    // ShowTableBlank from the stored flags.
    ws_.settings.ShowGrid = s.Flag(zarn::CheckFlag::ShowGrid);
    // "Enable Grid" is View > "Show Grid": the same switch.
    CheckBox3->setChecked(ws_.settings.ShowGrid);
    ws_.settings.ShowRapidLine = s.Flag(zarn::CheckFlag::ShowRapidLine);
    ws_.settings.ShowTableBlank = s.Flag(zarn::CheckFlag::ShowTableBlank);
    // The G-code page is refilled from extra_ each time the settings are shown.
    ExtraToDialog();
}

zarn::SettingsDialogValues Tzarnsettings::Values() {
    zarn::SettingsDialogValues v;
    v.tableLength = S(Table_length->text());
    v.tableWidth = S(Table_width->text());
    v.tableZTravel = S(Table_Ztravel->text());
    // Metric gives 3, Tenths gives 2, and anything else gives 1, including no unit button checked.
    v.unitButton = Metric->isChecked() ? 3 : Tenths->isChecked() ? 2 : 1;
    v.mvfDir = S(MVF_files->text());
    v.dxfDir = S(DXF_files->text());
    v.gcodeDir = S(GCODE_files->text());
    v.hpglDir = S(HPGL_files->text());
    v.spoolerDir = S(Spooler_dir->text());
    // These three are handed on as numbers from GetValue, while the other text fields are handed
    // on as typed.
    v.cursorStep = Cursor_step->GetValue();
    v.gridSize = Gridsize->GetValue();
    v.nestAngle = S(Nest_angle->text());
    hpglinscale->GetValue();
    v.hpglScale = S(hpglinscale->text());
    // With no machine button checked the value is 0.
    v.machineButton = Router_mill->isChecked()  ? 1
                      : Plasma_cut->isChecked() ? 2
                      : Laser_type->isChecked() ? 3
                                                : 0;
    // Gray gives 2, Black gives 3, and White or no button gives 1, the same numbers
    // SettingsToDialog reads back.
    v.backgroundButton = Gray_BG->isChecked() ? 2 : Black_BG->isChecked() ? 3 : 1;
    v.aux2Dwell = Aux2_dwell->GetValue();
    v.aux2ToolDrop = Aux2_tooldrop->isChecked();
    v.confirmationOnDrop = Confirmation_on_drop->isChecked();
    v.tool2Head2 = Tool2_Head2->isChecked();
    v.tool3Aux1 = Tool3_Aux1->isChecked();
    v.tool4Aux2 = Tool4_Aux2->isChecked();
    v.autoZ = MV_autoZck->isChecked();
    v.showGrid = CheckBox3->isChecked();
    v.showRapidLine = ws_.settings.ShowRapidLine;
    v.showTableBlank = ws_.settings.ShowTableBlank;
    // A stored ending mode outside 0 to 6 is written as 0.
    v.parkType = ws_.settings.EndingMode >= 0 && ws_.settings.EndingMode <= 6 ? ws_.settings.EndingMode : 0;
    v.parkX = ws_.settings.EndingX;
    v.parkY = ws_.settings.EndingY;
    // The main window's current position is saved; with no parent the last stored position is
    // kept.
    if (QWidget* main = parentWidget() ? parentWidget()->window() : nullptr) {
        v.screenTop = main->pos().y();
        v.screenLeft = main->pos().x();
    } else {
        v.screenTop = ws_.settings.WindowTop;
        v.screenLeft = ws_.settings.WindowLeft;
    }
    return v;
}

void Tzarnsettings::DialogToSettings() {
    // The grid switch is set again from CheckBox3, both as the boolean and as its flag, so both
    // agree with the box.
    zarn::DialogToSettings(ws_, Values());
    // "Enable Grid" is the grid's switch: it sets the View menu's "Show Grid".
    ws_.settings.ShowGrid = CheckBox3->isChecked();
    ws_.settings.SetFlag(zarn::CheckFlag::ShowGrid, ws_.settings.ShowGrid);
}

void Tzarnsettings::ApplyWindowPosition(QWidget* window, const zarn::SettingsRecord& settings) {
    if (!window)
        return;
    const QPoint topLeft(settings.WindowLeft, settings.WindowTop);
    // The window is moved only when some screen contains the saved top-left corner, so a position
    // that lies on no screen leaves the window where it is.
    if (QGuiApplication::screenAt(topLeft))
        window->move(topLeft);
}

void Tzarnsettings::SaveClick() {
    // One Values result serves both the apply and the write, so the workspace and the file receive
    // the same values.
    const zarn::SettingsDialogValues values = Values();
    zarn::DialogToSettings(ws_, values);
    zarn::WriteSettings(ws_, values);
    // The extra settings are taken after the main settings, and written only when the file could
    // be read at start.
    DialogToExtra();
    // A file that could not be read holds lines the dialog never saw: writing it would lose them.
    if (ws_.extraUnreadable)
        ws_.ShowError("Error saving Zarncam.ext !: it could not be read at start, so it is left as it is");
    else if (!zarn::WriteExtraSettings(zarn::ExtraSettingsPath(ws_.ProgramDir), extra_))
        ws_.ShowError("Error saving Zarncam.ext !");
    // Retaken so that a Cancel after Save returns to what was saved, not to what was shown at
    // opening.
    TakeSnapshot();
}

void Tzarnsettings::ClosecfgClick() {
    // The controls are applied to the workspace and extra_; neither file is written here.
    DialogToSettings();
    DialogToExtra();
    TakeSnapshot();
    accept();
}

void Tzarnsettings::CancelClick() {
    reject();
}

// QDialog calls reject for Cancel, Escape and the window's close button, so all three restore the
// snapshot.
void Tzarnsettings::reject() {
    // Cancel takes nothing: not into the settings, and not into the controls route output reads.
    RestoreSnapshot();
    QDialog::reject();
}

void Tzarnsettings::showEvent(QShowEvent* event) {
    // Retaken at each showing, so Cancel returns the controls to their state when this visit
    // began.
    TakeSnapshot();
    QDialog::showEvent(event);
}

void Tzarnsettings::Browse(QLineEdit* edit) {
    // An empty result, or no chooser set, leaves the box unchanged.
    const QString folder = browseDirectory ? browseDirectory(this, edit->text()) : QString();
    if (!folder.isEmpty())
        edit->setText(folder);
}

void Tzarnsettings::TakeSnapshot() {
    savedTexts_.clear();
    savedChecks_.clear();
    // The numeric boxes are QLineEdits too, so their text is saved along with the folder boxes.
    for (QLineEdit* edit : findChildren<QLineEdit*>()) savedTexts_.append({edit, edit->text()});
    // Only check boxes and radio buttons are checkable here; push buttons are skipped.
    for (QAbstractButton* button : findChildren<QAbstractButton*>())
        if (button->isCheckable())
            savedChecks_.append({button, button->isChecked()});
}

void Tzarnsettings::RestoreSnapshot() {
    for (const auto& [edit, text] : savedTexts_) edit->setText(text);
    // SetRadio lets a radio group that had nothing checked at snapshot time return to all off.
    for (const auto& [button, checked] : savedChecks_) SetRadio(button, checked);
}

}  // namespace zarn::ui
