/*
 * Checks names that arrive from outside before they become paths, tests what lies at a path
 * without following links, and reads or writes the user's files where their link chains end. The
 * read and the write both resolve the path with FollowLinks first, then hand its end to
 * ReadRegularFile or a StagedFile, and copy the FileOutcome into *why when one is given.
 */
#include "core/SafeFiles.h"

#include "core/RegularFile.h"
#include "core/StorableText.h"

#include <sys/stat.h>

#include <vector>

namespace {

constexpr std::size_t kMaxNameBytes = 255;

}  // namespace

bool IsSafeFileName(const std::string& name)
{
    if (name.empty() || name.size() > kMaxNameBytes || name[0] == '.')
        return false;
    if (name.find_first_of("/\\") != std::string::npos || name.find("..") != std::string::npos)
        return false;
    return IsStorableName(name);
}

bool PathExists(const std::string& path)
{
    struct stat info {};
    // lstat does not follow links, so a dangling link still counts as present.
    return ::lstat(path.c_str(), &info) == 0;
}

bool IsSymbolicLink(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool WriteFileReplacing(const std::string& path, const QByteArray& content, FileOutcome* why)
{
    std::string end;
    FileOutcome outcome = FollowLinks(path, end);
    if (outcome.Ok()) {
        StagedFile staged(end, reinterpret_cast<const unsigned char*>(content.constData()),
                          static_cast<std::size_t>(content.size()));
        // Replacing the end rather than path keeps the link and replaces the file it leads to; if
        // the write failed, the staged file is removed when staged goes out of scope.
        outcome = staged.Replace(end);
    }
    if (why)
        *why = outcome;
    return outcome.Ok();
}

bool ReadFileBounded(const std::string& path, long long max_bytes, QByteArray& content, FileOutcome* why)
{
    content.clear();
    std::vector<unsigned char> bytes;
    std::string end;
    FileOutcome outcome = FollowLinks(path, end);
    // A negative bound is refused before the cast, which would otherwise turn -1 into the largest
    // size_t.
    if (outcome.Ok())
        outcome = max_bytes < 0 ? FileOutcome{FileProblem::kTooLarge, 0}
                                : ReadRegularFile(end, static_cast<std::size_t>(max_bytes), bytes);
    if (why)
        *why = outcome;
    if (!outcome.Ok())
        return false;
    content = QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
    return true;
}
