// Safe access to files named from outside (a setting, a command over TCP, a loaded
// pipeline) and to the user's own files: a FIFO or a device must not hold the caller's thread.
// Each file is opened once, without blocking and without following a link in its last
// component, and only what turns out to be a regular file is read; a write makes a new file
// and renames it into place. The user's own files are first followed through their links
// (FollowLinks), as editors do, so that the file a link leads to is read and written and the
// link stays. The caller owns the bytes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Why a file was not used; kNone when it was.
enum class FileProblem { kNone, kCannotOpen, kNotRegular, kTooLarge, kReadFailed, kWriteFailed };

// The outcome of an access, with the system's error number when a call failed.
struct FileOutcome {
    FileProblem problem = FileProblem::kNone;
    int error = 0;

    bool Ok() const { return problem == FileProblem::kNone; }
    // For the log: "Not a regular file", "File too large", or the system's error text.
    std::string Describe() const;
};

// The end of the chain of symbolic links that starts at path (path itself when it is no link):
// a relative link is taken from its own folder. The end may be missing (a link to a file not
// made yet) or anything else. More than 40 links, a loop among them, is ELOOP.
FileOutcome FollowLinks(const std::string& path, std::string& end);

// Asks the file system about the path, after links, without opening it.
bool IsRegularFile(const std::string& path);

// A read-only descriptor of the regular file at the path, for the caller to close; -1
// when the outcome is not Ok.
int OpenRegularFileForReading(const std::string& path, FileOutcome& outcome);

// The whole content of the regular file at the path, if it holds at most max_bytes.
FileOutcome ReadRegularFile(const std::string& path, std::size_t max_bytes,
                            std::vector<unsigned char>& bytes);

// Up to max_bytes from the start of the regular file at the path; empty when it cannot be
// read.
std::vector<unsigned char> ReadRegularFileStart(const std::string& path, std::size_t max_bytes);

// Writes all the bytes to the open descriptor, as many calls as it takes.
FileOutcome WriteWhole(int descriptor, const unsigned char* data, std::size_t size);

// Renames without replacing: false, with errno EEXIST, when anything lies at to, a dangling
// link included. Where the file system lacks such a rename, a second link and the removal of
// the first stand in for it; where it lacks links too (FAT), to is claimed by a new empty file
// and from renamed over that claim, so only the instant between the two is not covered.
bool RenameNoReplace(const std::string& from, const std::string& to);

// A file written whole and flushed to disk beside its final name, then put there, so that the
// final name only ever holds a whole file and a failed write leaves what was there as it was.
// Where the file system can, the file has no name until it is placed, and a kill leaves
// nothing; elsewhere it has a new (O_EXCL, no link followed), unpredictable, hidden temporary
// name, locked while the write runs, and the first write of a run into a folder removes the
// unlocked temporaries that killed writes left there. The file is readable by its owner alone
// until it is placed, then by whom the file it replaces was (0666 less the umask for a new
// one). Used on one thread; owns its file, which is removed again unless it was placed.
class StagedFile {
public:
    // Writes the bytes to a new file (mode 0600) in the folder of path.
    StagedFile(const std::string& path, const std::vector<unsigned char>& bytes);
    StagedFile(const std::string& path, const unsigned char* data, std::size_t size);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Whether the bytes were written; nothing can be placed otherwise.
    const FileOutcome& Written() const { return written_; }

    // Puts the file at path, in the folder given above, replacing a regular file there and
    // keeping its permissions, and its owner where it may, where the file system has any.
    // Anything else there (a link, a FIFO, a folder) is left alone, unopened: kNotRegular.
    FileOutcome Replace(const std::string& path);

    // Puts the file at path, in the folder given above, only when nothing lies there: otherwise
    // kCannotOpen with EEXIST, and the file stays staged for another name.
    FileOutcome PlaceNew(const std::string& path);

    // How many times writes of this process listed a folder for leftovers: a crowded folder
    // is listed once a run.
    static std::size_t LeftoverListings();

private:
    // Gives the file without a name a temporary one beside path, for a rename.
    FileOutcome NameTemporary(const std::string& path);
    FileOutcome Placed();

    FileOutcome written_;
    int descriptor_ = -1;
    // Empty while the file has no name, and once it is placed.
    std::string temporary_;
};
