#pragma once
// What the program remembers between runs, in one small INI file of the user's configuration
// folder: the last jobs opened or saved ("Open Recent"), the last folder of each kind of file
// dialog, and the main window's size and place.

#include <QString>
#include <QStringList>
#include <memory>

class QSettings;
class QWidget;

namespace zarn::ui {

constexpr int RecentJobLimit = 10;

class WindowMemory {
  public:
    // Remembers in the INI file `path`; its folder is made when something is first written.
    explicit WindowMemory(const QString& path);
    ~WindowMemory();
    WindowMemory(const WindowMemory&) = delete;
    WindowMemory& operator=(const WindowMemory&) = delete;

    // The folder a dialog of this kind last ended in, when it still exists; empty otherwise.
    QString LastFolder(const QString& dialogKey) const;
    // Remembers the folder of `chosen` (a file, or a folder) for dialogs of this kind.
    void RememberFolder(const QString& dialogKey, const QString& chosen);

    // Most recent first, at most RecentJobLimit, each path once.
    QStringList RecentJobs() const;
    void AddRecentJob(const QString& path);
    void RemoveRecentJob(const QString& path);

    // The window's size and place (and maximised state); Restore returns false when nothing was
    // remembered or the place is on no screen any more.
    void SaveWindow(const QWidget& window);
    bool RestoreWindow(QWidget& window) const;

  private:
    std::unique_ptr<QSettings> settings_;
};

// The kind of a file dialog, from its filter: the lower-case patterns of its first entry
// ("Mirvex MVF (*.MVF *.mvf)" -> "mvf"), so that every dialog for one kind of file shares a folder.
QString DialogKeyFromFilter(const QString& filter);

}  // namespace zarn::ui
