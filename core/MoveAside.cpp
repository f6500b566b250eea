#include "core/MoveAside.h"

#include "core/FILELog.h"
#include "core/RegularFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace {

// Far more refused copies than anyone keeps: a bound, so a folder full of them cannot hold us.
constexpr int kMaxNames = 1000;

std::string NameInSeries(const std::string& stem, const std::string& extension, int number)
{
    return number == 0 ? stem + extension : stem + "-" + std::to_string(number) + extension;
}

bool IsRegularFileHere(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The stem's name in the folder of the file that the path leads to.
std::string StemBeside(const std::string& end, const std::string& stem)
{
    const std::string::size_type stem_slash = stem.rfind('/');
    const std::string::size_type end_slash = end.rfind('/');
    return (end_slash == std::string::npos ? std::string() : end.substr(0, end_slash + 1)) +
           (stem_slash == std::string::npos ? stem : stem.substr(stem_slash + 1));
}

}  // namespace

std::string MoveToFirstFreeName(const std::string& path, const std::string& stem,
                                const std::string& extension, std::string& error)
{
    for (int number = 0; number < kMaxNames; ++number) {
        const std::string name = NameInSeries(stem, extension, number);
        if (RenameNoReplace(path, name))
            return name;
        if (errno != EEXIST) {
            error = std::strerror(errno);
            return "";
        }
    }
    error = "every name up to " + NameInSeries(stem, extension, kMaxNames - 1) + " is taken";
    return "";
}

bool MoveRefusedFileAside(const std::string& path, const std::string& stem, const std::string& extension,
                          const std::string& what)
{
    // A save writes the file that a link leads to: that file is the one kept, beside itself.
    std::string end;
    if (!FollowLinks(path, end).Ok() || !IsRegularFileHere(end))
        return true;
    std::string error;
    const std::string kept = MoveToFirstFreeName(end, StemBeside(end, stem), extension, error);
    if (kept.empty()) {
        FILE_LOG(logERROR) << what << " could not be read, nor moved aside to " << stem << extension << " : "
                           << error << "; it will not be saved over";
        return false;
    }
    FILE_LOG(logWARNING) << what << " could not be read; it was moved aside to " << kept;
    return true;
}
