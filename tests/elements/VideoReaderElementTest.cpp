#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/any.hpp>
#include <boost/make_shared.hpp>
#include <boost/thread/lock_guard.hpp>
#include <boost/thread/mutex.hpp>
#include <opencv2/imgcodecs.hpp>

#include "FakeVideoCapture.h"
#include "support/PictureFixtures.h"
#include "PreviewWatch.h"
#include "VideoFixtures.h"
#include "support/FifoFixture.h"
#include "support/LogCapture.h"
#include "core/CameraControls.h"
#include "core/ControlAndStatus.h"
#include "core/CustomException.h"
#include "core/FrameNumber.h"
#include "pictures/ImageFile.h"
#include "elements/VideoReaderElement.h"
#include "core/PreviewControls.h"
#include "elements/BlurElement.h"
#include "engine/ConnectionManager.h"
#include "engine/ElementInput.h"
#include "support/TestSupport.h"

namespace {

using videofixtures::MatBytes;
using videofixtures::RawHeader;
using videofixtures::RawSetting;
using videofixtures::WriteLosslessVideo;
using videofixtures::WriteRawFile;

// Notes the first pixel of every frame it receives, on the connection's thread.
class PixelRecorder : public ElementInput<VideoFrame> {
public:
    using ElementInput<VideoFrame>::ElementInput;

    void ConsumeData(PassableItem<VideoFrame> item) override
    {
        boost::lock_guard<boost::mutex> lock(mutex_);
        pixels_.push_back(item.data->image.at<cv::Vec3b>(0, 0)[0]);
    }

    std::vector<int> Pixels()
    {
        boost::lock_guard<boost::mutex> lock(mutex_);
        return pixels_;
    }

private:
    boost::mutex mutex_;  // guards pixels_
    std::vector<int> pixels_;
};

std::vector<std::string> LinesWith(const std::string& text, const std::string& part)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        if (line.find(part) != std::string::npos)
            lines.push_back(line);
    return lines;
}

class VideoReaderElementTest : public ::testing::Test {
protected:
    VideoReaderElementTest()
        : hub(boost::make_shared<ControlAndStatus>()), element(hub),
          position(*boost::any_cast<FrameNumber*>(element.settings.FindItem("_frame_number").value))
    {
    }

    void SetPath(const std::string& path) { element.settings.SetValue("_file_path", path, ""); }

    // The output pad's reset, as the connection runs it before the pipeline starts.
    void ResetPad() { static_cast<Source<VideoFrame>&>(element).Reset(); }

    int FirstPixel(const PassableItem<VideoFrame>& item)
    {
        const cv::Mat& image = item.data->image;
        return image.channels() == 1 ? image.at<uchar>(0, 0) : image.at<cv::Vec3b>(0, 0)[0];
    }

    void WriteSequence()
    {
        for (int n : {1, 2, 10})
            ASSERT_TRUE(cv::imwrite(dir.File("a_" + std::to_string(n) + ".png"),
                                    cv::Mat(4, 5, CV_8UC1, cv::Scalar(n))));
        ASSERT_TRUE(cv::imwrite(dir.File("a_x.png"), cv::Mat(4, 5, CV_8UC1, cv::Scalar(99))));
        ASSERT_TRUE(cv::imwrite(dir.File("b_3.png"), cv::Mat(4, 5, CV_8UC1, cv::Scalar(98))));
    }

    // Joins the fixture's element, as "reader", to the input of the next element. Elements of a
    // pipeline are owned by shared pointers; this one lives in the fixture.
    bool ConnectTo(ConnectionManager& manager, const boost::shared_ptr<ElementBase>& next)
    {
        boost::shared_ptr<VideoReaderElement> reader(&element, [](VideoReaderElement*) {});
        reader->SetId("reader");
        bool connected = false;
        manager.Connect(reader->GetOutputByName("output"), next->GetInputByName("input"), &connected, reader,
                        next);
        return connected;
    }

    testsupport::ScopedHome home;
    testsupport::TempDir dir;
    boost::shared_ptr<ControlAndStatus> hub;
    VideoReaderElement element;
    FrameNumber& position;
};

TEST_F(VideoReaderElementTest, SettingsAndOutputPad)
{
    std::vector<std::string> names;
    std::vector<std::string> descriptors;
    for (const ParameterItem& item : element.settings.GetItems()) {
        names.push_back(item.name);
        descriptors.push_back(item.descriptor);
    }
    const std::vector<std::string> expected_names = {"_setting_name", "_setting_name", "_position_x",
                                                     "_position_y",   "_preview",      "_file_path",
                                                     "_frame_number", "_pause"};
    EXPECT_EQ(expected_names, names);
    EXPECT_EQ("type=file_path", descriptors[5]);
    EXPECT_EQ("", descriptors[6]);
    EXPECT_EQ("", descriptors[7]);
    ASSERT_EQ(1u, element.GetOutputs().size());
    EXPECT_EQ("output", element.GetOutputs()[0]->pad_name.Get());
}

TEST_F(VideoReaderElementTest, ASequencePlaysInNumericOrderAndLoops)
{
    WriteSequence();
    SetPath(dir.File("a_2.png"));
    ResetPad();
    EXPECT_EQ(3, position.GetFrameCount());
    const std::vector<int> expected = {1, 2, 10, 1, 2, 10, 1};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        PassableItem<VideoFrame> item = element.MakeData();
        EXPECT_EQ(expected[i], FirstPixel(item)) << i;
        EXPECT_EQ(static_cast<std::int64_t>(i % 3), item.data->frame_number);
        EXPECT_EQ(3, item.data->format.GetChannels());
        EXPECT_EQ(VideoFormat::BGR, item.data->format.GetColourSpace());
        EXPECT_DOUBLE_EQ(-1.0, item.data->rate.Get());
    }
}

TEST_F(VideoReaderElementTest, AVideoPlaysExactlyWithItsRateAndFollowsThePosition)
{
    const std::vector<cv::Mat> frames = WriteLosslessVideo(dir.File("clip.avi"), 5, 10.0);
    ASSERT_EQ(5u, frames.size());
    SetPath(dir.File("clip.avi"));
    ResetPad();
    ASSERT_EQ(5, position.GetFrameCount());
    for (int i = 0; i < 2; ++i) {
        PassableItem<VideoFrame> item = element.MakeData();
        EXPECT_EQ(0.0, cv::norm(item.data->image, frames[i], cv::NORM_INF)) << i;
        EXPECT_DOUBLE_EQ(10.0, item.data->rate.Get());
        EXPECT_EQ(32, item.data->format.GetWidth());
    }
    position.SetFrame(4);
    PassableItem<VideoFrame> last = element.MakeData();
    EXPECT_EQ(4, last.data->frame_number);
    EXPECT_EQ(0.0, cv::norm(last.data->image, frames[4], cv::NORM_INF));
    EXPECT_EQ(0, element.MakeData().data->frame_number);
}

TEST_F(VideoReaderElementTest, AVideoOfOneFramePlaysItOnEveryPass)
{
    const std::vector<cv::Mat> frames = WriteLosslessVideo(dir.File("still.avi"), 1, 25.0);
    ASSERT_EQ(1u, frames.size());
    SetPath(dir.File("still.avi"));
    ResetPad();
    auto controls = hub->GetSharedControl<CameraControls>("");
    for (int i = 0; i < 4; ++i) {
        PassableItem<VideoFrame> item = element.MakeData();
        EXPECT_EQ(0, item.data->frame_number);
        ASSERT_FALSE(item.data->image.empty()) << "pass " << i;
        EXPECT_EQ(0.0, cv::norm(item.data->image, frames[0], cv::NORM_INF)) << "pass " << i;
    }
    hub->tick_signal();
    EXPECT_DOUBLE_EQ(4.0, controls->frame_rate.Get());
}

// Each pass is one turn of the connection: a frame, or a refusal that makes the connection
// back off. A refusal costs one read, and "Frames / s" counts only frames.
TEST_F(VideoReaderElementTest, AFileWhoseReadsFailAfterASeekGivesNoEmptyFrameAndOneError)
{
    auto capture = boost::make_shared<FakeVideoCapture>();
    for (int i = 0; i < 3; ++i)
        capture->frames.push_back(cv::Mat(2, 2, CV_8UC3, cv::Scalar::all(i)));
    capture->properties[cv::CAP_PROP_FRAME_COUNT] = 3;
    capture->seek_breaks_reads = true;
    // A hub of its own: the fixture's element writes "Frames / s" on the fixture's hub.
    auto own_hub = boost::make_shared<ControlAndStatus>();
    VideoReaderElement scripted(own_hub, [capture] { return capture; });
    scripted.SetId("Video Read_0");
    const std::string path = dir.File("clip.mp4");
    scripted.settings.SetValue("_file_path", path, "");
    static_cast<Source<VideoFrame>&>(scripted).Reset();

    LogCapture log;
    std::vector<int> turns;  // the frame's pixel, or -1 for a refusal
    for (int turn = 0; turn < 12; ++turn) {
        try {
            PassableItem<VideoFrame> item = scripted.MakeData();
            ASSERT_FALSE(item.data->image.empty()) << "turn " << turn;
            turns.push_back(item.data->image.at<cv::Vec3b>(0, 0)[0]);
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ("Could not read frame", error.what());
            turns.push_back(-1);
        }
    }
    // Frame 0 was decoded at the open; 1 and 2 cannot be reached again once play loops.
    EXPECT_EQ((std::vector<int>{0, 1, 2, 0, -1, -1, 0, -1, -1, 0, -1, -1}), turns);
    EXPECT_EQ(1 + 2 + 6, capture->reads);
    const std::vector<std::string> lines = LinesWith(log.Text(), "Could not read frame");
    ASSERT_EQ(1u, lines.size()) << log.Text();
    EXPECT_NE(std::string::npos, lines[0].find("[ERROR]")) << lines[0];
    EXPECT_NE(std::string::npos, lines[0].find("Video Read_0: Could not read frame 1 of " + path))
        << lines[0];
    own_hub->tick_signal();
    EXPECT_DOUBLE_EQ(6.0, own_hub->GetSharedControl<CameraControls>("")->frame_rate.Get());
}

// Some containers do not tell their length; no frame of them can be asked for.
TEST_F(VideoReaderElementTest, AVideoThatTellsNoFrameCountIsOneError)
{
    auto capture = boost::make_shared<FakeVideoCapture>();
    capture->frames.assign(2, cv::Mat(2, 2, CV_8UC3, cv::Scalar::all(1)));
    VideoReaderElement scripted(hub, [capture] { return capture; });
    scripted.SetId("Video Read_0");
    const std::string path = dir.File("stream.webm");
    scripted.settings.SetValue("_file_path", path, "");
    LogCapture log;
    for (int turn = 0; turn < 3; ++turn)
        EXPECT_THROW(scripted.MakeData(), std::runtime_error);
    const std::vector<std::string> lines = LinesWith(log.Text(), "[ERROR]");
    ASSERT_EQ(1u, lines.size()) << log.Text();
    EXPECT_NE(std::string::npos,
              lines[0].find("Video Read_0: " + path +
                            " does not tell how many frames it holds, so it cannot be played"))
        << lines[0];
}

TEST_F(VideoReaderElementTest, AnUnreadableImageOfASequenceIsRefusedNotPassedOnEmpty)
{
    WriteSequence();
    std::ofstream(dir.File("a_2.png"), std::ios::trunc) << "no longer a picture";
    SetPath(dir.File("a_1.png"));
    ResetPad();
    EXPECT_EQ(1, FirstPixel(element.MakeData()));
    EXPECT_THROW(element.MakeData(), std::runtime_error);
    EXPECT_EQ(10, FirstPixel(element.MakeData()));
}

// A sequence of a picture that declares more pixels than a picture may have: choosing it
// decodes nothing, and each frame is refused with one ERROR that names the file and its size.
TEST_F(VideoReaderElementTest, APictureThatDeclaresTooManyPixelsIsNeverDecoded)
{
    element.SetId("Video Read_0");
    const std::string path = dir.File("huge_1.png");
    picturefixtures::WriteFile(path, picturefixtures::DeclaredPng(17000, 17000));
    SetPath(path);
    LogCapture log;
    const std::uint64_t decoded = PicturesDecoded();
    ResetPad();
    EXPECT_EQ(1, position.GetFrameCount());
    for (int i = 0; i < 3; ++i)
        EXPECT_THROW(element.MakeData(), std::runtime_error);
    EXPECT_EQ(decoded, PicturesDecoded());
    const std::vector<std::string> lines = LinesWith(log.Text(), "[ERROR]");
    ASSERT_EQ(1u, lines.size()) << log.Text();
    EXPECT_NE(std::string::npos,
              lines[0].find("Video Read_0: Could not read frame 0 of " + path + ": Could not read image " +
                            path +
                            ": the picture is too large to read whole: it declares 17000 x 17000 "
                            "pixels, more than the 268 million a picture may have"))
        << lines[0];
}

// A picture as large as 16000 x 16000 by its header: refused as a lone picture before any
// capture is made, so FFmpeg never decodes it, and nothing else decodes it either.
TEST_F(VideoReaderElementTest, ALonePictureIsRefusedBeforeAnyCaptureIsMade)
{
    int captures = 0;
    VideoReaderElement scripted(hub, [&captures] {
        ++captures;
        return boost::make_shared<FakeVideoCapture>();
    });
    scripted.SetId("Video Read_0");
    const std::string path = dir.File("big.png");
    picturefixtures::WriteFile(path, picturefixtures::DeclaredPng(16000, 16000));
    scripted.settings.SetValue("_file_path", path, "");
    LogCapture log;
    const std::uint64_t decoded = PicturesDecoded();
    static_cast<Source<VideoFrame>&>(scripted).Reset();
    for (int turn = 0; turn < 3; ++turn)
        EXPECT_THROW(scripted.MakeData(), std::runtime_error);
    EXPECT_EQ(0, captures);
    EXPECT_EQ(decoded, PicturesDecoded());
    const std::vector<std::string> lines = LinesWith(log.Text(), "[ERROR]");
    ASSERT_EQ(1u, lines.size()) << log.Text();
    EXPECT_NE(std::string::npos, lines[0].find("Video Read_0: " + path +
                                               " is a picture, not a numbered sequence: the pictures "
                                               "of a sequence are named name_<number>.<extension>"))
        << lines[0];
}

// Under every name of every format "Image Read" decodes, numbered pictures play as a sequence.
// An SGI picture, a format FFmpeg reads that the pictures' list lacks: its header and, when it
// is small, its verbatim samples.
std::vector<unsigned char> SgiPicture(std::uint16_t width, std::uint16_t height, bool with_samples)
{
    std::vector<unsigned char> bytes(512, 0);
    const auto put16 = [&](std::size_t at, std::uint16_t value) {
        bytes[at] = static_cast<unsigned char>(value >> 8);
        bytes[at + 1] = static_cast<unsigned char>(value);
    };
    put16(0, 474);  // magic
    bytes[3] = 1;   // one byte a sample, stored verbatim
    put16(4, 3);    // dimensions
    put16(6, width);
    put16(8, height);
    put16(10, 3);     // channels
    bytes[19] = 255;  // largest sample
    if (with_samples)
        bytes.resize(bytes.size() + std::size_t(width) * height * 3, 90);
    else
        bytes.resize(bytes.size() + 64, 90);
    return bytes;
}

// A raw video stream's header that declares frames of width by height, and a few bytes.
std::vector<unsigned char> Y4mHeader(int width, int height)
{
    const std::string text = "YUV4MPEG2 W" + std::to_string(width) + " H" + std::to_string(height) +
                             " F25:1 Ip A1:1 C420jpeg\nFRAME\n" + std::string(64, 'x');
    return std::vector<unsigned char>(text.begin(), text.end());
}

// FFmpeg's own reading, in the decoding process, tells a lone picture of any format it reads
// by its demuxer, before any capture is made or any decoder reads it whole (a 20000 x 20000
// SGI); and frames whose size the budget cannot hold are refused before it, with one ERROR.
TEST_F(VideoReaderElementTest, FfmpegsReadingTellsWhatNoCaptureMayOpen)
{
    const struct {
        std::string name;
        std::vector<unsigned char> bytes;
        std::string error;
    } cases[] = {
        {"small.sgi", SgiPicture(8, 8, true), " is a picture, not a numbered sequence"},
        {"huge.sgi", SgiPicture(20000, 20000, false), " is a picture, not a numbered sequence"},
        {"huge.y4m", Y4mHeader(20000, 20000),
         ": the picture is too large to read whole: its frames have 20000 x 20000 pixels, more than the "
         "268 million a picture may have"},
    };
    for (const auto& c : cases) {
        int captures = 0;
        VideoReaderElement scripted(hub, [&captures] {
            ++captures;
            return boost::make_shared<FakeVideoCapture>();
        });
        scripted.SetId("Video Read_0");
        const std::string path = dir.File(c.name);
        picturefixtures::WriteFile(path, c.bytes);
        scripted.settings.SetValue("_file_path", path, "");
        LogCapture log;
        static_cast<Source<VideoFrame>&>(scripted).Reset();
        for (int turn = 0; turn < 3; ++turn)
            EXPECT_THROW(scripted.MakeData(), std::runtime_error);
        EXPECT_EQ(0, captures) << c.name;
        const std::vector<std::string> lines = LinesWith(log.Text(), "[ERROR]");
        ASSERT_EQ(1u, lines.size()) << log.Text();
        EXPECT_NE(std::string::npos, lines[0].find(path + c.error)) << lines[0];
    }
}

TEST_F(VideoReaderElementTest, ANumberedSequenceOfEveryPictureFormatPlays)
{
    const cv::Mat picture(40, 64, CV_8UC3, cv::Scalar(40, 80, 120));
    for (const std::string& extension : picturefixtures::PictureExtensions()) {
        SCOPED_TRACE(extension);
        for (const char* number : {"1", "2"})
            picturefixtures::WriteFile(dir.File(std::string("s_") + number + "." + extension),
                                       picturefixtures::Encoded(extension, picture));
        SetPath(dir.File("s_1." + extension));
        ResetPad();
        ASSERT_EQ(2, position.GetFrameCount());
        for (int i = 0; i < 2; ++i) {
            const cv::Mat image = element.MakeData().data->image;
            EXPECT_EQ(cv::Size(64, 40), image.size());
            EXPECT_EQ(CV_8UC3, image.type());
        }
    }
}

TEST_F(VideoReaderElementTest, ANumberedVideoFileIsAVideoNotASequence)
{
    const std::vector<cv::Mat> frames = WriteLosslessVideo(dir.File("clip_07.avi"), 3, 25.0);
    ASSERT_EQ(3u, WriteLosslessVideo(dir.File("clip_08.avi"), 3, 25.0).size());
    ASSERT_EQ(3u, frames.size());
    SetPath(dir.File("clip_07.avi"));
    ResetPad();
    EXPECT_EQ(3, position.GetFrameCount());
    PassableItem<VideoFrame> item = element.MakeData();
    EXPECT_EQ(0.0, cv::norm(item.data->image, frames[0], cv::NORM_INF));
    EXPECT_DOUBLE_EQ(25.0, item.data->rate.Get());
}

TEST_F(VideoReaderElementTest, ARawFilePlaysWithTheFormatOfItsImages)
{
    cv::Mat grey(2, 3, CV_8UC1, cv::Scalar(40));
    const std::string header = RawHeader(RawSetting("_width", "3") + RawSetting("_height", "2") +
                                         RawSetting("_channels", "1") + RawSetting("_type", "RGB"));
    WriteRawFile(dir.File("movie.raw"), header, MatBytes(grey) + MatBytes(grey + 1));
    LogCapture log;
    testing::internal::CaptureStderr();
    SetPath(dir.File("movie.raw"));
    ResetPad();
    EXPECT_EQ(2, position.GetFrameCount());
    PassableItem<VideoFrame> first = element.MakeData();
    PassableItem<VideoFrame> second = element.MakeData();
    // No other reader tried the file and complained.
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    EXPECT_FALSE(log.Contains("[ERROR]")) << log.Text();
    EXPECT_EQ(40, FirstPixel(first));
    EXPECT_EQ(41, FirstPixel(second));
    EXPECT_EQ(VideoFormat::GREY, second.data->format.GetColourSpace());
    EXPECT_EQ(1, second.data->frame_number);
}

TEST_F(VideoReaderElementTest, ANewPathSwitchesReadersOnTheNextFrameKeepingThePosition)
{
    WriteSequence();
    const std::vector<cv::Mat> frames = WriteLosslessVideo(dir.File("clip.avi"), 5, 10.0);
    ASSERT_EQ(5u, frames.size());
    SetPath(dir.File("clip.avi"));
    ResetPad();
    element.MakeData();
    element.MakeData();
    SetPath(dir.File("a_1.png"));
    PassableItem<VideoFrame> item = element.MakeData();  // no reset in between
    EXPECT_EQ(2, item.data->frame_number);
    EXPECT_EQ(10, FirstPixel(item));
    EXPECT_EQ(3, position.GetFrameCount());
}

TEST_F(VideoReaderElementTest, APositionBeyondTheFileIsRefusedOnceThenPlayWraps)
{
    WriteSequence();
    SetPath(dir.File("a_1.png"));
    ResetPad();
    position.SetFrame(7);
    EXPECT_THROW(element.MakeData(), std::out_of_range);
    PassableItem<VideoFrame> item = element.MakeData();
    EXPECT_EQ(0, item.data->frame_number);
    EXPECT_EQ(1, FirstPixel(item));
}

TEST_F(VideoReaderElementTest, WithoutAReadableFileEveryFrameFails)
{
    for (const std::string& path : {std::string(), dir.File("missing.avi")}) {
        SetPath(path);
        for (int i = 0; i < 2; ++i) {
            try {
                element.MakeData();
                ADD_FAILURE() << "a frame came from nothing: " << path;
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ("Could not read frame", error.what()) << path;
            }
        }
        EXPECT_EQ(0, position.GetFrameCount()) << path;
    }
}

// Files that do not play, as people pick them. Twice a second the connection asks again; the
// log hears of each once per path, in one ERROR that names the element and the file and
// says why, and the capture back end writes nothing of its own. While a file does not play,
// every other pass hands on a black picture of the size shown before (so that every preview
// goes blank) and the others are refused; the position goes back to 0.
TEST_F(VideoReaderElementTest, AFileThatDoesNotPlayIsOneErrorSayingWhyAndBlanksThePicture)
{
    WriteSequence();
    element.SetId("Video Read_0");
    std::ofstream(dir.File("notes.avi")) << "not a video";
    ASSERT_TRUE(cv::imwrite(dir.File("photo.png"), cv::Mat(4, 5, CV_8UC3, cv::Scalar(1, 2, 3))));
    std::ofstream(dir.File("c_7.png")) << "not a picture";
    const std::string size = RawSetting("_width", "4") + RawSetting("_height", "3");
    WriteRawFile(dir.File("header.raw"), RawHeader(size + RawSetting("_channels", "3")), "");
    WriteRawFile(dir.File("deep.raw"), RawHeader(size + RawSetting("_bits_per_pixel", "16")), "pixels");
    videofixtures::WriteSound(dir.File("sound.wav"));
    ASSERT_EQ(50u, videofixtures::WriteVideo(dir.File("whole.mp4"), "mp4v", 50, 25.0).size());
    videofixtures::CutShort(dir.File("whole.mp4"), dir.File("cut.mp4"), 50);
    const std::string lone_picture = " is a picture, not a numbered sequence: the pictures of a sequence are "
                                     "named name_<number>.<extension>";
    const struct {
        std::string path;
        std::string error;
    } cases[] = {
        {dir.File("missing.avi"),
         "Could not open " + dir.File("missing.avi") + ": No such file or directory"},
        {dir.File("notes.avi"), dir.File("notes.avi") + " is not readable as a video"},
        {dir.File("sound.wav"), dir.File("sound.wav") + " has no video stream"},
        {dir.File("cut.mp4"), dir.File("cut.mp4") + " is not readable as a video"},
        {dir.Path(), "Not a regular file: " + dir.Path()},
        {dir.File("header.raw"),
         "Raw video file " + dir.File("header.raw") + " does not hold one whole frame of 36 bytes"},
        {dir.File("deep.raw"),
         "Raw video file " + dir.File("deep.raw") + " has a header that describes no frames it can play"},
        {dir.File("photo.png"), dir.File("photo.png") + lone_picture},
        {dir.File("a_x.png"), dir.File("a_x.png") + lone_picture},
        {dir.File("c_7.png"), dir.File("c_7.png") + " is not readable as a video"},
    };
    for (const auto& c : cases) {
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(c.path + ", round " + std::to_string(round));
            // A picture shown first, at the third position of three.
            SetPath(dir.File("a_1.png"));
            position.SetFrame(2);
            ASSERT_EQ(10, FirstPixel(element.MakeData()));
            LogCapture log;
            testing::internal::CaptureStderr();
            SetPath(c.path);
            std::vector<int> turns;  // the blank's size and pixel, or -1 for a refusal
            for (int i = 0; i < 4; ++i) {
                try {
                    const cv::Mat image = element.MakeData().data->image;
                    turns.push_back(image.size() == cv::Size(5, 4) &&
                                    cv::countNonZero(image.reshape(1)) == 0);
                } catch (const std::runtime_error& error) {
                    EXPECT_STREQ("Could not read frame", error.what());
                    turns.push_back(-1);
                }
            }
            const std::string standard_error = testing::internal::GetCapturedStderr();
            EXPECT_EQ((std::vector<int>{1, -1, 1, -1}), turns);
            EXPECT_EQ(0, position.GetFrame());
            EXPECT_EQ(0, position.GetFrameCount());
            const std::vector<std::string> lines = LinesWith(log.Text(), "[ERROR]");
            ASSERT_EQ(1u, lines.size()) << log.Text();
            EXPECT_NE(std::string::npos, lines[0].find("Video Read_0: " + c.error)) << lines[0];
            EXPECT_EQ("", standard_error);
        }
    }
    // No file chosen yet is no fault to report.
    LogCapture log;
    SetPath("");
    element.MakeData();
    EXPECT_THROW(element.MakeData(), std::runtime_error);
    EXPECT_FALSE(log.Contains("[ERROR]")) << log.Text();
}

// A video cut short, as a copy broken off leaves it: it announces all its frames but holds
// fewer. It plays what it holds and loops there, with one ERROR, and the playback shows
// the frames it holds.
TEST_F(VideoReaderElementTest, AVideoCutShortPlaysWhatItHoldsAndLoops)
{
    element.SetId("Video Read_0");
    videofixtures::WriteNoiseVideo(dir.File("whole.avi"), 50);
    videofixtures::CutShort(dir.File("whole.avi"), dir.File("cut.avi"), 50);
    SetPath(dir.File("cut.avi"));
    ResetPad();
    ASSERT_EQ(50, position.GetFrameCount());
    LogCapture log;
    std::vector<long long> played;
    cv::Mat first;
    for (int turn = 0; turn < 60; ++turn) {
        const PassableItem<VideoFrame> item = element.MakeData();
        ASSERT_FALSE(item.data->image.empty()) << "turn " << turn;
        if (turn == 0)
            first = item.data->image.clone();
        played.push_back(item.data->frame_number);
    }
    const long long held = position.GetFrameCount();
    ASSERT_GT(held, 1);
    ASSERT_LT(held, 50);
    for (int turn = 0; turn < 60; ++turn)
        EXPECT_EQ(turn % held, played[turn]) << "turn " << turn;
    const std::vector<std::string> lines = LinesWith(log.Text(), "[ERROR]");
    ASSERT_EQ(1u, lines.size()) << log.Text();
    EXPECT_NE(std::string::npos,
              lines[0].find("Video Read_0: " + dir.File("cut.avi") + " ends early, after " +
                            std::to_string(held) + " of its 50 frames"))
        << lines[0];
    position.SetFrame(0);
    EXPECT_EQ(0.0, cv::norm(element.MakeData().data->image, first, cv::NORM_INF));
}

// Named like a sequence member and a video, so every reader is asked about it.
TEST_F(VideoReaderElementTest, AFifoIsRefusedByEveryReaderWithoutBlocking)
{
    for (const char* name : {"clip_1.png", "clip.avi", "clip.raw"}) {
        const std::string fifo = dir.File(name);
        ASSERT_TRUE(fifofixture::MakeFifo(fifo));
        SetPath(fifo);
        LogCapture log;
        bool refused = false;
        EXPECT_TRUE(fifofixture::ReturnsWithoutBlocking(fifo, [&] {
            try {
                element.MakeData();
            } catch (const std::runtime_error&) {
                refused = true;
            }
        })) << name;
        EXPECT_TRUE(refused) << name;
        EXPECT_TRUE(log.Contains("[ERROR]")) << name;
        EXPECT_TRUE(log.Contains("Not a regular file: " + fifo)) << name << ": " << log.Text();
    }
}

TEST_F(VideoReaderElementTest, PausedPositionRepeatsTheSameFrame)
{
    WriteSequence();
    SetPath(dir.File("a_1.png"));
    ResetPad();
    position.SetPaused(true);
    EXPECT_EQ(1, FirstPixel(element.MakeData()));
    EXPECT_EQ(1, FirstPixel(element.MakeData()));
    position.SetPaused(false);
    element.MakeData();
    EXPECT_EQ(2, FirstPixel(element.MakeData()));
}

TEST_F(VideoReaderElementTest, OneSecondTickPublishesFramesOfTheLastSecond)
{
    WriteSequence();
    SetPath(dir.File("a_1.png"));
    ResetPad();
    auto controls = hub->GetSharedControl<CameraControls>("");
    for (int i = 0; i < 4; ++i)
        element.MakeData();
    hub->tick_signal();
    EXPECT_DOUBLE_EQ(4.0, controls->frame_rate.Get());
    element.MakeData();
    hub->tick_signal();
    EXPECT_DOUBLE_EQ(1.0, controls->frame_rate.Get());
}

TEST_F(VideoReaderElementTest, PlaysInARunningPipeline)
{
    WriteSequence();
    auto recorder = boost::make_shared<PixelRecorder>(hub);
    recorder->SetId("recorder");
    SetPath(dir.File("a_10.png"));
    ConnectionManager manager(hub);
    ASSERT_TRUE(ConnectTo(manager, recorder));
    manager.StartAll();
    ASSERT_TRUE(testsupport::WaitFor([&] { return recorder->Pixels().size() >= 7; }));
    manager.StopAll();
    const std::vector<int> played = recorder->Pixels();
    const std::vector<int> expected = {1, 2, 10, 1, 2, 10, 1};
    EXPECT_EQ(expected, std::vector<int>(played.begin(), played.begin() + 7));
}

// A file that does not play, chosen while a video plays: the reader's preview and that of the
// element behind it go blank instead of keeping the video's last picture.
TEST_F(VideoReaderElementTest, AFileThatDoesNotPlayBlanksEveryPreviewBehindTheReader)
{
    videofixtures::WriteNoiseVideo(dir.File("noise.avi"), 10);
    videofixtures::WriteSound(dir.File("sound.wav"));
    auto blur = boost::make_shared<BlurElement>(hub);
    blur->SetId("blur");
    SetPath(dir.File("noise.avi"));
    ConnectionManager manager(hub);
    ASSERT_TRUE(ConnectTo(manager, blur));
    ExpectBothPreviewsToGoBlack(manager, element, *blur, [&] { SetPath(dir.File("sound.wav")); });
}

}  // namespace
