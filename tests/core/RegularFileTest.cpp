// Opening files named from outside: only regular files, never through a link, never
// waiting on a FIFO, bounded reads; files written whole beside their names, then put in
// place over a regular file or only where nothing is.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/RegularFile.h"
#include "support/BoundedChild.h"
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

// Two files staged for one name at once get hidden temporary names of their own, which do
// not end in the name's extension, so that no reader of the folder takes them up.
TEST_F(RegularFileTest, StagedFilesHaveHiddenNamesOfTheirOwn)
{
    StagedFile first(dir.File("shot.png"), Bytes("first"));
    StagedFile second(dir.File("shot.png"), Bytes("second"));
    std::vector<std::string> staged;
    for (const std::string& name : testsupport::NamesIn(dir.Path()))
        if (std::find(kFixture.begin(), kFixture.end(), name) == kFixture.end())
            staged.push_back(name);
    ASSERT_EQ(2u, staged.size());
    for (const std::string& name : staged) {
        EXPECT_EQ(0u, name.find(".shot.png.")) << name;
        EXPECT_GT(name.size(), std::string(".shot.png.").size() + 8) << name;
    }
    EXPECT_NE(staged[0], staged[1]);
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

}  // namespace
