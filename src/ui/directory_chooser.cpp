/*
 * Opens a folder-only chooser at the given start folder and returns whatever folder it yields.
 */
#include "ui/directory_chooser.h"

#include <QFileDialog>

namespace zarn::ui {

QString BrowseDirectory(QWidget* parent, const QString& start) {
    return QFileDialog::getExistingDirectory(parent, QStringLiteral("  Browse for Directory"), start,
                                             QFileDialog::ShowDirsOnly);
}

}  // namespace zarn::ui
