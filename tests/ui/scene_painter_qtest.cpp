// The fast picture must be the plain one: every record drawn with its own QPainter call.
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>

#include "ui/scene_painter.h"

namespace view = zarn::view;
namespace RecordKind = zarn::RecordKind;

class ScenePainterTest : public QObject {
    Q_OBJECT

  private:
    // The picture drawn the slow way: one line per record (rapids dotted when they are shown), the
    // marks with drawEllipse.
    static QImage Plain(const zarn::Workspace& ws, const view::ViewState& v, bool rapids) {
        QImage image(v.ViewWidth, v.ViewHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        QPoint pen = [&] {
            const view::ScreenPoint s = view::WorldToScreen(v, 0, 0);
            return QPoint(s.x, s.y);
        }();
        for (int layer = 1; layer <= 50; ++layer) {
            if (ws.layers[layer].status == 0)
                continue;
            QPen solid(zarn::ui::ToQColor(ws.layers[layer].colour), 0), dotted = solid;
            dotted.setStyle(Qt::DotLine);
            p.setPen(solid);
            bool inRapid = true;
            for (const zarn::EntityRecord* r = ws.store.First(layer); !ws.store.IsNil(r); r = r->next) {
                const view::ScreenPoint s = view::WorldToScreen(v, r->x, r->y);
                const QPoint to(s.x, s.y);
                if (r->kind == RecordKind::Drill) {
                    p.drawLine(to.x() - 3, to.y(), to.x() + 3, to.y());
                    p.drawLine(to.x(), to.y() - 3, to.x(), to.y() + 3);
                    p.drawEllipse(QPointF(to), 4, 4);
                    pen = to;
                    continue;
                }
                inRapid = r->kind == RecordKind::Rapid;
                if (!inRapid) {
                    p.drawLine(pen, to);
                } else if (rapids) {
                    p.setPen(dotted);
                    p.drawLine(pen, to);
                    p.setPen(solid);
                }
                pen = to;
            }
        }
        return image;
    }

  private slots:
    void fastPictureEqualsThePlainOne() {
        zarn::NullReporter reporter;
        zarn::Workspace ws(reporter);
        QRandomGenerator random(7);
        for (int layer = 1; layer <= 3; ++layer) {
            ws.store.insertPoint = ws.store.LastNode(layer);
            int32_t x = 0, y = 0;
            for (int i = 0; i < 3000; ++i) {
                const int choice = random.bounded(20);
                // Mostly short steps, some of no length, some long; rapids and drills between.
                const int32_t reach = choice < 8 ? 60 : choice < 12 ? 400 : choice < 14 ? 0 : 4000;
                x = std::clamp(x + random.bounded(-reach, reach + 1), -500, 40000);
                y = std::clamp(y + random.bounded(-reach, reach + 1), -500, 30000);
                const uint8_t kind = choice == 19   ? RecordKind::Drill
                                     : choice >= 17 ? RecordKind::Rapid
                                                    : RecordKind::VectorUser;
                ws.store.AppendRecord(kind, x, y, zarn::ZByLayer);
            }
        }
        ws.layers[2].colour = 0xFF0000;
        ws.layers[3].colour = 0x0000FF;
        view::SceneOptions options;
        options.showGrid = false;
        options.showTableBlank = false;
        for (const bool rapids : {false, true})
        for (double scale : {0.5, 2.0, 20.0}) {
            options.showRapidLines = rapids;
            view::ViewState v;
            v.ViewWidth = 640;
            v.ViewHeight = 480;
            v.ScaleX = v.ScaleY = scale;
            v.PanX = 1000;
            v.PanY = 1000;
            QImage fast(640, 480, QImage::Format_RGB32);
            zarn::ui::RenderScene(fast, ws, v, options);
            // The origin cross is not part of the plain picture; paint the fast one without it.
            QImage plain = Plain(ws, v, rapids);
            int differences = 0, drawn = 0;
            for (int py = 0; py < 480; ++py)
                for (int px = 0; px < 640; ++px) {
                    const QRgb a = fast.pixel(px, py), b = plain.pixel(px, py);
                    if (a != b && QColor(a) != QColor(0x80, 0x80, 0x80))
                        ++differences;
                    if (b != QColor(Qt::white).rgb())
                        ++drawn;
                }
            QVERIFY(drawn > 1000);
            QVERIFY2(differences == 0,
                     qPrintable(QString("scale %1, rapids %2: %3 pixels differ")
                                    .arg(scale)
                                    .arg(rapids)
                                    .arg(differences)));
        }
    }

    // The same view at one stored unit a pixel, so that records land on chosen pixels.
    static view::ViewState PixelView(int width, int height) {
        view::ViewState v;
        v.ViewWidth = width;
        v.ViewHeight = height;
        v.StatusHeight = 0;
        v.ScaleX = v.ScaleY = 1.0;
        v.DivX = v.DivY = 1.0;
        v.PanX = v.PanY = 0;
        return v;
    }

    static int Differences(const zarn::Workspace& ws, const view::ViewState& v) {
        view::SceneOptions options;
        options.showGrid = false;
        options.showTableBlank = false;
        options.showRapidLines = true;
        QImage fast(v.ViewWidth, v.ViewHeight, QImage::Format_RGB32);
        zarn::ui::RenderScene(fast, ws, v, options);
        const QImage plain = Plain(ws, v, true);
        int differences = 0;
        for (int py = 0; py < v.ViewHeight; ++py)
            for (int px = 0; px < v.ViewWidth; ++px)
                if (fast.pixel(px, py) != plain.pixel(px, py) && QColor(fast.pixel(px, py)) != QColor(0x80, 0x80, 0x80))
                    ++differences;
        return differences;
    }

    // Every short line, solid and dotted, in every direction: each one on a cell of its own.
    void everyShortLineIsTheOneThePainterDraws() {
        zarn::NullReporter reporter;
        zarn::Workspace ws(reporter);
        const int reach = 17, cells = 2 * reach + 1, cell = 40;
        for (int layer = 1; layer <= 2; ++layer) {
            ws.store.insertPoint = ws.store.LastNode(layer);
            for (int dy = -reach; dy <= reach; ++dy)
                for (int dx = -reach; dx <= reach; ++dx) {
                    const int32_t x = (dx + reach) * cell + 20 + layer, y = (dy + reach) * cell + 20 + 2 * layer;
                    // Layer 1: a cut of (dx, dy); layer 2: a rapid of (dx, dy) behind a point.
                    ws.store.AppendRecord(layer == 1 ? RecordKind::Rapid : RecordKind::VectorUser, x, y, zarn::ZByLayer);
                    ws.store.AppendRecord(layer == 1 ? RecordKind::VectorUser : RecordKind::Rapid, x + dx, y + dy,
                                          zarn::ZByLayer);
                }
        }
        ws.layers[2].colour = 0xFF0000;
        const int differences = Differences(ws, PixelView(cells * cell + 40, cells * cell + 40));
        QVERIFY2(differences == 0, qPrintable(QString("%1 pixels differ").arg(differences)));
    }

    // Long lines in every direction, cuts and rapids, some ending on the picture's edge or beyond it.
    void longLinesAreThePaintersToo() {
        zarn::NullReporter reporter;
        QRandomGenerator random(11);
        for (int round = 0; round < 6; ++round) {
            zarn::Workspace ws(reporter);
            ws.store.insertPoint = ws.store.LastNode(1);
            for (int i = 0; i < 400; ++i) {
                // The later rounds cross the edges, some by far.
                const int margin = round < 3 ? 0 : round == 3 ? 40 : round == 4 ? 3000 : 2000000;
                const auto at = [&](int size) { return int32_t(random.bounded(-margin, size + margin)); };
                ws.store.AppendRecord(i % 3 == 0 ? RecordKind::Rapid : RecordKind::VectorUser, at(1200), at(900),
                                      zarn::ZByLayer);
            }
            const int differences = Differences(ws, PixelView(1200, 900));
            QVERIFY2(differences == 0, qPrintable(QString("round %1: %2 pixels differ").arg(round).arg(differences)));
        }
    }

    // Rapids crossing one part of the picture so often that their dots lie some 40 deep on every pixel
    // there (most are left out), and a few elsewhere: to the eye the picture is the painter's.
    void thickRapidsLookThePaintersToo() {
        zarn::NullReporter reporter;
        zarn::Workspace ws(reporter);
        QRandomGenerator random(29);
        ws.store.insertPoint = ws.store.LastNode(1);
        for (int i = 0; i < 40000; ++i) {
            const bool patch = i % 100 != 0;
            const int32_t x = patch ? random.bounded(200, 320) : random.bounded(0, 640);
            const int32_t y = patch ? random.bounded(100, 220) : random.bounded(0, 480);
            ws.store.AppendRecord(i % 4 ? RecordKind::Rapid : RecordKind::VectorUser, x, y, zarn::ZByLayer);
        }
        // A rapid is left out only where its pixels are all but surely set already: a handful of the
        // 14 400 pixels of the patch may differ.
        const int differences = Differences(ws, PixelView(640, 480));
        QVERIFY2(differences <= 20, qPrintable(QString("%1 pixels differ").arg(differences)));
    }
};

QTEST_MAIN(ScenePainterTest)
#include "scene_painter_qtest.moc"
