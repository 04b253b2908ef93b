// The extra settings file: any bytes read without a crash or a hang, every value that is taken
// in range, and what is written reads back the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "files/extra_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    zarn::ExtraSettings s;
    zarn::ParseExtraSettings(text, s);
    if (!(s.safeZMm > 0 && s.safeZMm <= 1000) || !(s.rapidRateMmPerMin > 0) || !(s.laserSMax > 0) ||
        s.gcodeExtension.empty() || s.aux1Output < 0 || s.aux1Output > 63)
        std::abort();
    const std::string written = zarn::ExtraSettingsText(s);
    zarn::ExtraSettings again;
    if (!zarn::ParseExtraSettings(written, again).problems.empty())
        std::abort();
    if (zarn::ExtraSettingsText(again) != written)
        std::abort();
    return 0;
}
