#pragma once
// Where the program keeps its files. An installed program (its data in ../share/zarncam beside its
// bin folder) keeps settings, colours and the tool library in the user's configuration folder and
// fills that folder with the starter files on its first start. A program started from its build
// folder keeps today's habit: those files live in the folder it was started in.

#include <QString>
#include <QStringList>

#include "core/extra_settings_record.h"

namespace zarn::ui {

// The installed data folder (<prefix>/share/zarncam) of a program in `executableDir`, when there is
// one; empty otherwise.
QString InstalledDataDir(const QString& executableDir);

// A file shipped with the program ("help/index.html", "starter/Zarncam.cfg", "zarncam.svg"): from the
// installed data folder, else from the build folder the program (or a test) runs in. Empty when
// none is there.
QString ProgramDataFile(const QString& relativePath);

// The user's configuration folder for this program (~/.config/zarncam): UserConfigFolder, the rule
// the command-line tool follows too.
QString UserConfigDir();

struct ProgramFolders {
    bool installed = false;
    QString programDir;  // where settings, colours, tool library and the undo snapshot live
    QString dataDir;     // installed data folder, or empty
};

// Decides the folders for a program in `executableDir` started in `currentDir`.
ProgramFolders ChooseProgramFolders(const QString& executableDir, const QString& currentDir,
                                    const QString& configDir);

// Copies every starter file (Zarncam.cfg, TOOLLIST.LS2, ...) from `starterDir` into `configDir` that is
// not there yet, making the folder when needed; a file the user has is never replaced. Returns what
// went wrong, one line each ("Cannot copy A to B"); empty when all is well.
QStringList InstallStarterFiles(const QString& starterDir, const QString& configDir);

// Where router files go: the folder the settings name when there is one (relative to ProgramDir);
// else the documents folder for an installed program and ProgramDir for one started from its build
// folder. Never the install folder.
QString RouterFolder(const QString& configured, const ProgramFolders& folders);

// The folder the settings name for router files: `router_folder = FOLDER` in Zarncam.ext of
// `programDir`; empty when there is none.
QString ConfiguredRouterFolder(const QString& programDir);

// The folder router files of this running program go to (the route dialog writes "Temp0.MVS" there),
// by the extra settings the program works with (the workspace's) or by those in `programDir`.
QString RouterFilesFolder(const QString& programDir, const ExtraSettings& extra);
QString RouterFilesFolder(const QString& programDir);

}  // namespace zarn::ui
