#pragma once
// The folder chooser behind the settings dialog's "Browze" buttons.

#include <QString>

class QWidget;

namespace zarn::ui {

// Shows a folder-only dialog titled "  Browse for Directory", starting at `start`.
// The chosen folder, or an empty string on Cancel.
QString BrowseDirectory(QWidget* parent, const QString& start);

}  // namespace zarn::ui
