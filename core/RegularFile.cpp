#include "core/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>

namespace {

const int kNoFollowNoBlock = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
// 62^10 names: one is not guessed, and a few taken ones are stepped over.
const int kRandomLetters = 10;
const int kMaxTemporaryNames = 100;

// An open that fails on a link (ELOOP), a FIFO without a reader or a socket (ENXIO)
// or a folder opened for writing (EISDIR) met something that is not a regular file.
FileOutcome OpenFailure(int error)
{
    const bool not_regular = error == ELOOP || error == ENXIO || error == EISDIR;
    return FileOutcome{not_regular ? FileProblem::kNotRegular : FileProblem::kCannotOpen, error};
}

// Checks what the descriptor refers to (status: what fstat told); closes it unless it is
// a regular file.
int KeepRegular(int descriptor, FileOutcome& outcome, struct stat& status)
{
    if (fstat(descriptor, &status) != 0)
        outcome = FileOutcome{FileProblem::kCannotOpen, errno};
    else if (!S_ISREG(status.st_mode))
        outcome = FileOutcome{FileProblem::kNotRegular, 0};
    else
        return descriptor;
    ::close(descriptor);
    return -1;
}

// Reads until count bytes are in or the file ends; total is what arrived.
FileOutcome ReadUpTo(int descriptor, unsigned char* data, std::size_t count, std::size_t& total)
{
    total = 0;
    while (total < count) {
        const ssize_t n = ::read(descriptor, data + total, count - total);
        if (n == 0)
            break;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return FileOutcome{FileProblem::kReadFailed, errno};
        total += static_cast<std::size_t>(n);
    }
    return FileOutcome{};
}

// Reads to the end, one byte past max_bytes at most so that a file grown since its
// size was taken is seen.
FileOutcome ReadAll(int descriptor, std::size_t max_bytes, std::size_t expected,
                    std::vector<unsigned char>& bytes)
{
    bytes.resize(std::min(expected, max_bytes) + 1);
    std::size_t total = 0;
    for (;;) {
        if (total == bytes.size()) {
            if (total > max_bytes)
                return FileOutcome{FileProblem::kTooLarge, 0};
            bytes.resize(std::min(bytes.size() * 2, max_bytes + 1));
        }
        std::size_t arrived = 0;
        const FileOutcome outcome = ReadUpTo(descriptor, bytes.data() + total, bytes.size() - total, arrived);
        if (!outcome.Ok())
            return outcome;
        total += arrived;
        if (total < bytes.size())
            break;  // the end of the file
    }
    bytes.resize(total);
    return FileOutcome{};
}

FileOutcome WriteAll(int descriptor, const std::vector<unsigned char>& bytes)
{
    const FileOutcome written = WriteWhole(descriptor, bytes);
    if (!written.Ok())
        return written;
    // On the disk before the rename puts it in place.
    if (::fsync(descriptor) != 0)
        return FileOutcome{FileProblem::kWriteFailed, errno};
    return FileOutcome{};
}

int OpenForReading(const std::string& path, FileOutcome& outcome, struct stat& status)
{
    outcome = FileOutcome{};
    const int descriptor = ::open(path.c_str(), O_RDONLY | kNoFollowNoBlock);
    if (descriptor < 0) {
        outcome = OpenFailure(errno);
        return -1;
    }
    return KeepRegular(descriptor, outcome, status);
}

// A hidden name that cannot be guessed beside path's: the folder may be shared, and the name
// must not end in the final name's extension, so that no reader of the folder takes it up.
std::string TemporaryName(const std::string& path)
{
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const std::string::size_type slash = path.rfind('/');
    const std::string::size_type start = slash == std::string::npos ? 0 : slash + 1;
    std::string name = path.substr(0, start) + "." + path.substr(start) + ".";
    std::random_device random;
    std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
    for (int i = 0; i < kRandomLetters; ++i)
        name += kLetters[letter(random)];
    return name;
}

// A new file under a temporary name beside path's (name: which); -1, with the outcome, when
// none could be made.
int OpenTemporary(const std::string& path, std::string& name, FileOutcome& outcome)
{
    for (int attempt = 0; attempt < kMaxTemporaryNames; ++attempt) {
        name = TemporaryName(path);
        const int descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | kNoFollowNoBlock, 0666);
        if (descriptor >= 0)
            return descriptor;
        if (errno != EEXIST)
            break;
    }
    outcome = OpenFailure(errno);
    name.clear();
    return -1;
}

}  // namespace

std::string FileOutcome::Describe() const
{
    switch (problem) {
    case FileProblem::kNone:
        return std::string();
    case FileProblem::kNotRegular:
        return "Not a regular file";
    case FileProblem::kTooLarge:
        return "File too large";
    default:
        return error == 0 ? std::string("Input/output error") : std::generic_category().message(error);
    }
}

FileOutcome WriteWhole(int descriptor, const std::vector<unsigned char>& bytes)
{
    std::size_t total = 0;
    while (total < bytes.size()) {
        const ssize_t n = ::write(descriptor, bytes.data() + total, bytes.size() - total);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return FileOutcome{FileProblem::kWriteFailed, errno};
        total += static_cast<std::size_t>(n);
    }
    return FileOutcome{};
}

bool IsRegularFile(const std::string& path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

int OpenRegularFileForReading(const std::string& path, FileOutcome& outcome)
{
    struct stat status {};
    return OpenForReading(path, outcome, status);
}

FileOutcome ReadRegularFile(const std::string& path, std::size_t max_bytes, std::vector<unsigned char>& bytes)
{
    bytes.clear();
    FileOutcome outcome;
    struct stat status {};
    const int descriptor = OpenForReading(path, outcome, status);
    if (descriptor < 0)
        return outcome;
    if (static_cast<unsigned long long>(status.st_size) > max_bytes)
        outcome = FileOutcome{FileProblem::kTooLarge, 0};
    else
        outcome = ReadAll(descriptor, max_bytes, static_cast<std::size_t>(status.st_size), bytes);
    ::close(descriptor);
    if (!outcome.Ok())
        bytes.clear();
    return outcome;
}

std::vector<unsigned char> ReadRegularFileStart(const std::string& path, std::size_t max_bytes)
{
    std::vector<unsigned char> bytes(max_bytes);
    FileOutcome outcome;
    const int file = OpenRegularFileForReading(path, outcome);
    if (file < 0)
        return {};
    std::size_t total = 0;
    ReadUpTo(file, bytes.data(), max_bytes, total);
    ::close(file);
    bytes.resize(total);
    return bytes;
}

bool RenameNoReplace(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without that rename: a second link never replaces anything either.
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    ::unlink(from.c_str());
    return true;
}

StagedFile::StagedFile(const std::string& path, const std::vector<unsigned char>& bytes)
{
    descriptor_ = OpenTemporary(path, temporary_, written_);
    if (descriptor_ >= 0)
        written_ = WriteAll(descriptor_, bytes);
}

StagedFile::~StagedFile()
{
    // The data is on the disk already: closing cannot lose any.
    if (descriptor_ >= 0)
        ::close(descriptor_);
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
}

FileOutcome StagedFile::Replace(const std::string& path)
{
    if (!written_.Ok())
        return written_;
    struct stat status {};
    const bool existing = ::lstat(path.c_str(), &status) == 0;
    if (existing && !S_ISREG(status.st_mode))
        return FileOutcome{FileProblem::kNotRegular, 0};
    // Who may read the old file may read the new one, and no one else.
    if (existing && ::fchmod(descriptor_, status.st_mode & 0777) != 0)
        return FileOutcome{FileProblem::kWriteFailed, errno};
    if (::rename(temporary_.c_str(), path.c_str()) != 0)
        return OpenFailure(errno);
    return Placed();
}

FileOutcome StagedFile::PlaceNew(const std::string& path)
{
    if (!written_.Ok())
        return written_;
    if (!RenameNoReplace(temporary_, path))
        return OpenFailure(errno);
    return Placed();
}

FileOutcome StagedFile::Placed()
{
    temporary_.clear();
    return FileOutcome{};
}
