#include <QApplication>

#include "ui/zarnform.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("ZarnCam Layout");
    zarn::ui::TZarnform window;
    window.show();
    if (argc > 1) window.OpenFromCommandLine(QString::fromLocal8Bit(argv[1]));
    return QApplication::exec();
}
