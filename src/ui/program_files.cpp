#include "ui/program_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "files/config_folder.h"
#include "files/extra_settings.h"
#include "files/safe_file.h"

namespace zarn::ui {

QString InstalledDataDir(const QString& executableDir) {
    if (executableDir.isEmpty())
        return {};
    const QDir data(QDir(executableDir).absoluteFilePath(QStringLiteral("../share/zarncam")));
    // The starter files mark a complete installation (a stray share/zarncam folder does not).
    if (!data.exists(QStringLiteral("starter")))
        return {};
    return QDir::cleanPath(data.absolutePath());
}

QString ProgramDataFile(const QString& relativePath) {
    const QString exe = QCoreApplication::applicationDirPath();
    QStringList folders;
    if (const QString installed = InstalledDataDir(exe); !installed.isEmpty())
        folders << installed;
    // The build folder holds a copy of the data; tests run one folder below it.
    folders << exe << QDir(exe).absoluteFilePath(QStringLiteral(".."));
    for (const QString& folder : folders) {
        const QFileInfo file(QDir(folder).absoluteFilePath(relativePath));
        if (file.isFile())
            return QDir::cleanPath(file.absoluteFilePath());
    }
    return {};
}

QString UserConfigDir() {
    return QString::fromStdString(UserConfigFolder());
}

ProgramFolders ChooseProgramFolders(const QString& executableDir, const QString& currentDir,
                                    const QString& configDir) {
    ProgramFolders folders;
    folders.dataDir = InstalledDataDir(executableDir);
    folders.installed = !folders.dataDir.isEmpty();
    folders.programDir = folders.installed ? configDir : currentDir;
    return folders;
}

QStringList InstallStarterFiles(const QString& starterDir, const QString& configDir) {
    QStringList problems;
    const QDir starter(starterDir);
    if (!QDir().mkpath(configDir)) {
        problems << QStringLiteral("Cannot make the folder %1").arg(configDir);
        return problems;
    }
    const QDir config(configDir);
    for (const QFileInfo& file : starter.entryInfoList(QDir::Files, QDir::Name)) {
        const QString target = config.absoluteFilePath(file.fileName());
        if (QFileInfo::exists(target))
            continue;
        // Written whole before it takes the target's name, so that an interrupted or failed copy
        // never leaves half a file (or a temporary one) that the next start would take for the user's.
        std::string reason;
        if (!CopyFileSafely(file.absoluteFilePath().toStdString(), target.toStdString(), &reason)) {
            problems << QStringLiteral("Cannot copy %1 to %2: %3")
                            .arg(file.absoluteFilePath(), target, QString::fromStdString(reason));
            continue;
        }
        // The copy has the starter file's permissions, and since the installed files are read-only,
        // the owner's right to change it too.
        QFile::setPermissions(target, file.permissions() | QFile::WriteOwner | QFile::ReadOwner);
    }
    return problems;
}

QString RouterFolder(const QString& configured, const ProgramFolders& folders) {
    if (!configured.isEmpty())
        return QDir::cleanPath(QDir(folders.programDir).absoluteFilePath(configured));
    if (!folders.installed)
        return folders.programDir;
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath();
    QDir().mkpath(documents);
    return documents;
}

QString ConfiguredRouterFolder(const QString& programDir) {
    // A key of its own in the extra settings; the settings dialog keeps it as one of the lines it
    // does not edit.
    ExtraSettings extra;
    ReadExtraSettings(ExtraSettingsPath(programDir.toStdString()), extra);
    return QString::fromStdString(KeptExtraSetting(extra, "router_folder"));
}

QString RouterFilesFolder(const QString& programDir, const ExtraSettings& extra) {
    ProgramFolders folders;
    folders.dataDir = InstalledDataDir(QCoreApplication::applicationDirPath());
    folders.installed = !folders.dataDir.isEmpty();
    folders.programDir = programDir;
    return RouterFolder(QString::fromStdString(KeptExtraSetting(extra, "router_folder")), folders);
}

QString RouterFilesFolder(const QString& programDir) {
    ExtraSettings extra;
    ReadExtraSettings(ExtraSettingsPath(programDir.toStdString()), extra);
    return RouterFilesFolder(programDir, extra);
}

}  // namespace zarn::ui
