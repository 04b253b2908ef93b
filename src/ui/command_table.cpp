/*
 * Defines the single list of command rows that the main menu, the pop-up menu and the tool bar are
 * built from, in the order they show. CommandTable builds the list on its first call and hands
 * every later caller the same vector. Rows name their top-level menu through the caption constants
 * below, so every row of one menu carries exactly the same text. A row that leaves a field out
 * gets CommandRow's default for it: main menu, no sub-menu, no key, no handler, the Always rule,
 * not checkable, not hidden.
 */
#include "ui/command_table.h"

#include "ui/zarnform.h"

namespace zarn::ui {

namespace {
// Top-level captions as the menu bar shows them, trailing spaces included; rows use these
// constants rather than retyped literals, so a caption never differs by a space from one row to
// the next.
constexpr const char* File = "File  ";
constexpr const char* Edit = "Edit  ";
constexpr const char* View = "View  ";
// Layout ends in three spaces where the others end in two; the text must stay as it is so its rows
// keep sharing one caption.
constexpr const char* Layout = "Layout   ";
constexpr const char* Draw = "Draw  ";
constexpr const char* Toolpath = "Toolpath  ";
constexpr const char* Route = "Route  ";
// Help is the last menu and has no trailing space.
constexpr const char* Help = "Help";
// Pop-up rows have no top-level menu, so their caption is empty; Place::PopupMenu is what marks
// them.
constexpr const char* Popup = "";
}  // namespace

// Returns a reference to a function-local static vector: the language runs its initialisation
// once, even when the first calls race on several threads, and the vector lives until the program
// ends. The reference, and every const char* field, which points at a string literal, therefore
// stay valid for as long as any caller holds them.
const std::vector<CommandRow>& CommandTable() {
    using F = TZarnform;
    // Each row uses designated initialisers, which must name fields in the order CommandRow
    // declares them: .place before .menu, .submenu before .caption, .name before .key, .key before
    // .handler. A row that sets only .menu has an empty caption and is a separator. Rows with
    // equal .submenu text, such as the three "Import Other" rows, share one sub-menu caption; that
    // text must match exactly, so "Arc " keeps its trailing space. Only six rows name a handler:
    // New1, Open1, Save1, SaveAs1, ImportJobMVF1 and Exit1. No row sets .enable, so each keeps the
    // Always rule.
    static const std::vector<CommandRow> table = {
        {.menu = File, .caption = "New", .name = "New1", .handler = &F::New1Click},
        {.menu = File, .caption = "Open Job   (MVF)", .name = "Open1", .handler = &F::Open1Click},
        {.menu = File, .caption = "Save Job   (MVF)", .name = "Save1", .handler = &F::Save1Click},
        {.menu = File, .caption = "Save Job As", .name = "SaveAs1", .handler = &F::SaveAs1Click},
        {.menu = File},
        {.menu = File, .caption = "Import G-Code", .name = "GCodeImport2"},
        {.menu = File, .caption = "Import HPGL", .name = "HPGLImport1"},
        {.menu = File, .caption = "Import DXF", .name = "DXFImport1"},
        {.menu = File, .caption = "Import Job (MVF)", .name = "ImportJobMVF1", .handler = &F::ImportJobMVF1Click},
        {.menu = File, .submenu = "Import Other", .caption = "Excellon PCB Drill ", .name = "ExcellonPCBDrill1"},
        {.menu = File, .submenu = "Import Other", .caption = "EPS or AI", .name = "EPSorAI1"},
        {.menu = File, .submenu = "Import Other", .caption = "Topographical_ data", .name = "Topographicaldata1"},
        {.menu = File, .caption = "Import Bitmap", .name = "ImportBitmap1"},
        {.menu = File},
        {.menu = File, .caption = "Print", .name = "Print1", .disabled = true},
        {.menu = File, .caption = "Print Screen", .name = "PrintScreen1"},
        {.menu = File},
        {.menu = File, .caption = "Configure", .name = "Configure1"},
        {.menu = File},
        {.menu = File, .caption = "Export DXF", .name = "ExportDXF1"},
        {.menu = File, .caption = "Export as (Mcam for Dos)", .name = "SaveasMcamforDos1"},
        {.menu = File},
        {.menu = File, .caption = "Exit", .name = "Exit1", .handler = &F::Exit1Click},

        {.menu = Edit, .caption = "Undo last", .name = "Undo_com", .key = "Ctrl+Z"},
        {.menu = Edit, .caption = "Erase", .name = "Erase1", .key = "Del"},
        {.menu = Edit, .caption = "Copy", .name = "Copy1", .key = "Ctrl+C"},
        {.menu = Edit, .caption = "Cut", .name = "Cut1", .key = "Ctrl+X"},
        {.menu = Edit, .submenu = "Paste", .caption = "Paste at Cursor (use)", .name = "Paste1", .key = "Ctrl+V"},
        {.menu = Edit, .submenu = "Paste", .caption = "Paste at 0,0", .name = "Pasteat001"},
        {.menu = Edit, .submenu = "Paste", .caption = "Paste Array", .name = "PasteArray1", .disabled = true},
        {.menu = Edit},
        {.menu = Edit, .caption = "Move", .name = "Move2", .key = "Ctrl+M"},
        {.menu = Edit, .caption = "Scale 2d", .name = "Scale2d1", .key = "Ctrl+S"},
        {.menu = Edit, .caption = "Rotate", .name = "Rotate2"},
        {.menu = Edit, .caption = "Mirror", .name = "Stretch2"},
        {.menu = Edit, .caption = "Break Arcs to vectors", .name = "BreakArcstovectors1"},
        {.menu = Edit, .submenu = "3D Modify", .caption = "Set Z Depth", .name = "SetZDepth2"},
        {.menu = Edit, .submenu = "3D Modify", .caption = "Scale XYZ", .name = "ScaleXYZ1"},
        {.menu = Edit, .submenu = "3D Modify", .caption = "Scale Z", .name = "ScaleZ1"},
        {.menu = Edit, .submenu = "3D Modify", .caption = "Shift Z", .name = "ShiftZ1"},
        {.menu = Edit},
        {.menu = Edit, .caption = "Section move", .name = "Sectionmove1", .key = "Ctrl+T"},
        {.menu = Edit, .caption = "Mouse disable", .name = "Mousedisable1", .key = "Ctrl+F5", .keyShownOnly = true,
         .noCommand = true},
        {.menu = Edit, .caption = "Select All", .name = "SelectAll1"},

        {.menu = View, .caption = "Zoom Window", .name = "ZoomWindow2", .noCommand = true},
        {.menu = View, .caption = "Zoom All", .name = "ZoomAll1", .key = "F7"},
        {.menu = View, .caption = "Zoom Half", .name = "ZoomHalf2", .key = "F8"},
        {.menu = View, .caption = "Zoom Double", .name = "ZoomDouble1", .key = "F9"},
        {.menu = View, .caption = "Zoom Selected", .name = "ZoomSelected1", .key = "F10", .disabled = true},
        {.menu = View, .caption = "Zoom Table", .name = "ZoomTable1"},
        {.menu = View, .caption = "Redraw", .name = "Redraw1"},
        {.menu = View},
        {.menu = View, .caption = "Layer Menu", .name = "Layermenu1", .key = "F11"},
        {.menu = View, .caption = "Tool List Menu", .name = "ToolListMenu1", .key = "F12"},
        {.menu = View, .caption = "3D Viewer", .name = "N3DViewer1"},
        {.menu = View},
        {.menu = View, .caption = "Gcode Viewer ", .name = "GcodeViewer1", .checkable = true, .checked = true},
        {.menu = View, .caption = "Show Tool Fill", .name = "ShowToolFill1", .disabled = true, .checkable = true},
        {.menu = View, .caption = "Show Grid", .name = "ShowGrid1", .checkable = true},
        {.menu = View, .caption = "Show Rapid Line", .name = "ShowRapidLine1", .checkable = true},
        {.menu = View, .caption = "Show Table Blank", .name = "ShowTableBlank1", .checkable = true},

        {.menu = Layout, .caption = "Properties", .name = "Properties2", .key = "F6"},
        {.menu = Layout, .caption = "Sort Contours", .name = "SortContours1"},
        {.menu = Layout, .caption = "Analyze Vector length", .name = "AnalyzeVectorlength1"},
        {.menu = Layout},
        {.menu = Layout, .caption = "Move objects to start", .name = "Moveobjectstostart1", .key = "Ctrl+F"},
        {.menu = Layout, .caption = "Move objects to end", .name = "Moveobjectstoend1", .key = "Ctrl+E"},
        {.menu = Layout},
        {.menu = Layout, .caption = "Entry Point Move", .name = "EntryPointMove1"},
        {.menu = Layout, .caption = "Show Directions", .name = "ShowDirections1"},
        {.menu = Layout, .caption = "Change Directions", .name = "ChangeDirections1"},
        {.menu = Layout},
        {.menu = Layout, .submenu = "Nest Selected", .caption = "Rotate CW   (Press +)", .name = "RotateCW1"},
        {.menu = Layout, .submenu = "Nest Selected", .caption = "Rotate CCW (Press -)", .name = "RotateCCW1"},
        {.menu = Layout, .submenu = "Auto Position All", .caption = "Centered on Origin", .name = "CenteredonOrigin1"},
        {.menu = Layout, .submenu = "Auto Position All", .caption = "Positive Quadrant", .name = "PositiveQuadrant1"},
        {.menu = Layout, .submenu = "Auto Position All", .caption = "Negatrive Quadrant", .name = "NegatriveQuadrant1"},
        {.menu = Layout, .caption = "Rotate All 90 Degree", .name = "RotateJob90Deg1", .key = "Ctrl+R"},

        {.menu = Draw, .submenu = "Line", .caption = "Single Line", .name = "SingleLine1", .key = "Ctrl+L"},
        {.menu = Draw, .submenu = "Line", .caption = "Poly Line", .name = "PolyLine1", .key = "Ctrl+P"},
        {.menu = Draw, .submenu = "Arc ", .caption = "Center, Start, End", .name = "CenterStartEnd1", .key = "Ctrl+A"},
        {.menu = Draw, .caption = "Circle", .name = "Circle1", .key = "Ctrl+R"},
        {.menu = Draw, .caption = "Box", .name = "Box1", .key = "Ctrl+B"},
        {.menu = Draw},
        {.menu = Draw, .caption = "Text Setup", .name = "TextSetup1", .disabled = true},
        {.menu = Draw, .caption = "Quick Text", .name = "QuickText1", .disabled = true},
        {.menu = Draw, .caption = "Guitar Fret wizzard", .name = "GuitarFretwizzard1"},
        {.menu = Draw},
        {.menu = Draw, .caption = "Measure", .name = "Measure1", .key = "F5"},
        {.menu = Draw, .caption = "Repeat last ", .name = "Repeatlast1", .key = "F3", .keyShownOnly = true,
         .noCommand = true},
        {.menu = Draw, .caption = "Set new origin", .name = "SetNewXYOrigin1", .key = "Ctrl+Alt+O"},

        {.menu = Toolpath, .caption = "Tool List", .name = "ToolList1"},
        {.menu = Toolpath},
        {.menu = Toolpath, .caption = "Drill hole", .name = "Drillhole1", .key = "Ctrl+D"},
        {.menu = Toolpath, .caption = "Spiral Bore", .name = "SpiralBore1"},
        {.menu = Toolpath, .caption = "Flat Bore", .name = "FlatBore1"},
        {.menu = Toolpath, .caption = "Bolt Circle", .name = "BoltCircle1"},
        {.menu = Toolpath, .caption = "Tap hole", .name = "Taphole1", .noCommand = true},
        {.menu = Toolpath, .caption = "Slot", .name = "Slot1", .disabled = true},
        {.menu = Toolpath},
        {.menu = Toolpath, .caption = "Examine Path", .name = "ExaminePath1"},
        {.menu = Toolpath, .caption = "Add entry vector", .name = "Addentryvector1"},
        {.menu = Toolpath, .caption = "Add exit vectors", .name = "Addexitvectors1"},

        {.menu = Route, .caption = "Enable ZarnCNC Spooler", .name = "EnableZarnCNCSpooler1", .hidden = true},
        {.menu = Route, .caption = "Route All", .name = "RouteAll1", .key = "F11"},
        {.menu = Route, .caption = "Route Selected", .name = "RouteSection1"},
        {.menu = Route, .caption = "Route Item at Origin", .name = "RouteItematOrigin1", .disabled = true},
        {.menu = Route},
        {.menu = Route, .caption = "Planer Head cut", .name = "PlanerHeadcut1"},
        {.menu = Route, .caption = "Set Ending Position", .name = "SetEndingPosition1"},
        {.menu = Route, .caption = "Auxillary outputs", .name = "Auxillaryoutputs1"},

        {.menu = Help, .caption = "About", .name = "About1"},
        {.menu = Help, .caption = "Hot Keys", .name = "HotKeys1"},
        {.menu = Help, .caption = "Help", .name = "Help1", .key = "F1", .disabled = true},
        {.menu = Help, .submenu = "Special", .caption = "debug ", .name = "debug1", .disabled = true},

        {.place = Place::PopupMenu, .menu = Popup, .caption = "Repeat Command", .name = "RepeatCommand1"},
        {.place = Place::PopupMenu, .menu = Popup, .caption = "Paste at Cursor", .name = "PasteatCursor1",
         .disabled = true},
        {.place = Place::PopupMenu, .menu = Popup, .caption = "Redraw", .name = "Redraw2"},
        {.place = Place::PopupMenu, .menu = Popup, .caption = "Zoom All", .name = "ZoomAll2"},
        {.place = Place::PopupMenu, .menu = Popup, .caption = "Zoom Center", .name = "ZoomCenter1"},
        {.place = Place::PopupMenu, .menu = Popup, .caption = "Zoom Half", .name = "ZoomHalf1"},
        {.place = Place::PopupMenu, .menu = Popup, .caption = "Zoom Double", .name = "ZoomDouble2"},
        {.place = Place::PopupMenu, .menu = Popup, .caption = "Zoom Window", .name = "ZoomWindow1"},
        {.place = Place::PopupMenu, .menu = Popup, .caption = "Zoom Table", .name = "ZoomTable2"},
    };
    // Every call returns this same object. Its rows are const and never change after the first
    // call built them, so callers may keep the reference or pointers into the rows.
    return table;
}

}  // namespace zarn::ui
