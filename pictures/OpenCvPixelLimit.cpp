/*
 * Keeps the OPENCV_IO_MAX_IMAGE_PIXELS setting in an environment array no higher than
 * kMaxPicturePixels. PutOpenCvPixelLimit replaces an existing entry when HoldsToPixels finds its
 * value too high, and otherwise overwrites the first shell entry listed in kIdleEntries, returning
 * it so the caller can put it back.
 */
#include "pictures/OpenCvPixelLimit.h"

#include <cstring>

#include "pictures/ImageFile.h"

namespace {

constexpr char kName[] = "OPENCV_IO_MAX_IMAGE_PIXELS=";
constexpr std::size_t kNameLength = sizeof(kName) - 1;
// The entry's digits are written out by hand, so this ties them to kMaxPicturePixels.
static_assert(kMaxPicturePixels == std::uint64_t(1) << 28, "the entry below says kMaxPicturePixels");

const char* const kIdleEntries[] = {
    "_=", "OLDPWD=", "SHLVL=", "PWD=", "TERM=", "SHELL=", "HOSTNAME=", "LOGNAME="};

bool StartsWith(const char* text, const char* start)
{
    return std::strncmp(text, start, std::strlen(start)) == 0;
}

// OpenCV's units of its size settings.
std::uint64_t Unit(const char* suffix)
{
    if (*suffix == 0)
        return 1;
    for (const char* kilo : {"KB", "Kb", "kb"})
        if (std::strcmp(suffix, kilo) == 0)
            return 1024;
    for (const char* mega : {"MB", "Mb", "mb"})
        if (std::strcmp(suffix, mega) == 0)
            return 1024 * 1024;
    return 0;
}

}  // namespace

char kOpenCvPixelLimitEntry[] = "OPENCV_IO_MAX_IMAGE_PIXELS=268435456";

bool HoldsToPixels(const char* value, std::uint64_t max_pixels)
{
    std::uint64_t number = 0;
    std::size_t digits = 0;
    // For example, "256MB" gives number 256 over 3 digits and a unit of 1048576, so 268435456
    // pixels, which holds to 2^28 exactly.
    for (; value[digits] >= '0' && value[digits] <= '9'; ++digits) {
        // Beyond any limit worth keeping, and far from wrapping.
        if (digits == 12)
            return false;
        number = number * 10 + std::uint64_t(value[digits] - '0');
    }
    const std::uint64_t unit = Unit(value + digits);
    return digits > 0 && unit != 0 && number * unit <= max_pixels;
}

char* PutOpenCvPixelLimit(char** environment)
{
    char** idle = nullptr;
    for (char** entry = environment; entry && *entry; ++entry) {
        if (StartsWith(*entry, kName)) {
            if (!HoldsToPixels(*entry + kNameLength, kMaxPicturePixels))
                *entry = kOpenCvPixelLimitEntry;
            return nullptr;
        }
        // Only the first idle entry is noted, and the loop goes on in case a limit entry comes
        // later.
        for (const char* name : kIdleEntries)
            if (!idle && StartsWith(*entry, name))
                idle = entry;
    }
    if (!idle)
        return nullptr;
    char* displaced = *idle;
    *idle = kOpenCvPixelLimitEntry;
    return displaced;
}
