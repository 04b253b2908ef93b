#pragma once
// Pictures of the seven cutter types. A bitmap of the type's file name in the program folder is
// used when there is one; otherwise the program paints its own.

#include <QPixmap>
#include <QString>

namespace zarn::ui {

// The picture sizes the tool dialog shows.
constexpr int ToolPictureWidth = 96;
constexpr int ToolPictureHeight = 128;

// "Flatmill.bmp", "Ballnose.bmp", "conic.bmp", "conflat.bmp", "drill.bmp", "tap.bmp", "laser.bmp"
// for F B V E D T L; empty for anything else.
QString ToolPictureFileName(char cutterType);

// A plain drawing of the cutter (a blank picture for an unknown type).
QPixmap PaintToolPicture(char cutterType);

// The file from `programDir` when it loads, else the painted picture.
QPixmap ToolPicture(char cutterType, const QString& programDir);

}  // namespace zarn::ui
