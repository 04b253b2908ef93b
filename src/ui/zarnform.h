#pragma once
#include <QMainWindow>
namespace zarn::ui {
class TZarnform : public QMainWindow {
    Q_OBJECT
public:
    explicit TZarnform(QWidget* parent = nullptr);
    void OpenFromCommandLine(const QString&) {}
};
}  // namespace zarn::ui
