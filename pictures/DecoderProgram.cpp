/*
 * Picks the decoding program's path: one set by UseDecoderProgram is returned as it stands,
 * unchecked; otherwise the path fixed by the build, then kName in the running executable's
 * directory, each used only if the calling user may execute it, with empty when neither is.
 */
#include "pictures/DecoderProgram.h"

#include <unistd.h>

#include <mutex>

namespace {

constexpr char kName[] = "orvane-picture-decoder";

std::mutex chosen_mutex;
std::string chosen;  // guarded by chosen_mutex

bool Runnable(const std::string& path)
{
    return !path.empty() && ::access(path.c_str(), X_OK) == 0;
}

std::string BesideExecutable()
{
    char path[4096];
    // readlink writes no terminating zero, so the length it returns builds the string; zero or an
    // error yields no path.
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return std::string();
    const std::string executable(path, static_cast<std::size_t>(length));
    const std::size_t slash = executable.rfind('/');
    // For an executable at /opt/app/bin/viewer this gives /opt/app/bin/orvane-picture-decoder.
    return slash == std::string::npos ? std::string() : executable.substr(0, slash + 1) + kName;
}

}  // namespace

std::string DecoderProgram()
{
    {
        std::lock_guard<std::mutex> lock(chosen_mutex);
        // An empty choice means none was set, so the search below runs.
        if (!chosen.empty())
            return chosen;
    }
    if (Runnable(ORVANE_PICTURE_DECODER))
        return ORVANE_PICTURE_DECODER;
    const std::string beside = BesideExecutable();
    return Runnable(beside) ? beside : std::string();
}

void UseDecoderProgram(const std::string& path)
{
    std::lock_guard<std::mutex> lock(chosen_mutex);
    chosen = path;
}
