#include <gtest/gtest.h>

#include "files/config_folder.h"

namespace zarn {
namespace {

TEST(UserConfigFolder, FollowsXdgConfigHomeThenHome) {
    const struct Case {
        const char *xdg, *home, *account, *folder;
    } cases[] = {
        {"/x/conf", "/h", "/a", "/x/conf/zarncam"},
        {"/x/conf/", "/h", "/a", "/x/conf/zarncam"},
        {nullptr, "/h", "/a", "/h/.config/zarncam"},
        {"", "/h", "/a", "/h/.config/zarncam"},
        // Not an absolute path: not a valid configuration root.
        {"conf", "/h", "/a", "/h/.config/zarncam"},
        {nullptr, "", "/a", "/a/.config/zarncam"},
        {nullptr, nullptr, nullptr, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UserConfigFolder(c.xdg, c.home, c.account), c.folder)
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
}

}  // namespace
}  // namespace zarn
