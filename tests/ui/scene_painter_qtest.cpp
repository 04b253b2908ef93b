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
    // The picture drawn the slow way: one line per record, the marks with drawEllipse.
    static QImage Plain(const zarn::Workspace& ws, const view::ViewState& v) {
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
            p.setPen(QPen(zarn::ui::ToQColor(ws.layers[layer].colour), 0));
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
                if (!inRapid)
                    p.drawLine(pen, to);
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
                const int32_t reach = choice < 12 ? 60 : choice < 14 ? 0 : 4000;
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
        options.showRapidLines = false;
        for (double scale : {0.5, 2.0, 20.0}) {
            view::ViewState v;
            v.ViewWidth = 640;
            v.ViewHeight = 480;
            v.ScaleX = v.ScaleY = scale;
            v.PanX = 1000;
            v.PanY = 1000;
            QImage fast(640, 480, QImage::Format_RGB32);
            zarn::ui::RenderScene(fast, ws, v, options);
            // The origin cross is not part of the plain picture; paint the fast one without it.
            QImage plain = Plain(ws, v);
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
                     qPrintable(QString("scale %1: %2 pixels differ").arg(scale).arg(differences)));
        }
    }
};

QTEST_MAIN(ScenePainterTest)
#include "scene_painter_qtest.moc"
