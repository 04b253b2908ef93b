#pragma once
// The user guide ("Help", F1) shown from the files installed with the program, and the "Hot Keys"
// list made from the command table and the menus it built, so the two never disagree.

#include <QDialog>
#include <QString>
#include <vector>

class QTextBrowser;
class QLabel;
class QPushButton;
class QTableWidget;

namespace zarn::ui {

class TZarnform;

// "Help" (F1) opens the guide, "Hot Keys" the key list.
void InstallHelpWindows(TZarnform& form);

// The guide's first page (help/index.html of the installed data, or of the build folder); empty
// when it is not there.
QString HelpIndexFile();

class THelpbox : public QDialog {
    Q_OBJECT
  public:
    explicit THelpbox(QWidget* parent = nullptr);
    // Shows the guide's first page (or says where it was looked for).
    void ShowIndex();

    QTextBrowser* HelpText = nullptr;
};

struct HotKey {
    QString menu;     // "File", "Edit" ... or "Pop-up menu"
    QString command;  // the caption as the menu shows it
    QString key;      // as the menu shows it
};

// Every key of the command table as the menus bind it: a key claimed twice is listed for the item
// that has it; a key the drawing area handles itself is listed as the menu shows it.
std::vector<HotKey> HotKeyList(const TZarnform& form);

// The licence line of the About box.
extern const char* const ProgramLicence;

// "About": the program's name, version and licence, the hot-key list, and a button to the guide.
class TAbout : public QDialog {
    Q_OBJECT
  public:
    explicit TAbout(const TZarnform& form, QWidget* parent = nullptr);

    QLabel* Title = nullptr;
    QTableWidget* KeyTable = nullptr;
    QPushButton* HelpButton = nullptr;
};

class THotKeys : public QDialog {
    Q_OBJECT
  public:
    explicit THotKeys(const TZarnform& form, QWidget* parent = nullptr);

    QTableWidget* KeyTable = nullptr;
};

}  // namespace zarn::ui
