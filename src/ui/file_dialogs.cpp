#include "ui/file_dialogs.h"

#include <QFileInfo>

namespace zarn::ui {

QString QtFilter(const QString& pairs, const QStringList& more, bool allFiles) {
    const QStringList parts = pairs.split('|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(';', Qt::SkipEmptyParts)) {
            const QString p = pattern.trimmed();
            for (const QString& variant : {p, p.toLower()})
                if (!variant.isEmpty() && !patterns.contains(variant))
                    patterns << variant;
        }
        filters << parts[i] + " (" + patterns.join(' ') + ")";
    }
    filters << more;
    if (allFiles)
        filters << QStringLiteral("All files (*)");
    return filters.join(";;");
}

namespace Filters {
QString Gcode() {
    return QtFilter("G-Code file(*.NC)|*.NC*|G-Code file(*.tap)|*.TAP*",
                    {"G-Code file (*.ngc *.gcode *.NGC *.GCODE)"}, true);
}
QString Hpgl() {
    return QtFilter("HPGL plotter file|*.PLT", {"HPGL plotter file (*.hpgl *.hpg *.HPGL *.HPG)"}, true);
}
QString Dxf() {
    return QtFilter("DXF (autoCad)|*.DXF", {}, true);
}
QString Excellon() {
    return QtFilter("Excellon Drill|*.NC*", {"Excellon Drill (*.drl *.xln *.DRL *.XLN)"}, true);
}
QString Eps() {
    return QtFilter("EPS Postscript file (*.eps)  |*.EPS|AI Adobe Illistrator file (*.ai) |*.AI",
                    {"PostScript file (*.ps *.PS)"}, true);
}
QString Topo() {
    return QtFilter("Data (data)|*.txt", {}, true);
}
QString Job() {
    return QtFilter("Mirvex MVF|*.MVF", {}, true);
}
QString JobSaveAs() {
    return QtFilter("ZarnCam  (Mirvex )  ( .MVF)|*.MVF", {}, true);
}
QString DxfExport() {
    return QtFilter("DXF (autoCad)|*.DXF", {}, true);
}
}  // namespace Filters

QString DialogFolders::Folder(const QString& key, const QString& configured) const {
    if (!configured.trimmed().isEmpty())
        return configured;
    return last_.value(key);
}

void DialogFolders::Remember(const QString& key, const QString& chosenFile) {
    if (chosenFile.isEmpty())
        return;
    last_.insert(key, QFileInfo(chosenFile).absolutePath());
}

}  // namespace zarn::ui
