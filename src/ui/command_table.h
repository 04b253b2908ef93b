#pragma once
// One table of commands builds the main menu, the pop-up menu and the tool bar: caption, control
// name, key, handler and the initial state of every item, row by row as the menus show them.

#include <QString>
#include <vector>

namespace zarn::ui {

class TZarnform;
using Handler = void (TZarnform::*)();

enum class Place { MainMenu, PopupMenu };

struct CommandRow {
    Place place = Place::MainMenu;
    const char* menu = "";      // top-level caption ("File  ")
    const char* submenu = "";   // caption of a sub-menu, or empty
    const char* caption = "";   // empty for a separator
    const char* name = "";      // control name, also the QAction's objectName
    const char* key = "";       // shortcut as Qt writes it ("Ctrl+Z")
    Handler handler = nullptr;  // no handler: the item is disabled
    bool disabled = false;      // disabled even with a handler
    bool checkable = false;
    bool checked = false;
    bool hidden = false;
    bool keyShownOnly = false;    // the key belongs to the command engine; the menu only shows it
    bool noCommand = false;       // the item does nothing of its own but stays enabled
    bool needsSelection = false;  // enabled only while objects are selected
};

const std::vector<CommandRow>& CommandTable();

}  // namespace zarn::ui
