/*
 * Builds the filter strings that the window's file dialogs take, and decides which folder a dialog
 * opens in. QtFilter turns "description|patterns" pairs into Qt filters. ImportFilter first finds
 * which of a format's extensions the pairs already cover, then hands the rest to QtFilter as one
 * extra filter. Each Filters function is ImportFilter with fixed pairs. DocumentFolder picks a
 * fallback folder from the job name, and DialogFolders keeps one folder per dialog key for the
 * session: Remember fills it and Folder reads it.
 */
#include "ui/file_dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QRegularExpression>

namespace zarn::ui {

QString QtFilter(const QString& pairs, const QStringList& more, bool allFiles) {
    const QStringList parts = pairs.split('|');
    QStringList filters;
    // Pairs are read two at a time; a last description with no patterns after it is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(';', Qt::SkipEmptyParts)) {
            const QString p = pattern.trimmed();
            // Each pattern is kept as written and in lower case, without repeats: "*.PLT" gives
            // "*.PLT *.plt", while "*.txt" gives only "*.txt".
            for (const QString& variant : {p, p.toLower()})
                if (!variant.isEmpty() && !patterns.contains(variant))
                    patterns << variant;
        }
        // The description keeps its own text, so "G-Code file(*.NC)" with "*.NC*" becomes "G-Code
        // file(*.NC) (*.NC* *.nc*)".
        filters << parts[i] + " (" + patterns.join(' ') + ")";
    }
    filters << more;
    if (allFiles)
        filters << QStringLiteral("All files (*)");
    return filters.join(";;");
}

namespace {

// True when one of the filter's patterns ("*.NC*", "*.PLT") takes a file with this extension.
bool PairsTake(const QStringList& parts, const QString& extension) {
    // Odd indexes hold the patterns; even ones hold the descriptions.
    for (qsizetype i = 1; i < parts.size(); i += 2)
        for (const QString& pattern : parts[i].split(';', Qt::SkipEmptyParts)) {
            // The wildcard is matched without regard to case against a made-up file name, so
            // "*.NC*" takes both "file.nc" and "file.NCC".
            const QRegularExpression match(QRegularExpression::wildcardToRegularExpression(pattern.trimmed()),
                                           QRegularExpression::CaseInsensitiveOption);
            if (match.match("file." + extension).hasMatch())
                return true;
        }
    return false;
}

}  // namespace

QString ImportFilter(const QString& pairs, ImportFormat format, const QString& othersCaption) {
    const QStringList parts = pairs.split('|');
    QStringList lower, upper;
    for (const std::string_view ext : FormatExtensions(format)) {
        const QString e = QString::fromLatin1(ext.data(), static_cast<qsizetype>(ext.size()));
        // An extension that a pair already takes is not listed a second time under the caption.
        if (PairsTake(parts, e))
            continue;
        lower << "*." + e;
        upper << "*." + e.toUpper();
    }
    QStringList more;
    if (!lower.isEmpty())
        more << othersCaption + " (" + (lower + upper).join(' ') + ")";
    return QtFilter(pairs, more, true);
}

namespace Filters {
QString Gcode() {
    return ImportFilter("G-Code file(*.NC)|*.NC*|G-Code file(*.tap)|*.TAP*", ImportFormat::Gcode,
                        "G-Code file");
}
QString Hpgl() {
    return ImportFilter("HPGL plotter file|*.PLT", ImportFormat::Hpgl, "HPGL plotter file");
}
QString Dxf() {
    return ImportFilter("DXF (autoCad)|*.DXF", ImportFormat::Dxf, "DXF");
}
QString Excellon() {
    return ImportFilter("Excellon Drill|*.NC*", ImportFormat::Excellon, "Excellon Drill");
}
QString Eps() {
    return ImportFilter("EPS Postscript file (*.eps)  |*.EPS|AI Adobe Illistrator file (*.ai) |*.AI",
                        ImportFormat::Eps, "PostScript file");
}
QString Topo() {
    return ImportFilter("Data (data)|*.txt", ImportFormat::Topo, "Data");
}
QString Job() {
    return ImportFilter("Mirvex MVF|*.MVF", ImportFormat::Mvf, "Mirvex MVF");
}
QString JobSaveAs() {
    return ImportFilter("ZarnCam  (Mirvex )  ( .MVF)|*.MVF", ImportFormat::Mvf, "ZarnCam");
}
QString DxfExport() {
    return ImportFilter("DXF (autoCad)|*.DXF", ImportFormat::Dxf, "DXF");
}
QString Pictures() {
    // Each extension as it is written and in capitals, side by side.
    const auto patterns = [](std::span<const std::string_view> extensions) {
        QStringList list;
        for (const std::string_view ext : extensions) {
            const QString e = QString::fromLatin1(ext.data(), static_cast<qsizetype>(ext.size()));
            list << "*." + e << "*." + e.toUpper();
        }
        return list.join(' ');
    };
    // The first extension stands alone as the bitmap filter and the rest form the next filter, so
    // the list must hold at least one extension.
    const std::span<const std::string_view> all = FormatExtensions(ImportFormat::Bitmap);
    return "All pictures (" + patterns(all) + ");;Bitmaps (" + patterns(all.first(1)) +
           ");;PNG and JPEG pictures (" + patterns(all.subspan(1)) + ");;All files (*)";
}
}  // namespace Filters

QString DocumentFolder(const std::string& jobName) {
    const QFileInfo job(QString::fromStdString(jobName));
    // A relative or empty job name skips straight to the documents folder.
    if (job.isAbsolute()) {
        const QFileInfo dir(job.absolutePath());
        if (dir.isDir() && dir.isWritable())
            return dir.absoluteFilePath();
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents location can come back empty or name a folder that does not exist; in either
    // case the home folder is used.
    if (!documents.isEmpty() && QDir(documents).exists())
        return documents;
    return QDir::homePath();
}

QString DialogFolders::Folder(const QString& key, const QString& configured) const {
    // A setting of only spaces counts as blank; a setting that is not blank is returned untrimmed.
    if (!configured.trimmed().isEmpty())
        return configured;
    // A key no dialog has remembered yet gives an empty string.
    return last_.value(key);
}

void DialogFolders::Remember(const QString& key, const QString& chosenFile) {
    if (chosenFile.isEmpty())
        return;
    // Only the folder is kept, and it replaces whatever this key held before; an empty name, as
    // from a cancelled dialog, leaves the key as it was.
    last_.insert(key, QFileInfo(chosenFile).absolutePath());
}

}  // namespace zarn::ui
