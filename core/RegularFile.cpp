#include "core/RegularFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <set>
#include <system_error>

namespace {

const int kNoFollowNoBlock = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
// 62^10 names: one is not guessed, and a few taken ones are stepped over.
const int kRandomLetters = 10;
const int kMaxTemporaryNames = 100;
// What ends every temporary name, so that a leftover is told from anyone else's file.
const char kTemporaryEnd[] = ".orvane-tmp";
// What a temporary name keeps of the final name: the rest fits in 255 bytes.
const std::size_t kMaxKeptNameBytes = 255 - 2 - kRandomLetters - (sizeof kTemporaryEnd - 1);
const char kOwnDescriptors[] = "/proc/self/fd";
// As many links as the kernel follows in one path.
const int kMaxLinks = 40;
// A staged file is its owner's alone until it is placed.
const mode_t kStagedMode = 0600;
const mode_t kNewFileMode = 0666;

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

FileOutcome WriteAll(int descriptor, const unsigned char* data, std::size_t size)
{
    const FileOutcome written = WriteWhole(descriptor, data, size);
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

bool SameFile(const struct stat& one, const struct stat& other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// Whether the descriptor is the file at path, now (links are not followed).
bool IsAt(int descriptor, const std::string& path)
{
    struct stat opened {};
    struct stat named {};
    return ::fstat(descriptor, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && SameFile(opened, named);
}

std::string FolderOf(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A hidden name that cannot be guessed beside path's: the folder may be shared, and the name
// must not end in the final name's extension, so that no reader of the folder takes it up. Its
// end tells the leftovers of killed writes from anyone else's files; the final name is cut so
// that the whole still fits a file system's 255 bytes.
std::string TemporaryName(const std::string& path)
{
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const std::string::size_type slash = path.rfind('/');
    const std::string::size_type start = slash == std::string::npos ? 0 : slash + 1;
    std::string::size_type length = std::min(path.size() - start, kMaxKeptNameBytes);
    // Not inside a UTF-8 sequence.
    while (length > 0 && start + length < path.size() &&
           (static_cast<unsigned char>(path[start + length]) & 0xC0) == 0x80)
        --length;
    std::string name = path.substr(0, start) + "." + path.substr(start, length) + ".";
    std::random_device random;
    std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
    for (int i = 0; i < kRandomLetters; ++i)
        name += kLetters[letter(random)];
    return name + kTemporaryEnd;
}

bool IsTemporaryName(const std::string& name)
{
    const std::size_t end = sizeof kTemporaryEnd - 1;
    const std::size_t tail = 1 + kRandomLetters + end;
    if (name.size() < 1 + tail || name[0] != '.' || name.compare(name.size() - end, end, kTemporaryEnd) != 0)
        return false;
    const std::string random = name.substr(name.size() - tail + 1, kRandomLetters);
    return name[name.size() - tail] == '.' && std::all_of(random.begin(), random.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c));
           });
}

// Each write holds this lock on its file for as long as it exists: a temporary whose lock can be
// taken belongs to no running write.
bool Lock(int descriptor)
{
    return ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
}

// Removes the temporary at path when no running write holds it; removed while locked, so that
// a write that has just made it and not yet locked it sees it gone.
void RemoveIfLeftOver(const std::string& path)
{
    FileOutcome outcome;
    struct stat status {};
    const int descriptor = OpenForReading(path, outcome, status);
    if (descriptor < 0)
        return;
    if (Lock(descriptor) && IsAt(descriptor, path))
        ::unlink(path.c_str());
    ::close(descriptor);
}

// The folders whose leftovers this process has removed. A fork is a run of its own.
struct ListedFolders {
    std::mutex mutex;
    pid_t process = 0;
    std::set<std::string> folders;
};

ListedFolders& Listed()
{
    static ListedFolders listed;
    return listed;
}

std::atomic<std::size_t> leftover_listings{0};

// Whether the folder's leftovers are still to be removed in this run; from now on they are not.
bool FirstWriteInto(const std::string& folder)
{
    ListedFolders& listed = Listed();
    std::lock_guard<std::mutex> lock(listed.mutex);
    if (listed.process != ::getpid()) {
        listed.process = ::getpid();
        listed.folders.clear();
    }
    return listed.folders.insert(folder).second;
}

// The temporaries that writes killed before they could remove them left in the folder: only a
// killed run leaves any, so a run removes them once, and a crowded folder is not listed again
// at every write.
void RemoveLeftovers(const std::string& folder)
{
    if (!FirstWriteInto(folder))
        return;
    ++leftover_listings;
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr)
        return;
    std::vector<std::string> left;
    while (const dirent* entry = ::readdir(listing))
        if (IsTemporaryName(entry->d_name))
            left.push_back(folder + "/" + entry->d_name);
    ::closedir(listing);
    for (const std::string& path : left)
        RemoveIfLeftOver(path);
}

// A file without a name in the folder, to be linked in when whole: a kill leaves nothing. -1
// where the file system cannot make one, or it could not be linked through /proc.
int OpenUnnamed(const std::string& folder)
{
    if (::access(kOwnDescriptors, X_OK) != 0)
        return -1;
    const int descriptor = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kStagedMode);
    if (descriptor >= 0)
        Lock(descriptor);
    return descriptor;
}

// Gives the file without a name the name path; never replaces anything (EEXIST).
bool LinkUnnamed(int descriptor, const std::string& path)
{
    const std::string self = std::string(kOwnDescriptors) + "/" + std::to_string(descriptor);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// A new file under a temporary name beside path's (name: which), locked; -1, with the outcome,
// when none could be made. A file system without locks has no leftovers removed either.
int OpenTemporary(const std::string& path, std::string& name, FileOutcome& outcome)
{
    for (int attempt = 0; attempt < kMaxTemporaryNames; ++attempt) {
        name = TemporaryName(path);
        const int descriptor =
            ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | kNoFollowNoBlock, kStagedMode);
        if (descriptor < 0 && errno != EEXIST)
            break;
        if (descriptor < 0)
            continue;
        if ((Lock(descriptor) || errno != EWOULDBLOCK) && IsAt(descriptor, name))
            return descriptor;
        // Taken for a leftover by another write between the open and the lock: that one removes it.
        ::close(descriptor);
    }
    outcome = OpenFailure(errno);
    name.clear();
    return -1;
}

// Where the file system has no modes (FAT), there are none to keep.
bool HasNoModes(int error)
{
    return error == ENOSYS || error == EOPNOTSUPP || error == EPERM;
}

// The mode a new file takes: 0666 less the umask, read where reading it changes nothing (setting
// it to read it would race with other threads' new files).
mode_t NewFileMode()
{
    const int status = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    char text[4096] = {};
    std::size_t total = 0;
    if (status >= 0) {
        ReadUpTo(status, reinterpret_cast<unsigned char*>(text), sizeof text - 1, total);
        ::close(status);
    }
    const char* field = std::strstr(text, "Umask:");
    const mode_t mask = field ? static_cast<mode_t>(std::strtoul(field + 6, nullptr, 8)) : 022;
    return kNewFileMode & ~mask;
}

// Gives the staged file the owner and mode of the file it replaces (status; none for a new
// file): owner first, while only we may read it. A file system without modes or owners
// keeps its own.
FileOutcome TakeOwnerAndMode(int descriptor, const struct stat* replaced)
{
    if (replaced && (replaced->st_uid != ::geteuid() || replaced->st_gid != ::getegid()) &&
        ::fchown(descriptor, replaced->st_uid, replaced->st_gid) != 0)
        ::fchown(descriptor, static_cast<uid_t>(-1), replaced->st_gid);  // the group, where we may
    const mode_t mode = replaced ? replaced->st_mode & 0777 : NewFileMode();
    if (::fchmod(descriptor, mode) != 0 && !HasNoModes(errno))
        return FileOutcome{FileProblem::kWriteFailed, errno};
    return FileOutcome{};
}

// What the link at path names, taken from the link's folder where it is relative.
bool ReadLink(const std::string& path, std::string& target)
{
    char text[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), text, sizeof text);
    if (length < 0)
        return false;
    if (static_cast<std::size_t>(length) == sizeof text) {
        errno = ENAMETOOLONG;
        return false;
    }
    target.assign(text, static_cast<std::size_t>(length));
    if (target.empty() || target[0] != '/')
        target = FolderOf(path) + "/" + target;
    return true;
}

// Where the file system has neither an exclusive rename nor links: to is claimed by a new file
// of ours, which the rename then replaces.
bool RenameOverClaim(const std::string& from, const std::string& to)
{
    const int claim = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | kNoFollowNoBlock, 0600);
    if (claim < 0)
        return false;
    struct stat claimed {};
    const bool known = ::fstat(claim, &claimed) == 0;
    // Closed first: FUSE keeps a replaced file that is still open under a hidden name.
    ::close(claim);
    if (::rename(from.c_str(), to.c_str()) == 0)
        return true;
    const int error = errno;
    struct stat now {};
    if (known && ::lstat(to.c_str(), &now) == 0 && SameFile(claimed, now))
        ::unlink(to.c_str());
    errno = error;
    return false;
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

FileOutcome WriteWhole(int descriptor, const unsigned char* data, std::size_t size)
{
    std::size_t total = 0;
    while (total < size) {
        const ssize_t n = ::write(descriptor, data + total, size - total);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return FileOutcome{FileProblem::kWriteFailed, errno};
        total += static_cast<std::size_t>(n);
    }
    return FileOutcome{};
}

FileOutcome FollowLinks(const std::string& path, std::string& end)
{
    end = path;
    for (int links = 0;; ++links) {
        struct stat status {};
        if (::lstat(end.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return FileOutcome{};
        if (links == kMaxLinks)
            return FileOutcome{FileProblem::kCannotOpen, ELOOP};
        std::string target;
        if (!ReadLink(end, target))
            return FileOutcome{FileProblem::kCannotOpen, errno};
        end = target;
    }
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
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)
        return false;
    return RenameOverClaim(from, to);
}

StagedFile::StagedFile(const std::string& path, const std::vector<unsigned char>& bytes)
    : StagedFile(path, bytes.data(), bytes.size())
{
}

StagedFile::StagedFile(const std::string& path, const unsigned char* data, std::size_t size)
{
    const std::string folder = FolderOf(path);
    RemoveLeftovers(folder);
    descriptor_ = OpenUnnamed(folder);
    if (descriptor_ < 0)
        descriptor_ = OpenTemporary(path, temporary_, written_);
    if (descriptor_ >= 0)
        written_ = WriteAll(descriptor_, data, size);
}

StagedFile::~StagedFile()
{
    // The data is on the disk already: closing cannot lose any. Closed first: FUSE keeps a
    // removed file that is still open under a hidden name.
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
    const FileOutcome owned = TakeOwnerAndMode(descriptor_, existing ? &status : nullptr);
    if (!owned.Ok())
        return owned;
    if (temporary_.empty()) {
        const FileOutcome named = NameTemporary(path);
        if (!named.Ok())
            return named;
    }
    if (::rename(temporary_.c_str(), path.c_str()) != 0)
        return OpenFailure(errno);
    return Placed();
}

FileOutcome StagedFile::PlaceNew(const std::string& path)
{
    if (!written_.Ok())
        return written_;
    const FileOutcome owned = TakeOwnerAndMode(descriptor_, nullptr);
    if (!owned.Ok())
        return owned;
    const bool placed =
        temporary_.empty() ? LinkUnnamed(descriptor_, path) : RenameNoReplace(temporary_, path);
    if (!placed)
        return OpenFailure(errno);
    return Placed();
}

std::size_t StagedFile::LeftoverListings()
{
    return leftover_listings;
}

FileOutcome StagedFile::NameTemporary(const std::string& path)
{
    for (int attempt = 0; attempt < kMaxTemporaryNames; ++attempt) {
        const std::string name = TemporaryName(path);
        if (LinkUnnamed(descriptor_, name)) {
            temporary_ = name;
            return FileOutcome{};
        }
        if (errno != EEXIST)
            break;
    }
    return OpenFailure(errno);
}

FileOutcome StagedFile::Placed()
{
    // Nothing is staged any more: a file without a name now has one.
    ::close(descriptor_);
    descriptor_ = -1;
    temporary_.clear();
    return FileOutcome{};
}
