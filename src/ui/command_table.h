#pragma once
// One table of commands builds the main menu, the pop-up menu and the tool bar: caption, control
// name, key, handler and the enabled rule of every item, row by row as the menus show them. Every
// place that enables or disables a command does it through the row's rule (CommandEnabled), so the
// menu item, its pop-up twin and its tool bar button never disagree.
//
// Adding a command: add a row where it shows, name its handler (a TZarnform member taking no
// arguments) and, when it is not always available, its rule.

#include <QString>
#include <vector>

namespace zarn::ui {

class TZarnform;
using Handler = void (TZarnform::*)();

enum class Place { MainMenu, PopupMenu, ToolBar };

// When a command is enabled. A row without a handler (and not an option or an engine key) is
// always disabled, whatever its rule.
enum class EnableRule {
    Always,      // whenever it has something to do
    Never,       // shown but not available
    Selection,   // objects are selected
    Undo,        // there is something to undo
    Clipboard,   // Copy or Cut has filled the clipboard
    SaveJob,     // the job can be saved under its name (Save)
    SaveJobAs,   // the job can be saved under a new name (Save As)
    SaveButton,  // the save button: as Save, and also once the drawing has changed
    Geometry,    // a layer that is not Off holds geometry (Route All)
};

// The state of the window the rules read.
struct CommandContext {
    int selected = 0;
    bool undo = false;
    bool clipboard = false;
    bool save = false;
    bool saveAs = false;
    bool saveButton = false;
    bool geometry = false;
};

struct CommandRow {
    Place place = Place::MainMenu;
    const char* menu = "";      // top-level caption ("File  ")
    const char* submenu = "";   // caption of a sub-menu, or empty
    const char* caption = "";   // empty for a separator
    const char* name = "";      // control name, also the QAction's or button's objectName
    const char* key = "";       // shortcut as Qt writes it ("Ctrl+Z")
    Handler handler = nullptr;  // no handler: the item is disabled
    EnableRule enable = EnableRule::Always;
    bool checkable = false;
    bool checked = false;
    bool hidden = false;
    bool keyShownOnly = false;  // the key belongs to the command engine; the menu only shows it
    bool noCommand = false;     // the item does nothing of its own but stays enabled
    const char* hint = "";      // tool tip (tool bar buttons)
    const char* why = "";       // why an item that is never available is shown disabled (status tip)
};

const std::vector<CommandRow>& CommandTable();

// The one rule of a row: whether its item, pop-up item or button is enabled in this state.
bool CommandEnabled(const CommandRow& row, const CommandContext& context);

}  // namespace zarn::ui
