#include "ui/zarnform.h"
namespace zarn::ui {
TZarnform::TZarnform(QWidget* parent) : QMainWindow(parent) { setWindowTitle("ZarnCam Layout (untitled)"); }
}  // namespace zarn::ui
