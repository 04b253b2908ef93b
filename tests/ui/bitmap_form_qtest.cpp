// The bitmap window driven through its menus and buttons, opened from the main window: loading,
// filters with progress and Stop, the spectrum, the output page, and laser vectors that match the
// core raster the command line uses.
#include <sys/stat.h>

#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <random>
#include <tuple>
#include <vector>

#include "bitmap/bitmap_filters.h"
#include "bitmap/laser_raster.h"
#include "files/job_file.h"
#include "store/layer_ops.h"
#include "support/records.h"
#include "ui/bitmap_form.h"
#include "ui/file_dialogs.h"
#include "ui/numeric_edit.h"
#include "ui/zarnform.h"

using zarn::GreyImage;
using zarn::ui::TBitform;
using zarn::ui::TZarnform;

namespace {

// Reporter for the command-line workspace: prompts are recorded, errors are dropped.
class Silent : public zarn::Reporter {
  public:
    void ShowPrompt(const std::string& text) override { prompts.push_back(text); }
    void ShowError(const std::string&) override {}
    std::vector<std::string> prompts;
};

using zarn::test::Rec;

// A record with the chain it lies on and its selection byte.
using Placed = std::tuple<int, Rec, int>;

// Every record of the 50 layers and the clipboard, with its chain and selection.
std::vector<Placed> Records(const zarn::Workspace& ws) {
    std::vector<Placed> out;
    // Chains 1 to 10, then the clipboard chain, in a fixed order, so two workspaces compare equal
    // only when they hold the same records on the same chains.
    for (int chain : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, zarn::DrawingStore::ClipboardChain}) {
        const std::vector<Rec> records = zarn::test::Chain(ws, chain);
        std::vector<int> selected;
        // Selection bytes are collected by a second walk. Pairing them by index with `records`
        // relies on both walks visiting the chain in the same order and count.
        ws.store.ForEach(chain, [&](const zarn::EntityRecord& r) { selected.push_back(r.selected); });
        for (std::size_t i = 0; i < records.size(); ++i) out.emplace_back(chain, records[i], selected[i]);
    }
    return out;
}

QByteArray FileBytes(const QString& path) {
    QFile in(path);
    // A file that cannot be opened reads as an empty array.
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// The picture reduced to grey as every front end reduces it.
GreyImage Grey(const QImage& picture) {
    // Converting to ARGB32 first gives every source format the same pixel values, with alpha.
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    GreyImage grey(argb.width(), argb.height());
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) grey.At(x + 1, y + 1) = zarn::GreyFromArgb(argb.pixel(x, y));
    return grey;
}

// Opens the main window, runs its Import Bitmap action, finds the bitmap window it creates, and
// replaces that window's dialogs with lambdas driven by the fields below.
struct Fixture {
    QTemporaryDir dir;
    TZarnform form;
    TBitform* bitmap = nullptr;
    QString chosen;  // what the file dialog answers
    QStringList warnings;
    QStringList questions;  // asked for the raster's layer
    int answer = -1;        // the layer answered; -1 takes the one proposed

    Fixture() {
        form.readStartupFiles = nullptr;
        form.show();
        // The temporary folder serves as the program folder, so files the window writes there,
        // such as tmp.bmp, can be checked.
        form.workspace().ProgramDir = dir.path().toStdString();
        if (!form.RunAction("ImportBitmap1"))
            qFatal("Import Bitmap is not available");
        bitmap = form.findChild<TBitform*>("TBitform");
        if (!bitmap)
            qFatal("no bitmap window");
        bitmap->chooseOpenFile = [this](const QString&, const QString&, const QString&) { return chosen; };
        bitmap->warning = [this](const QString& text) { warnings << text; };
        // Records the question together with the caption of the proposed layer. `proposed` is
        // 1-based, hence the `- 1` into the list. An answer of 0 stands for no layer chosen.
        bitmap->chooseLayer = [this](const QString& question, const QStringList& layers, int proposed) {
            questions << question + " | " + layers.value(proposed - 1);
            return answer < 0 ? proposed : answer;
        };
    }
    template <class T>
    T* Control(const char* name) {
        // Searches all descendants by object name. A missing control ends the whole run at once
        // instead of failing one check.
        T* control = bitmap->findChild<T*>(name);
        if (!control)
            qFatal("no control %s", name);
        return control;
    }
    QAction* Item(const char* name) { return Control<QAction>(name); }
    // Saves `picture` in the temporary folder and opens it through File > Open.
    bool Open(const QImage& picture, const char* name) {
        chosen = dir.filePath(name);
        // Qt picks the file format from the name's suffix, which lets each test choose PNG, JPEG
        // or BMP by name.
        if (!picture.save(chosen))
            return false;
        Item("Open1")->trigger();
        // Success means the window reports a loaded picture, not merely that the menu item was
        // triggered.
        return bitmap->Loaded();
    }
};

// A picture with every kind of pixel the reduction meets: colours, greys, half transparent.
QImage Sample(int w, int h, unsigned seed) {
    // Alpha from 128 to 255 mixes fully opaque and partly transparent pixels.
    QImage picture(w, h, QImage::Format_ARGB32);
    std::mt19937 random(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture.setPixel(x, y,
                             qRgba(random() % 256, random() % 256, random() % 256, 128 + random() % 128));
    return picture;
}

}  // namespace

class BitmapFormTest : public QObject {
    Q_OBJECT
  private slots:
    void ControlsUnderTheirNamesBeforeAPictureIsLoaded() {
        Fixture f;
        QCOMPARE(f.bitmap->windowTitle(), QString("Bitmap Import"));
        QVERIFY(f.bitmap->isVisible());
        QVERIFY(!f.bitmap->isModal());
        // The window opens at least 805 pixels wide.
        QVERIFY(f.bitmap->width() >= 805);
        QVERIFY(!f.bitmap->Loaded());
        QVERIFY(f.bitmap->LaserMode());
        const std::pair<const char*, const char*> captions[] = {
            {"Open1", "Open"},
            {"Save1", "Save"},
            {"Exit1", "Exit"},
            {"Undo1", "Undo"},
            {"Spectrum1", "Show Spectrum"},
            {"ConverttoGray1", "Convert to Gray"},
            {"Smooth1", "Smooth"},
            {"Specfilter1", "Spec filter"},
            {"Compress1", "Compress"},
            {"invert1", "Invert"},
            {"Solarize1", "Solarize"},
            {"Lasergrayscale1", "Laser grayscale"},
            {"DirectGcode1", "Gcode  for router"},
        };
        // Each menu action is found by its object name and checked against its caption.
        for (const auto& [name, caption] : captions) QCOMPARE(f.Item(name)->text(), QString(caption));
        // Without a picture only File works.
        QVERIFY(f.Item("Open1")->isEnabled());
        // The Edit, Modify and Output menus are checked through their menu actions, which is how a
        // menu bar disables a whole menu.
        for (const char* menu : {"Edit", "Modify", "Output"})
            QVERIFY(!f.Control<QMenu>(menu)->menuAction()->isEnabled());
        QVERIFY(!f.Control<QPushButton>("Apply_lower")->isEnabled());

        // Checks a spin box's range and its starting value.
        const auto spin = [&](const char* name, int lo, int hi, int value) {
            auto* box = f.Control<QSpinBox>(name);
            QCOMPARE(box->minimum(), lo);
            QCOMPARE(box->maximum(), hi);
            QCOMPARE(box->value(), value);
        };
        spin("Floor_sb", 1, 240, 1);
        spin("Ceiling_sb", 10, 255, 255);
        spin("SpinEdit1", 5, 500, 5);
        QCOMPARE(f.Control<zarn::ui::Treal_edit>("acczone")->text(), QString("0.200"));
        QCOMPARE(f.Control<QLabel>("SpacingUnit")->text(), QString("(.001)"));
        QCOMPARE(f.Control<QPushButton>("Apply")->text(), QString("Create Laser Vectors"));
        QCOMPARE(f.Control<QTabWidget>("side_pan")->tabText(0), QString("Edit"));
        QCOMPARE(f.Control<QTabWidget>("side_pan")->tabText(1), QString("Output"));
        QVERIFY(!f.Control<QGroupBox>("botpan")->isVisible());

        // Every box can be reached from the keyboard through its label.
        QStringList buddies;
        // Gathers the object names of all label buddies. The loop below then requires each entry
        // box to be among them.
        for (QLabel* label : f.bitmap->findChildren<QLabel*>())
            if (label->buddy())
                buddies << label->buddy()->objectName();
        for (const char* box : {"Floor_sb", "Ceiling_sb", "SpinEdit1", "acczone", "Edit2", "Edit3"})
            QVERIFY2(buddies.contains(box), box);
    }

    void OpensAPictureAndShowsItBesideItsGreyCopy() {
        Fixture f;
        const QImage picture = Sample(3, 2, 1);
        QVERIFY(f.Open(picture, "sample.png"));
        QVERIFY(f.warnings.isEmpty());
        // The labels give the picture's width and height in pixels.
        QCOMPARE(f.Control<QLabel>("Xsize")->text(), QString("X lines 3"));
        QCOMPARE(f.Control<QLabel>("Ysize")->text(), QString("Y lines 2"));
        // The window's working picture must equal the test's own grey reduction of the same image.
        QCOMPARE(f.bitmap->Picture().pixels, Grey(picture).pixels);
        for (const char* menu : {"Edit", "Modify", "Output"})
            QVERIFY(f.Control<QMenu>(menu)->menuAction()->isEnabled());
        QCOMPARE(f.Control<zarn::ui::BitmapView>("LoadedBitmap")->Picture().size(), QSize(3, 2));
        QCOMPARE(f.Control<zarn::ui::BitmapView>("Image1")->Picture().size(), QSize(3, 2));
        QVERIFY(f.bitmap->width() >= 805);
        // Sizes from the grid spacing, recomputed when it changes.
        QCOMPARE(f.Control<QLineEdit>("Edit2")->text(), QString("0.01500"));
        QCOMPARE(f.Control<QLineEdit>("Edit3")->text(), QString("0.01000"));
        f.Control<QSpinBox>("SpinEdit1")->setValue(250);
        QCOMPARE(f.Control<QLineEdit>("Edit2")->text(), QString("0.75000"));
        QCOMPARE(f.bitmap->GridSpacing(), 0.25);

        // The level under the mouse, on the filter result.
        auto* view = f.Control<zarn::ui::BitmapView>("Image1");
        // Points at the middle of pixel (2, 1) in view coordinates. Because of the 1-based
        // indexing, its level is At(3, 2), and the label shows 255 minus that.
        QTest::mouseMove(view, QPointF(view->Scale() * 2.5, view->Scale() * 1.5).toPoint());
        QCOMPARE(f.Control<QLabel>("Graylevel")->text(),
                 "Graylevel " + QString::number(255 - f.bitmap->Picture().At(3, 2)));

        // JPEG and BMP come in through the same readers.
        QImage black(4, 3, QImage::Format_RGB32);
        black.fill(Qt::black);
        QVERIFY(f.Open(black, "black.jpg"));
        QCOMPARE(f.Control<QLabel>("Xsize")->text(), QString("X lines 4"));
        // JPEG is lossy, so the black picture is checked as nearly black only. The BMP below must
        // give exactly 12 zeros for its 4 × 3 pixels.
        QVERIFY(f.bitmap->Picture().pixels[5] < 8);
        QVERIFY(f.Open(black, "black.bmp"));
        QCOMPARE(f.bitmap->Picture().pixels, std::vector<uint8_t>(12, 0));
    }

    // Open starts beside the job's file, or in the documents folder for a job without one; never in
    // the program's settings folder.
    void OpenStartsWithTheUsersFiles() {
        Fixture f;
        QStringList folders;
        f.bitmap->chooseOpenFile = [&folders](const QString&, const QString& folder, const QString&) {
            folders << folder;
            return QString();
        };
        // The first Open runs with no job name. The second runs after a job path has been set.
        f.Item("Open1")->trigger();
        f.form.workspace().JobName = f.dir.filePath("jobs/part.mvf").toStdString();
        QVERIFY(QDir(f.dir.path()).mkpath("jobs"));
        f.Item("Open1")->trigger();
        QCOMPARE(folders.size(), 2);
        // The first folder offered must not be the temporary folder set as the program folder.
        QVERIFY(folders[0] != f.dir.path());
        QCOMPARE(folders[0], zarn::ui::DocumentFolder("untitled"));
        QCOMPARE(folders[1], f.dir.filePath("jobs"));
    }

    void RefusesOversizedAndUnreadablePictures() {
        Fixture f;
        QVERIFY(f.Open(Sample(5, 4, 2), "kept.png"));
        const std::vector<uint8_t> kept = f.bitmap->Picture().pixels;

        // One pixel past 2000 is refused, whatever the other side measures. The warning is
        // compared as its text stands.
        QImage wide(2001, 1, QImage::Format_RGB32);
        wide.fill(Qt::gray);
        QVERIFY(wide.save(f.dir.filePath("wide.png")));
        QVERIFY(!f.bitmap->LoadPicture(f.dir.filePath("wide.png")));
        QCOMPARE(f.warnings, QStringList{"Bitmap too Large. Max 600x600 "});
        QImage tall(1, 2001, QImage::Format_RGB32);
        tall.fill(Qt::gray);
        QVERIFY(tall.save(f.dir.filePath("tall.bmp")));
        QVERIFY(!f.bitmap->LoadPicture(f.dir.filePath("tall.bmp")));
        QCOMPARE(f.warnings.size(), 2);
        QCOMPARE(f.warnings.last(), QString("Bitmap too Large. Max 600x600 "));

        QFile junk(f.dir.filePath("junk.bmp"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        // The bytes start with the BMP signature but hold no valid picture.
        junk.write("BM this is not a picture");
        junk.close();
        QVERIFY(!f.bitmap->LoadPicture(junk.fileName()));
        QVERIFY2(f.warnings.last().startsWith("Cannot read picture junk.bmp: "),
                 qPrintable(f.warnings.last()));

        // The picture shown before stays, with its sizes.
        QVERIFY(f.bitmap->Loaded());
        // A refused file leaves the previous picture and its size labels in place.
        QVERIFY(f.bitmap->Picture().pixels == kept);
        QCOMPARE(f.Control<QLabel>("Xsize")->text(), QString("X lines 5"));

        // The limit itself is allowed.
        QImage edge(2000, 1, QImage::Format_RGB32);
        edge.fill(Qt::white);
        QVERIFY(f.Open(edge, "edge.png"));
    }

    // Missing rows used to read as black: a white picture cut short became full-power laser moves.
    // A pipe used to block the window for ever.
    void RefusesTruncatedPicturesAndPipes() {
        Fixture f;
        QVERIFY(f.Open(Sample(5, 4, 2), "kept.png"));
        QImage white(20, 30, QImage::Format_RGB888);
        white.fill(Qt::white);
        QByteArray bmp;
        QBuffer buffer(&bmp);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && white.save(&buffer, "BMP"));
        QByteArray jpeg;
        QBuffer jpegBuffer(&jpeg);
        QVERIFY(jpegBuffer.open(QIODevice::WriteOnly) && white.save(&jpegBuffer, "JPG", 90));
        const struct {
            const char* name;
            QByteArray bytes;
        } cut[] = {{"cut.bmp", bmp.left(bmp.size() - 100)}, {"cut.jpg", jpeg.left(jpeg.size() - 20)}};
        for (const auto& c : cut) {
            QFile file(f.dir.filePath(c.name));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(c.bytes) == c.bytes.size());
            file.close();
            QVERIFY(!f.bitmap->LoadPicture(file.fileName()));
            QVERIFY2(f.warnings.last().startsWith(
                         QString("Cannot read picture %1: the picture is truncated").arg(c.name)),
                     qPrintable(f.warnings.last()));
        }
        // Creates a named pipe with a picture suffix. LoadPicture must refuse it as not a regular
        // file instead of waiting to read it.
        QVERIFY(::mkfifo(QFile::encodeName(f.dir.filePath("pipe.bmp")).constData(), 0600) == 0);
        QVERIFY(!f.bitmap->LoadPicture(f.dir.filePath("pipe.bmp")));
        QCOMPARE(f.warnings.last(), QString("Cannot read picture pipe.bmp: not a regular file"));
        QCOMPARE(f.Control<QLabel>("Xsize")->text(), QString("X lines 5"));  // the picture shown stays

        // The whole picture still loads.
        QFile whole(f.dir.filePath("whole.bmp"));
        QVERIFY(whole.open(QIODevice::WriteOnly) && whole.write(bmp) == bmp.size());
        whole.close();
        QVERIFY(f.bitmap->LoadPicture(whole.fileName()));
        QCOMPARE(f.Control<QLabel>("Xsize")->text(), QString("X lines 20"));
    }

    void FiltersUndoAndTheSpectrum() {
        Fixture f;
        QImage picture(3, 1, QImage::Format_RGB32);
        picture.setPixel(0, 0, qRgb(200, 200, 200));
        picture.setPixel(1, 0, qRgb(20, 20, 20));
        picture.setPixel(2, 0, qRgb(255, 255, 255));
        QVERIFY(f.Open(picture, "three.bmp"));
        auto* progress = f.Control<QProgressBar>("ProgressBar1");

        f.Item("Compress1")->trigger();
        // The expected levels are all multiples of 16.
        QCOMPARE(f.bitmap->Picture().pixels, (std::vector<uint8_t>{192, 16, 240}));
        QCOMPARE(progress->value(), 100);
        f.Item("invert1")->trigger();
        // Invert gives 255 minus each level: 63, 239, 15. The view shows the same level in all
        // three channels.
        QCOMPARE(f.bitmap->Picture().pixels, (std::vector<uint8_t>{63, 239, 15}));
        QCOMPARE(f.Control<zarn::ui::BitmapView>("Image1")->Picture().pixel(0, 0), qRgb(63, 63, 63));
        f.Item("Undo1")->trigger();
        // Undo after two filters returns to the picture as loaded, not to the compressed one.
        QCOMPARE(f.bitmap->Picture().pixels, (std::vector<uint8_t>{200, 20, 255}));

        f.Control<QSpinBox>("Floor_sb")->setValue(30);
        QTest::mouseClick(f.Control<QPushButton>("Apply_lower"), Qt::LeftButton);
        QCOMPARE(f.bitmap->Picture().pixels, (std::vector<uint8_t>{170, 0, 255}));
        f.Control<QSpinBox>("Ceiling_sb")->setValue(200);
        QTest::mouseClick(f.Control<QPushButton>("Apply_upper"), Qt::LeftButton);
        // The expected levels build on the floored result: 170 + 55 and 0 + 55, where 55 = 255 −
        // 200, with 255 left as is.
        QCOMPARE(f.bitmap->Picture().pixels, (std::vector<uint8_t>{225, 55, 255}));

        // Solarize: steps 16, 32, 64, 64; the caption asks for more.
        f.Item("Undo1")->trigger();
        for (int step : {16, 32, 64, 64}) {
            f.Item("Solarize1")->trigger();
            // SolarizeStep is read after each trigger; the last two steps are both 64.
            QCOMPARE(f.bitmap->SolarizeStep(), step);
        }
        QCOMPARE(f.Item("Solarize1")->text(), QString("Solarize More"));
        QCOMPARE(f.bitmap->Picture().pixels, (std::vector<uint8_t>{192, 0, 192}));

        // The chart follows the working picture while it is shown.
        f.Item("Spectrum1")->trigger();
        auto* chart = f.Control<zarn::ui::SpectrumChart>("grapher");
        QVERIFY(f.Control<QGroupBox>("botpan")->isVisible());
        QCOMPARE(f.Control<QGroupBox>("botpan")->title(), QString("Gray Spectrum"));
        // The chart must match the core spectrum of the working picture, bucketed with 140.
        QCOMPARE(chart->Bars(), zarn::SpectrumBars(zarn::GreySpectrum(f.bitmap->Picture()), 140));
        QCOMPARE(chart->Bars()[255 - 192], 3);  // two pixels, scale 1: 2 + 1
        QCOMPARE(chart->Bars()[255], 2);
        // Undo while the chart is shown redraws it at once. The two 20-level pixels now sit at
        // index 235.
        f.Item("Undo1")->trigger();
        QCOMPARE(chart->Bars()[255 - 192], 0);
        QCOMPARE(chart->Bars()[255 - 20], 2);
        QTest::mouseClick(f.Control<QPushButton>("close1"), Qt::LeftButton);
        QVERIFY(!f.Control<QGroupBox>("botpan")->isVisible());

        // Save writes the shown picture to tmp.bmp.
        f.Item("invert1")->trigger();
        f.Item("Save1")->trigger();
        const QImage saved(f.dir.filePath("tmp.bmp"));
        QCOMPARE(saved.size(), QSize(3, 1));
        // The middle pixel is 255 − 20 after Invert, saved as written.
        QCOMPARE(qRed(saved.pixel(1, 0)), 235);
    }

    void AFilterStoppedHalfWayLeavesThePictureAsItWas() {
        Fixture f;
        QVERIFY(f.Open(Sample(300, 400, 3), "big.png"));
        const std::vector<uint8_t> before = f.bitmap->Picture().pixels;
        auto* progress = f.Control<QProgressBar>("ProgressBar1");
        auto* stop = f.Control<QPushButton>("Stop");
        QVERIFY(!stop->isEnabled());
        bool wasBusy = false;
        // The first progress value of 50 or more records whether the window is busy, with Stop
        // enabled and Open disabled, and then clicks Stop. This only works if the progress bar is
        // updated while the filter runs.
        const auto connection = QObject::connect(progress, &QProgressBar::valueChanged, [&](int value) {
            if (value >= 50 && !wasBusy) {
                wasBusy = f.bitmap->Busy() && stop->isEnabled() && !f.Item("Open1")->isEnabled();
                QTest::mouseClick(stop, Qt::LeftButton);
            }
        });
        f.Item("Smooth1")->trigger();
        QObject::disconnect(connection);
        QVERIFY(wasBusy);
        // A stopped filter must leave every pixel as it was.
        QVERIFY(f.bitmap->Picture().pixels == before);
        QCOMPARE(f.Control<QLabel>("Label3")->text(), QString("Smooth stopped: the picture is as it was"));
        QVERIFY(!f.bitmap->Busy());
        QVERIFY(!stop->isEnabled());
        QVERIFY(f.Item("Open1")->isEnabled());
        // A stopped Solarize does not count as a step.
        const auto again = QObject::connect(progress, &QProgressBar::valueChanged, [&](int value) {
            if (value >= 50)
                f.bitmap->StopClick();
        });
        f.Item("Solarize1")->trigger();
        QObject::disconnect(again);
        // After the stopped run the step reads 8 and the caption still says "Solarize", so the run
        // did not advance it.
        QCOMPARE(f.bitmap->SolarizeStep(), 8);
        QCOMPARE(f.Item("Solarize1")->text(), QString("Solarize"));
    }

    void TheOutputPageAndItsTwoModes() {
        Fixture f;
        QVERIFY(f.Open(Sample(4, 4, 4), "p.png"));
        // The spectrum is opened first, to check that switching to the output page hides it.
        f.Item("Spectrum1")->trigger();
        f.Item("Lasergrayscale1")->trigger();
        QVERIFY(f.bitmap->LaserMode());
        QCOMPARE(f.Control<QLabel>("OutputTitle")->text(), QString("Create Laser Bitmap "));
        QCOMPARE(f.Control<QTabWidget>("side_pan")->currentWidget()->objectName(), QString("OutputPage"));
        QVERIFY(!f.Control<QGroupBox>("botpan")->isVisible());
        QVERIFY(!f.Control<QMenuBar>("Bitmenu")->isEnabled());
        QVERIFY(!f.Item("Smooth1")->isEnabled());

        // A margin that is no number, or out of range, makes nothing.
        auto* margin = f.Control<zarn::ui::Treal_edit>("acczone");
        // A word, a value below 0 and a value above 100 are each refused. The window stays open
        // and nothing is added to chain 1.
        for (const char* bad : {"wide", "-1", "101"}) {
            margin->setText(bad);
            QTest::mouseClick(f.Control<QPushButton>("Apply"), Qt::LeftButton);
            QVERIFY(f.bitmap->isVisible());
            QVERIFY(f.form.workspace().store.ChainEmpty(1));
            QCOMPARE(f.Control<QLabel>("Label3")->text(),
                     QString("Accel margin must be a number from 0 to 100"));
        }

        // Cancel (or Esc) goes back to the filters; close1 does too.
        QTest::keyClick(f.bitmap, Qt::Key_Escape);
        QVERIFY(f.bitmap->isVisible());
        QVERIFY(f.Control<QMenuBar>("Bitmenu")->isEnabled());
        QVERIFY(f.Item("Smooth1")->isEnabled());

        f.Item("DirectGcode1")->trigger();
        QVERIFY(!f.bitmap->LaserMode());
        QCOMPARE(f.Control<QLabel>("OutputTitle")->text(), QString("Direct pixel to Gcode "));
        QCOMPARE(f.Control<QPushButton>("Apply")->text(), QString("Ok"));
        // In router mode, Ok closes the window and adds nothing to chain 1.
        QTest::mouseClick(f.Control<QPushButton>("Apply"), Qt::LeftButton);
        QVERIFY(!f.bitmap->isVisible());
        QVERIFY(f.form.workspace().store.ChainEmpty(1));

        // Opened again, the window has its menus back.
        QVERIFY(f.form.RunAction("ImportBitmap1"));
        // Running the action again reuses the one bitmap window instead of creating a second one.
        QCOMPARE(f.form.findChildren<TBitform*>().size(), 1);
        QVERIFY(f.bitmap->isVisible());
        QVERIFY(f.Item("Smooth1")->isEnabled());
    }

    // The window's raster is the core raster of the command line, with the same filters and options.
    void LaserVectorsEqualTheCoreRaster() {
        Fixture f;
        zarn::Workspace& ws = f.form.workspace();
        // Layer 3 is made live, so the raster must land on chain 3.
        ws.layers.MakeLayerLive(3);
        const QImage picture = Sample(7, 5, 5);
        QVERIFY(f.Open(picture, "seven.png"));
        f.Item("invert1")->trigger();
        f.Item("Smooth1")->trigger();
        f.Item("Lasergrayscale1")->trigger();
        f.Control<QSpinBox>("SpinEdit1")->setValue(12);
        f.Control<zarn::ui::Treal_edit>("acczone")->setText("0.35");
        QTest::mouseClick(f.Control<QPushButton>("Apply"), Qt::LeftButton);
        QVERIFY(!f.bitmap->isVisible());
        // 56 = 1 + 5 × (7 + 4) for 5 rows of 7 pixels, the same count the core call below returns.
        QCOMPARE(f.Control<QLabel>("Label3")->text(), QString("Laser vectors: 56 records added to layer 3"));

        Silent silent;
        // A second workspace with no window, set up from the same program folder, with the same
        // filters applied in the same order.
        zarn::Workspace core(silent);
        zarn::SetStartValues(core, ws.ProgramDir);
        core.layers.MakeLayerLive(3);
        GreyImage grey = Grey(picture);
        zarn::InvertImage(grey);
        zarn::SmoothImage(grey);
        QCOMPARE(zarn::CreateLaserVectors(core, grey, 12, 0.35), int64_t{1 + 5 * (7 + 4)});
        // Compares every chain, including each record's selection byte.
        QVERIFY(Records(ws) == Records(core));
        QCOMPARE(ws.store.ChainLength(3), std::size_t{56});

        // Saved, the two jobs are the same bytes.
        QVERIFY(zarn::SaveJob(ws, f.dir.filePath("window.mvf").toStdString()));
        QVERIFY(zarn::SaveJob(core, f.dir.filePath("core.mvf").toStdString()));
        // The saved job files must be identical byte for byte.
        QCOMPARE(FileBytes(f.dir.filePath("window.mvf")), FileBytes(f.dir.filePath("core.mvf")));

        // The main window treats it as a paste: marked unsaved, and "Undo Paste" takes it out again.
        QVERIFY(ws.Changed);
        QCOMPARE(f.form.Action("Undo_com")->text(), QString("Undo Paste"));
        QVERIFY(f.form.Action("Paste1")->isEnabled());
        // Undo must remove every raster record from chain 3.
        QVERIFY(f.form.RunAction("Undo_com"));
        QVERIFY(ws.store.ChainEmpty(3));
    }

    // Grey levels on a layer without a laser tool would be cut as depths by the router.
    void AskForALayerWhenTheLiveLayersToolIsNoLaser() {
        Fixture f;
        zarn::Workspace& ws = f.form.workspace();
        // Tool 2 becomes a laser and is given to layer 4. Layer 3, the live layer, keeps tool 1.
        ws.tools[2].name = "Diode laser";
        ws.tools[2].CutterType = 'L';
        ws.layers[4].toolNumber = 2;
        ws.layers.MakeLayerLive(3);
        QVERIFY(f.Open(Sample(3, 2, 7), "small.png"));
        // A successful run closes the window, so it is opened again before each run.
        const auto apply = [&] {
            if (!f.bitmap->isVisible())
                QVERIFY(f.form.RunAction("ImportBitmap1"));
            f.Item("Lasergrayscale1")->trigger();
            QTest::mouseClick(f.Control<QPushButton>("Apply"), Qt::LeftButton);
        };

        // Answering 0 refuses every layer, so nothing is added anywhere.
        f.answer = 0;  // no layer chosen: nothing is made
        apply();
        QCOMPARE(f.questions.size(), 1);
        QCOMPARE(f.questions[0], QString("Layer 3 has tool 1, which is not a laser: the router would cut the "
                                         "raster's grey levels as depths.\nPut the laser vectors into which "
                                         "layer? | 4  Layer4  (tool 2 Diode laser, laser)"));
        QVERIFY(f.bitmap->isVisible());
        QVERIFY(ws.store.ChainEmpty(3) && ws.store.ChainEmpty(4));

        f.answer = -1;  // the laser layer proposed
        apply();
        QCOMPARE(f.questions.size(), 2);
        QVERIFY(ws.store.ChainEmpty(3));
        // 15 = 1 + 2 × (3 + 4) for the 3 × 2 picture.
        QCOMPARE(ws.store.ChainLength(4), std::size_t{1 + 2 * (3 + 4)});
        QCOMPARE(f.Control<QLabel>("Label3")->text(), QString("Laser vectors: 15 records added to layer 4"));

        // The live layer now has a laser, so no question is asked and a second set of 15 is added.
        ws.layers.MakeLayerLive(4);  // a live laser layer: no question
        apply();
        QCOMPARE(f.questions.size(), 2);
        QCOMPARE(ws.store.ChainLength(4), std::size_t{2 * 15});
    }

    void ARasterStoppedHalfWayAddsNothing() {
        Fixture f;
        QVERIFY(f.Open(Sample(50, 400, 6), "tall.png"));
        f.Item("Lasergrayscale1")->trigger();
        auto* progress = f.Control<QProgressBar>("ProgressBar1");
        // Esc while the raster is halfway through stops it.
        const auto connection = QObject::connect(progress, &QProgressBar::valueChanged, [&](int value) {
            if (value >= 50)
                QTest::keyClick(f.bitmap, Qt::Key_Escape);
        });
        QTest::mouseClick(f.Control<QPushButton>("Apply"), Qt::LeftButton);
        QObject::disconnect(connection);
        const zarn::Workspace& ws = f.form.workspace();
        QVERIFY(ws.store.ChainEmpty(1));
        QVERIFY(ws.store.ChainEmpty(zarn::DrawingStore::ClipboardChain));
        // A stopped raster leaves the job unchanged, with no records on chain 1 or the clipboard.
        QVERIFY(!ws.Changed);
        QCOMPARE(f.Control<QLabel>("Label3")->text(), QString(zarn::RasterStoppedMessage));
        // Still on the output page, ready to try again.
        QVERIFY(f.bitmap->isVisible());
        QVERIFY(f.Control<QPushButton>("Apply")->isEnabled());
        QTest::mouseClick(f.Control<QPushButton>("Apply"), Qt::LeftButton);
        // The full run gives 1 + 400 × (50 + 4) records, the same pattern as above.
        QCOMPARE(ws.store.ChainLength(1), std::size_t{1 + 400 * 54});
    }
};

// Generates main() to run each private slot in turn. The .moc include supplies the Q_OBJECT code
// for a class declared in a .cpp file.
QTEST_MAIN(BitmapFormTest)
#include "bitmap_form_qtest.moc"
