// "Snap Shot": presses and frames through its pads on the test thread; files land in a
// temporary per-user folder or a TempDir.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <filesystem>
#include <boost/make_shared.hpp>
#include <opencv2/imgcodecs.hpp>

#include "core/ControlAndStatus.h"
#include "core/RegularFile.h"
#include "elements/BlurElement.h"
#include "elements/ImageReadElement.h"
#include "elements/SnapShotElement.h"
#include "elements/VideoReaderElement.h"
#include "support/BoundedChild.h"
#include "support/FatMount.h"
#include "support/FifoFixture.h"
#include "support/FrameMaker.h"
#include "support/LogCapture.h"
#include "support/PadHarness.h"
#include "support/TestSupport.h"

namespace {

PassableItem<VideoFrame> MakeFrame(int value = 80)
{
    return testsupport::MakeFrame(cv::Mat(12, 16, CV_8UC3, cv::Scalar(value, value, value)));
}

std::vector<std::string> FilesIn(const std::string& folder)
{
    return testsupport::NamesIn(folder);
}

std::string Content(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class SnapShotElementTest : public ::testing::Test {
protected:
    void Set(const std::string& name, const std::string& value)
    {
        element.settings.SetValue(name, value, "");
    }

    // One press, then one frame.
    void Shoot(int value = 80)
    {
        element.TakeImage();
        pads.Pass(MakeFrame(value));
    }

    // Shoots into the folder, then kills a process half way through the next shot (by the
    // file-size signal here): the last shot stays as it was.
    void ShootAndKillTheNext(const std::string& folder, const char* auto_number, const std::string& last_shot)
    {
        Set("_directory", folder);
        Set("_auto_number", auto_number);
        Shoot(10);
        const std::string last = Content(folder + "/" + last_shot);
        ASSERT_FALSE(last.empty());
        EXPECT_TRUE(testsupport::KilledWritingPast(last.size() / 2, [&] { Shoot(20); }));
        EXPECT_TRUE(last == Content(folder + "/" + last_shot)) << "the last shot changed";
    }

    testsupport::ScopedHome home;
    testsupport::TempDir folder;
    boost::shared_ptr<ControlAndStatus> hub = boost::make_shared<ControlAndStatus>();
    SnapShotElement element{hub};
    testsupport::PadHarness<> pads{element};
};

TEST_F(SnapShotElementTest, SettingsButtonAndDefaults)
{
    const std::vector<ParameterItem> items = element.settings.GetItems();
    ASSERT_GE(items.size(), 4u);
    const struct {
        const char* name;
        const char* descriptor;
    } expected[] = {{"_directory", "type=dir_path"},
                    {"_file_name", "type=edit"},
                    {"_image_format", "items=[Bitmap][JPEG][PNG]"},
                    {"_auto_number", ""}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(expected[i].name, items[items.size() - 4 + i].name);
        EXPECT_EQ(expected[i].descriptor, items[items.size() - 4 + i].descriptor);
    }
    EXPECT_EQ(home.Path() + "/orvane/images/", element.settings.GetValueAsString("_directory"));
    EXPECT_EQ("hippopotamus", element.settings.GetValueAsString("_file_name"));
    EXPECT_EQ("0", element.settings.GetValueAsString("_image_format"));
    EXPECT_EQ("0", element.settings.GetValueAsString("_auto_number"));

    const auto buttons = element.signal_container.GetSignals();
    ASSERT_EQ(1u, buttons.size());
    EXPECT_EQ("_take_image", buttons[0].second);
}

TEST_F(SnapShotElementTest, FileNameFollowsNameFormatAndFolder)
{
    const struct {
        std::string directory;
        std::string name;
        int format;
        std::string expected;
    } cases[] = {
        {"/data/shots/", "hippopotamus", 0, "/data/shots/hippopotamus.bmp"},
        {"/data/shots/", "shot.tiff", 2, "/data/shots/shot.png"},
        {"/data/shots/", "a.b.c", 1, "/data/shots/a.b.jpeg"},
        {"/data/shots/", "plain", 7, "/data/shots/plain.png"},
        {"/data/shots/", "plain", -1, "/data/shots/plain.png"},
        // The directory picker gives folders without the separator.
        {"/data/shots", "plain", 0, "/data/shots/plain.bmp"},
        {"", "plain", 0, "plain.bmp"},
    };
    for (const auto& c : cases) {
        Set("_directory", c.directory);
        Set("_file_name", c.name);
        Set("_image_format", std::to_string(c.format));
        EXPECT_EQ(c.expected, element.MakeFileName()) << c.name << " " << c.format;
    }
}

TEST_F(SnapShotElementTest, DefaultsWriteTheBitmapIntoTheImagesFolder)
{
    LogCapture capture;
    Shoot();
    const std::string path = home.Path() + "/orvane/images/hippopotamus.bmp";
    const cv::Mat written = cv::imread(path, cv::IMREAD_UNCHANGED);
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(cv::Vec3b(80, 80, 80), written.at<cv::Vec3b>(3, 3));
    EXPECT_TRUE(capture.Contains("Image written to " + path));
}

TEST_F(SnapShotElementTest, EachFormatWritesAReadableFileOfThatKind)
{
    const struct {
        int format;
        const char* file;
    } cases[] = {{0, "f.bmp"}, {1, "f.jpeg"}, {2, "f.png"}};
    Set("_directory", folder.Path());
    Set("_file_name", "f");
    for (const auto& c : cases) {
        Set("_image_format", std::to_string(c.format));
        Shoot();
        const cv::Mat written = cv::imread(folder.File(c.file), cv::IMREAD_UNCHANGED);
        ASSERT_FALSE(written.empty()) << c.file;
        EXPECT_EQ(cv::Size(16, 12), written.size()) << c.file;
    }
    EXPECT_EQ((std::vector<std::string>{"f.bmp", "f.jpeg", "f.png"}), FilesIn(folder.Path()));
}

TEST_F(SnapShotElementTest, NumberingGivesSuccessiveNamesWithoutItTheFileIsOverwritten)
{
    Set("_directory", folder.Path() + "/");
    Set("_auto_number", "1");
    for (int i = 0; i < 3; ++i)
        Shoot();
    EXPECT_EQ((std::vector<std::string>{"hippopotamus_0.bmp", "hippopotamus_1.bmp", "hippopotamus_2.bmp"}),
              FilesIn(folder.Path()));

    Set("_auto_number", "0");
    Shoot(10);
    Shoot(20);
    EXPECT_EQ(4u, FilesIn(folder.Path()).size());
    EXPECT_EQ(cv::Vec3b(20, 20, 20), cv::imread(folder.File("hippopotamus.bmp")).at<cv::Vec3b>(0, 0));
}

// Shots of an earlier session stay: numbering goes on after the highest number of the
// same name and format, whatever else the folder holds.
TEST_F(SnapShotElementTest, NumberingContinuesAfterTheHighestShotOfThatNameAndFormat)
{
    const std::vector<std::string> existing = {
        "hippopotamus_0.bmp",  "hippopotamus_7.bmp",  "hippopotamus_x.bmp",          "hippopotamus_.bmp",
        "hippopotamus_-9.bmp", "hippopotamus_12.png", "hippopotamus_40.bmp.bak",     "other_30.bmp",
        "hippo_50.bmp",        "hippopotamus_3.bmp",  "hippopotamus_1234567890.bmp",
    };
    for (const std::string& name : existing)
        std::ofstream(folder.File(name)) << name;
    Set("_directory", folder.Path());
    Set("_auto_number", "1");
    const struct {
        int format;
        const char* expected;
    } cases[] = {{1, "hippopotamus_0.jpeg"},
                 {0, "hippopotamus_8.bmp"},
                 {2, "hippopotamus_13.png"},
                 // and after the element's own last shot, of any name and format
                 {0, "hippopotamus_14.bmp"}};
    for (const auto& c : cases) {
        Set("_image_format", std::to_string(c.format));
        EXPECT_EQ(folder.File(c.expected), element.MakeFileName());
        Shoot();
        EXPECT_FALSE(cv::imread(folder.File(c.expected)).empty()) << c.expected;
    }
    for (const std::string& name : existing)
        EXPECT_EQ(name, Content(folder.File(name))) << "replaced";
    EXPECT_EQ(existing.size() + 4, FilesIn(folder.Path()).size());
}

TEST_F(SnapShotElementTest, ANewElementNeverReplacesTheShotsOfAnEarlierOne)
{
    Set("_directory", folder.Path());
    Set("_auto_number", "1");
    Shoot(10);
    Shoot(20);
    SnapShotElement next_session(hub);
    next_session.settings.SetValue("_directory", folder.Path(), "");
    next_session.settings.SetValue("_auto_number", "1", "");
    testsupport::PadHarness<> next_pads(next_session);
    next_session.TakeImage();
    next_pads.Pass(MakeFrame(30));
    const struct {
        const char* name;
        int value;
    } shots[] = {{"hippopotamus_0.bmp", 10}, {"hippopotamus_1.bmp", 20}, {"hippopotamus_2.bmp", 30}};
    for (const auto& shot : shots) {
        const cv::Mat written = cv::imread(folder.File(shot.name));
        ASSERT_FALSE(written.empty()) << shot.name;
        EXPECT_EQ(cv::Vec3b::all(shot.value), written.at<cv::Vec3b>(0, 0)) << shot.name;
    }
    EXPECT_EQ(3u, FilesIn(folder.Path()).size());
}

// A crowded folder is read once for a name, not at every shot: neither for the leftovers of
// killed writes nor for the next number, which is then kept and stepped on past names taken.
TEST_F(SnapShotElementTest, ANumberedShotReadsItsFolderOnceForAName)
{
    std::ofstream(folder.File("hippopotamus_4.bmp")) << "kept";
    Set("_directory", folder.Path());
    Set("_auto_number", "1");
    const std::size_t listings = StagedFile::LeftoverListings();
    Shoot();
    // Made after the folder was read: only a name that a shot would take is stepped over.
    std::ofstream(folder.File("hippopotamus_50.bmp")) << "kept";
    std::ofstream(folder.File("hippopotamus_6.bmp")) << "kept";
    for (int i = 0; i < 3; ++i)
        Shoot();
    EXPECT_EQ(listings + 1, StagedFile::LeftoverListings());
    EXPECT_EQ((std::vector<std::string>{"hippopotamus_4.bmp", "hippopotamus_5.bmp", "hippopotamus_50.bmp",
                                        "hippopotamus_6.bmp", "hippopotamus_7.bmp", "hippopotamus_8.bmp",
                                        "hippopotamus_9.bmp"}),
              FilesIn(folder.Path()));
    EXPECT_EQ("kept", Content(folder.File("hippopotamus_6.bmp")));
}

// What the folder listing does not show (a hidden file, a dangling link, a FIFO), as a
// file made after the listing, keeps its name: the shot moves on to the next number.
TEST_F(SnapShotElementTest, ANumberedShotMovesPastNamesTakenBehindTheListingsBack)
{
    Set("_directory", folder.Path());
    Set("_auto_number", "1");
    Set("_file_name", ".hidden.png");  // the base name is ".hidden"
    std::ofstream(folder.File(".hidden_0.bmp")) << "kept";
    ASSERT_EQ(0, ::symlink(folder.File("nowhere").c_str(), folder.File(".hidden_1.bmp").c_str()));
    ASSERT_TRUE(fifofixture::MakeFifo(folder.File(".hidden_2.bmp")));
    LogCapture log;
    EXPECT_TRUE(fifofixture::ReturnsWithoutBlocking(folder.File(".hidden_2.bmp"), [&] { Shoot(); }));
    EXPECT_TRUE(log.Contains("Image written to " + folder.File(".hidden_3.bmp"))) << log.Text();
    EXPECT_FALSE(cv::imread(folder.File(".hidden_3.bmp")).empty());
    EXPECT_EQ("kept", Content(folder.File(".hidden_0.bmp")));
    EXPECT_FALSE(std::filesystem::exists(folder.File("nowhere")));
}

TEST_F(SnapShotElementTest, OnePressWritesOneFileFromTheNextFrame)
{
    Set("_directory", folder.Path());
    Set("_auto_number", "1");
    pads.Pass(MakeFrame(1));
    EXPECT_TRUE(FilesIn(folder.Path()).empty());

    // Two presses before the next frame, through the button signal.
    (*element.signal_container.GetSignals()[0].first)();
    (*element.signal_container.GetSignals()[0].first)();
    PassableItem<VideoFrame> frame = MakeFrame(2);
    EXPECT_EQ(frame.data, pads.Pass(frame).data);
    pads.Pass(MakeFrame(3));
    EXPECT_EQ((std::vector<std::string>{"hippopotamus_0.bmp"}), FilesIn(folder.Path()));
    EXPECT_EQ(cv::Vec3b(2, 2, 2), cv::imread(folder.File("hippopotamus_0.bmp")).at<cv::Vec3b>(0, 0));
}

TEST_F(SnapShotElementTest, FailedWriteIsReportedOnceAndRetriedWithTheSameNumber)
{
    const std::string missing = folder.File("missing");
    Set("_directory", missing);
    Set("_auto_number", "1");
    LogCapture capture;
    Shoot();
    pads.Pass(MakeFrame());
    const std::string log = capture.Text();
    EXPECT_EQ(std::string::npos, log.find("Image written to"));
    const std::string error = "Image could not be written to " + missing + "/hippopotamus_0.bmp";
    const std::size_t first = log.find(error);
    ASSERT_NE(std::string::npos, first);
    EXPECT_EQ(std::string::npos, log.find(error, first + 1)) << "one line per failing press";
    EXPECT_NE(std::string::npos, log.find("[ERROR]"));

    // The press is still pending: the next frame that can be written is, under number 0.
    Set("_directory", folder.Path());
    pads.Pass(MakeFrame(7));
    pads.Pass(MakeFrame(8));
    EXPECT_EQ((std::vector<std::string>{"hippopotamus_0.bmp"}), FilesIn(folder.Path()));
    EXPECT_EQ(cv::Vec3b(7, 7, 7), cv::imread(folder.File("hippopotamus_0.bmp")).at<cv::Vec3b>(0, 0));
}

// With numbering off the shot replaces the last one, with it the shot is the next new file.
struct ShotCase {
    const char* auto_number;
    const char* last_shot;
    const char* next_shot;
};
const ShotCase kShotCases[] = {{"0", "hippopotamus.bmp", "hippopotamus.bmp"},
                               {"1", "hippopotamus_0.bmp", "hippopotamus_1.bmp"}};

// What a user sees in the folder: no hidden temporary file.
std::vector<std::string> ShownFilesIn(const std::string& folder)
{
    std::vector<std::string> shown;
    for (const std::string& name : FilesIn(folder))
        if (name[0] != '.')
            shown.push_back(name);
    return shown;
}

// A write that cannot complete (the file-size limit here, a full disk in use) leaves the last
// shot byte for byte and no temporary file; the press stays pending for the next frame.
TEST_F(SnapShotElementTest, AWriteCutShortLeavesTheLastShotAndThePressPending)
{
    for (const ShotCase& c : kShotCases) {
        SCOPED_TRACE(c.next_shot);
        const auto checks = [&] {
            Set("_directory", folder.Path());
            Set("_auto_number", c.auto_number);
            Shoot(10);
            const std::string last = Content(folder.File(c.last_shot));
            ASSERT_FALSE(last.empty());
            LogCapture log;
            {
                testsupport::ScopedFileSizeLimit limit(last.size() / 2);
                Shoot(20);
            }
            EXPECT_TRUE(last == Content(folder.File(c.last_shot))) << "the last shot changed";
            EXPECT_EQ(std::vector<std::string>{c.last_shot}, FilesIn(folder.Path()));
            EXPECT_EQ(1, log.LinesWith("[ERROR]")) << log.Text();
            EXPECT_EQ(1, log.LinesWith("Image could not be written to " + folder.File(c.next_shot)))
                << log.Text();

            pads.Pass(MakeFrame(30));
            const cv::Mat written = cv::imread(folder.File(c.next_shot));
            ASSERT_FALSE(written.empty());
            EXPECT_EQ(cv::Vec3b::all(30), written.at<cv::Vec3b>(0, 0));
            EXPECT_TRUE(log.Contains("Image written to " + folder.File(c.next_shot)));
            if (c.next_shot != std::string(c.last_shot)) {
                EXPECT_TRUE(last == Content(folder.File(c.last_shot))) << "the last shot changed";
            }
        };
        EXPECT_BOUNDED_IN_CHILD(checks);
    }
}

// Where the file system makes files without a name, a killed shot leaves nothing at all.
TEST_F(SnapShotElementTest, AShotKilledHalfWayLeavesNothing)
{
    for (const ShotCase& c : kShotCases) {
        SCOPED_TRACE(c.next_shot);
        testsupport::TempDir shots;
        ASSERT_NO_FATAL_FAILURE(ShootAndKillTheNext(shots.Path(), c.auto_number, c.last_shot));
        EXPECT_EQ(std::vector<std::string>{c.last_shot}, FilesIn(shots.Path()));
    }
}

// Where it does not (FAT), the killed shot's hidden temporary is left; the first shot of the next
// run into that folder removes it (a run lists a folder for leftovers once). Each case writes a
// dozen long names into its FAT folder, far from the 60th, near which fusefat itself corrupts a
// folder.
TEST_F(SnapShotElementTest, TheNextShotRemovesWhatAKilledOneLeftOnFat)
{
    for (const ShotCase& c : kShotCases) {
        SCOPED_TRACE(c.next_shot);
        testsupport::FatMount fat;
        SKIP_WITHOUT_FAT(fat);
        ASSERT_NO_FATAL_FAILURE(ShootAndKillTheNext(fat.Path(), c.auto_number, c.last_shot));
        EXPECT_EQ(std::vector<std::string>{c.last_shot}, ShownFilesIn(fat.Path()));
        EXPECT_EQ(2u, FilesIn(fat.Path()).size()) << "no temporary was left";
        EXPECT_TRUE(testsupport::SucceedsInFork([&] {
            Shoot(30);
            return true;
        }));
        std::vector<std::string> expected = {c.last_shot, c.next_shot};
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        // FUSE takes a file removed while open away when it is closed, a moment later.
        EXPECT_TRUE(testsupport::WaitFor([&] { return FilesIn(fat.Path()) == expected; }))
            << FilesIn(fat.Path()).size() << " files";
        const cv::Mat written = cv::imread(fat.File(c.next_shot));
        ASSERT_FALSE(written.empty());
        EXPECT_EQ(cv::Vec3b::all(30), written.at<cv::Vec3b>(0, 0));
    }
}

// On FAT (no links, no exclusive rename, no modes) numbered shots are new files and the shot
// without a number replaces the last one; nothing else is left in the folder. Some 14 long names
// in the folder: fusefat itself corrupts a folder near its 60th.
TEST_F(SnapShotElementTest, ShotsAreWrittenOnFat)
{
    testsupport::FatMount fat;
    SKIP_WITHOUT_FAT(fat);
    std::ofstream(fat.File("HIPPOPOTAMUS_1.BMP")) << "kept";
    Set("_directory", fat.Path());
    Set("_auto_number", "1");
    Shoot(10);
    Shoot(20);
    Set("_auto_number", "0");
    Shoot(30);
    Shoot(40);
    // FAT tells names apart without regard to case: the second numbered shot moves past the
    // file the listing did not take for a shot.
    const struct {
        const char* name;
        int value;
    } shots[] = {{"hippopotamus_0.bmp", 10}, {"hippopotamus_2.bmp", 20}, {"hippopotamus.bmp", 40}};
    for (const auto& shot : shots) {
        const cv::Mat written = cv::imread(fat.File(shot.name));
        ASSERT_FALSE(written.empty()) << shot.name;
        EXPECT_EQ(cv::Vec3b::all(shot.value), written.at<cv::Vec3b>(0, 0)) << shot.name;
    }
    EXPECT_EQ("kept", Content(fat.File("HIPPOPOTAMUS_1.BMP")));
    EXPECT_EQ((std::vector<std::string>{"HIPPOPOTAMUS_1.BMP", "hippopotamus.bmp", "hippopotamus_0.bmp",
                                        "hippopotamus_2.bmp"}),
              FilesIn(fat.Path()));
}

// The folder and the name may come from a loaded pipeline or a command over TCP: what
// is there already and is no regular file is left alone, without waiting on it, and the
// press waits for a name that can be written.
TEST_F(SnapShotElementTest, ATargetThatIsNoRegularFileIsRefusedWithoutBlocking)
{
    Set("_directory", folder.Path());
    const std::string fifo = folder.File("fifo.bmp");
    ASSERT_TRUE(fifofixture::MakeFifo(fifo));
    std::ofstream(folder.File("kept.txt")) << "kept";
    ASSERT_EQ(0, ::symlink(folder.File("kept.txt").c_str(), folder.File("link.bmp").c_str()));
    ASSERT_EQ(0, ::symlink(folder.File("nowhere.txt").c_str(), folder.File("dangling.bmp").c_str()));
    std::filesystem::create_directory(folder.File("folder.bmp"));
    for (const char* name : {"fifo", "link", "dangling", "folder"}) {
        const std::string path = folder.File(std::string(name) + ".bmp");
        Set("_file_name", name);
        LogCapture log;
        EXPECT_TRUE(fifofixture::ReturnsWithoutBlocking(fifo, [&] {
            Shoot();
            pads.Pass(MakeFrame());
        })) << name;
        const std::string text = log.Text();
        EXPECT_EQ(std::string::npos, text.find("Image written to")) << text;
        const std::string error = "Image could not be written to " + path;
        const std::size_t first = text.find(error);
        ASSERT_NE(std::string::npos, first) << name << ": " << text;
        EXPECT_EQ(std::string::npos, text.find(error, first + 1)) << name << ": one line per press";
        EXPECT_NE(std::string::npos, text.find("[ERROR]")) << text;

        Set("_file_name", "plain");
        pads.Pass(MakeFrame());
        EXPECT_TRUE(std::filesystem::remove(folder.File("plain.bmp"))) << name << ": the press was lost";
    }
    std::ifstream kept(folder.File("kept.txt"));
    EXPECT_EQ("kept", std::string(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()));
    EXPECT_FALSE(std::filesystem::exists(folder.File("nowhere.txt")));
}

// A source that failed to read hands on an empty image: the press is kept for the next
// frame, and the log says once that it waits.
TEST_F(SnapShotElementTest, AnEmptyImageKeepsThePressPendingAndSaysSoOnce)
{
    element.SetId("Snap Shot_0");
    Set("_directory", folder.Path());
    element.TakeImage();
    LogCapture log;
    EXPECT_ANY_THROW(pads.Push(testsupport::MakeFrame()));
    EXPECT_ANY_THROW(pads.Push(testsupport::MakeFrame()));
    EXPECT_TRUE(FilesIn(folder.Path()).empty());
    const std::string waits =
        "Snap Shot_0: No image in the frame to write; the shot waits for the next frame";
    const std::string text = log.Text();
    const std::size_t first = text.find(waits);
    ASSERT_NE(std::string::npos, first) << text;
    EXPECT_EQ(std::string::npos, text.find(waits, first + 1)) << text;
    EXPECT_NE(std::string::npos, text.find("[WARNING]")) << text;

    pads.Pass(MakeFrame());
    EXPECT_EQ((std::vector<std::string>{"hippopotamus.bmp"}), FilesIn(folder.Path()));
    EXPECT_TRUE(log.Contains("Image written to " + folder.File("hippopotamus.bmp")));
}

// The next frame of the source that has an image: the sources refuse or hand on an empty frame
// on every other pass while their file gives no picture.
PassableItem<VideoFrame> NextWithAnImage(const std::function<PassableItem<VideoFrame>()>& next)
{
    for (int pass = 0; pass < 4; ++pass) {
        try {
            PassableItem<VideoFrame> item = next();
            if (!item.data->image.empty())
                return item;
        } catch (const std::runtime_error&) {
        }
    }
    ADD_FAILURE() << "no frame with an image";
    return testsupport::MakeFrame();
}

// After a picture, either source hands on black stand-ins while its file gives none; through a
// filter, a press keeps waiting on them, and the next picture is what is written.
TEST_F(SnapShotElementTest, ABlankFrameOfEitherSourceKeepsThePressForTheNextPicture)
{
    Set("_directory", folder.Path());
    testsupport::TempDir pictures;
    ASSERT_TRUE(cv::imwrite(pictures.File("good_1.png"), cv::Mat(12, 16, CV_8UC3, cv::Scalar::all(40))));
    std::ofstream(pictures.File("broken.png")) << "not a picture";
    auto image_read = boost::make_shared<ImageReadElement>(hub);
    auto video_read = boost::make_shared<VideoReaderElement>(hub);
    const struct {
        std::string name;
        boost::shared_ptr<ElementBase> source;
        std::function<PassableItem<VideoFrame>()> next;
    } sources[] = {
        {"Image Read", image_read, [&] { return image_read->GetData(); }},
        {"Video Read", video_read, [&] { return video_read->MakeData(); }},
    };
    BlurElement blur(hub);
    testsupport::PadHarness<> blur_pads(blur);
    for (const auto& source : sources) {
        source.source->settings.SetValue("_file_path", pictures.File("good_1.png"), "");
        NextWithAnImage(source.next);
        element.TakeImage();
        source.source->settings.SetValue("_file_path", pictures.File("broken.png"), "");
        PassableItem<VideoFrame> blank = NextWithAnImage(source.next);
        EXPECT_TRUE(blank.data->blank) << source.name;
        pads.Pass(blur_pads.Pass(blank));
        EXPECT_TRUE(FilesIn(folder.Path()).empty()) << source.name;

        source.source->settings.SetValue("_file_path", pictures.File("good_1.png"), "");
        pads.Pass(blur_pads.Pass(NextWithAnImage(source.next)));
        ASSERT_EQ((std::vector<std::string>{"hippopotamus.bmp"}), FilesIn(folder.Path())) << source.name;
        EXPECT_EQ(cv::Vec3b::all(40), cv::imread(folder.File("hippopotamus.bmp")).at<cv::Vec3b>(6, 8))
            << source.name;
        std::filesystem::remove(folder.File("hippopotamus.bmp"));
    }
}

}  // namespace
