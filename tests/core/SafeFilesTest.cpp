/*
 * Tests three file helpers. IsSafeFileName judges names that come from outside. WriteFileReplacing
 * writes a whole file so that a failed, cut-short or killed write leaves the old content and no
 * stray entries. ReadFileBounded reads only regular files, up to a size limit. Reads and writes
 * both follow symbolic links to where the file lives, and an optional FileOutcome carries the
 * reason for a failure in the system's wording. Each test works in its own TempDir, except the FAT
 * test, which uses a FatMount and is skipped without one.
 */
#include "core/SafeFiles.h"

#include "support/BoundedChild.h"
#include "support/FatMount.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Reads the bytes unchanged in binary mode; a file that cannot be opened yields an empty string.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SafeFilesTest, NamesFromOutsideAreCheckedBeforeUse)
{
    struct Case {
        std::string name;
        bool safe;
    };
    // 255 bytes is accepted and 256 refused, so the length limit lies exactly between them. A
    // leading dot, a ".." anywhere in the name, either slash, control bytes, DEL and byte
    // sequences that are not well-formed UTF-8 are all refused.
    const Case cases[] = {
        {"default", true},
        {"my pipeline 2", true},
        {"caf\xc3\xa9", true},
        {"a.b", true},
        {std::string(255, 'n'), true},
        {"", false},
        {std::string(256, 'n'), false},
        {".hidden", false},
        {".", false},
        {"..", false},
        {"../escape", false},
        {"a..b", false},
        {"sub/name", false},
        {"/etc/passwd", false},
        {"back\\slash", false},
        {std::string("nul\0byte", 8), false},
        {"tab\there", false},
        {"line\nfeed", false},
        {"return\r", false},
        {"del\x7f", false},
        {"bad\xc3", false},
        {"\xc0\xaf", false},
    };
    // The message gives the size rather than the name, since a name may hold NUL or control bytes.
    for (const Case& c : cases)
        EXPECT_EQ(IsSafeFileName(c.name), c.safe) << "name of " << c.name.size() << " bytes";
}

TEST(SafeFilesTest, ReplacingWriteKeepsTheOldFileWhenItFails)
{
    testsupport::TempDir dir;
    const std::string path = dir.File("p.xml");
    ASSERT_TRUE(WriteFileReplacing(path, "first"));
    EXPECT_EQ(ReadAll(path), "first");
    ASSERT_TRUE(WriteFileReplacing(path, "second, longer"));
    EXPECT_EQ(ReadAll(path), "second, longer");

    // A folder that refuses new files: the temporary file cannot be made.
    if (geteuid() != 0) {
        // Read and execute but no write on the folder stop the temporary file from being made
        // beside the target; root passes permission checks, hence the guard.
        ASSERT_EQ(chmod(dir.Path().c_str(), 0500), 0);
        EXPECT_FALSE(WriteFileReplacing(path, "third"));
        // Write access must come back before the mkdir below, which needs it.
        chmod(dir.Path().c_str(), 0700);
        EXPECT_EQ(ReadAll(path), "second, longer");
    }
    // A missing parent folder makes the write fail; it is not created.
    EXPECT_FALSE(WriteFileReplacing(dir.File("missing/p.xml"), "x"));
    const std::string folder = dir.File("folder.xml");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    // A directory at the target path is refused, and the stat below shows it is still a directory.
    EXPECT_FALSE(WriteFileReplacing(folder, "x"));
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // None of the failed writes touched the file written second.
    EXPECT_EQ(ReadAll(path), "second, longer");
}

// A write cut short (here by the file-size limit, as by a full disk) must not be put in place.
TEST(SafeFilesTest, ReplacingWriteCutShortKeepsTheOldFile)
{
    const auto checks = [] {
        testsupport::TempDir dir;
        const std::string path = dir.File("p.xml");
        ASSERT_TRUE(WriteFileReplacing(path, QByteArray(100, 'a')));
        bool written = true;
        {
            // A 40-byte limit lets the 100-byte write start but stops it part way; the limit ends
            // with this block, before the checks below.
            testsupport::ScopedFileSizeLimit limit(40);
            written = WriteFileReplacing(path, QByteArray(100, 'b'));
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(ReadAll(path), std::string(100, 'a'));
        // Nor is its temporary file left behind.
        std::size_t entries = 0;
        // Only p.xml may remain, so exactly one entry.
        for (auto it = std::filesystem::directory_iterator(dir.Path());
             it != std::filesystem::directory_iterator(); ++it)
            ++entries;
        EXPECT_EQ(entries, 1u);
    };
    EXPECT_BOUNDED_IN_CHILD(checks);
}

// A process killed half way through a write leaves the old file and, where the file system makes
// files without a name, nothing else.
TEST(SafeFilesTest, AReplacingWriteKilledHalfWayLeavesTheOldFileAlone)
{
    testsupport::TempDir dir;
    const std::string path = dir.File("p.xml");
    ASSERT_TRUE(WriteFileReplacing(path, QByteArray(100, 'a')));
    // The lambda ignores the write's result, since the write is not meant to finish.
    EXPECT_TRUE(testsupport::KilledWritingPast(40, [&] { WriteFileReplacing(path, QByteArray(100, 'b')); }));
    EXPECT_EQ(ReadAll(path), std::string(100, 'a'));
    // The exact listing allows no leftover temporary name beside p.xml.
    EXPECT_EQ(testsupport::NamesIn(dir.Path()), std::vector<std::string>{"p.xml"});
}

TEST(SafeFilesTest, BoundedReadRefusesWhatItShouldNotRead)
{
    testsupport::TempDir dir;
    const std::string path = dir.File("p.xml");
    ASSERT_TRUE(WriteFileReplacing(path, QByteArray(100, 'x')));
    QByteArray content;
    // The limit is inclusive: 100 bytes read with a limit of 100, and the same file fails with 99.
    EXPECT_TRUE(ReadFileBounded(path, 100, content));
    EXPECT_EQ(content.size(), 100);
    EXPECT_FALSE(ReadFileBounded(path, 99, content));
    // A refused read clears the output rather than leaving the 100 bytes read before.
    EXPECT_TRUE(content.isEmpty());
    EXPECT_FALSE(ReadFileBounded(dir.File("missing.xml"), 100, content));
    EXPECT_FALSE(ReadFileBounded(dir.Path(), 100, content));
    const std::string fifo = dir.File("fifo.xml");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A FIFO is refused; opening one for reading would block until a writer appears.
    EXPECT_FALSE(ReadFileBounded(fifo, 100, content));
    // Nor what a link leads to that is not a regular file.
    for (const std::string& target : {fifo, dir.Path(), std::string("/dev/zero")}) {
        const std::string link = dir.File("link.xml");
        // Clears the previous pass's link so symlink can make it again; on the first pass nothing
        // is there to remove.
        std::filesystem::remove(link);
        ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
        FileOutcome why;
        EXPECT_FALSE(ReadFileBounded(link, 100, content, &why)) << target;
        // The FIFO, the directory and the device all give the same reason.
        EXPECT_EQ("Not a regular file", why.Describe()) << target;
    }
}

// The user's own files, kept elsewhere and linked into the folder, are read and written where
// they live, as editors do: the link stays, a link to a file not made yet makes that file.
TEST(SafeFilesTest, TheUsersFilesAreReadAndWrittenThroughTheirLinks)
{
    testsupport::TempDir dir;
    testsupport::TempDir elsewhere;
    std::ofstream(elsewhere.File("kept.xml")) << "kept";
    // Each case gives the link, what it points to, and the file it finally reaches. Relative
    // targets resolve from the link's folder, so "sub/../kept.xml" ends at dir's kept.xml.
    // "chain.xml" passes through absolute.xml, and the two new cases end at files not yet made.
    const struct {
        const char* link;
        std::string target;
        std::string end;
    } cases[] = {
        {"absolute.xml", elsewhere.File("kept.xml"), elsewhere.File("kept.xml")},
        {"relative.xml", "sub/../kept.xml", dir.File("kept.xml")},
        {"chain.xml", "absolute.xml", elsewhere.File("kept.xml")},
        {"new.xml", elsewhere.File("new.xml"), elsewhere.File("new.xml")},
        {"new-chain.xml", "new-relative.xml", dir.File("made.xml")},
    };
    // sub must exist for the path "sub/.." in the relative target to resolve.
    ASSERT_EQ(mkdir(dir.File("sub").c_str(), 0700), 0);
    std::ofstream(dir.File("kept.xml")) << "kept";
    // made.xml is never created beforehand, so new-chain.xml is a chain of two links ending at a
    // missing file.
    ASSERT_EQ(symlink("made.xml", dir.File("new-relative.xml").c_str()), 0);
    // Cases run in order, so absolute.xml is already linked when chain.xml points at it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        const std::string link = dir.File(c.link);
        ASSERT_EQ(symlink(c.target.c_str(), link.c_str()), 0);
        QByteArray content;
        FileOutcome why;
        const bool missing = !std::filesystem::exists(c.end);
        // A link to a missing file fails to read, and content stays empty.
        EXPECT_EQ(!missing, ReadFileBounded(link, 100, content, &why)) << why.Describe();
        EXPECT_EQ(missing ? std::string() : ReadAll(c.end), content.toStdString());
        const QByteArray written = QByteArray("written through ") + c.link;
        // Writing through a link to a missing file creates that file at the link's end.
        EXPECT_TRUE(WriteFileReplacing(link, written, &why)) << why.Describe();
        EXPECT_EQ(ReadAll(c.end), written.toStdString());
        // The write replaced the file the link reaches, not the link itself.
        EXPECT_TRUE(IsSymbolicLink(link));
        EXPECT_TRUE(ReadFileBounded(link, 100, content));
        EXPECT_EQ(content, written);
    }
}

// Why a read or a write failed, in words, for the one line that says so.
TEST(SafeFilesTest, AFailureSaysWhy)
{
    testsupport::TempDir dir;
    const std::string fifo = dir.File("fifo.xml");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // loop.xml points at itself, so following it never ends.
    ASSERT_EQ(symlink("loop.xml", dir.File("loop.xml").c_str()), 0);
    // Each reason is the system's wording for the error; the 300-byte name is longer than one path
    // component may be.
    const struct {
        std::string path;
        const char* why;
    } cases[] = {
        {fifo, "Not a regular file"},
        {dir.File("missing/p.xml"), "No such file or directory"},
        {dir.File(std::string(300, 'n')), "File name too long"},
        {dir.File("loop.xml"), "Too many levels of symbolic links"},
    };
    for (const auto& c : cases) {
        FileOutcome why;
        // Write and read are each checked against the same expected text.
        EXPECT_FALSE(WriteFileReplacing(c.path, "x", &why)) << c.why;
        EXPECT_EQ(c.why, why.Describe());
        QByteArray content;
        EXPECT_FALSE(ReadFileBounded(c.path, 100, content, &why)) << c.why;
        EXPECT_EQ(c.why, why.Describe());
    }
}

// Whatever is not a regular file stays where it is, unopened: opening a FIFO for writing
// would wait for a reader.
TEST(SafeFilesTest, ReplacingWriteLeavesWhatIsNotARegularFile)
{
    testsupport::TempDir dir;
    const std::string fifo = dir.File("fifo.txt");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string linked = dir.File("linked.txt");
    ASSERT_EQ(symlink(fifo.c_str(), linked.c_str()), 0);
    const std::string dangling = dir.File("dangling.txt");
    ASSERT_EQ(symlink(dir.File("nowhere.txt").c_str(), dangling.c_str()), 0);
    // lstat looks at the entry itself, so the link is checked as a link and not as the FIFO it
    // reaches.
    for (const std::string& path : {fifo, linked}) {
        SCOPED_TRACE(path);
        struct stat before {};
        ASSERT_EQ(lstat(path.c_str(), &before), 0);
        EXPECT_FALSE(WriteFileReplacing(path, "x"));
        struct stat after {};
        ASSERT_EQ(lstat(path.c_str(), &after), 0);
        // An unchanged inode and mode show the entry was neither replaced nor changed in type.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
    }
    // PathExists counts the dangling link as present even though its target is missing.
    EXPECT_FALSE(PathExists(dir.File("nowhere.txt")));
    EXPECT_TRUE(PathExists(dangling));
    EXPECT_TRUE(PathExists(fifo));
}

// The permissions of a replaced file stay; on FAT, which has none, replacing is no failure.
TEST(SafeFilesTest, ReplacingWriteKeepsPermissionsWhereThereAreAny)
{
    testsupport::TempDir dir;
    const std::string path = dir.File("settings.txt");
    ASSERT_TRUE(WriteFileReplacing(path, "first"));
    // The mode set on the first file must carry over to the file that replaces it.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(WriteFileReplacing(path, "second"));
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // Only the permission bits are compared; the file-type bits are masked off.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(ReadAll(path), "second");
}

// 6 long names in the folder: fusefat itself corrupts a folder near its 60th.
TEST(SafeFilesTest, ReplacingWriteWorksOnFat)
{
    testsupport::FatMount fat;
    SKIP_WITHOUT_FAT(fat);
    const std::string path = fat.File("default.xml");
    ASSERT_TRUE(WriteFileReplacing(path, "first"));
    ASSERT_TRUE(WriteFileReplacing(path, "second, longer"));
    EXPECT_EQ(ReadAll(path), "second, longer");
    const std::string folder = fat.File("folder.xml");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    EXPECT_FALSE(WriteFileReplacing(folder, "x"));
    // Only the two names remain, so no temporary file outlives the writes on FAT either.
    EXPECT_EQ(testsupport::NamesIn(fat.Path()), (std::vector<std::string>{"default.xml", "folder.xml"}));
}

}  // namespace
