#pragma once
// HPGL plotter files: pen moves become rapids and vectors, pens become layers, and the few
// commands of our own (HO holes, TL layer tools, TX job comments) fill in the rest. Circles, arcs,
// Bezier curves, rectangle and wedge outlines, encoded polylines, user scaling, the clipping window
// and labels are read as HP-GL/2 plotters draw them; fills and commands without a drawing are
// counted in the report. What a file adds is shifted so that the lower-left corner of its pen-down
// moves lies at the origin.

#include <string>
#include <string_view>

#include "core/import_report.h"
#include "core/workspace.h"

namespace zarn {

struct Font;

// Imports the file at `path`. Not opened (after "Error opening " + path) when it cannot be read.
// Mnemonics are read in either case.
ImportReport ImportHpgl(Workspace& ws, const std::string& path);

// Reads plotter commands held in memory: the command loop and the shift, without the messages
// about the file itself. Labels are drawn with the program's font file, read when the first label
// comes.
ImportReport ReadHpgl(Workspace& ws, std::string_view data);
// The same with labels drawn in `font`.
ImportReport ReadHpglWithFont(Workspace& ws, std::string_view data, const Font& font);

}  // namespace zarn
