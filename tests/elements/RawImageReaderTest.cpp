/*
 * Tests RawImageReader on files that hold a 1024-byte XML header followed by raw frames. The
 * fixture gives each test its own path in a temporary folder. The helpers build headers and check
 * that a refused reader gives no frames. The tests cover which headers open and how frames are
 * sized and placed, which file starts count as raw, size limits, files shortened while open, and
 * offsets past 2^31. They also check that FIFOs, folders and links are refused without blocking,
 * and that a read-only file is opened read-only.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "VideoFixtures.h"
#include "support/FifoFixture.h"
#include "support/LogCapture.h"
#include "core/CustomException.h"
#include "elements/RawImageReader.h"
#include "support/TestSupport.h"

namespace {

using videofixtures::MatBytes;
using videofixtures::NumberedFrame;
using videofixtures::RawHeader;
using videofixtures::RawSetting;
using videofixtures::WriteRawFile;

// Declares 8 bits per pixel and a "_type" that defaults to "BGR". Header(4, 3, 3) describes frames
// of 4 * 3 * 3 = 36 bytes, the frame size the refusal cases below rely on.
std::string Header(int width, int height, int channels, const std::string& type = "BGR")
{
    return RawHeader(RawSetting("_width", std::to_string(width)) +
                     RawSetting("_height", std::to_string(height)) +
                     RawSetting("_channels", std::to_string(channels)) + RawSetting("_bits_per_pixel", "8") +
                     RawSetting("_type", type));
}

// A refused or closed reader must show three things: IsOpen false, zero frames, and GetFrame(0)
// throwing CustomException with "Could not read frame". Any other exception type escapes and fails
// the test; what labels every failure with its case.
void ExpectUnopened(RawImageReader& reader, const std::string& what)
{
    EXPECT_FALSE(reader.IsOpen()) << what;
    EXPECT_EQ(0, reader.GetNumberOfFrames()) << what;
    try {
        reader.GetFrame(0);
        ADD_FAILURE() << what << ": a frame came from an unopened reader";
    } catch (const CustomException& error) {
        EXPECT_STREQ("Could not read frame", error.what()) << what;
    }
}

// Root may open any file whatever its mode; without this capability, on this thread
// only, a file's mode binds root too.
bool DropFileAccessOverrideOnThisThread()
{
    // Version 3 takes two data structs for the 64 capability bits. Pid 0 names the calling thread,
    // and Linux keeps capabilities per thread, so other threads keep the override.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    // Only the effective bit is cleared; the permitted set keeps it.
    data[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
    return syscall(SYS_capset, &header, data) == 0;
}

// The access mode of this process's descriptor open on the file; -1 when none is.
int OpenModeOf(const std::string& path)
{
    // Scans descriptors 0 to 1023 through their /proc/self/fd links, so a higher descriptor is not
    // found. Because readlink does not end its result with a NUL, the returned length bounds the
    // string. The path must equal the link target exactly.
    for (int descriptor = 0; descriptor < 1024; ++descriptor) {
        char target[4096] = {};
        const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
        const ssize_t length = readlink(link.c_str(), target, sizeof(target) - 1);
        if (length > 0 && path == std::string(target, static_cast<std::size_t>(length)))
            return fcntl(descriptor, F_GETFL) & O_ACCMODE;
    }
    return -1;
}

// Members are built in declaration order, so dir must stay declared before path, which is taken
// from it.
class RawImageReaderTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    const std::string path = dir.File("video.raw");
};

// Each 640x480x3 frame is 921600 bytes, and the 100 trailing bytes are less than a frame, so the
// count is 2. Reading in the order 1, 0, 1 shows that each read goes to 1024 + k * 921600 by
// itself rather than carrying on from the last read.
TEST_F(RawImageReaderTest, CountsWholeFramesAndReadsEachAtItsOffset)
{
    const cv::Mat first = NumberedFrame(1, 640, 480);
    const cv::Mat second = NumberedFrame(2, 640, 480);
    WriteRawFile(path, Header(640, 480, 3), MatBytes(first) + MatBytes(second) + std::string(100, '\x7f'));
    RawImageReader reader;
    ASSERT_TRUE(reader.Open(path));
    EXPECT_TRUE(reader.IsOpen());
    EXPECT_EQ(2, reader.GetNumberOfFrames());
    for (int k : {1, 0, 1}) {
        const cv::Mat image = reader.GetFrame(k).data->image;
        ASSERT_EQ(CV_8UC3, image.type());
        EXPECT_EQ(0.0, cv::norm(image, k == 0 ? first : second, cv::NORM_INF)) << k;
    }
    // Index 2 equals the count, and both it and -1 must throw out_of_range rather than read past
    // the frames.
    EXPECT_THROW(reader.GetFrame(2), std::out_of_range);
    EXPECT_THROW(reader.GetFrame(-1), std::out_of_range);
}

TEST_F(RawImageReaderTest, AHeaderWithoutChannelsReadsGreyFrames)
{
    // With no "_channels" setting the frames are one-channel, 8-bit: 5 x 3 = 15 bytes valued i *
    // 11, from 0 to 154, so every pixel differs.
    cv::Mat grey(3, 5, CV_8UC1);
    for (int i = 0; i < 15; ++i)
        grey.data[i] = static_cast<uchar>(i * 11);
    WriteRawFile(path, RawHeader(RawSetting("_width", "5") + RawSetting("_height", "3")), MatBytes(grey));
    RawImageReader reader;
    ASSERT_TRUE(reader.Open(path));
    ASSERT_EQ(1, reader.GetNumberOfFrames());
    const cv::Mat image = reader.GetFrame(0).data->image;
    ASSERT_EQ(CV_8UC1, image.type());
    EXPECT_EQ(0.0, cv::norm(image, grey, cv::NORM_INF));
}

TEST_F(RawImageReaderTest, AHeaderFillingAllItsBytesIsReadToItsEnd)
{
    std::string header = Header(2, 2, 1);
    // The header is padded with spaces to its full 1024 bytes and has no NUL, so the reader must
    // parse it by its length, not up to a terminator. Pixel (1, 1) is the fourth byte, 4.
    header.resize(1024, ' ');  // no NUL anywhere in the header
    const std::string pixels = "\x01\x02\x03\x04";
    std::ofstream(path, std::ios::binary) << header << pixels;
    RawImageReader reader;
    ASSERT_TRUE(reader.Open(path));
    EXPECT_EQ(4, reader.GetFrame(0).data->image.at<uchar>(1, 1));
}

TEST_F(RawImageReaderTest, HostileHeadersAreRefused)
{
    // 36 bytes is one whole 4x3x3 frame, so each refusal below comes from the header alone.
    const std::string frame(3 * 4 * 3, '\x10');
    struct Case {
        std::string what;
        std::string header;
    };
    const std::vector<Case> cases = {
        {"empty header", ""},
        {"not xml", "width=4 height=3"},
        {"another root", "<Other><Setting name=\"_width\" value=\"4\" /></Other>"},
        {"cut-off document", Header(4, 3, 3).substr(0, 60)},
        {"no size", RawHeader(RawSetting("_channels", "3"))},
        {"width 0", Header(0, 3, 3)},
        {"height -3", Header(4, -3, 3)},
        {"width 65536", Header(65536, 3, 3)},
        {"height 2^31-1", Header(4, 2147483647, 3)},
        {"width not a number", RawHeader(RawSetting("_width", "wide") + RawSetting("_height", "3"))},
        {"two channels", Header(4, 3, 2)},
        {"four channels", Header(4, 3, 4)},
        {"zero channels", Header(4, 3, 0)},
        {"negative channels", Header(4, 3, -3)},
        {"16 bits", RawHeader(RawSetting("_width", "4") + RawSetting("_height", "3") +
                              RawSetting("_channels", "3") + RawSetting("_bits_per_pixel", "16"))},
        {"0 bits", RawHeader(RawSetting("_width", "4") + RawSetting("_height", "3") +
                             RawSetting("_bits_per_pixel", "0"))},
        {"nested loader", RawHeader(RawSetting("_width", "4") + RawSetting("_height", "3") +
                                    "<Loader name=\"_width\"></Loader>")},
        {"nested unknown loader", RawHeader("<Loader name=\"nothing\"></Loader>")},
    };
    // Each case rewrites the file and uses a fresh reader. Every case, from empty text to 65536
    // wide, 2^31-1 high, channel counts other than 1 and 3, or bits other than 8, must give the
    // same Problem text.
    for (const Case& c : cases) {
        WriteRawFile(path, c.header, frame);
        RawImageReader reader;
        EXPECT_FALSE(reader.Open(path)) << c.what;
        ExpectUnopened(reader, c.what);
        EXPECT_EQ("Raw video file " + path + " has a header that describes no frames it can play",
                  reader.Problem())
            << c.what;
    }
}

// The video reader asks before any other reader tries the file.
TEST_F(RawImageReaderTest, TellsItsFilesByTheStartOfTheHeader)
{
    // Width and height are enough for the root-only starts below.
    const std::string settings = RawSetting("_width", "4") + RawSetting("_height", "3");
    const struct {
        const char* what;
        std::string start;
        bool raw;
    } cases[] = {
        {"written header", Header(4, 3, 1), true},
        {"no declaration", "<Loader>" + settings + "</Loader>", true},
        {"byte order mark, comment and blanks",
         "\xEF\xBB\xBF <?xml version=\"1.0\"?>\n<!-- x -->\r\n\t<Loader>", true},
        {"attributes on the root", "<Loader name=\"format\">", true},
        {"cut off", Header(4, 3, 1).substr(0, 30), true},
        {"empty", "", false},
        {"not xml", "width=4 height=3", false},
        {"another root", "<?xml version=\"1.0\"?>\n<Other><Loader></Loader></Other>", false},
        {"a longer name", "<Loaders>", false},
        {"an unended declaration", "<?xml version=\"1.0\"", false},
        {"after a NUL", std::string("\0<Loader>", 9), false},
        {"a picture", "\x89PNG\r\n\x1a\n", false},
    };
    // Whether a file counts as raw is decided from its start. A byte order mark, a declaration,
    // comments and blanks may come before a root named exactly Loader, which may carry attributes
    // or be cut off. A longer name, another root, an unended declaration or a leading NUL mean it
    // is not raw.
    for (const auto& c : cases) {
        WriteRawFile(path, c.start, std::string(12, '\x01'));
        EXPECT_EQ(c.raw, RawImageReader::HasRawHeader(path)) << c.what;
    }
    // A missing file and a folder are not raw. The FIFO call must return without waiting for a
    // writer, and it must answer false.
    EXPECT_FALSE(RawImageReader::HasRawHeader(dir.File("missing.raw")));
    EXPECT_FALSE(RawImageReader::HasRawHeader(dir.Path()));
    const std::string fifo = dir.File("fifo.raw");
    ASSERT_TRUE(fifofixture::MakeFifo(fifo));
    bool raw = true;
    EXPECT_TRUE(fifofixture::ReturnsWithoutBlocking(fifo, [&] { raw = RawImageReader::HasRawHeader(fifo); }));
    EXPECT_FALSE(raw);
}

TEST_F(RawImageReaderTest, ShortFilesAndMissingFilesAreRefused)
{
    RawImageReader reader;
    // Written with ofstream rather than WriteRawFile, so even a whole Header() string is shorter
    // than the 1024-byte header. One reader is reused across all three opens and stays unopened
    // after each.
    for (const std::string& content : {std::string(), Header(4, 3, 1).substr(0, 100), Header(4, 3, 1)}) {
        std::ofstream(path, std::ios::binary) << content;
        EXPECT_FALSE(reader.Open(path)) << content.size();
        ExpectUnopened(reader, "short file");
        EXPECT_EQ("Raw video file " + path + " ends within its header of 1024 bytes", reader.Problem());
    }
    EXPECT_FALSE(reader.Open(dir.File("missing.raw")));
    ExpectUnopened(reader, "missing file");
    // A missing file leaves Problem empty, unlike a file that opens with a bad header.
    EXPECT_EQ("", reader.Problem()) << "the video reader says why a file cannot be opened";
    EXPECT_FALSE(reader.Open(""));
    ExpectUnopened(reader, "empty path");
}

// Each is refused, saying why, before any frame is made; the video reader logs it.
TEST_F(RawImageReaderTest, HeadersWhoseFramesAreHugeOrDoNotFitTheFileAreRefused)
{
    const struct {
        const char* what;
        std::string header;
        std::size_t payload;
        const char* error;
    } cases[] = {
        {"65535 x 65535 x 3", Header(65535, 65535, 3), 64, "is larger than 268435456 bytes"},
        {"just over 256 MiB", Header(9363, 9557, 3), 64, "is larger than 268435456 bytes"},
        {"header only", Header(4, 3, 3), 0, "does not hold one whole frame of 36 bytes"},
        {"part of a frame", Header(4, 3, 3), 35, "does not hold one whole frame of 36 bytes"},
    };
    for (const auto& c : cases) {
        WriteRawFile(path, c.header, std::string(c.payload, '\x01'));
        LogCapture log;
        RawImageReader reader;
        EXPECT_FALSE(reader.Open(path)) << c.what;
        // These refusals must be logged below ERROR level, and Problem must name the file's path.
        EXPECT_FALSE(log.Contains("[ERROR]")) << c.what << ": " << log.Text();
        ExpectUnopened(reader, c.what);
        EXPECT_NE(std::string::npos, reader.Problem().find(c.error)) << c.what << ": " << reader.Problem();
        EXPECT_NE(std::string::npos, reader.Problem().find(path)) << c.what << ": " << reader.Problem();
    }
    // The largest frame allowed still plays.
    WriteRawFile(path, Header(8192, 10922, 3), "");
    // 8192 * 10922 * 3 = 268419072 bytes, within the limit. truncate extends the file with zero
    // bytes, so it holds exactly one frame without 256 MiB being written.
    ASSERT_EQ(0, truncate(path.c_str(), 1024 + 8192LL * 10922 * 3));
    RawImageReader reader;
    EXPECT_TRUE(reader.Open(path));
    EXPECT_EQ(1, reader.GetNumberOfFrames());
}

// Not a raw file at all: the video reader, which tries this reader on any file, says so.
TEST_F(RawImageReaderTest, AShortHeaderIsNoRawFileWithoutAnErrorOrAnErrnoText)
{
    // 100 bytes, well short of the 1024-byte header.
    std::ofstream(path, std::ios::binary) << std::string(100, ' ');
    LogCapture log;
    testing::internal::CaptureStderr();
    RawImageReader reader;
    EXPECT_FALSE(reader.Open(path));
    const std::string standard_error = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(log.Contains("[ERROR]")) << log.Text();
    // The log must give the bytes read against the header size, 100 of 1024.
    EXPECT_TRUE(log.Contains("Error reading in file " + path + ": 100 of 1024 bytes of the header"))
        << log.Text();
    EXPECT_EQ(std::string::npos, standard_error.find("this error")) << standard_error;
}

// A file cut short while open reads short: the frame shows what could be read.
TEST_F(RawImageReaderTest, AFrameCutShortIsAnErrorReadingTheFile)
{
    WriteRawFile(path, Header(4, 3, 1), std::string(12, '\x05') + std::string(12, '\x06'));
    RawImageReader reader;
    ASSERT_TRUE(reader.Open(path));
    // Cutting the file to 1024 + 12 + 5 bytes after Open leaves frame 1 with 5 of its 12 bytes.
    // The frame count was fixed when the file was opened, so index 1 is still valid.
    ASSERT_EQ(0, truncate(path.c_str(), 1024 + 12 + 5));
    LogCapture log;
    const cv::Mat image = reader.GetFrame(1).data->image;
    EXPECT_TRUE(log.Contains("[ERROR]")) << log.Text();
    EXPECT_TRUE(log.Contains("Error reading in file " + path + ": 5 of 12 bytes of frame 1")) << log.Text();
    ASSERT_EQ(12u, image.total());
    // The 5 bytes read hold 6, and the unread rest of the frame is 0.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(i < 5 ? 6 : 0, image.data[i]) << i;
}

// Opening a FIFO for reading would wait for a writer for ever.
TEST_F(RawImageReaderTest, AFifoIsRefusedWithoutWaiting)
{
    ASSERT_TRUE(fifofixture::MakeFifo(path));
    LogCapture log;
    RawImageReader reader;
    bool opened = true;
    // Open must return rather than wait for a writer, refuse the FIFO, and log "Not a regular
    // file".
    EXPECT_TRUE(fifofixture::ReturnsWithoutBlocking(path, [&] { opened = reader.Open(path); }));
    EXPECT_FALSE(opened);
    ExpectUnopened(reader, "fifo");
    EXPECT_TRUE(log.Contains("Not a regular file: " + path)) << log.Text();
    RawImageReader folder_reader;
    EXPECT_FALSE(folder_reader.Open(dir.Path()));
}

// As the picture readers: a link could point the reader anywhere.
TEST_F(RawImageReaderTest, ALinkIsRefused)
{
    WriteRawFile(path, Header(4, 2, 1), std::string(8, '\x10'));
    const std::string link = dir.File("link.raw");
    // The link points to a valid raw file, yet it is refused and the log names the link, not its
    // target.
    ASSERT_EQ(0, ::symlink(path.c_str(), link.c_str()));
    LogCapture log;
    RawImageReader reader;
    EXPECT_FALSE(reader.Open(link));
    ExpectUnopened(reader, "link");
    EXPECT_TRUE(log.Contains("Not a regular file: " + link)) << log.Text();
}

TEST_F(RawImageReaderTest, ReopeningSwitchesFilesAndCloseEndsReading)
{
    const std::string other = dir.File("other.raw");
    WriteRawFile(path, Header(2, 1, 1), "\x05\x06\x07\x08");
    WriteRawFile(other, Header(1, 1, 1), "\x09");
    RawImageReader reader;
    ASSERT_TRUE(reader.Open(path));
    EXPECT_EQ(2, reader.GetNumberOfFrames());
    // Opening a second file replaces the first, with its own frame count and data.
    ASSERT_TRUE(reader.Open(other));
    EXPECT_EQ(1, reader.GetNumberOfFrames());
    EXPECT_EQ(9, reader.GetFrame(0).data->image.at<uchar>(0, 0));
    EXPECT_TRUE(reader.Close());
    ExpectUnopened(reader, "closed");
    // Close answers true again on a reader that is already closed.
    EXPECT_TRUE(reader.Close());
}

TEST_F(RawImageReaderTest, FramesBeyondTwoGigabytesAreReached)
{
    // A sparse file of 1000 frames of 3 MB; frame 900 starts past 2^31 and is the only
    // one with data.
    const int side = 1000;
    // The 3LL keeps the product 64-bit. Frame 900 starts at 1024 + 900 * 3000000 = 2700001024,
    // past 2^31.
    const std::int64_t frame_size = 3LL * side * side;
    const std::int64_t frame_offset = 1024 + 900 * frame_size;
    ASSERT_GT(frame_offset, (1LL << 31));
    WriteRawFile(path, Header(side, side, 3), "");
    const cv::Mat marked = NumberedFrame(9, side, side);
    const std::string bytes = MatBytes(marked);
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    // Only frame 900 is written, at its offset, and ftruncate extends the file to 1000 frames. The
    // rest reads as zeros, which is why frame 901 has a norm of 0.
    ASSERT_EQ(static_cast<ssize_t>(bytes.size()), pwrite(fd, bytes.data(), bytes.size(), frame_offset));
    ASSERT_EQ(0, ftruncate(fd, 1024 + 1000 * frame_size));
    ::close(fd);

    RawImageReader reader;
    ASSERT_TRUE(reader.Open(path));
    EXPECT_EQ(1000, reader.GetNumberOfFrames());
    EXPECT_EQ(0.0, cv::norm(reader.GetFrame(900).data->image, marked, cv::NORM_INF));
    EXPECT_EQ(0.0, cv::norm(reader.GetFrame(901).data->image, cv::NORM_INF));
}

TEST_F(RawImageReaderTest, AReadOnlyFilePlays)
{
    WriteRawFile(path, Header(2, 1, 1), "\x05\x06");
    // With mode 0444, only the dropped override would let root open the file for writing.
    ASSERT_EQ(0, chmod(path.c_str(), 0444));
    std::thread reading([&] {
        ASSERT_TRUE(DropFileAccessOverrideOnThisThread());
        // If this open fails, the drop took effect, so a reader asking for write access would fail
        // too.
        std::FILE* writable = std::fopen(path.c_str(), "rb+");
        ASSERT_EQ(nullptr, writable) << "the file is still writable for this thread";
        RawImageReader reader;
        ASSERT_TRUE(reader.Open(path));
        // The reader's own descriptor must be read-only.
        EXPECT_EQ(O_RDONLY, OpenModeOf(path));
        EXPECT_EQ(6, reader.GetFrame(0).data->image.at<uchar>(0, 1));
    });
    reading.join();
}

}  // namespace
