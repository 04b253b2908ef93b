#include "ui/bitmap_form.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "bitmap/bitmap_filters.h"
#include "bitmap/laser_raster.h"
#include "bitmap/picture_file.h"
#include "core/number_text.h"
#include "core/printable_text.h"
#include "files/safe_file.h"
#include "store/layer_ops.h"
#include "ui/file_dialogs.h"
#include "ui/numeric_edit.h"

namespace zarn::ui {

namespace {

constexpr int ShownWidth = 805;  // the window's width when shown, and its least width
constexpr int ShownHeight = 700;
constexpr int SidePanelWidth = 200;
constexpr int MaxZoom = 8;
constexpr double MinScale = 0.1;
constexpr double MaxAccelMargin = 100.0;  // the command line's range for the same value

QImage GreyPicture(const GreyImage& image) {
    QImage picture(image.width, image.height, QImage::Format_Grayscale8);
    for (int y = 1; y <= image.height; ++y)
        std::memcpy(picture.scanLine(y - 1), image.Row(y), static_cast<std::size_t>(image.width));
    return picture;
}

// ".001" for thousandths, ".01" for hundredths: the stored unit the spacing is counted in.
QString StoredUnit(double unitScale) {
    QString text = QString::number(1.0 / unitScale, 'f', 6);
    while (text.endsWith('0')) text.chop(1);
    if (text.startsWith("0."))
        text.remove(0, 1);
    return text;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

BitmapView::BitmapView(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void BitmapView::SetPicture(const QImage& picture) {
    picture_ = picture;
    updateGeometry();
    adjustSize();
    update();
}

void BitmapView::SetScale(double scale) {
    scale_ = std::max(MinScale, scale);
    updateGeometry();
    adjustSize();
    update();
}

QSize BitmapView::sizeHint() const {
    return picture_.isNull() ? QSize(0, 0)
                             : (QSizeF(picture_.size()) * scale_).toSize().expandedTo(QSize(1, 1));
}

void BitmapView::paintEvent(QPaintEvent*) {
    if (picture_.isNull())
        return;
    QPainter p(this);
    const QRect target(QPoint(0, 0), sizeHint());
    p.fillRect(target, Qt::white);  // transparent parts are paper
    p.setRenderHint(QPainter::SmoothPixmapTransform, scale_ < 1.0);
    p.drawImage(target, picture_);
}

void BitmapView::mouseMoveEvent(QMouseEvent* event) {
    if (!hovered || picture_.isNull())
        return;
    const QPointF at = event->position();
    const int x = static_cast<int>(std::floor(at.x() / scale_)) + 1;
    const int y = static_cast<int>(std::floor(at.y() / scale_)) + 1;
    if (x >= 1 && y >= 1 && x <= picture_.width() && y <= picture_.height())
        hovered(x, y);
    else
        hovered(0, 0);
}

void BitmapView::leaveEvent(QEvent*) {
    if (hovered)
        hovered(0, 0);
}

SpectrumChart::SpectrumChart(QWidget* parent) : QWidget(parent) {
    setFixedSize(260, ChartHeight);
    setAccessibleName("Spectrum of gray levels");
}

void SpectrumChart::SetBars(const std::array<int, 256>& bars) {
    bars_ = bars;
    update();
}

void SpectrumChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const int left = 2, base = height() - 1;
    p.setPen(Qt::red);
    for (int c = 0; c < 256; ++c)
        if (bars_[static_cast<std::size_t>(c)] > 0)
            p.drawLine(left + c, base, left + c, base - bars_[static_cast<std::size_t>(c)] + 1);
    p.setPen(Qt::black);
    p.drawLine(0, base, width() - 1, base);
}

// ---------------------------------------------------------------------------------------------

// Carries the core's messages on to the main window's lines, shows the rows done on the window's
// own progress bar, keeps the windows painted and answers the Stop button.
class TBitform::ProgressReporter final : public Reporter {
  public:
    ProgressReporter(TBitform& form, Reporter& outer) : form_(form), outer_(outer) {}

    void ShowPrompt(const std::string& text) override {
        last = text;
        outer_.ShowPrompt(text);
    }
    void ShowError(const std::string& text) override {
        last = text;
        outer_.ShowError(text);
    }
    void AddCodeLine(const std::string& text) override { outer_.AddCodeLine(text); }
    void Warning(const std::string& text) override {
        last = text;
        form_.ShowWarning(QString::fromStdString(text));
    }
    bool AskYesNo(const std::string& question) override { return outer_.AskYesNo(question); }
    void Progress(int value, int max) override {
        if (max <= 0)
            return;
        form_.ProgressBar1->setValue(static_cast<int>(int64_t{value} * 100 / max));
        form_.Label3->setText(QString("Row %1 of %2").arg(value).arg(max));
    }
    bool ProcessEventsAndCheckAbort() override {
        // Often enough for the Stop button to answer at once, seldom enough to cost nothing.
        if (!clock_.isValid() || clock_.elapsed() >= 40) {
            QApplication::processEvents();
            clock_.restart();
        }
        return form_.stop_;
    }

    std::string last;

  private:
    TBitform& form_;
    Reporter& outer_;
    QElapsedTimer clock_;
};

// While a filter or the raster runs: only Stop answers, input to other windows waits.
class TBitform::BusyScope {
  public:
    explicit BusyScope(TBitform& form) : form_(form), focus_(QApplication::focusWidget()) {
        form_.busy_ = true;
        form_.stop_ = false;
        form_.ProgressBar1->setValue(0);
        form_.EnableControls();
        form_.Stop->setFocus();
        qApp->installEventFilter(&form_);
    }
    ~BusyScope() {
        qApp->removeEventFilter(&form_);
        form_.busy_ = false;
        form_.EnableControls();
        if (focus_ && focus_->isEnabled() && focus_->window() == &form_)
            focus_->setFocus();
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

  private:
    TBitform& form_;
    QPointer<QWidget> focus_;
};

// ---------------------------------------------------------------------------------------------

TBitform::TBitform(Workspace& ws, QWidget* parent) : QDialog(parent), ws_(ws) {
    setObjectName("TBitform");
    setWindowTitle("Bitmap Import");
    setModal(false);
    setSizeGripEnabled(true);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 2, 6, 6);
    BuildMenus();
    outer->setMenuBar(Bitmenu);

    auto* body = new QHBoxLayout();
    outer->addLayout(body, 1);

    auto* left = new QVBoxLayout();
    body->addLayout(left, 1);
    Pictures = new QScrollArea(this);
    Pictures->setObjectName("Pictures");
    Pictures->setBackgroundRole(QPalette::Dark);
    auto* strip = new QWidget(Pictures);
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setSizeConstraint(QLayout::SetMinAndMaxSize);
    const auto pictureColumn = [&](const char* name, const QString& caption) {
        auto* column = new QVBoxLayout();
        auto* title = new QLabel(caption, strip);
        title->setForegroundRole(QPalette::BrightText);
        auto* view = new BitmapView(strip);
        view->setObjectName(name);
        view->setAccessibleName(caption);
        column->addWidget(title);
        column->addWidget(view);
        column->addStretch(1);
        stripLayout->addLayout(column);
        return view;
    };
    LoadedBitmap = pictureColumn("LoadedBitmap", "Picture");
    Image1 = pictureColumn("Image1", "Filter result");
    stripLayout->addStretch(1);
    Pictures->setWidget(strip);
    Pictures->setWidgetResizable(false);
    Pictures->viewport()->installEventFilter(this);
    LoadedBitmap->hovered = [this](int x, int y) { Hovered(loadedGrey_, x, y); };
    Image1->hovered = [this](int x, int y) { Hovered(image_, x, y); };
    left->addWidget(Pictures, 1);

    auto* info = new QHBoxLayout();
    Xsize = new QLabel("X lines 0", this);
    Xsize->setObjectName("Xsize");
    Ysize = new QLabel("Y lines 0", this);
    Ysize->setObjectName("Ysize");
    Graylevel = new QLabel("Graylevel ", this);
    Graylevel->setObjectName("Graylevel");
    Graylevel->setMinimumWidth(110);
    info->addWidget(Xsize);
    info->addSpacing(20);
    info->addWidget(Ysize);
    info->addSpacing(20);
    info->addWidget(Graylevel);
    info->addStretch(1);
    left->addLayout(info);

    botpan = BuildSpectrum();
    left->addWidget(botpan, 0, Qt::AlignLeft);
    botpan->hide();

    side_pan = new QTabWidget(this);
    side_pan->setObjectName("side_pan");
    side_pan->setFixedWidth(SidePanelWidth);
    EditPage = BuildEditPage();
    OutputPage = BuildOutputPage();
    side_pan->addTab(EditPage, "Edit");
    side_pan->addTab(OutputPage, "Output");
    body->addWidget(side_pan);

    auto* status = new QHBoxLayout();
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setAccessibleName("Progress");
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setMaximumWidth(220);
    Label3 = new QLabel(this);
    Label3->setObjectName("Label3");
    Label3->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Stop = new QPushButton("Stop", this);
    Stop->setObjectName("Stop");
    Stop->setAutoDefault(false);
    Stop->setToolTip("Stop the filter or the raster in progress (Esc)");
    status->addWidget(ProgressBar1);
    status->addWidget(Label3, 1);
    status->addWidget(Stop);
    outer->addLayout(status);

    connect(Stop, &QPushButton::clicked, this, [this] { StopClick(); });
    // Enter presses the button that goes with the box being typed in.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!now || now->window() != this)
            return;
        if (now == Floor_sb || Floor_sb->isAncestorOf(now))
            Apply_lower->setDefault(true);
        else if (now == Ceiling_sb || Ceiling_sb->isAncestorOf(now))
            Apply_upper->setDefault(true);
        else if (OutputPage->isAncestorOf(now))
            Apply->setDefault(true);
    });

    setMinimumWidth(ShownWidth);
    resize(ShownWidth, ShownHeight);
    EnableControls();
}

TBitform::~TBitform() {
    qApp->removeEventFilter(this);
    // The focus hook reads child controls, which go before this object is gone.
    disconnect(qApp, nullptr, this, nullptr);
}

void TBitform::BuildMenus() {
    Bitmenu = new QMenuBar(this);
    Bitmenu->setObjectName("Bitmenu");
    const auto item = [this](QMenu* menu, const char* name, const QString& caption,
                             void (TBitform::*handler)(), const QKeySequence& key = {}) {
        auto* action = menu->addAction(caption);
        action->setObjectName(name);
        if (!key.isEmpty())
            action->setShortcut(key);
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        return action;
    };
    FileMenu = Bitmenu->addMenu("&File");
    FileMenu->setObjectName("File");
    Open1 = item(FileMenu, "Open1", "Open", &TBitform::Open1Click, QKeySequence::Open);
    Save1 = item(FileMenu, "Save1", "Save", &TBitform::Save1Click, QKeySequence::Save);
    FileMenu->addSeparator();
    Exit1 = item(FileMenu, "Exit1", "Exit", &TBitform::Exit1Click);

    EditMenu = Bitmenu->addMenu("&Edit");
    EditMenu->setObjectName("Edit");
    Undo1 = item(EditMenu, "Undo1", "Undo", &TBitform::Undo1Click, QKeySequence::Undo);
    Spectrum1 = item(EditMenu, "Spectrum1", "Show Spectrum", &TBitform::Spectrum1Click);
    ConverttoGray1 = item(EditMenu, "ConverttoGray1", "Convert to Gray", &TBitform::ConverttoGray1Click);

    ModifyMenu = Bitmenu->addMenu("&Modify");
    ModifyMenu->setObjectName("Modify");
    Smooth1 = item(ModifyMenu, "Smooth1", "Smooth", &TBitform::Smooth1Click);
    Specfilter1 = item(ModifyMenu, "Specfilter1", "Spec filter", &TBitform::Specfilter1Click);
    Compress1 = item(ModifyMenu, "Compress1", "Compress", &TBitform::Compress1Click);
    invert1 = item(ModifyMenu, "invert1", "Invert", &TBitform::invert1Click);
    Solarize1 = item(ModifyMenu, "Solarize1", "Solarize", &TBitform::Solarize1Click);

    OutputMenu = Bitmenu->addMenu("&Output");
    OutputMenu->setObjectName("Output");
    Lasergrayscale1 = item(OutputMenu, "Lasergrayscale1", "Laser grayscale", &TBitform::Lasergrayscale1Click);
    DirectGcode1 = item(OutputMenu, "DirectGcode1", "Gcode  for router", &TBitform::DirectGcode1Click);
}

QWidget* TBitform::BuildEditPage() {
    auto* page = new QWidget(this);
    page->setObjectName("EditPage");
    auto* layout = new QVBoxLayout(page);
    auto* group = new QGroupBox("Shift Gray", page);
    group->setObjectName("ShiftGray");
    auto* form = new QFormLayout(group);
    form->addRow(new QLabel("Upper     Lower", group));

    Ceiling_sb = new QSpinBox(group);
    Ceiling_sb->setObjectName("Ceiling_sb");
    Ceiling_sb->setRange(10, 255);
    Ceiling_sb->setValue(255);
    Ceiling_sb->setToolTip("Lightens every pixel but white by 255 - upper");
    auto* upper = new QLabel("&Upper", group);
    upper->setBuddy(Ceiling_sb);
    form->addRow(upper, Ceiling_sb);
    Apply_upper = new QPushButton("Apply upper", group);
    Apply_upper->setObjectName("Apply_upper");
    form->addRow(Apply_upper);

    Floor_sb = new QSpinBox(group);
    Floor_sb->setObjectName("Floor_sb");
    Floor_sb->setRange(1, 240);
    Floor_sb->setValue(1);
    Floor_sb->setToolTip("Darkens every pixel but white by lower");
    auto* lower = new QLabel("&Lower", group);
    lower->setBuddy(Floor_sb);
    form->addRow(lower, Floor_sb);
    Apply_lower = new QPushButton("Apply lower", group);
    Apply_lower->setObjectName("Apply_lower");
    form->addRow(Apply_lower);

    layout->addWidget(group);
    layout->addStretch(1);
    connect(Apply_lower, &QPushButton::clicked, this, [this] { Apply_lowerClick(); });
    connect(Apply_upper, &QPushButton::clicked, this, [this] { Apply_upperClick(); });
    return page;
}

QWidget* TBitform::BuildOutputPage() {
    auto* page = new QWidget(this);
    page->setObjectName("OutputPage");
    auto* layout = new QVBoxLayout(page);
    OutputTitle = new QLabel(page);
    OutputTitle->setObjectName("OutputTitle");
    QFont bold = OutputTitle->font();
    bold.setBold(true);
    OutputTitle->setFont(bold);
    OutputTitle->setWordWrap(true);
    layout->addWidget(OutputTitle);

    auto* form = new QFormLayout();
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    const auto sizeBox = [&](const char* name, const QString& caption) {
        auto* box = new QLineEdit(page);
        box->setObjectName(name);
        box->setReadOnly(true);
        auto* label = new QLabel(caption, page);
        label->setBuddy(box);
        form->addRow(label, box);
        return box;
    };
    Edit2 = sizeBox("Edit2", "X size");
    Edit3 = sizeBox("Edit3", "Y size");

    SpinEdit1 = new QSpinBox(page);
    SpinEdit1->setObjectName("SpinEdit1");
    SpinEdit1->setRange(5, 500);
    SpinEdit1->setValue(DefaultRasterSpacing);
    SpinEdit1->setToolTip("Distance between pixels and between raster lines, in stored units");
    SpacingUnit = new QLabel("(.001)", page);
    SpacingUnit->setObjectName("SpacingUnit");
    auto* spacingRow = new QHBoxLayout();
    spacingRow->addWidget(SpinEdit1, 1);
    spacingRow->addWidget(SpacingUnit);
    auto* spacingLabel = new QLabel("&Grid Spacing", page);
    spacingLabel->setBuddy(SpinEdit1);
    form->addRow(spacingLabel, spacingRow);

    acczone = new Treal_edit(page, 3);
    acczone->setObjectName("acczone");
    acczone->SetValue(DefaultAccelMargin);
    acczone->setToolTip("Run-in and run-out length at both ends of every raster line");
    auto* marginLabel = new QLabel("&Accel margin", page);
    marginLabel->setBuddy(acczone);
    form->addRow(marginLabel, acczone);
    layout->addLayout(form);

    OutputNote = new QLabel("This output makes no geometry: Ok closes the window.", page);
    OutputNote->setObjectName("OutputNote");
    OutputNote->setWordWrap(true);
    layout->addWidget(OutputNote);

    Apply = new QPushButton("Create Laser Vectors", page);
    Apply->setObjectName("Apply");
    OutputCancel = new QPushButton("Cancel", page);
    OutputCancel->setObjectName("OutputCancel");
    OutputCancel->setToolTip("Back to the filters (Esc)");
    layout->addWidget(Apply);
    layout->addWidget(OutputCancel);
    layout->addStretch(1);

    connect(SpinEdit1, &QSpinBox::valueChanged, this, [this] { SpinEdit1Change(); });
    connect(Apply, &QPushButton::clicked, this, [this] { ApplyClick(); });
    connect(OutputCancel, &QPushButton::clicked, this, [this] { LeaveOutputPage(); });
    return page;
}

QGroupBox* TBitform::BuildSpectrum() {
    auto* group = new QGroupBox("Gray Spectrum", this);
    group->setObjectName("botpan");
    auto* layout = new QHBoxLayout(group);
    layout->setContentsMargins(6, 2, 6, 4);
    auto* chartColumn = new QVBoxLayout();
    chartColumn->setSpacing(0);
    grapher = new SpectrumChart(group);
    grapher->setObjectName("grapher");
    auto* legend = new QLabel("0      Spectrum of Gray Levels     255", group);
    legend->setObjectName("SpectrumLegend");
    chartColumn->addWidget(grapher);
    chartColumn->addWidget(legend);
    layout->addLayout(chartColumn);
    close1 = new QPushButton("Close", group);
    close1->setObjectName("close1");
    close1->setAutoDefault(false);
    layout->addWidget(close1, 0, Qt::AlignBottom);
    connect(close1, &QPushButton::clicked, this, [this] { close1Click(); });
    return group;
}

// ---------------------------------------------------------------------------------------------

void TBitform::EnableControls() {
    const bool idle = !busy_ && !outputPage_;
    const bool picture = idle && loaded_;
    Bitmenu->setEnabled(idle);
    for (QAction* a : {Open1, Exit1}) a->setEnabled(idle);
    Save1->setEnabled(picture);
    for (QMenu* menu : {EditMenu, ModifyMenu, OutputMenu}) {
        menu->menuAction()->setEnabled(picture);
        for (QAction* a : menu->actions()) a->setEnabled(picture);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{Floor_sb, Ceiling_sb, Apply_lower, Apply_upper})
        w->setEnabled(picture);
    side_pan->setTabEnabled(side_pan->indexOf(EditPage), !outputPage_);
    side_pan->setTabEnabled(side_pan->indexOf(OutputPage), outputPage_);
    for (QWidget* w : std::initializer_list<QWidget*>{SpinEdit1, acczone, Apply, OutputCancel})
        w->setEnabled(!busy_);
    close1->setEnabled(!busy_);
    Stop->setEnabled(busy_);
}

void TBitform::Status(const QString& text) {
    Label3->setText(text);
}

void TBitform::ShowWarning(const QString& text) {
    if (warning)
        warning(text);
    else
        QMessageBox::warning(this, windowTitle(), text, QMessageBox::Ok);
}

int TBitform::RasterLayer() {
    const int live = LiveLayer(ws_.layers);
    if (LaserLayer(ws_, live))
        return live;
    QStringList layers;
    for (int layer = 1; layer <= LayerTable::LayerCount; ++layer) {
        const LayerRecord& info = ws_.layers[layer];
        const ToolRecord& tool = ws_.tools[info.toolNumber];
        QString toolText = QString("tool %1").arg(info.toolNumber);
        if (tool.InUse())
            toolText += " " + QString::fromStdString(PrintableText(tool.name));
        if (LaserLayer(ws_, layer))
            toolText += ", laser";
        layers << QString("%1  %2  (%3)")
                      .arg(layer)
                      .arg(QString::fromStdString(PrintableText(info.name)), toolText);
    }
    const int laser = FirstLaserLayer(ws_);
    const int proposed = laser != 0 ? laser : live;
    const QString question = QString::fromStdString(NotLaserLayerMessage(ws_, live)) + ".\n" +
                             (laser != 0 ? QString("Put the laser vectors into which layer?")
                                         : QString("No layer has a laser tool. Put the laser vectors into "
                                                   "which layer (give it a laser tool before routing)?"));
    if (chooseLayer)
        return chooseLayer(question, layers, proposed);
    bool ok = false;
    const QString chosen =
        QInputDialog::getItem(this, "Laser layer", question, layers, proposed - 1, false, &ok);
    return ok ? static_cast<int>(layers.indexOf(chosen)) + 1 : 0;
}

void TBitform::Hovered(const GreyImage& image, int x, int y) {
    if (image.Empty() || x < 1 || y < 1 || x > image.width || y > image.height) {
        Graylevel->setText("Graylevel ");
        return;
    }
    Graylevel->setText("Graylevel " + QString::number(LaserLevel(image.At(x, y))));
}

double TBitform::GridSpacing() const {
    return SpinEdit1->value() / ws_.UnitScale;
}

void TBitform::UpdateSizes() {
    SpacingUnit->setText("(" + StoredUnit(ws_.UnitScale) + ")");
    Edit2->setText(QString::number(image_.width * GridSpacing(), 'f', 5));
    Edit3->setText(QString::number(image_.height * GridSpacing(), 'f', 5));
}

void TBitform::SpinEdit1Change() {
    UpdateSizes();
}

// ---------------------------------------------------------------------------------------------

void TBitform::Open1Click() {
    if (busy_)
        return;
    const QString filter = Filters::Pictures();
    const QString folder = lastFolder_.isEmpty() ? DocumentFolder(ws_.JobName) : lastFolder_;
    QString path;
    if (chooseOpenFile) {
        path = chooseOpenFile("Open Bitmap", folder, filter);
    } else {
        QFileDialog dialog(this, "Open Bitmap", folder, filter);
        dialog.setObjectName("BmpLoader");
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().first();
    }
    if (path.isEmpty())
        return;
    lastFolder_ = QFileInfo(path).absolutePath();
    LoadPicture(path);
}

bool TBitform::LoadPicture(const QString& path) {
    const QString name = QString::fromStdString(PrintableText(QFileInfo(path).fileName().toStdString()));
    const auto tooLarge = [&](QSize size) {
        ShowWarning(BitmapTooLargeMessage);
        Status(QString("%1 is %2 x %3 pixels; pictures up to %4 x %4 pixels can be used")
                   .arg(name)
                   .arg(size.width())
                   .arg(size.height())
                   .arg(MaxBitmapSide));
        return false;
    };
    // Read through the one input-file rule (no pipes or devices) and refused when cut short.
    InputFile file;
    std::string reason;
    if (!OpenPictureFile(QFile::encodeName(path).toStdString(), file, reason)) {
        const QString text = "Cannot read picture " + name + ": " + QString::fromStdString(reason);
        ShowWarning(text);
        Status(text);
        return false;
    }
    const QByteArray bytes =
        QByteArray::fromRawData(file.Data().data(), static_cast<qsizetype>(file.Data().size()));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize announced = reader.size();
    if (announced.isValid() && !BitmapSizeAllowed(announced.width(), announced.height()))
        return tooLarge(announced);
    QImage picture;
    if (!reader.read(&picture)) {
        const QString text = "Cannot read picture " + name + ": " + reader.errorString();
        ShowWarning(text);
        Status(text);
        return false;
    }
    if (!BitmapSizeAllowed(picture.width(), picture.height()))
        return tooLarge(picture.size());

    picture = picture.convertToFormat(QImage::Format_ARGB32);
    GreyImage grey(picture.width(), picture.height());
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const uint32_t*>(picture.constScanLine(y));
        uint8_t* out =
            grey.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(grey.width);
        for (int x = 0; x < grey.width; ++x) out[x] = GreyFromArgb(line[x]);
    }

    loadedPicture_ = picture;
    loadedGrey_ = grey;
    image_ = std::move(grey);
    loaded_ = true;
    solarizeStep_ = 8;
    Solarize1->setText("Solarize");
    Xsize->setText("X lines " + QString::number(image_.width));
    Ysize->setText("Y lines " + QString::number(image_.height));
    LoadedBitmap->SetPicture(loadedPicture_);
    ShowWorkingPicture();
    UpdateSizes();
    EnableControls();
    ProgressBar1->setValue(0);
    Status(QString("%1: %2 x %3 pixels").arg(name).arg(image_.width).arg(image_.height));

    // Wide enough for both pictures beside the side panel, within the screen.
    const QScreen* screen = this->screen();
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1366, 768);
    const int wanted = 2 * image_.width + SidePanelWidth + 70;
    resize(std::clamp(wanted, ShownWidth, std::max(ShownWidth, room.width() - 20)), height());
    const QRect frame = frameGeometry();
    if (frame.right() > room.right())
        move(std::max(room.left(), room.right() - frame.width() + 1), pos().y());
    FitPictures();
    return true;
}

void TBitform::ShowWorkingPicture() {
    Image1->SetPicture(GreyPicture(image_));
    if (botpan->isVisible())
        ShowSpectrum();
}

// Both pictures in view: small ones enlarged by the largest whole factor that fits, large ones
// shrunk to fit.
void TBitform::FitPictures() {
    if (!loaded_)
        return;
    const QSize room = Pictures->viewport()->size() - QSize(40, 60);
    const double fit = std::min(room.width() / (2.0 * image_.width), room.height() / double(image_.height));
    const double scale = fit >= 1.0 ? std::min(std::floor(fit), double(MaxZoom)) : std::max(fit, MinScale);
    LoadedBitmap->SetScale(scale);
    Image1->SetScale(scale);
    Pictures->widget()->adjustSize();
}

void TBitform::Save1Click() {
    if (!loaded_ || busy_)
        return;
    const QString path = QDir(QString::fromStdString(ws_.ProgramDir)).filePath("tmp.bmp");
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    std::string reason;
    if (!GreyPicture(image_).convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP")) {
        reason = "the picture cannot be encoded";
    } else if (ReplaceFileContents(path.toStdString(), std::string_view(bytes.constData(), bytes.size()),
                                   &reason)) {
        Status("Picture saved as " + path);
        return;
    }
    const QString text = "Cannot write " + path + ": " + QString::fromStdString(reason);
    Status(text);
    ws_.ShowError(text.toStdString());
}

void TBitform::Exit1Click() {
    close();
}

void TBitform::Undo1Click() {
    if (!loaded_ || busy_)
        return;
    image_ = loadedGrey_;
    ShowWorkingPicture();
    Status("All filters undone");
}

void TBitform::Spectrum1Click() {
    if (!loaded_)
        return;
    botpan->show();
    ShowSpectrum();
}

void TBitform::ShowSpectrum() {
    grapher->SetBars(SpectrumBars(GreySpectrum(image_), SpectrumChart::ChartHeight));
}

void TBitform::close1Click() {
    botpan->hide();
    LeaveOutputPage();
}

// ---------------------------------------------------------------------------------------------

bool TBitform::RunFilter(const QString& name, const std::function<bool(GreyImage&, Reporter*)>& filter) {
    if (!loaded_ || busy_ || outputPage_)
        return false;
    GreyImage work = image_;
    bool done = false;
    {
        ProgressReporter progress(*this, ws_.reporter());
        BusyScope busy(*this);
        Status(name);
        done = filter(work, &progress);
    }
    if (!done) {
        ProgressBar1->setValue(0);
        Status(name + " stopped: the picture is as it was");
        return false;
    }
    image_ = std::move(work);
    ShowWorkingPicture();
    ProgressBar1->setValue(100);
    Status(name + " done");
    return true;
}

void TBitform::ConverttoGray1Click() {
    RunFilter("Convert to Gray", [](GreyImage& i, Reporter* r) { return ConvertToGray(i, r); });
}

void TBitform::Smooth1Click() {
    RunFilter("Smooth", [](GreyImage& i, Reporter* r) { return SmoothImage(i, r); });
}

void TBitform::Specfilter1Click() {
    RunFilter("Spec filter", [](GreyImage& i, Reporter* r) { return SpecFilterImage(i, r); });
}

void TBitform::Compress1Click() {
    RunFilter("Compress", [](GreyImage& i, Reporter* r) { return CompressImage(i, r); });
}

void TBitform::invert1Click() {
    RunFilter("Invert", [](GreyImage& i, Reporter* r) { return InvertImage(i, r); });
}

void TBitform::Solarize1Click() {
    // The step goes on only when the filter ran to the end.
    int step = solarizeStep_;
    if (RunFilter("Solarize", [&step](GreyImage& i, Reporter* r) { return SolarizeImage(i, step, r); })) {
        solarizeStep_ = step;
        Solarize1->setText("Solarize More");
    }
}

void TBitform::Apply_lowerClick() {
    const int floor = Floor_sb->value();
    RunFilter("Shift Gray lower", [floor](GreyImage& i, Reporter* r) { return ShiftFloor(i, floor, r); });
}

void TBitform::Apply_upperClick() {
    const int ceiling = Ceiling_sb->value();
    RunFilter("Shift Gray upper",
              [ceiling](GreyImage& i, Reporter* r) { return ShiftCeiling(i, ceiling, r); });
}

void TBitform::StopClick() {
    if (busy_)
        stop_ = true;
}

// ---------------------------------------------------------------------------------------------

void TBitform::Lasergrayscale1Click() {
    ShowOutputPage(true);
}

void TBitform::DirectGcode1Click() {
    ShowOutputPage(false);
}

void TBitform::ShowOutputPage(bool laser) {
    if (!loaded_ || busy_)
        return;
    laserMode_ = laser;
    OutputTitle->setText(laser ? "Create Laser Bitmap " : "Direct pixel to Gcode ");
    Apply->setText(laser ? "Create Laser Vectors" : "Ok");
    OutputNote->setVisible(!laser);
    outputPage_ = true;
    botpan->hide();
    UpdateSizes();
    EnableControls();
    side_pan->setCurrentWidget(OutputPage);
    Apply->setDefault(true);
    SpinEdit1->setFocus();
}

void TBitform::LeaveOutputPage() {
    if (!outputPage_ || busy_)
        return;
    outputPage_ = false;
    EnableControls();
    side_pan->setCurrentWidget(EditPage);
}

void TBitform::ApplyClick() {
    if (busy_ || !outputPage_)
        return;
    if (!laserMode_) {
        LeaveOutputPage();
        close();
        return;
    }
    const double margin = acczone->GetValue();
    if (margin == EntryErrorValue || margin < 0.0 || margin > MaxAccelMargin) {
        Status(QString("Accel margin must be a number from 0 to %1").arg(MaxAccelMargin));
        acczone->setFocus();
        acczone->selectAll();
        return;
    }

    const int layer = RasterLayer();
    if (layer == 0) {
        Status("No laser vectors were made: no layer was chosen");
        return;
    }
    Reporter& outer = ws_.reporter();
    int64_t added = -1;
    std::string last;
    {
        ProgressReporter progress(*this, outer);
        BusyScope busy(*this);
        Status("Creating laser vectors");
        struct Restore {
            Workspace& ws;
            Reporter& reporter;
            ~Restore() { ws.SetReporter(reporter); }
        } restore{ws_, outer};
        ws_.SetReporter(progress);
        added = CreateLaserVectors(ws_, image_, SpinEdit1->value(), margin, layer);
        last = progress.last;
    }
    ws_.ClipboardFilled = !ws_.store.ChainEmpty(DrawingStore::ClipboardChain);
    if (added < 0) {
        ProgressBar1->setValue(0);
        Status(last.empty() ? QString("No laser vectors were made") : QString::fromStdString(last));
        return;
    }
    ProgressBar1->setValue(100);
    const QString done = QString("Laser vectors: %1 records added to layer %2").arg(added).arg(layer);
    Status(done);
    // A full store has said so on the prompt line; that message stays.
    if (!ws_.store.memoryFull)
        ws_.ShowPrompt(done.toStdString());
    if (vectorsCreated)
        vectorsCreated(added);
    LeaveOutputPage();
    close();
}

// ---------------------------------------------------------------------------------------------

void TBitform::reject() {
    if (busy_) {
        stop_ = true;  // Esc while working stops the work first
        return;
    }
    if (outputPage_) {
        LeaveOutputPage();
        return;
    }
    QDialog::reject();
}

void TBitform::closeEvent(QCloseEvent* event) {
    if (busy_) {
        stop_ = true;
        event->ignore();
        return;
    }
    LeaveOutputPage();
    QDialog::closeEvent(event);
}

bool TBitform::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Pictures->viewport() && event->type() == QEvent::Resize)
        FitPictures();
    if (!busy_)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::Shortcut:
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::Drop:
        case QEvent::Close:
            // Other windows wait until the work is done or stopped.
            if (auto* widget = qobject_cast<QWidget*>(watched))
                return widget->window() != this;
            if (auto* window = qobject_cast<QWindow*>(watched))
                return window != windowHandle();
            return false;
        default:
            return false;
    }
}

}  // namespace zarn::ui
