#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

#include "ui/desktop_setup.h"
#include "ui/program_files.h"
#include "ui/window_memory.h"
#include "ui/zarnform.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("ZarnCam Layout");
    QApplication::setDesktopFileName("zarncam");

    // A job named on the command line (a double-click in the file manager) is taken relative to the
    // folder the program was started in, before the program moves to its own folder.
    const QString job = argc > 1 ? QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath() : QString();

    using namespace zarn::ui;
    const QString configDir = UserConfigDir();
    ProgramFolders folders =
        ChooseProgramFolders(QApplication::applicationDirPath(), QDir::currentPath(), configDir);
    if (folders.installed) {
        for (const QString& problem :
             InstallStarterFiles(QDir(folders.dataDir).absoluteFilePath("starter"), configDir))
            std::fprintf(stderr, "zarncam: %s\n", qPrintable(problem));
        // The program reads and writes its fixed-name files in the folder it starts in (ProgramDir).
        if (!QDir::setCurrent(configDir)) {
            std::fprintf(stderr, "zarncam: cannot use %s; the files are read from %s\n",
                         qPrintable(configDir), qPrintable(QDir::currentPath()));
            folders.programDir = QDir::currentPath();
        }
    }

    WindowMemory memory(QDir(configDir).absoluteFilePath("window.ini"));
    TZarnform window;
    SetUpDesktopWindow(window, memory, folders);
    window.show();
    if (!job.isEmpty())
        window.OpenFromCommandLine(job);
    else
        window.ZoomtableClick();  // the machine table fills the drawing area
    return QApplication::exec();
}
