#include "files/config_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace zarn {

namespace {
bool Set(const char* value) { return value && *value; }
}  // namespace

std::string UserConfigFolder(const char* xdgConfigHome, const char* home, const char* accountHome) {
    std::filesystem::path root;
    // A relative XDG_CONFIG_HOME is not valid and is ignored.
    if (Set(xdgConfigHome) && xdgConfigHome[0] == '/')
        root = xdgConfigHome;
    else if (Set(home))
        root = std::filesystem::path(home) / ".config";
    else if (Set(accountHome))
        root = std::filesystem::path(accountHome) / ".config";
    else
        return {};
    return (root / ConfigFolderName).lexically_normal().string();
}

std::string UserConfigFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    std::string account;
    if (!Set(home)) {
        passwd entry{};
        passwd* found = nullptr;
        char buffer[4096];
        if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir)
            account = found->pw_dir;
    }
    return UserConfigFolder(xdg, home, account.c_str());
}

std::string FindStartupFile(const std::string& name, const std::string& configFolder, bool& found) {
    // A link that leads nowhere is a file that is there and cannot be read, not one to pass over.
    const auto there = [](const std::string& path) {
        std::error_code ec;
        return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
    };
    found = true;
    if (there(name))
        return name;
    if (!configFolder.empty()) {
        const std::string copy = (std::filesystem::path(configFolder) / name).string();
        if (there(copy))
            return copy;
    }
    found = false;
    return name;
}

}  // namespace zarn
