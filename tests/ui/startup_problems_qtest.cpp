// Start-up files that cannot be read in full are shown once the window is up: a warning box that
// names each file, line and reason, and the error line; a pipe in place of a file does not keep
// the window from appearing.
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

#include "ui/zarnform.h"

using zarn::ui::TZarnform;

class StartupProblemsTest : public QObject {
    Q_OBJECT

  private:
    // Runs the window's start-up in a folder of its own, holding the given files.
    struct Folder {
        QTemporaryDir dir;
        QString before = QDir::currentPath();
        Folder() { QDir::setCurrent(dir.path()); }
        ~Folder() { QDir::setCurrent(before); }
        void Write(const QString& name, const QByteArray& bytes) {
            QFile out(dir.filePath(name));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        }
    };

    static QByteArray Settings(const QByteArray& tableX) {
        QByteArray text = "[Table X size]\n" + tableX + "\n";
        for (int row = 2; row <= 28; ++row) text += "[x]\n" + QByteArray(row == 13 ? "X" : "1") + "\n";
        return text;
    }
    static QByteArray Tools() {
        return "V3\r\n[tool# 1]\r\nmill\r\n2500\r\n0\r\n1250\r\nF\r\n25\r\n20\r\n10000\r\n0\r\n0\r\n0\r\n0\r\n0\r\n";
    }

  private slots:
    void problemsShowInAWarningBoxAndOnTheErrorLine() {
        Folder folder;
        folder.Write("Zarncam.cfg", Settings("wide"));
        QVERIFY(::mkfifo(folder.dir.filePath("TOOLLIST.LS2").toLocal8Bit().constData(), 0600) == 0);
        TZarnform form;
        form.show();
        QVERIFY(form.isVisible());
        QMessageBox* box = nullptr;
        QTRY_VERIFY((box = form.findChild<QMessageBox*>("StartupProblems")) != nullptr);
        QTRY_VERIFY(box->isVisible());
        QCOMPARE(box->icon(), QMessageBox::Warning);
        // The window keeps the keys: the box does not hold up work that needs no settings.
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&form));
        const QString cfg = folder.dir.filePath("Zarncam.cfg");
        const QString tools = folder.dir.filePath("TOOLLIST.LS2");
        QCOMPARE(box->informativeText(),
                 cfg + " line 2: \"wide\" is not a number\n" + tools + ": not a regular file");
        QCOMPARE(form.errprompt->text(), cfg + " line 2: \"wide\" is not a number (and 1 more)");
        box->accept();
    }

    void filesReadInFullShowNothing() {
        Folder folder;
        folder.Write("Zarncam.cfg", Settings("24"));
        folder.Write("TOOLLIST.LS2", Tools());
        TZarnform form;
        form.show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY(!form.findChild<QMessageBox*>("StartupProblems"));
        QVERIFY(!form.errprompt->text().contains("Zarncam.cfg"));
        QCOMPARE(form.workspace().settings.TableX, 24.0);
    }
};

QTEST_MAIN(StartupProblemsTest)
#include "startup_problems_qtest.moc"
