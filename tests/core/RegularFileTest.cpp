// Opening files named from outside: only regular files, never through a link, never
// waiting on a FIFO, bounded reads; files written whole beside their names, then put in
// place over a regular file or only where nothing is.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/RegularFile.h"
#include "support/BoundedChild.h"
#include "support/FatMount.h"
#include "support/FifoFixture.h"
#include "support/TestSupport.h"

namespace {

std::vector<unsigned char> Bytes(const std::string& text)
{
    return std::vector<unsigned char>(text.begin(), text.end());
}

std::string Content(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class RegularFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::ofstream(dir.File("file")) << "twelve bytes";
        ASSERT_TRUE(fifofixture::MakeFifo(dir.File("fifo")));
        ASSERT_EQ(0, ::symlink(dir.File("file").c_str(), dir.File("link").c_str()));
        ASSERT_EQ(0, ::symlink(dir.File("nowhere").c_str(), dir.File("dangling").c_str()));
        ASSERT_TRUE(std::filesystem::create_directory(dir.File("folder")));
    }

    testsupport::TempDir dir;
};

TEST_F(RegularFileTest, ReadsOnlyARegularFileWithinTheBound)
{
    const struct {
        const char* name;
        std::size_t max_bytes;
        FileProblem problem;
    } cases[] = {
        {"file", 12, FileProblem::kNone},           {"file", 11, FileProblem::kTooLarge},
        {"missing", 100, FileProblem::kCannotOpen}, {"fifo", 100, FileProblem::kNotRegular},
        {"link", 100, FileProblem::kNotRegular},    {"dangling", 100, FileProblem::kNotRegular},
        {"folder", 100, FileProblem::kNotRegular},
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> bytes = Bytes("old");
        FileOutcome outcome;
        EXPECT_TRUE(fifofixture::ReturnsWithoutBlocking(dir.File("fifo"), [&] {
            outcome = ReadRegularFile(dir.File(c.name), c.max_bytes, bytes);
        })) << c.name;
        EXPECT_EQ(c.problem, outcome.problem) << c.name << " " << c.max_bytes;
        EXPECT_EQ(c.problem == FileProblem::kNone ? Bytes("twelve bytes") : Bytes(""), bytes) << c.name;
    }
}

// What the folder holds before a test adds to it.
const std::vector<std::string> kFixture = {"dangling", "fifo", "file", "folder", "link"};

TEST_F(RegularFileTest, AStagedFileReplacesARegularFileKeepingItsPermissions)
{
    ASSERT_EQ(0, ::chmod(dir.File("file").c_str(), 0640));
    {
        StagedFile staged(dir.File("file"), Bytes("short"));
        ASSERT_TRUE(staged.Written().Ok());
        EXPECT_EQ("twelve bytes", Content(dir.File("file"))) << "replaced before it was placed";
        EXPECT_TRUE(staged.Replace(dir.File("file")).Ok());
    }
    EXPECT_EQ("short", Content(dir.File("file")));
    struct stat status {};
    ASSERT_EQ(0, ::stat(dir.File("file").c_str(), &status));
    EXPECT_EQ(0640u, status.st_mode & 0777);

    EXPECT_TRUE(StagedFile(dir.File("new"), Bytes("new")).Replace(dir.File("new")).Ok());
    EXPECT_EQ("new", Content(dir.File("new")));
    StagedFile nowhere(dir.File("no/such"), Bytes("x"));
    EXPECT_EQ(FileProblem::kCannotOpen, nowhere.Written().problem);
    EXPECT_EQ(FileProblem::kCannotOpen, nowhere.Replace(dir.File("no/such")).problem);
    std::vector<std::string> expected = kFixture;
    expected.push_back("new");
    EXPECT_EQ(expected, testsupport::NamesIn(dir.Path()));
}

// A FIFO that has a reader is refused all the same; nothing is opened at the final name.
TEST_F(RegularFileTest, AStagedFileReplacesNothingThatIsNotARegularFile)
{
    const int reader = ::open(dir.File("fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    for (const char* name : {"fifo", "link", "dangling", "folder"}) {
        FileOutcome outcome;
        EXPECT_TRUE(fifofixture::ReturnsWithoutBlocking(dir.File("fifo"), [&] {
            outcome = StagedFile(dir.File(name), Bytes("written")).Replace(dir.File(name));
        })) << name;
        EXPECT_EQ(FileProblem::kNotRegular, outcome.problem) << name;
        EXPECT_EQ("Not a regular file", outcome.Describe()) << name;
    }
    char buffer[16];
    EXPECT_LE(::read(reader, buffer, sizeof buffer), 0) << "bytes reached the FIFO";
    ::close(reader);
    EXPECT_EQ("twelve bytes", Content(dir.File("file")));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link")));
    EXPECT_EQ(kFixture, testsupport::NamesIn(dir.Path())) << "a temporary file was left behind";
}

// Anything at the path, whatever it is, keeps the file from being placed there; it stays
// staged for another name.
TEST_F(RegularFileTest, AStagedFileIsPlacedOnlyWhereNothingIs)
{
    EXPECT_TRUE(StagedFile(dir.File("new"), Bytes("new")).PlaceNew(dir.File("new")).Ok());
    {
        StagedFile staged(dir.File("new"), Bytes("written"));
        for (const char* name : {"new", "file", "fifo", "link", "dangling", "folder"}) {
            FileOutcome outcome;
            EXPECT_TRUE(fifofixture::ReturnsWithoutBlocking(dir.File("fifo"), [&] {
                outcome = staged.PlaceNew(dir.File(name));
            })) << name;
            EXPECT_EQ(FileProblem::kCannotOpen, outcome.problem) << name;
            EXPECT_EQ(EEXIST, outcome.error) << name;
        }
        EXPECT_TRUE(staged.PlaceNew(dir.File("other")).Ok());
    }
    EXPECT_EQ("new", Content(dir.File("new")));
    EXPECT_EQ("written", Content(dir.File("other")));
    EXPECT_EQ("twelve bytes", Content(dir.File("file")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("nowhere")));
    std::vector<std::string> expected = kFixture;
    expected.insert(expected.end(), {"new", "other"});
    EXPECT_EQ(expected, testsupport::NamesIn(dir.Path()));
}

// Whether the folder's file system makes files without a name, which a kill cannot leave behind.
bool MakesUnnamedFiles(const std::string& folder)
{
    const int descriptor = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return false;
    ::close(descriptor);
    return true;
}

// Two files staged for one name at once, where the file system allows, have no name at all until
// they are placed.
TEST_F(RegularFileTest, StagedFilesHaveNoNameUntilTheyArePlaced)
{
    if (!MakesUnnamedFiles(dir.Path()))
        GTEST_SKIP() << "The temporary folder's file system makes no files without a name";
    StagedFile first(dir.File("shot.png"), Bytes("first"));
    StagedFile second(dir.File("shot.png"), Bytes("second"));
    EXPECT_EQ(kFixture, testsupport::NamesIn(dir.Path()));
    EXPECT_TRUE(first.PlaceNew(dir.File("shot.png")).Ok());
    EXPECT_TRUE(second.Replace(dir.File("shot.png")).Ok());
    EXPECT_EQ("second", Content(dir.File("shot.png")));
    std::vector<std::string> expected = kFixture;
    expected.push_back("shot.png");
    EXPECT_EQ(expected, testsupport::NamesIn(dir.Path()));
}

// A name as long as the file system takes, in ASCII or cut inside UTF-8, is staged, replaced and
// placed: the temporary name keeps only what fits of it.
TEST_F(RegularFileTest, ALongNameIsWrittenAsAnyOther)
{
    std::string accented;
    while (accented.size() < 254)
        accented += "\xc3\xa9";
    for (const std::string& name : {std::string(255, 'n'), "x" + accented}) {
        ASSERT_EQ(255u, name.size());
        EXPECT_TRUE(StagedFile(dir.File(name), Bytes("first")).PlaceNew(dir.File(name)).Ok());
        EXPECT_TRUE(StagedFile(dir.File(name), Bytes("second")).Replace(dir.File(name)).Ok());
        EXPECT_EQ("second", Content(dir.File(name)));
        ASSERT_TRUE(std::filesystem::remove(dir.File(name)));
    }
    EXPECT_EQ(kFixture, testsupport::NamesIn(dir.Path()));
}

// A write killed before it could remove its temporary leaves it unlocked: the first write of the
// next run into the folder removes it, and only it. A running write's temporary is locked; other files,
// hidden or alike in name, are no one's temporaries.
TEST_F(RegularFileTest, AWriteRemovesTheTemporariesOfKilledWrites)
{
    const std::string left = ".shot.png.AbCdEfGh12.orvane-tmp";
    const std::string running = ".other.bmp.0123456789.orvane-tmp";
    const std::vector<std::string> kept = {".shot.png.AbCdEfGh12",
                                           ".shot.png.AbCdEfGh1.orvane-tmp",
                                           ".shot.png.AbCdEfGh1-.orvane-tmp",
                                           "shot.png.AbCdEfGh12.orvane-tmp",
                                           ".shot.png_AbCdEfGh12.orvane-tmp",
                                           running};
    for (const std::string& name : kept)
        std::ofstream(dir.File(name)) << name;
    std::ofstream(dir.File(left)) << "cut sho";
    const int held = ::open(dir.File(running).c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(0, ::flock(held, LOCK_EX));
    // Not opened, or not removed, whatever they are: they were not made by a write.
    const std::vector<std::string> others = {".a.ABCDEFGHIJ.orvane-tmp", ".b.ABCDEFGHIJ.orvane-tmp",
                                             ".c.ABCDEFGHIJ.orvane-tmp"};
    ASSERT_TRUE(fifofixture::MakeFifo(dir.File(others[0])));
    ASSERT_EQ(0, ::symlink(dir.File("file").c_str(), dir.File(others[1]).c_str()));
    ASSERT_TRUE(std::filesystem::create_directory(dir.File(others[2])));

    EXPECT_TRUE(fifofixture::ReturnsWithoutBlocking(dir.File(others[0]), [&] {
        EXPECT_TRUE(StagedFile(dir.File("shot.png"), Bytes("whole")).Replace(dir.File("shot.png")).Ok());
    }));
    ::close(held);
    std::vector<std::string> expected = kFixture;
    expected.insert(expected.end(), kept.begin(), kept.end());
    expected.insert(expected.end(), others.begin(), others.end());
    expected.push_back("shot.png");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, testsupport::NamesIn(dir.Path()));
    for (const std::string& name : kept)
        EXPECT_EQ(name, Content(dir.File(name)));
    EXPECT_EQ("twelve bytes", Content(dir.File("file")));
}

// The user's files are followed through their links to the file at the end, wherever the links
// point and however they are written; a link to a missing file ends at that file.
TEST_F(RegularFileTest, LinksAreFollowedToTheirEnd)
{
    ASSERT_TRUE(std::filesystem::create_directory(dir.File("elsewhere")));
    const struct {
        const char* link;
        const char* target;
    } links[] = {
        {"absolute", nullptr},  // to dir/file
        {"relative", "file"},  {"chain", "relative"},        {"into", "elsewhere/missing"},
        {"back", "../file"},   {"elsewhere/up", "../chain"},
    };
    for (const auto& l : links) {
        const std::string target = l.target ? l.target : dir.File("file");
        ASSERT_EQ(0, ::symlink(target.c_str(), dir.File(l.link).c_str())) << l.link;
    }
    const struct {
        const char* path;
        const char* end;
    } cases[] = {
        {"file", "file"},         {"missing", "missing"}, {"absolute", "file"},
        {"relative", "file"},     {"chain", "file"},      {"into", "elsewhere/missing"},
        {"elsewhere/up", "file"}, {"fifo", "fifo"},       {"dangling", "nowhere"},
    };
    for (const auto& c : cases) {
        std::string end;
        EXPECT_TRUE(FollowLinks(dir.File(c.path), end).Ok()) << c.path;
        EXPECT_EQ(std::filesystem::weakly_canonical(dir.File(c.end)), std::filesystem::weakly_canonical(end))
            << c.path;
    }
}

// A loop of links, or a chain longer than the kernel follows, ends nowhere: ELOOP, said plainly.
TEST_F(RegularFileTest, ALoopOfLinksIsRefusedWithItsReason)
{
    ASSERT_EQ(0, ::symlink("loop-b", dir.File("loop-a").c_str()));
    ASSERT_EQ(0, ::symlink("loop-a", dir.File("loop-b").c_str()));
    ASSERT_EQ(0, ::symlink("self", dir.File("self").c_str()));
    std::string previous = "file";
    for (int i = 0; i <= 40; ++i) {
        const std::string name = "deep" + std::to_string(i);
        ASSERT_EQ(0, ::symlink(previous.c_str(), dir.File(name).c_str()));
        previous = name;
    }
    const struct {
        const char* path;
        bool followed;
    } cases[] = {{"loop-a", false}, {"self", false}, {"deep39", true}, {"deep40", false}};
    for (const auto& c : cases) {
        std::string end;
        const FileOutcome outcome = FollowLinks(dir.File(c.path), end);
        EXPECT_EQ(c.followed, outcome.Ok()) << c.path;
        if (!c.followed) {
            EXPECT_EQ(ELOOP, outcome.error) << c.path;
            EXPECT_EQ("Too many levels of symbolic links", outcome.Describe()) << c.path;
        }
    }
}

// Makes every open of a file without a name fail, as on a file system that has none (FAT, NFS,
// most of FUSE), where the temporary needs a name of its own. For a child process only.
bool RefuseUnnamedFiles()
{
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, O_TMPFILE & ~O_DIRECTORY, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

mode_t ModeOf(const std::string& path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? status.st_mode & 0777 : 0;
}

// The names of the temporaries in the folder.
std::vector<std::string> TemporariesIn(const std::string& folder)
{
    std::vector<std::string> found;
    for (const std::string& name : testsupport::NamesIn(folder))
        if (name.size() > 11 && name.compare(name.size() - 11, 11, ".orvane-tmp") == 0)
            found.push_back(folder + "/" + name);
    return found;
}

// Where the temporary has a name, it is its owner's alone for the whole write, however private
// the file it replaces; placed, it is readable by whom the old file was, or as a new file is.
TEST_F(RegularFileTest, ATemporaryIsNeverReadableByMoreThanTheFileItReplaces)
{
    const auto checks = [this] {
        ASSERT_TRUE(RefuseUnnamedFiles());
        ::umask(022);
        const struct {
            const char* name;
            mode_t old_mode;  // 0: no file there
            bool numbered;
            mode_t placed_mode;
        } cases[] = {{"private", 0600, false, 0600},
                     {"shared", 0640, false, 0640},
                     {"new", 0, false, 0644},
                     {"shot", 0, true, 0644}};
        for (const auto& c : cases) {
            const std::string path = dir.File(c.name);
            if (c.old_mode != 0) {
                std::ofstream(path) << "old";
                ASSERT_EQ(0, ::chmod(path.c_str(), c.old_mode));
            }
            StagedFile staged(path, Bytes("new content"));
            ASSERT_TRUE(staged.Written().Ok()) << c.name;
            const std::vector<std::string> temporaries = TemporariesIn(dir.Path());
            ASSERT_EQ(1u, temporaries.size()) << c.name;
            EXPECT_EQ(0600u, ModeOf(temporaries[0])) << c.name;
            EXPECT_TRUE((c.numbered ? staged.PlaceNew(path) : staged.Replace(path)).Ok()) << c.name;
            EXPECT_EQ(c.placed_mode, ModeOf(path)) << c.name;
            EXPECT_EQ("new content", Content(path)) << c.name;
        }
    };
    EXPECT_BOUNDED_IN_CHILD(checks);
}

// The file put in place keeps the old one's owner and group where the process may give them.
TEST_F(RegularFileTest, AReplacedFileKeepsItsOwner)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "Only the superuser gives a file to someone else";
    ASSERT_EQ(0, ::chown(dir.File("file").c_str(), 4321, 4322));
    ASSERT_TRUE(StagedFile(dir.File("file"), Bytes("short")).Replace(dir.File("file")).Ok());
    struct stat status {};
    ASSERT_EQ(0, ::stat(dir.File("file").c_str(), &status));
    EXPECT_EQ(4321u, status.st_uid);
    EXPECT_EQ(4322u, status.st_gid);
    EXPECT_EQ("short", Content(dir.File("file")));
}

// A run lists a folder for the leftovers of killed writes once, at its first write there: a
// crowded folder is not read again at every write. Another process is another run.
TEST_F(RegularFileTest, AFolderIsListedForLeftoversOnceARun)
{
    testsupport::TempDir other;
    const std::size_t before = StagedFile::LeftoverListings();
    for (int i = 0; i < 5; ++i) {
        const std::string name = "shot" + std::to_string(i);
        EXPECT_TRUE(StagedFile(dir.File(name), Bytes("x")).PlaceNew(dir.File(name)).Ok());
        EXPECT_TRUE(StagedFile(dir.File("same"), Bytes("x")).Replace(dir.File("same")).Ok());
    }
    EXPECT_EQ(before + 1, StagedFile::LeftoverListings());
    EXPECT_TRUE(StagedFile(other.File("a"), Bytes("x")).Replace(other.File("a")).Ok());
    EXPECT_EQ(before + 2, StagedFile::LeftoverListings());
    EXPECT_TRUE(testsupport::SucceedsInFork([this] {
        const std::size_t started = StagedFile::LeftoverListings();
        return StagedFile(dir.File("same"), Bytes("y")).Replace(dir.File("same")).Ok() &&
               StagedFile::LeftoverListings() == started + 1;
    }));
}

// A write cut short (here by the file-size limit, as by a full disk) is never placed, and
// leaves no temporary file.
TEST_F(RegularFileTest, AStagedFileCutShortIsNotPlaced)
{
    const auto checks = [this] {
        FileOutcome outcome;
        {
            testsupport::ScopedFileSizeLimit limit(4);
            StagedFile staged(dir.File("file"), Bytes("longer than four bytes"));
            EXPECT_EQ(EFBIG, staged.Written().error);
            outcome = staged.Replace(dir.File("file"));
        }
        EXPECT_EQ(FileProblem::kWriteFailed, outcome.problem);
        EXPECT_EQ("twelve bytes", Content(dir.File("file")));
        EXPECT_EQ(kFixture, testsupport::NamesIn(dir.Path()));
    };
    EXPECT_BOUNDED_IN_CHILD(checks);
}

// On FAT (a USB stick, a camera card) there are no links, no exclusive rename, no modes and no
// files without a name; the same rules hold there. Each test makes at most 10 long names in its
// folder: fusefat itself corrupts a folder near its 60th.
class RegularFileOnFatTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_FAT(fat);
        std::ofstream(fat.File("file")) << "twelve bytes";
        ASSERT_TRUE(std::filesystem::create_directory(fat.File("folder")));
    }

    testsupport::FatMount fat;
};

TEST_F(RegularFileOnFatTest, AStagedFileReplacesOnlyARegularFile)
{
    EXPECT_TRUE(StagedFile(fat.File("file"), Bytes("short")).Replace(fat.File("file")).Ok());
    EXPECT_TRUE(StagedFile(fat.File("new"), Bytes("new")).Replace(fat.File("new")).Ok());
    EXPECT_EQ(FileProblem::kNotRegular,
              StagedFile(fat.File("folder"), Bytes("x")).Replace(fat.File("folder")).problem);
    EXPECT_EQ("short", Content(fat.File("file")));
    EXPECT_EQ("new", Content(fat.File("new")));
    // FUSE learns that the fixture's "file" was closed a moment after the close; replaced before,
    // it is kept under a hidden name until then.
    const std::vector<std::string> expected = {"file", "folder", "new"};
    EXPECT_TRUE(testsupport::WaitFor([&] { return testsupport::NamesIn(fat.Path()) == expected; }))
        << testsupport::NamesIn(fat.Path()).size() << " files";
}

// FAT tells names apart without regard to case: "FILE" is taken by "file".
TEST_F(RegularFileOnFatTest, AStagedFileIsPlacedOnlyWhereNothingIs)
{
    {
        StagedFile staged(fat.File("new"), Bytes("written"));
        for (const char* name : {"file", "FILE", "folder"}) {
            const FileOutcome outcome = staged.PlaceNew(fat.File(name));
            EXPECT_EQ(FileProblem::kCannotOpen, outcome.problem) << name;
            EXPECT_EQ(EEXIST, outcome.error) << name;
        }
        EXPECT_TRUE(staged.PlaceNew(fat.File("new")).Ok());
    }
    EXPECT_EQ("written", Content(fat.File("new")));
    EXPECT_EQ("twelve bytes", Content(fat.File("file")));
    EXPECT_TRUE(std::filesystem::is_directory(fat.File("folder")));
    EXPECT_EQ((std::vector<std::string>{"file", "folder", "new"}), testsupport::NamesIn(fat.Path()));
}

TEST_F(RegularFileOnFatTest, AFileIsRenamedOnlyWhereNothingIs)
{
    std::ofstream(fat.File("moved")) << "moved";
    for (const char* name : {"file", "Folder"}) {
        EXPECT_FALSE(RenameNoReplace(fat.File("moved"), fat.File(name))) << name;
        EXPECT_EQ(EEXIST, errno) << name;
    }
    EXPECT_TRUE(RenameNoReplace(fat.File("moved"), fat.File("aside")));
    EXPECT_EQ("moved", Content(fat.File("aside")));
    EXPECT_EQ("twelve bytes", Content(fat.File("file")));
    EXPECT_EQ((std::vector<std::string>{"aside", "file", "folder"}), testsupport::NamesIn(fat.Path()));
}

// Files staged at once have hidden names of their own, which do not end in the name's extension,
// so that no reader of the folder takes them up; the second write leaves the first one's alone.
TEST_F(RegularFileOnFatTest, StagedFilesHaveHiddenNamesOfTheirOwn)
{
    {
        StagedFile first(fat.File("shot.png"), Bytes("first"));
        StagedFile second(fat.File("shot.png"), Bytes("second"));
        std::vector<std::string> staged = testsupport::NamesIn(fat.Path());
        ASSERT_EQ(4u, staged.size());
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(0u, staged[i].find(".shot.png.")) << staged[i];
            EXPECT_GT(staged[i].size(), std::string(".shot.png.").size() + 8) << staged[i];
            EXPECT_NE(".png", staged[i].substr(staged[i].size() - 4)) << staged[i];
        }
        EXPECT_NE(staged[0], staged[1]);
        EXPECT_TRUE(first.PlaceNew(fat.File("shot.png")).Ok());
        EXPECT_TRUE(second.Replace(fat.File("shot.png")).Ok());
    }
    EXPECT_EQ("second", Content(fat.File("shot.png")));
    EXPECT_EQ((std::vector<std::string>{"file", "folder", "shot.png"}), testsupport::NamesIn(fat.Path()));
}

}  // namespace
