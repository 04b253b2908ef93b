#pragma once
// The user's configuration folder for this program, where an installed program keeps its settings,
// colours and tool library. The window and the command-line tool both find it here.

#include <string>

namespace zarn {

// The folder's name under the user's configuration root.
constexpr const char* ConfigFolderName = "zarncam";

// $XDG_CONFIG_HOME/zarncam when XDG_CONFIG_HOME is an absolute path, else $HOME/.config/zarncam (the
// account's home folder when HOME is not set). Empty when there is no home folder either.
std::string UserConfigFolder();
// The same rule on given values (null or empty: not set); `accountHome` stands in for HOME.
std::string UserConfigFolder(const char* xdgConfigHome, const char* home, const char* accountHome);

// The file to read for the start-up file `name`: `name` itself when the working folder has it, else
// the copy in `configFolder` when there is one there. Nothing when neither has it.
std::string FindStartupFile(const std::string& name, const std::string& configFolder, bool& found);

}  // namespace zarn
