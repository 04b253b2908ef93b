#pragma once
// What makes the main window behave like a desktop program's, wired on when the program starts:
// "Open Recent" in the File menu, file dialogs that start in the folder last used for their kind of
// file, the window's size and place kept between runs, Alt-key letters on the menus, the window
// icon.

#include "ui/program_files.h"

namespace zarn::ui {

class TZarnform;
class WindowMemory;

// `memory` must outlive the window.
void SetUpDesktopWindow(TZarnform& form, WindowMemory& memory, const ProgramFolders& folders);

// Fills the File menu's "Open Recent" from `memory` (called each time the menu opens).
void FillRecentJobsMenu(TZarnform& form, WindowMemory& memory);

}  // namespace zarn::ui
