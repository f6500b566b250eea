/*
 * Sets up the fuzz program's private home folder and clears it between inputs. Enter picks or
 * makes the folder, points HOME at it, records it with a trailing slash and registers its removal
 * at exit. WriteFile and Empty then fill and clear it while the program runs.
 */
#include "FuzzHome.h"

#include "core/FILELog.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include <sys/stat.h>

namespace fuzzhome {

namespace {

std::string& Folder()
{
    // Made at the first call, which comes in Enter before atexit registers Remove, so the string
    // still exists when Remove runs at exit.
    static std::string folder;
    return folder;
}

void Remove()
{
    // An error code instead of an exception, so a failed removal at exit does not throw.
    std::error_code ignored;
    std::filesystem::remove_all(Folder(), ignored);
}

// The folder that ORVANE_FUZZ_HOME names, made now, or else a fresh one under TMPDIR;
// empty when it cannot be made.
std::string MakeFolder()
{
    const char* chosen = std::getenv("ORVANE_FUZZ_HOME");
    if (chosen && *chosen)
        return mkdir(chosen, 0700) == 0 ? chosen : "";
    const char* temporary = std::getenv("TMPDIR");
    const std::string pattern =
        std::string(temporary && *temporary ? temporary : "/tmp") + "/orvane-fuzz-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkdtemp rewrites the six Xs in place, so it needs a writable, null-terminated copy of the
    // pattern.
    return mkdtemp(name.data()) ? name.data() : "";
}

}  // namespace

void Enter()
{
    const std::string folder = MakeFolder();
    if (folder.empty() || setenv("HOME", folder.c_str(), 1) != 0) {
        std::perror("fuzz home");
        std::abort();
    }
    Folder() = folder + "/";
    std::atexit(Remove);
    FILELog::ReportingLevel() = -1;
}

const std::string& Path()
{
    return Folder();
}

void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out.flush()) {
        std::perror(path.c_str());
        std::abort();
    }
}

void Empty(const std::string& folder)
{
    // Only the entries go; the folder itself stays for the next input.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        std::filesystem::remove_all(entry.path());
}

}  // namespace fuzzhome
