#pragma once
// The profile data panel: the lines of a tab-separated profile file and the number of parts made
// from it. "Import" asks before it clears the drawing, reads the file once and then stays disabled;
// "Close" closes the panel.

#include <QDialog>
#include <QString>

class QLabel;
class QListWidget;
class QPushButton;

namespace zarn::ui {

class TZarnform;

class TProfileImport : public QDialog {
    Q_OBJECT
  public:
    explicit TProfileImport(TZarnform& form);

    // Shows the panel modally for `path` (the file of the last import dialog).
    void Run(const QString& path);
    // Shows it without waiting (tests drive it from here).
    void Start(const QString& path);
    void ImportClick();

    QWidget* Ocean_pan = nullptr;
    QLabel* Piece_lab = nullptr;
    QListWidget* ListBox1 = nullptr;
    QPushButton* Import = nullptr;
    QPushButton* Close_bt = nullptr;

  private:
    TZarnform& form_;
    QString path_;
};

}  // namespace zarn::ui
