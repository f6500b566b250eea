#include <gtest/gtest.h>

#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdlib>

#include <chrono>
#include <fstream>
#include <future>
#include <iterator>
#include <sstream>
#include <functional>
#include <string>
#include <vector>

#include <boost/any.hpp>
#include <boost/make_shared.hpp>
#include <opencv2/imgcodecs.hpp>

#include "support/ExifFixtures.h"
#include "support/PictureFixtures.h"
#include "PreviewWatch.h"
#include "support/FifoFixture.h"
#include "support/LogCapture.h"
#include "core/ControlAndStatus.h"
#include "elements/BlurElement.h"
#include "pictures/DecoderProgram.h"
#include "pictures/ImageFile.h"
#include "elements/ImageReadElement.h"
#include "engine/ConnectionManager.h"
#include "support/TestSupport.h"

namespace {

// Sets an environment variable for its lifetime, then restores it.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name)
    {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        old_ = had_ ? old : "";
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable()
    {
        if (had_)
            ::setenv(name_, old_.c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    std::string old_;
};

// Counts the files made in a folder from now on.
class FolderWatch {
public:
    explicit FolderWatch(const std::string& folder) : watch_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_LE(0, ::inotify_add_watch(watch_, folder.c_str(), IN_CREATE | IN_MOVED_TO));
    }
    ~FolderWatch() { ::close(watch_); }

    bool AnythingMade() const
    {
        alignas(inotify_event) char events[4096];
        return ::read(watch_, events, sizeof(events)) > 0;
    }

private:
    int watch_;
};

// A process this one started that runs on a processor now, 0 when there is none.
pid_t RunningChild()
{
    for (const std::string& entry : testsupport::NamesIn("/proc")) {
        if (entry.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat("/proc/" + entry + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const std::size_t end = text.rfind(')');
        if (end == std::string::npos)
            continue;
        std::istringstream fields(text.substr(end + 2));
        char state = 0;
        pid_t parent = 0;
        fields >> state >> parent;
        if (parent == ::getpid() && state == 'R')
            return static_cast<pid_t>(std::stol(entry));
    }
    return 0;
}

class ImageReadElementTest : public ::testing::Test {
protected:
    ImageReadElementTest() : hub(boost::make_shared<ControlAndStatus>()), element(hub)
    {
        element.SetId("Image Read_0");
    }

    void SetPath(const std::string& path) { element.settings.SetValue("_file_path", path, ""); }

    // A small picture at the path; its frames are 3 by 4, grey 90.
    static void WritePicture(const std::string& path)
    {
        ASSERT_TRUE(cv::imwrite(path, cv::Mat(3, 4, CV_8UC1, cv::Scalar(90))));
    }

    // The bytes as the file at the path, read three times: empty frames, nothing handed to the
    // decoder. What was logged meanwhile, every line an ERROR.
    std::vector<std::string> ErrorsOfRefused(const std::string& path, const std::vector<unsigned char>& bytes)
    {
        picturefixtures::WriteFile(path, bytes);
        SetPath(path);
        LogCapture log;
        const std::uint64_t decoded = PicturesDecoded();
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(element.GetData().data->image.empty()) << path;
        EXPECT_EQ(decoded, PicturesDecoded()) << path;
        const std::vector<std::string> messages = log.Messages();
        EXPECT_EQ(int(messages.size()), log.LinesWith("[ERROR]")) << log.Text();
        return messages;
    }

    // No picture: an empty frame, or after a picture the black stand-in.
    static bool HasNoPicture(const PassableItem<VideoFrame>& item)
    {
        const cv::Mat& image = item.data->image;
        return image.empty() || (item.data->blank && cv::countNonZero(image.reshape(1)) == 0);
    }

    testsupport::ScopedHome home;
    testsupport::TempDir dir;
    boost::shared_ptr<ControlAndStatus> hub;
    ImageReadElement element;
};

TEST_F(ImageReadElementTest, SettingsAndOutputPad)
{
    std::vector<std::string> names;
    for (const auto& pair : element.settings.GetNameValuePairs())
        names.push_back(pair.first);
    const std::vector<std::string> expected = {"_setting_name", "_setting_name", "_position_x",
                                               "_position_y",   "_preview",      "_file_path"};
    EXPECT_EQ(expected, names);
    EXPECT_EQ("type=file_path", element.settings.FindItem("_file_path").descriptor);
    ASSERT_EQ(1u, element.GetOutputs().size());
    EXPECT_EQ("Output 0", element.GetOutputs()[0]->pad_name.Get());
}

TEST_F(ImageReadElementTest, EmptyOrUnreadablePathGivesAnEmptyFrameEveryTime)
{
    for (const std::string& path : {std::string(), dir.File("missing.png")}) {
        SetPath(path);
        for (int i = 0; i < 2; ++i) {
            PassableItem<VideoFrame> item = element.GetData();
            ASSERT_TRUE(item.IsValid()) << path;
            EXPECT_TRUE(item.data->image.empty()) << path;
        }
    }
}

TEST_F(ImageReadElementTest, AFifoOrAFolderGivesEmptyFramesAndOneErrorWithoutBlocking)
{
    const std::string fifo = dir.File("image.png");
    ASSERT_TRUE(fifofixture::MakeFifo(fifo));
    for (const std::string& path : {fifo, dir.Path()}) {
        SetPath(path);
        LogCapture log;
        std::vector<PassableItem<VideoFrame>> items;
        EXPECT_TRUE(fifofixture::ReturnsWithoutBlocking(fifo, [&] {
            for (int i = 0; i < 3; ++i)
                items.push_back(element.GetData());
        })) << path;
        for (const PassableItem<VideoFrame>& item : items)
            EXPECT_TRUE(item.IsValid() && item.data->image.empty()) << path;
        const std::string error = "Not a regular file: " + path;
        const std::string text = log.Text();
        ASSERT_NE(std::string::npos, text.find(error)) << text;
        EXPECT_EQ(std::string::npos, text.find(error, text.find(error) + 1)) << "one error per path";
    }
}

TEST_F(ImageReadElementTest, KeepsTheFilesChannelsAndPicksUpANewPathAtOnce)
{
    cv::Mat rgba(5, 7, CV_8UC4, cv::Scalar(1, 2, 3, 200));
    cv::Mat grey(4, 6, CV_8UC1, cv::Scalar(77));
    ASSERT_TRUE(cv::imwrite(dir.File("rgba.png"), rgba));
    ASSERT_TRUE(cv::imwrite(dir.File("grey.png"), grey));

    SetPath(dir.File("rgba.png"));
    PassableItem<VideoFrame> first = element.GetData();
    EXPECT_EQ(CV_8UC4, first.data->image.type());
    EXPECT_EQ(0.0, cv::norm(first.data->image, rgba, cv::NORM_INF));

    SetPath(dir.File("grey.png"));
    PassableItem<VideoFrame> second = element.GetData();
    EXPECT_EQ(CV_8UC1, second.data->image.type());
    EXPECT_EQ(0.0, cv::norm(second.data->image, grey, cv::NORM_INF));
    // Each frame is its own: the first one was not overwritten by the second read.
    EXPECT_EQ(CV_8UC4, first.data->image.type());
}

// A phone photo held sideways: stored a quarter turn counter-clockwise, with orientation 6.
// It comes out upright, 16 wide and 32 high, red on top.
TEST_F(ImageReadElementTest, AJpegOfOrientationSixComesOutUpright)
{
    cv::Mat upright(32, 16, CV_8UC3, cv::Scalar(255, 0, 0));
    upright(cv::Rect(0, 0, 16, 16)).setTo(cv::Scalar(0, 0, 255));
    cv::Mat stored;
    cv::rotate(upright, stored, cv::ROTATE_90_COUNTERCLOCKWISE);
    const std::vector<unsigned char> jpeg = exiffixtures::OrientedJpeg(stored, 6);
    std::ofstream(dir.File("phone.jpg"), std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));

    SetPath(dir.File("phone.jpg"));
    const cv::Mat image = element.GetData().data->image;
    ASSERT_EQ(CV_8UC3, image.type());
    ASSERT_EQ(cv::Size(16, 32), image.size());
    EXPECT_LE(cv::norm(image(cv::Rect(2, 2, 12, 12)) - cv::Scalar(0, 0, 255), cv::NORM_INF), 8.0);
    EXPECT_LE(cv::norm(image(cv::Rect(2, 18, 12, 12)) - cv::Scalar(255, 0, 0), cv::NORM_INF), 8.0);
}

// Every orientation in both byte orders, colour and grey: the picture OpenCV's own converting
// read turns upright, pixel for pixel, in the channels of the file.
TEST_F(ImageReadElementTest, EveryExifOrientationTurnsAsOpenCvsConvertingReadDoes)
{
    for (const int channels : {3, 1}) {
        cv::Mat stored(12, 20, CV_8UC(channels));
        cv::randu(stored, 0, 256);
        for (const bool big_endian : {false, true}) {
            for (int orientation = 1; orientation <= 8; ++orientation) {
                SCOPED_TRACE("channels " + std::to_string(channels) + ", orientation " +
                             std::to_string(orientation) + (big_endian ? ", big-endian" : ""));
                const std::vector<unsigned char> jpeg =
                    exiffixtures::OrientedJpeg(stored, orientation, big_endian);
                const std::string path = dir.File("photo.jpg");
                std::ofstream(path, std::ios::binary)
                    .write(reinterpret_cast<const char*>(jpeg.data()),
                           static_cast<std::streamsize>(jpeg.size()));
                const cv::Mat expected =
                    cv::imdecode(jpeg, channels == 1 ? cv::IMREAD_GRAYSCALE : cv::IMREAD_COLOR);
                SetPath(path);
                const cv::Mat image = element.GetData().data->image;
                ASSERT_EQ(expected.type(), image.type());
                ASSERT_EQ(expected.size(), image.size());
                EXPECT_EQ(0.0, cv::norm(image, expected, cv::NORM_INF));
            }
        }
    }
}

// OpenCV's converting read turns a picture by its own reading of the EXIF block, which takes
// an orientation entry of any type and count. Read for "Image Read" or for a sequence, a JPEG
// comes out turned alike, as the elements' own reading says.
TEST_F(ImageReadElementTest, BothReadsTurnAJpegAlike)
{
    const cv::Mat stored(12, 16, CV_8UC3, cv::Scalar(0, 128, 255));
    const struct {
        const char* what;
        std::vector<unsigned char> exif;
        cv::Size shown;
    } cases[] = {
        {"orientation 6", exiffixtures::OrientationBlock(6, false), cv::Size(12, 16)},
        {"orientation 6 in an entry of no EXIF type and no count",
         {'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 0x01, 0x03, 0, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0},
         cv::Size(16, 12)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<unsigned char> jpeg = exiffixtures::WithExif(exiffixtures::Jpeg(stored), c.exif);
        const std::string path = dir.File("photo.jpg");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
        for (const int flags : {cv::IMREAD_UNCHANGED, cv::IMREAD_COLOR}) {
            ImageFileOutcome outcome;
            EXPECT_EQ(c.shown, ReadImageFile(path, flags, outcome).size()) << "flags " << flags;
        }
    }
}

// OpenCV's converting read turns a PNG by the orientation in its eXIf chunk, which the
// elements' own reading (of JPEGs) leaves alone: a sequence keeps that turn.
TEST_F(ImageReadElementTest, ASequenceStillTurnsAPngByItsExifChunk)
{
    std::vector<unsigned char> png;
    ASSERT_TRUE(cv::imencode(".png", cv::Mat(12, 16, CV_8UC3, cv::Scalar(0, 128, 255)), png));
    const std::vector<unsigned char> exif = exiffixtures::OrientationBlock(6, false);
    std::vector<unsigned char> chunk;
    picturefixtures::AppendBig32(chunk, static_cast<std::uint32_t>(exif.size()));
    chunk.insert(chunk.end(), {'e', 'X', 'I', 'f'});
    chunk.insert(chunk.end(), exif.begin(), exif.end());
    picturefixtures::AppendBig32(chunk, picturefixtures::Crc32(&chunk[4], chunk.size() - 4));
    png.insert(png.begin() + 33, chunk.begin(), chunk.end());  // after the signature and IHDR
    const std::string path = dir.File("shot_1.png");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));

    ImageFileOutcome outcome;
    EXPECT_EQ(cv::Size(12, 16), ReadImageFile(path, cv::IMREAD_COLOR, outcome).size());
}

TEST_F(ImageReadElementTest, APictureBehindALinkIsRefused)
{
    const std::string picture = dir.File("picture.png");
    WritePicture(picture);
    const std::string link = dir.File("link.png");
    ASSERT_EQ(0, ::symlink(picture.c_str(), link.c_str()));
    SetPath(link);
    LogCapture log;
    EXPECT_TRUE(element.GetData().data->image.empty());
    EXPECT_TRUE(log.Contains("Image Read_0: Not a regular file: " + link)) << log.Text();
}

// The path is checked and decoded through one open: a FIFO put there in between can
// never hold the connection thread.
TEST_F(ImageReadElementTest, AFifoSwappedOverThePictureNeverBlocks)
{
    const std::string picture = dir.File("picture.png");
    const std::string fifo = dir.File("fifo");
    const std::string target = dir.File("target.png");
    WritePicture(picture);
    ASSERT_TRUE(fifofixture::MakeFifo(fifo));
    ASSERT_EQ(0, ::link(picture.c_str(), target.c_str()));
    SetPath(target);
    int pictures = 0;
    int empty = 0;
    {
        fifofixture::Swapper swapper(picture, fifo, target);
        EXPECT_TRUE(fifofixture::ReturnsWithoutBlocking(fifo, [&] {
            while (swapper.Swaps() < 20000 / testsupport::kSanitizerSlowdown || pictures == 0 || empty == 0) {
                const cv::Mat image = element.GetData().data->image;
                ++(image.empty() ? empty : pictures);
                if (!image.empty()) {
                    ASSERT_EQ(cv::Size(4, 3), image.size());
                }
            }
        }));
    }
    EXPECT_GT(pictures, 0);
}

TEST_F(ImageReadElementTest, WhatCannotBeReadIsReportedOncePerPathWithTheElement)
{
    const std::string picture = dir.File("picture.png");
    WritePicture(picture);
    std::ifstream whole(picture, std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
    const struct {
        std::string name;
        std::string content;
        std::string error;
    } cases[] = {
        {"cut.png", png.substr(0, png.size() / 2), "Could not decode image "},
        {"text.png", "not a picture at all", "Could not decode image "},
        {"empty.png", "", "Could not decode image "},
        {"missing.png", "", "Could not read image "},
    };
    for (const auto& c : cases) {
        const std::string path = dir.File(c.name);
        if (c.name != "missing.png")
            std::ofstream(path, std::ios::binary) << c.content;
        const std::string error = "Image Read_0: " + c.error + path;
        for (int round = 0; round < 2; ++round) {
            LogCapture log;
            SetPath(path);
            for (int i = 0; i < 3; ++i)
                EXPECT_TRUE(HasNoPicture(element.GetData())) << c.name;
            const std::string text = log.Text();
            const std::size_t first = text.find(error);
            ASSERT_NE(std::string::npos, first) << c.name << ": " << text;
            EXPECT_EQ(std::string::npos, text.find(error, first + 1)) << c.name << ": one line per path";
            const std::size_t line = text.rfind('\n', first) + 1;
            EXPECT_NE(std::string::npos, text.substr(line, first - line).find("[ERROR]")) << text;
            // Another path in between: the same path is reported again.
            SetPath(picture);
            EXPECT_FALSE(element.GetData().data->image.empty());
        }
    }
}

// Small files that declare hundreds of millions of pixels, some only as their decoder reads
// them: none is handed to the decoder, each is one ERROR that names it and the size it
// declares, and the frames stay empty.
TEST_F(ImageReadElementTest, APictureThatDeclaresTooManyPixelsIsNeverDecoded)
{
    using picturefixtures::TiffEntry;
    const std::vector<TiffEntry> twice = {{256, 4, {20000}}, {257, 4, {20000}}, {256, 4, {1}}, {257, 4, {1}},
                                          {258, 3, {8}},     {259, 3, {1}},     {262, 3, {1}}, {273, 4, {0}},
                                          {277, 3, {1}},     {278, 4, {20000}}, {279, 4, {64}}};
    const std::vector<unsigned char> samples(64, 7);
    const std::string comment = "P5\n#\r20000 20000\n#\n1 1 255\n" + std::string(64, '\x07');
    const struct {
        std::string name;
        std::vector<unsigned char> bytes;
        std::string size;
    } cases[] = {
        {"huge.png", picturefixtures::DeclaredPng(17000, 17000), "17000 x 17000"},
        {"huge.jpg", picturefixtures::DeclaredJpeg(28100, 28100), "28100 x 28100"},
        {"wide.jpg", picturefixtures::DeclaredJpeg(65500, 4100), "65500 x 4100"},
        // libjpeg passes over the fill before the frame header.
        {"stuffed.jpg", picturefixtures::StuffedJpeg(20000, 20000), "20000 x 20000"},
        // libtiff keeps the first of a field given twice.
        {"twice.tif", picturefixtures::Tiff(twice, samples), "20000 x 20000"},
        // OpenCV ends a comment at a carriage return too.
        {"comment.pgm", std::vector<unsigned char>(comment.begin(), comment.end()), "20000 x 20000"},
    };
    for (const auto& c : cases) {
        const std::string path = dir.File(c.name);
        const std::vector<std::string> errors = {"Image Read_0: Could not read image " + path +
                                                 ": the picture is too large to read whole: it declares " +
                                                 c.size +
                                                 " pixels, more than the 268 million a picture may have"};
        EXPECT_EQ(errors, ErrorsOfRefused(path, c.bytes)) << c.name;
    }
    // At the bound, the picture is decoded.
    const std::string path = dir.File("bound.png");
    picturefixtures::WriteFile(path, picturefixtures::DeclaredPng(16384, 16384));
    SetPath(path);
    const std::uint64_t decoded = PicturesDecoded();
    element.GetData();
    EXPECT_EQ(decoded + 1, PicturesDecoded());
}

// Small files within the pixel limit whose read would take gigabytes: a file's depth and
// channels are kept, and the decoder's tile buffer is counted too. None is handed to the
// decoder; each is one ERROR that names it, its size and the budget.
TEST_F(ImageReadElementTest, APictureWhoseReadTakesMoreThanTheBudgetIsNeverDecoded)
{
    using picturefixtures::TiffEntry;
    const std::vector<unsigned char> samples(64, 7);
    const std::vector<TiffEntry> tiled = {{256, 4, {1}}, {257, 4, {1}}, {258, 3, {8}},     {259, 3, {1}},
                                          {262, 3, {1}}, {277, 3, {1}}, {322, 4, {16384}}, {323, 4, {16384}},
                                          {324, 4, {0}}, {325, 4, {64}}};
    const std::vector<TiffEntry> floating = {
        {256, 4, {16384}}, {257, 4, {16384}}, {258, 3, {32, 32, 32}}, {259, 3, {8}},  {262, 3, {2}},
        {273, 4, {0}},     {277, 3, {3}},     {278, 4, {16384}},      {279, 4, {64}}, {339, 3, {3, 3, 3}}};
    // LogLuv, read as floating point colour and turned from XYZ through a copy.
    const std::vector<TiffEntry> log_luv = {{256, 4, {6000}},  {257, 4, {6000}},  {258, 3, {16, 16, 16}},
                                            {259, 3, {34676}}, {262, 3, {32845}}, {273, 4, {0}},
                                            {277, 3, {3}},     {278, 4, {6000}},  {279, 4, {64}}};
    const struct {
        std::string name;
        std::vector<unsigned char> bytes;
        std::string size;
    } cases[] = {
        {"log.tif", picturefixtures::Tiff(log_luv, samples), "6000 x 6000"},
        {"deep.png", picturefixtures::DeclaredPng(16384, 16384, CV_16UC4), "16384 x 16384"},
        {"tile.tif", picturefixtures::Tiff(tiled, samples), "1 x 1"},
        {"float.tif", picturefixtures::Tiff(floating, samples), "16384 x 16384"},
    };
    for (const auto& c : cases) {
        const std::string path = dir.File(c.name);
        const std::vector<std::string> messages = ErrorsOfRefused(path, c.bytes);
        ASSERT_EQ(1u, messages.size()) << c.name;
        const std::string start = "Image Read_0: Could not read image " + path +
                                  ": the picture is too large to read whole: its " + c.size + " pixels take ";
        const std::string end = " MB to read, more than the 768 MB a picture may take";
        EXPECT_EQ(0u, messages[0].find(start)) << messages[0];
        EXPECT_EQ(messages[0].size() - end.size(), messages[0].rfind(end)) << messages[0];
    }
}

// Samples are scaled from the file's largest value to the full range of their depth: a
// 1-bit picture is black and white, not black, a 12-bit one as bright as a 16-bit one.
TEST_F(ImageReadElementTest, NetpbmSamplesFillTheRangeOfTheirDepth)
{
    for (const picturefixtures::NetpbmCase& c : picturefixtures::NetpbmCases()) {
        const std::string what = c.kind + " of largest value " + std::to_string(c.max_value);
        const std::string path = dir.File("picture.pnm");
        picturefixtures::WriteFile(path, c.File());
        SetPath(path);
        const cv::Mat image = element.GetData().data->image;
        ASSERT_FALSE(image.empty()) << what;
        const bool sixteen = c.max_value > 255;
        EXPECT_EQ(sixteen ? CV_16U : CV_8U, image.depth()) << what;
        const std::vector<double> expected = c.Expected(sixteen ? 65535.0 : 255.0);
        const std::vector<double> samples = picturefixtures::Samples(image);
        ASSERT_EQ(expected.size(), samples.size()) << what;
        for (std::size_t i = 0; i < samples.size(); ++i)
            EXPECT_NEAR(expected[i], samples[i], 1.0) << what << ", sample " << i;
    }
}

// After a picture, a file that gives none hands on a black frame of the picture's size, marked
// blank, every other frame, and empty ones between.
TEST_F(ImageReadElementTest, AFileWithoutAPictureAfterAPictureGivesBlankFrames)
{
    WritePicture(dir.File("picture.png"));
    std::ofstream(dir.File("broken.png")) << "not a picture";
    SetPath(dir.File("picture.png"));
    ASSERT_FALSE(element.GetData().data->blank);
    for (const std::string& path : {dir.File("broken.png"), dir.File("missing.png"), std::string()}) {
        SetPath(path);
        for (int i = 0; i < 4; ++i) {
            const PassableItem<VideoFrame> item = element.GetData();
            const cv::Mat& image = item.data->image;
            if (i % 2 == 0) {
                EXPECT_TRUE(item.data->blank) << path;
                ASSERT_EQ(cv::Size(4, 3), image.size()) << path;
                EXPECT_EQ(0, cv::countNonZero(image.reshape(1))) << path;
            } else {
                EXPECT_TRUE(image.empty()) << path;
            }
        }
    }
}

// A file that cannot be decoded, chosen while a picture is read: the reader's preview and
// that of the element behind it go blank instead of keeping the picture.
TEST_F(ImageReadElementTest, AnUndecodableFileBlanksEveryPreviewBehindTheReader)
{
    ASSERT_TRUE(cv::imwrite(dir.File("picture.png"), cv::Mat(24, 32, CV_8UC3, cv::Scalar(30, 90, 150))));
    std::ofstream(dir.File("broken.png")) << "not a picture";
    auto blur = boost::make_shared<BlurElement>(hub);
    blur->SetId("blur");
    boost::shared_ptr<ImageReadElement> reader(&element, [](ImageReadElement*) {});
    ConnectionManager manager(hub);
    bool connected = false;
    manager.Connect(reader->GetOutputByName("Output 0"), blur->GetInputByName("input"), &connected, reader,
                    blur);
    ASSERT_TRUE(connected);
    SetPath(dir.File("picture.png"));
    ExpectBothPreviewsToGoBlack(manager, element, *blur, [&] { SetPath(dir.File("broken.png")); });
}

// Frame after frame of the same file: decoded once, until the file changes.
TEST_F(ImageReadElementTest, AnUnchangedFileIsDecodedOnceAndAChangedOneAgain)
{
    const std::string path = dir.File("picture.png");
    WritePicture(path);
    SetPath(path);
    const std::uint64_t decoded = PicturesDecoded();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(90, element.GetData().data->image.at<uchar>(0, 0));
    EXPECT_EQ(decoded + 1, PicturesDecoded());
    ASSERT_TRUE(cv::imwrite(path, cv::Mat(3, 4, CV_8UC1, cv::Scalar(91))));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(91, element.GetData().data->image.at<uchar>(0, 0));
    EXPECT_EQ(decoded + 2, PicturesDecoded());
}

// The element behind may draw on its frame: the next frame's picture stays as the file holds
// it, the first frame and the ones after it, which come from the kept picture.
TEST_F(ImageReadElementTest, FramesOfAnUnchangedFileShareNoPixels)
{
    WritePicture(dir.File("picture.png"));
    SetPath(dir.File("picture.png"));
    std::vector<PassableItem<VideoFrame>> frames;
    for (int frame = 1; frame <= 4; ++frame) {
        frames.push_back(element.GetData());
        cv::Mat& image = frames.back().data->image;
        EXPECT_EQ(0, cv::countNonZero(image != 90)) << "frame " << frame;
        image.setTo(cv::Scalar(frame));
    }
    for (int frame = 1; frame <= 4; ++frame)
        EXPECT_EQ(0, cv::countNonZero(frames[frame - 1].data->image != frame)) << "frame " << frame;
}

// Some formats OpenCV decodes only from a file, which it writes to its temporary folder first
// (and leaves there when the process is killed). Every format decodes as OpenCV decodes it,
// frame after frame, the file changing each time, without a file made there, and without such
// a folder at all.
TEST_F(ImageReadElementTest, NoPictureIsDecodedThroughTheTemporaryFolder)
{
    struct Picture {
        std::vector<unsigned char> bytes;
        cv::Mat decoded;
    };
    // Made first: OpenCV's encoders and its own decode use the temporary folder too.
    std::vector<std::vector<Picture>> files;
    for (const std::string& extension : picturefixtures::PictureExtensions()) {
        files.emplace_back();
        for (int seed = 1; seed <= 4; ++seed) {
            const std::vector<unsigned char> bytes =
                picturefixtures::Encoded(extension, picturefixtures::Noise(seed));
            files.back().push_back({bytes, cv::imdecode(bytes, cv::IMREAD_UNCHANGED)});
        }
    }
    testsupport::TempDir temporary;
    for (const std::string& folder : {temporary.Path(), dir.File("missing")}) {
        ScopedVariable variable("OPENCV_TEMP_PATH", folder);
        const FolderWatch watch(temporary.Path());
        for (std::size_t format = 0; format < files.size(); ++format) {
            const std::string extension = picturefixtures::PictureExtensions()[format];
            SCOPED_TRACE(folder + ", " + extension);
            const std::string path = dir.File("picture." + extension);
            SetPath(path);
            const std::uint64_t decoded = PicturesDecoded();
            for (const Picture& picture : files[format]) {
                picturefixtures::WriteFile(path, picture.bytes);
                const cv::Mat image = element.GetData().data->image;
                ASSERT_EQ(picture.decoded.type(), image.type());
                ASSERT_EQ(picture.decoded.size(), image.size());
                EXPECT_EQ(0.0, cv::norm(image, picture.decoded, cv::NORM_INF));
            }
            EXPECT_EQ(decoded + files[format].size(), PicturesDecoded());
        }
        EXPECT_FALSE(watch.AnythingMade());
        EXPECT_EQ(std::vector<std::string>{}, testsupport::NamesIn(temporary.Path()));
    }
}

// What a decoder says of a file reaches the log as a WARNING in the element's words, never the
// standard error: once for the path, however often the file changes, then with a count at 10
// versions of it. A damaged JPEG; a JPEG 2000 codestream, which never names its colour space,
// a note that tells nothing of the file (no WARNING); a cut JPEG 2000 file, which gives no
// picture (one ERROR).
TEST_F(ImageReadElementTest, WhatADecoderSaysIsOneWarningPerPathAndNothingOnStandardError)
{
    const auto cut = [](int seed) {
        std::vector<unsigned char> bytes = picturefixtures::Encoded("jp2", picturefixtures::Noise(seed));
        bytes.resize(bytes.size() / 2);
        return bytes;
    };
    const struct {
        std::string name;
        std::function<std::vector<unsigned char>(int)> bytes;
        bool picture;
        std::vector<std::string> warnings;  // after "Image Read_0: Picture <path> "
    } cases[] = {
        {"damaged.jpg",
         picturefixtures::DamagedJpeg,
         true,
         {"may be damaged: Corrupt JPEG data: ",
          "may still be damaged: the decoder has said so of 10 versions of the file"}},
        {"stream.j2k",
         [](int seed) { return picturefixtures::Encoded("j2k", picturefixtures::Noise(seed)); },
         true,
         {}},
        {"cut.jp2", cut, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(c.name);
        SetPath(path);
        LogCapture log;
        testing::internal::CaptureStderr();
        for (int seed = 1; seed <= 12; ++seed) {
            picturefixtures::WriteFile(path, c.bytes(seed));
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(c.picture, !HasNoPicture(element.GetData()));
        }
        EXPECT_EQ("", testing::internal::GetCapturedStderr());
        EXPECT_EQ(static_cast<int>(c.warnings.size()), log.LinesWith("[WARNING]")) << log.Text();
        for (const std::string& warning : c.warnings)
            EXPECT_EQ(1, log.LinesWith("Image Read_0: Picture " + path + " " + warning)) << log.Text();
        EXPECT_EQ(c.picture ? 0 : 1, log.LinesWith("[ERROR]")) << log.Text();
    }
}

// A stop ends a decode under way at once, its decoding process with it, and logs nothing.
TEST_F(ImageReadElementTest, AStopEndsADecodeUnderWayWithoutAWord)
{
    UseDecoderProgram(FAKE_DECODER);
    const std::string path = dir.File("slow");
    picturefixtures::WriteFile(path, std::string("SPIN"));
    SetPath(path);
    LogCapture log;
    std::future<PassableItem<VideoFrame>> frame =
        std::async(std::launch::async, [&] { return element.GetData(); });
    pid_t decoder = 0;
    ASSERT_TRUE(testsupport::WaitFor([&] { return (decoder = RunningChild()) > 0; }));
    element.Stop();
    ASSERT_EQ(std::future_status::ready, frame.wait_for(std::chrono::seconds(1)));
    EXPECT_TRUE(frame.get().data->image.empty());
    EXPECT_NE(0, ::kill(decoder, 0));
    EXPECT_EQ(0, log.LinesWith("[ERROR]")) << log.Text();
    UseDecoderProgram(std::string());
}

// A decoder that crashes gives one ERROR naming the file; the next picture is shown.
TEST_F(ImageReadElementTest, ACrashedDecoderGivesOneErrorAndThePipelineGoesOn)
{
    UseDecoderProgram(FAKE_DECODER);
    const std::string crash = dir.File("crash");
    picturefixtures::WriteFile(crash, std::string("CRASH"));
    SetPath(crash);
    LogCapture log;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(element.GetData().data->image.empty());
    EXPECT_EQ(1, log.LinesWith("[ERROR]")) << log.Text();
    EXPECT_EQ(1, log.LinesWith(crash + ": the decoder ended before it gave a picture")) << log.Text();
    const std::string good = dir.File("good.png");
    WritePicture(good);
    SetPath(good);
    EXPECT_EQ(cv::Size(4, 3), element.GetData().data->image.size());
    UseDecoderProgram(std::string());
}

}  // namespace
