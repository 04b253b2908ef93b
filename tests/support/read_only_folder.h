#pragma once
// A folder nothing can be written into, for tests of failed saves. Root writes into any folder
// whatever its mode says, so a test run as root also takes an ordinary user's file rights (those of
// "nobody", this thread only) while the object lives. Header only: the window tests use it too.

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace zarn::test {

class ReadOnlyFolder {
  public:
    // `folder` and the folders above it up to `top` are opened to everyone for reading, so that an
    // ordinary user reaches it; `folder` itself loses its write rights.
    ReadOnlyFolder(const std::filesystem::path& top, const std::filesystem::path& folder) : folder_(folder) {
        std::filesystem::create_directories(folder);
        for (std::filesystem::path p = folder; !p.empty(); p = p.parent_path()) {
            ::chmod(p.c_str(), 0755);
            if (p == top || p == p.parent_path())
                break;
        }
        ::chmod(folder.c_str(), 0555);
        if (::geteuid() == 0) {
            ::setfsgid(Nobody);
            ::setfsuid(Nobody);
            asNobody_ = true;
        }
        // Where even that does not keep a write out (no right to change the file rights), the test
        // cannot show a refused save.
        const std::filesystem::path probe = folder / "probe";
        works_ = !std::ofstream(probe).is_open();
        std::filesystem::remove(probe);
    }
    ~ReadOnlyFolder() {
        if (asNobody_) {
            ::setfsuid(0);
            ::setfsgid(0);
        }
        ::chmod(folder_.c_str(), 0755);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // False when writes into the folder could not be refused here.
    bool Works() const { return works_; }
    // The number of entries in the folder.
    int Entries() const {
        int n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder_)) ++n;
        return n;
    }

  private:
    static constexpr uid_t Nobody = 65534;
    std::filesystem::path folder_;
    bool asNobody_ = false;
    bool works_ = false;
};

}  // namespace zarn::test
