// The toolpath viewer on a small job and on its router file: labels, turning and zooming, Slow Draw,
// Save Picture, and opening it from the main window.
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <cmath>
#include <functional>
#include <memory>

#include "core/workspace.h"
#include "store/entity_record.h"
#include "support/read_only_folder.h"
#include "toolpath/route_stats.h"
#include "toolpath/router_file.h"
#include "ui/file_dialogs.h"
#include "ui/viewer_box.h"
#include "ui/viewer_painter.h"
#include "ui/zarnform.h"

using zarn::ui::TViewer_box;
namespace RecordKind = zarn::RecordKind;

namespace {

class Silent : public zarn::Reporter {
  public:
    void ShowPrompt(const std::string&) override {}
    void ShowError(const std::string&) override {}
};

// Inch units. Layer 1 (depth 0.250, tool 1): a 2 x 1 inch plate with a rounded corner; layer 2 (depth
// 0.100, tool 2): a row of squares, so the replay has lines to walk through.
struct Job {
    Silent reporter;
    zarn::Workspace ws{reporter};
    QTemporaryDir dir;
    TViewer_box box{ws};

    Job() {
        ws.ProgramDir = dir.path().toStdString();
        ws.tools[1].maxCut = 1000;
        ws.tools[2].maxCut = 1000;
        ws.layers[1].depth = 250;
        ws.layers[1].colour = 0x00FFFF;  // yellow
        ws.layers[2].depth = 100;
        ws.layers[2].toolNumber = 2;
        ws.layers[2].colour = 0xFFFF00;  // cyan
        Put(1, RecordKind::Rapid, 0, 0);
        Put(1, RecordKind::VectorUser, 1500, 0);
        Put(1, RecordKind::ArcEndA, 1500, 0);
        Put(1, RecordKind::ArcCenter, 1500, 500, 900000);
        Put(1, RecordKind::ArcEndB, 2000, 500);
        Put(1, RecordKind::VectorUser, 2000, 1000);
        Put(1, RecordKind::VectorUser, 0, 1000);
        Put(1, RecordKind::VectorUser, 0, 0);
        for (int i = 0; i < 40; ++i) {
            const int32_t x = 100 + i * 45;
            Put(2, RecordKind::Rapid, x, 200);
            Put(2, RecordKind::VectorUser, x + 30, 200);
            Put(2, RecordKind::VectorUser, x + 30, 230);
            Put(2, RecordKind::VectorUser, x, 230);
            Put(2, RecordKind::VectorUser, x, 200);
        }
        box.resize(1000, 640);
    }
    void Put(int layer, uint8_t kind, int32_t x, int32_t y, int32_t z = zarn::ZByLayer) {
        ws.store.insertPoint = ws.store.LastNode(layer);
        ws.store.AppendRecord(kind, x, y, z);
    }
    QString Route() {
        zarn::SelectForRouteAll(ws);
        zarn::RouteOptions options;
        options.machineType = zarn::MachineType::RouterMill;
        const std::string path = dir.filePath("Temp0.MVS").toStdString();
        zarn::GenerateRouterFile(ws, options, path);
        return QString::fromStdString(path);
    }
    void Open(int source, const QString& file = QString()) {
        box.SetSource(source, file);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
    }
    template <class T>
    T* Control(const char* name) {
        T* control = box.findChild<T*>(name);
        if (!control)
            qFatal("no control %s", name);
        return control;
    }
    QString Text(const char* name) { return Control<QLabel>(name)->text(); }
    // Pixels of the picture in a colour close to `colour`.
    int Pixels(QColor colour) {
        const QImage& image = box.Picture();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                        std::abs(c.blue() - colour.blue()) <
                    40)
                    ++n;
            }
        return n;
    }
};

}  // namespace

class ViewerBoxTest : public QObject {
    Q_OBJECT
  private slots:
    void EveryControlUnderItsNameAndCaption() {
        Job job;
        job.Open(TViewer_box::SourceJob);
        QCOMPARE(job.Text("Label1"),
                 QString("Drag Right mouse button to rotate and Left to Pan. Use mouse wheel to zoom"));
        QCOMPARE(job.Text("Label2"), QString("Redraw Speed"));
        QCOMPARE(job.Control<QLabel>("Label2")->buddy(), job.Control<QSlider>("TrackBar1"));
        QCOMPARE(job.Control<QPushButton>("Button1")->text(), QString("Zoom all"));
        QCOMPARE(job.Control<QPushButton>("Start_timer")->text(), QString("Slow Draw"));
        QCOMPARE(job.Control<QPushButton>("Stop")->text(), QString("Abort"));
        QCOMPARE(job.Control<QPushButton>("Save_picture")->text(), QString("Save Picture"));
        QVERIFY(!job.Control<QPushButton>("Stop")->isEnabled());
        auto* speed = job.Control<QSlider>("TrackBar1");
        QCOMPARE(speed->minimum(), 1);
        QCOMPARE(speed->maximum(), 50);
        QCOMPARE(speed->value(), 25);
        auto* bar = job.Control<QScrollBar>("Horiz_bar");
        QCOMPARE(bar->minimum(), 1);
        QCOMPARE(bar->maximum(), 1000);
        QCOMPARE(bar->pageStep(), 10);
        QVERIFY(job.box.findChild<QListWidget*>("ListBox1"));
        for (const char* name : {"Panel2", "Panel3", "XYang_lab", "Zang_lab", "Xsize_lab", "Ysize_lab",
                                 "Zsize_lab", "Ztop_lab", "Zbot_lab", "Tot_lines", "Cur_line_lab",
                                 "Cur_tool_lab", "Cur_lay_lab", "Xpos_lab", "Ypos_Lab", "Zpos_lab", "Timer2"})
            QVERIFY2(job.box.findChild<QObject*>(name), name);
        // Fits a 1366 x 768 screen.
        QVERIFY(job.box.minimumSizeHint().width() <= 1366 && job.box.minimumSizeHint().height() <= 700);
    }

    void OpensOnTheJobWithItsSizes() {
        Job job;
        job.Open(TViewer_box::SourceJob);
        QCOMPARE(job.Text("Xsize_lab"), QString("X size  2.000"));
        QCOMPARE(job.Text("Ysize_lab"), QString("Y size  1.000"));
        QCOMPARE(job.Text("Zsize_lab"), QString("Z size  0.150"));
        QCOMPARE(job.Text("Ztop_lab"), QString("Z top -0.100"));
        QCOMPARE(job.Text("Zbot_lab"), QString("Z bot -0.250"));
        QCOMPARE(job.Text("Tot_lines"), QString("Total Lines 208"));
        QCOMPARE(job.Text("XYang_lab"), QString("XY view angle 200"));
        QCOMPARE(job.Text("Zang_lab"), QString(" Z view angle 20"));
        QCOMPARE(job.Text("Cur_lay_lab"), QString("Current Layer 2"));
        QCOMPARE(job.Text("Cur_tool_lab"), QString("Current Tool# 2"));
        QCOMPARE(job.Text("Xpos_lab"), QString("X pos  1.855"));
        QCOMPARE(job.Text("Zpos_lab"), QString("Z pos -0.100"));
        // Both layers in their colours.
        QVERIFY(job.Pixels(Qt::yellow) > 200);
        QVERIFY(job.Pixels(Qt::cyan) > 200);
    }

    void OpensOnItsRouterFile() {
        Job job;
        const QString file = job.Route();
        QVERIFY(QFileInfo(file).size() > 0);
        job.Open(TViewer_box::SourceRouterFile, file);
        QCOMPARE(job.Text("Tot_lines"), "Total Lines " + QString::number(QFileInfo(file).size() / 20));
        QCOMPARE(job.Text("Xsize_lab"), QString("X size  2.000"));
        QCOMPARE(job.Text("Zbot_lab"), QString("Z bot -0.250"));
        QCOMPARE(job.Text("Cur_lay_lab"), QString("Current Layer 2"));
        QCOMPARE(job.Text("Cur_tool_lab"), QString("Current Tool# 2"));
        QVERIFY(job.Pixels(Qt::yellow) > 200);
        QVERIFY(job.Pixels(Qt::cyan) > 200);

        // A file that is not there: the reason, and no data.
        job.box.hide();
        job.Open(TViewer_box::SourceRouterFile, job.dir.filePath("none.MVS"));
        QVERIFY(job.Text("Label1").startsWith("Cannot read "));
        QCOMPARE(job.Text("Tot_lines"), QString("Total Lines 0"));
        QCOMPARE(job.Pixels(Qt::yellow), 0);
        // Back on the job, the hint again.
        job.box.hide();
        job.Open(TViewer_box::SourceJob);
        QVERIFY(job.Text("Label1").startsWith("Drag Right"));
    }

    void TurningAndZoomingChangeThePicture() {
        Job job;
        job.Open(TViewer_box::SourceJob);
        const QImage first = job.box.Picture();
        // Right button dragged to the left: the azimuth goes up one degree per step.
        QWidget* canvas = job.Control<QWidget>("Canvas");
        QTest::mousePress(canvas, Qt::RightButton, {}, QPoint(300, 300));
        for (int i = 1; i <= 10; ++i) QTest::mouseMove(canvas, QPoint(300 - 3 * i, 300));
        QTest::mouseRelease(canvas, Qt::RightButton, {}, QPoint(270, 300));
        QCOMPARE(job.Text("XYang_lab"), QString("XY view angle 210"));
        QVERIFY(job.box.Picture() != first);
        // Keys turn too; the elevation stops at 90.
        canvas->setFocus();
        for (int i = 0; i < 20; ++i) QTest::keyClick(canvas, Qt::Key_Up);
        QCOMPARE(job.Text("Zang_lab"), QString(" Z view angle 90"));

        // The wheel zooms on every fourth notch.
        const double k = job.box.Camera().K;
        const QImage turned = job.box.Picture();
        job.box.Wheel(3);
        QCOMPARE(job.box.Camera().K, k);
        job.box.Wheel(1);
        QCOMPARE(job.box.Camera().K, k * 1.3);
        QVERIFY(job.box.Picture() != turned);
        job.box.Wheel(-4);
        QCOMPARE(job.box.Camera().K, k * 1.3 * 0.7);

        // A left drag pans the picture by the mouse's way.
        const int px = job.box.Camera().PX;
        QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(300, 300));
        QTest::mouseMove(canvas, QPoint(340, 290));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(340, 290));
        QCOMPARE(job.box.Camera().PX, px + 40);

        // Zoom all brings the pan back.
        QTest::mouseClick(job.Control<QPushButton>("Button1"), Qt::LeftButton);
        QCOMPARE(job.box.Camera().PX, 0);
    }

    // Runs of points passed over as off the picture or inside one pixel: the picture is the one drawn
    // point by point, zoomed out, zoomed far in, panned and turned, with part of the path still faint.
    void PassingOverRunsKeepsThePicture() {
        zarn::ViewerPath path;
        auto put = [&](int32_t x, int32_t y, int32_t z, zarn::ViewerPen pen, uint8_t layer) {
            path.x.push_back(x);
            path.y.push_back(y);
            path.z.push_back(z);
            path.pen.push_back(path.x.size() == 1 ? zarn::ViewerPen::Move : pen);
            path.layer.push_back(layer);
            path.record.push_back(static_cast<uint32_t>(path.record.size()));
            path.extents.Widen(x, y);
            path.extents.WidenZ(-z);
        };
        // Small circles column by column at two depths with rapids between (so that a run of points
        // covers part of one column), then a swarm of points on one spot.
        for (int col = 0; col < 12; ++col)
            for (int row = 0; row < 12; ++row) {
                const int32_t cx = col * 4000, cy = row * 3000;
                put(cx + 600, cy, 350, zarn::ViewerPen::Rapid, 0);
                for (int depth : {-250, -500})
                    for (int k = 0; k <= 180; ++k)
                        put(cx + static_cast<int32_t>(std::lround(600 * std::cos(k * 0.035))),
                            cy + static_cast<int32_t>(std::lround(600 * std::sin(k * 0.035))), depth,
                            depth == -250 ? zarn::ViewerPen::Cut : zarn::ViewerPen::CutAbove,
                            static_cast<uint8_t>(1 + (row + col) % 5));
            }
        for (int k = 0; k < 9000; ++k) put(20000 + k % 3, 15000 + k % 2, -100, zarn::ViewerPen::Cut, 7);
        path.lineCount = static_cast<uint32_t>(path.Size());
        path.IndexChunks();
        QVERIFY(path.HasChunks());
        QVERIFY(path.chunks.size() > 10);
        zarn::ViewerPath plain = path;
        plain.chunks.clear();
        QVERIFY(!plain.HasChunks());

        zarn::ui::ViewerColours colours;
        for (std::size_t l = 1; l <= 50; ++l)
            colours.layers[l] = QColor::fromHsv(static_cast<int>(l * 37 % 360), 255, 200);
        zarn::ViewerCamera camera;
        camera.S = path.DataScale();
        ViewerZoomAll(camera, path.Box(), 400, 300);
        struct View {
            double zoom;
            int px, py;
            double xy, z;
        };
        const View views[] = {{1, 0, 0, 200, 20},
                              {12, -150, 40, 200, 20},
                              {60, 900, -700, 200, 20},
                              {3, 0, 0, 90, 90},
                              {0.05, 0, 0, 333, 5}};
        for (const View& v : views) {
            zarn::ViewerCamera c = camera;
            c.K *= v.zoom;
            c.PX = v.px;
            c.PY = v.py;
            c.SetAngles(v.xy, v.z);
            for (std::size_t replayed : {path.Size(), path.Size() / 3}) {
                QImage passed(400, 300, QImage::Format_RGB32), drawn(400, 300, QImage::Format_RGB32);
                zarn::ui::RenderViewerPicture(passed, path, c, colours, replayed);
                zarn::ui::RenderViewerPicture(drawn, plain, c, colours, replayed);
                QVERIFY2(passed == drawn, qPrintable(QString("zoom %1 turned %2").arg(v.zoom).arg(v.xy)));
                // The lines set straight in the picture are the ones the painter draws (a clip
                // keeps every line in the painter). In one colour, so that the order in which the
                // lines of different pens reach the picture does not count.
                zarn::ui::ViewerColours black = colours;
                black.toCome = black.rapid = black.noLayer = black.grid = Qt::black;
                for (QColor& layer : black.layers)
                    layer = Qt::black;
                zarn::ui::RenderViewerPicture(drawn, plain, c, black, replayed);
                QImage painted(400, 300, QImage::Format_RGB32);
                painted.fill(black.background);
                {
                    QPainter painter(&painted);
                    painter.setClipRect(painted.rect());
                    zarn::ui::PaintViewerGrid(painter, plain, c, black.grid);
                    zarn::ui::PaintViewerAxes(painter, c);
                    if (replayed < plain.Size())
                        zarn::ui::PaintViewerPath(painter, plain, c, black, replayed, plain.Size(), true);
                    zarn::ui::PaintViewerPath(painter, plain, c, black, 0, replayed, false);
                }
                QVERIFY2(painted == drawn, qPrintable(QString("painter, zoom %1 turned %2").arg(v.zoom).arg(v.xy)));
            }
        }
    }

    void SlowDrawAdvancesAndCanBeAborted() {
        Job job;
        job.Open(TViewer_box::SourceJob);
        auto* start = job.Control<QPushButton>("Start_timer");
        auto* stop = job.Control<QPushButton>("Stop");
        job.Control<QSlider>("TrackBar1")->setValue(15);  // about 36 lines a second
        QTest::mouseClick(start, Qt::LeftButton);
        QVERIFY(job.box.SlowDrawRunning());
        QVERIFY(!start->isEnabled());
        QVERIFY(stop->isEnabled());
        QTRY_VERIFY(job.box.ReplayedLines() > 20);
        QVERIFY(job.box.ReplayedLines() < 208);
        QCOMPARE(job.Text("Cur_line_lab"), "Current Line " + QString::number(job.box.ReplayedLines()));
        // The plate (layer 1) comes first; the squares still to come are faint, not blue.
        QTRY_VERIFY(job.Text("Cur_lay_lab") == "Current Layer 2");
        QTest::mouseClick(stop, Qt::LeftButton);
        QVERIFY(!job.box.SlowDrawRunning());
        QVERIFY(start->isEnabled());
        QVERIFY(!stop->isEnabled());
        const uint32_t stoppedAt = job.box.ReplayedLines();
        QVERIFY(stoppedAt < 208);
        QTest::qWait(100);
        QCOMPARE(job.box.ReplayedLines(), stoppedAt);
        QVERIFY(job.Pixels(zarn::ui::ViewerColours().toCome) > 50);

        // Full speed finishes at once and shows it all.
        job.Control<QSlider>("TrackBar1")->setValue(50);
        QTest::mouseClick(start, Qt::LeftButton);
        QTRY_VERIFY(!job.box.SlowDrawRunning());
        QCOMPARE(job.box.ReplayedLines(), 208u);
        QCOMPARE(job.Text("Cur_line_lab"), QString("Current Line 208"));
        QCOMPARE(job.Pixels(zarn::ui::ViewerColours().toCome), 0);

        // Closing the window stops a replay.
        job.Control<QSlider>("TrackBar1")->setValue(1);
        QTest::mouseClick(start, Qt::LeftButton);
        job.box.reject();
        QVERIFY(!job.box.SlowDrawRunning());
    }

    void TheScrollBarSetsTheCurrentLine() {
        Job job;
        job.Open(TViewer_box::SourceJob);
        job.Control<QScrollBar>("Horiz_bar")->setValue(500);
        QCOMPARE(job.Text("Cur_line_lab"), QString("Current Line 104"));
        QCOMPARE(job.box.ReplayedLines(), 104u);
    }

    void SavePictureWritesAPng() {
        Job job;
        job.Open(TViewer_box::SourceJob);
        QString asked;
        const QString target = job.dir.filePath("plate");
        job.box.chooseSaveFile = [&](const QString&, const QString& proposal, const QString&) {
            asked = proposal;
            return target;
        };
        QTest::mouseClick(job.Control<QPushButton>("Save_picture"), Qt::LeftButton);
        // A job without a file proposes the documents folder, never the program's settings folder.
        QCOMPARE(asked, QDir(zarn::ui::DocumentFolder("untitled")).filePath("untitled.png"));
        QImage saved(target + ".png");
        QVERIFY(!saved.isNull());
        QCOMPARE(saved.size(), job.box.Picture().size());
        QCOMPARE(job.Text("Label1"), "Picture saved: " + target + ".png");

        job.box.chooseSaveFile = [&](const QString&, const QString&, const QString&) {
            return job.dir.filePath("no/such/folder/x.png");
        };
        QTest::mouseClick(job.Control<QPushButton>("Save_picture"), Qt::LeftButton);
        QVERIFY(job.Text("Label1").startsWith("Cannot write "));
        QVERIFY(!QFileInfo::exists(job.dir.filePath("no")));
    }

    // A picture that cannot be written says why and leaves nothing in the folder (no temporary file,
    // no half picture).
    void SavePictureIntoAReadOnlyFolderLeavesNothingBehind() {
        Job job;
        job.Open(TViewer_box::SourceJob);
        const QString folder = job.dir.filePath("locked");
        const zarn::test::ReadOnlyFolder locked(job.dir.path().toStdString(), folder.toStdString());
        if (!locked.Works())
            QSKIP("writes into a read-only folder cannot be refused here");
        job.box.chooseSaveFile = [&](const QString&, const QString&, const QString&) {
            return folder + "/plate.png";
        };
        QTest::mouseClick(job.Control<QPushButton>("Save_picture"), Qt::LeftButton);
        QCOMPARE(job.Text("Label1"), "Cannot write " + folder + "/plate.png: Permission denied");
        QCOMPARE(locked.Entries(), 0);
    }

    void OpensFromTheMainWindow() {
        zarn::ui::TZarnform form;
        form.readStartupFiles = [](zarn::Workspace&) {};
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        int opened = 0;
        for (const char* action : {"", "N3DViewer1"}) {
            QTimer::singleShot(50, [&] {
                auto* viewer = qobject_cast<TViewer_box*>(QApplication::activeModalWidget());
                if (viewer) {
                    ++opened;
                    QCOMPARE(viewer->Source(), TViewer_box::SourceJob);
                    viewer->reject();
                }
            });
            if (*action)
                QVERIFY(form.RunAction(action));
            else
                form.view3d_but->click();
        }
        QCOMPARE(opened, 2);
        QCOMPARE(form.findChildren<TViewer_box*>().size(), 1);
    }
};

QTEST_MAIN(ViewerBoxTest)
#include "viewer_box_qtest.moc"
