#include "ui/window_memory.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace zarn::ui {

namespace {
const QString FoldersGroup = QStringLiteral("folders/");
const QString RecentKey = QStringLiteral("recent/jobs");
const QString GeometryKey = QStringLiteral("window/geometry");

QString Normalised(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}
}  // namespace

WindowMemory::WindowMemory(const QString& path)
    : settings_(std::make_unique<QSettings>(path, QSettings::IniFormat)) {}

WindowMemory::~WindowMemory() = default;

QString WindowMemory::LastFolder(const QString& dialogKey) const {
    if (dialogKey.isEmpty())
        return {};
    const QString folder = settings_->value(FoldersGroup + dialogKey).toString();
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void WindowMemory::RememberFolder(const QString& dialogKey, const QString& chosen) {
    if (dialogKey.isEmpty() || chosen.isEmpty())
        return;
    const QFileInfo info(chosen);
    const QString folder = info.isDir() ? Normalised(chosen) : Normalised(info.absolutePath());
    settings_->setValue(FoldersGroup + dialogKey, folder);
    settings_->sync();
}

QStringList WindowMemory::RecentJobs() const {
    QStringList jobs;
    for (const QString& path : settings_->value(RecentKey).toStringList())
        if (!path.isEmpty() && !jobs.contains(path) && jobs.size() < RecentJobLimit)
            jobs << path;
    return jobs;
}

void WindowMemory::AddRecentJob(const QString& path) {
    if (path.isEmpty())
        return;
    const QString job = Normalised(path);
    QStringList jobs = RecentJobs();
    jobs.removeAll(job);
    jobs.prepend(job);
    while (jobs.size() > RecentJobLimit) jobs.removeLast();
    settings_->setValue(RecentKey, jobs);
    // Written at once: a crash later in the session keeps the list.
    settings_->sync();
}

void WindowMemory::RemoveRecentJob(const QString& path) {
    QStringList jobs = RecentJobs();
    if (jobs.removeAll(path) + jobs.removeAll(Normalised(path)) == 0)
        return;
    settings_->setValue(RecentKey, jobs);
    settings_->sync();
}

void WindowMemory::SaveWindow(const QWidget& window) {
    settings_->setValue(GeometryKey, window.saveGeometry());
    settings_->sync();
}

bool WindowMemory::RestoreWindow(QWidget& window) const {
    const QByteArray geometry = settings_->value(GeometryKey).toByteArray();
    if (geometry.isEmpty())
        return false;
    // restoreGeometry itself moves a window whose screen has gone onto one that is there.
    return window.restoreGeometry(geometry);
}

QString DialogKeyFromFilter(const QString& filter) {
    const QString first = filter.section(QStringLiteral(";;"), 0, 0);
    static const QRegularExpression patterns(QStringLiteral("\\(([^()]*)\\)\\s*$"));
    const QRegularExpressionMatch match = patterns.match(first);
    if (!match.hasMatch())
        return {};
    QStringList kinds;
    for (QString pattern : match.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        pattern = pattern.toLower();
        if (pattern.startsWith(QStringLiteral("*.")))
            pattern.remove(0, 2);
        if (!pattern.isEmpty() && !kinds.contains(pattern))
            kinds << pattern;
    }
    return kinds.join(QLatin1Char('-'));
}

}  // namespace zarn::ui
