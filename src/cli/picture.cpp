// Pictures for the command line: read by the picture reader module, loaded only when a picture is read.
#include "cli/picture.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "bitmap/laser_raster.h"
#include "bitmap/picture_file.h"
#include "cli/picture_module.h"
#include "core/printable_text.h"
#include "files/input_file.h"

namespace zarn::cli {

namespace {

struct Loading {
    GreyImage& image;
    std::vector<uint32_t> pixels;
    std::string error;
};

// The places the module is looked for: beside the running program, then where the build made it.
std::vector<std::filesystem::path> ModuleCandidates() {
    std::vector<std::filesystem::path> candidates;
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        candidates.push_back(self.parent_path() / PictureModuleName);
        candidates.push_back(self.parent_path() / ".." / "lib" / "zarncam" / PictureModuleName);  // installed
    }
#ifdef ZARN_PICTURE_MODULE_BUILT
    candidates.emplace_back(ZARN_PICTURE_MODULE_BUILT);
#endif
    return candidates;
}

// Owns the loaded module for one read; the module stays mapped, as the GUI libraries cannot be unloaded.
class PictureModule {
  public:
    PictureModule() {
        for (const std::filesystem::path& path : ModuleCandidates()) {
            handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
            if (handle_) {
                read_ = reinterpret_cast<ZarnReadPictureFunction>(dlsym(handle_, PictureReadSymbol));
                if (!read_)
                    error_ = dlerror();
                return;
            }
            if (error_.empty()) {
                const char* why = dlerror();
                error_ = why ? why : path.string();
            }
        }
        if (error_.empty())
            error_ = std::string(PictureModuleName) + " not found";
    }
    ~PictureModule() {
        if (handle_)
            dlclose(handle_);
    }
    PictureModule(const PictureModule&) = delete;
    PictureModule& operator=(const PictureModule&) = delete;

    ZarnReadPictureFunction Reader() const { return read_; }
    const std::string& Error() const { return error_; }

  private:
    void* handle_ = nullptr;
    ZarnReadPictureFunction read_ = nullptr;
    std::string error_;
};

}  // namespace

// Loads a picture and reduces it to grey; transparent parts count as white paper.
bool LoadPicture(Context& c, const std::string& path, GreyImage& image) {
    const std::string name = PrintableText(path);
    InputFile file;
    std::string reason;
    if (!OpenPictureFile(path, file, reason)) {
        c.err << "cannot read picture " << name << ": " << reason << "\n";
        return false;
    }
    const PictureModule module;
    if (!module.Reader()) {
        c.err << "cannot read picture " << name << ": the picture reader cannot be loaded (" << module.Error()
              << ")\n";
        return false;
    }
    Loading loading{image, {}, {}};
    ZarnPictureRequest request{};
    request.context = &loading;
    request.sizeAllowed = [](void*, int width, int height) {
        return BitmapSizeAllowed(width, height) ? 1 : 0;
    };
    request.pixels = [](void* context, int width, int height) {
        auto& l = *static_cast<Loading*>(context);
        l.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
        l.image = GreyImage(width, height);
        return l.pixels.data();
    };
    request.error = [](void* context, const char* text) { static_cast<Loading*>(context)->error = text; };

    switch (module.Reader()(file.Data().data(), file.Data().size(), &request)) {
        case PictureRead:
            break;
        case PictureTooLarge:
            c.reporter.Warning(BitmapTooLargeMessage);
            return false;
        default:
            c.err << "cannot read picture " << name << ": " << PrintableText(loading.error) << "\n";
            return false;
    }
    for (std::size_t i = 0; i < loading.pixels.size(); ++i) image.pixels[i] = GreyFromArgb(loading.pixels[i]);
    return true;
}

void WarnIfNotLaserLayer(Context& c, const Workspace& ws, int layer, const std::string& how) {
    if (LaserLayer(ws, layer))
        return;
    std::string text = "Warning: " + NotLaserLayerMessage(ws, layer) + "; " + how;
    if (const int laser = FirstLaserLayer(ws))
        text += " (layer " + std::to_string(laser) + " has a laser tool)";
    c.reporter.Warning(text);
}

}  // namespace zarn::cli
