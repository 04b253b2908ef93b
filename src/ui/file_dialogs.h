#pragma once
// What every file dialog of the main window shares: the filter written as Qt wants it, and the
// folder it opens in. A dialog opens in the folder the settings name for it; when they name none, in
// the folder where that same dialog last found or wrote a file in this session.

#include <QHash>
#include <QString>
#include <QStringList>

#include "import/import_driver.h"

namespace zarn::ui {

// "Desc|*.X|Desc|*.Y" pairs as a Qt filter, one "Desc (*.X *.x)" per pair (the files of a Linux folder
// are as often lower case as upper case), then `more` as they are (Qt filters already) and last
// "All files (*)" when `allFiles` is set.
QString QtFilter(const QString& pairs, const QStringList& more = {}, bool allFiles = false);

// The filter of a dialog for one kind of file: the pairs as QtFilter takes them, then under
// `othersCaption` the format's extensions (FormatExtensions) that no pair takes, then all files.
QString ImportFilter(const QString& pairs, ImportFormat format, const QString& othersCaption);

// The filters of the window's dialogs: each format's own pairs first, then the extensions other
// programs write for it, then all files.
namespace Filters {
QString Gcode();
QString Hpgl();
QString Dxf();
QString Excellon();
QString Eps();
QString Topo();
QString Job();
QString JobSaveAs();
QString DxfExport();
// The bitmap window's: all pictures it reads first, then bitmaps, the other pictures, all files.
QString Pictures();
}  // namespace Filters

// Where a dialog for the user's own files opens when nothing else decides: the folder of the job's
// file when it can be written to, else the user's documents folder, else the home folder (never the
// program's settings folder).
QString DocumentFolder(const std::string& jobName);

// The last folder of each dialog, kept for the session (one per window).
class DialogFolders {
  public:
    // The folder for dialog `key`: `configured` when it is not blank, else the last folder of that
    // dialog, else empty (the toolkit's own choice).
    QString Folder(const QString& key, const QString& configured) const;
    // A file was chosen in dialog `key`: its folder becomes that dialog's last folder.
    void Remember(const QString& key, const QString& chosenFile);

  private:
    QHash<QString, QString> last_;
};

}  // namespace zarn::ui
