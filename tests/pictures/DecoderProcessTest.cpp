#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include "pictures/AddressSanitizer.h"
#include "pictures/DecoderProgram.h"
#include "pictures/ImageFile.h"
#include "pictures/PictureDecode.h"
#include "pictures/PictureDecoder.h"
#include "support/ExifFixtures.h"
#include "support/PictureFixtures.h"
#include "support/TestSupport.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Whether the process is gone: no longer there, or a zombie no one will reap but init.
bool Gone(pid_t pid)
{
    if (::kill(pid, 0) != 0)
        return errno == ESRCH;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t end = text.rfind(')');
    return end != std::string::npos && end + 2 < text.size() && text[end + 2] == 'Z';
}

// Whether this process's child has wholly ended, every thread of it, and waits to be reaped.
bool Ended(pid_t child)
{
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == child;
}

// Whether the process is running on a processor, not waiting.
bool Running(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t end = text.rfind(')');
    return end != std::string::npos && end + 2 < text.size() && text[end + 2] == 'R';
}

cv::Mat Noise(int rows, int cols, int type)
{
    cv::Mat picture(rows, cols, type);
    cv::randu(picture, 0, CV_MAT_DEPTH(type) == CV_16U ? 65535 : 255);
    return picture;
}

Bytes Encoded(const std::string& extension, const cv::Mat& picture)
{
    Bytes bytes;
    EXPECT_TRUE(cv::imencode(extension, picture, bytes));
    return bytes;
}

class DecoderProcessTest : public ::testing::Test {
protected:
    ~DecoderProcessTest() override { UseDecoderProgram(std::string()); }

    std::string Write(const std::string& name, const Bytes& bytes)
    {
        const std::string path = dir.File(name);
        picturefixtures::WriteFile(path, bytes);
        return path;
    }
    std::string Write(const std::string& name, const std::string& text)
    {
        return Write(name, Bytes(text.begin(), text.end()));
    }

    testsupport::TempDir dir;
};

// The decoding process gives what the decode in this process gives, pixel for pixel, for
// every kind of picture and both reads.
TEST_F(DecoderProcessTest, PicturesArePixelIdenticalToTheDecodeInProcess)
{
    const struct {
        std::string name;
        Bytes bytes;
    } cases[] = {
        {"a.png", Encoded(".png", Noise(37, 53, CV_8UC3))},
        {"b.png", Encoded(".png", Noise(37, 53, CV_16UC4))},
        {"c.jpg", Encoded(".jpg", Noise(37, 53, CV_8UC3))},
        {"d.jpg", exiffixtures::OrientedJpeg(Noise(37, 53, CV_8UC3), 6)},
        {"e.bmp", Encoded(".bmp", Noise(37, 53, CV_8UC3))},
        {"f.pgm", Encoded(".pgm", Noise(37, 53, CV_16UC1))},
        {"g.tif", Encoded(".tif", Noise(37, 53, CV_8UC3))},
        {"h.webp", Encoded(".webp", Noise(37, 53, CV_8UC3))},
        {"i.hdr", Encoded(".hdr", Noise(37, 53, CV_32FC3))},
        {"j.pfm", Encoded(".pfm", Noise(37, 53, CV_32FC3))},
        {"k.jp2", Encoded(".jp2", Noise(37, 53, CV_8UC3))},
        {"l.exr", Encoded(".exr", Noise(37, 53, CV_32FC3))},
        {"m.ras", Encoded(".ras", Noise(37, 53, CV_8UC3))},
    };
    PictureDecoder decoder;
    for (const auto& c : cases) {
        const std::string path = Write(c.name, c.bytes);
        for (const int flags : {cv::IMREAD_COLOR, cv::IMREAD_UNCHANGED}) {
            SCOPED_TRACE(c.name + (flags == cv::IMREAD_COLOR ? ", colour" : ", unchanged"));
            const cv::Mat expected = DecodePicture(c.bytes.data(), c.bytes.size(), flags, path).picture;
            ASSERT_FALSE(expected.empty());
            ImageFileOutcome outcome;
            const cv::Mat image = decoder.Read(path, flags, outcome);
            ASSERT_EQ(expected.type(), image.type());
            ASSERT_EQ(expected.size(), image.size());
            EXPECT_EQ(0.0, cv::norm(image, expected, cv::NORM_INF));
        }
    }
}

// One process serves every frame of a reader.
TEST_F(DecoderProcessTest, OneProcessServesEveryFrame)
{
    PictureDecoder decoder(0);
    ImageFileOutcome outcome;
    pid_t first = 0;
    for (int frame = 0; frame < 5; ++frame) {
        const std::string path =
            Write("p" + std::to_string(frame) + ".png", Encoded(".png", Noise(8, 8, CV_8UC3)));
        ASSERT_FALSE(decoder.Read(path, cv::IMREAD_COLOR, outcome).empty());
        first = first ? first : decoder.ProcessId();
        EXPECT_EQ(first, decoder.ProcessId());
    }
}

// A reply that a decoder taken over could write is refused whatever it claims, and the
// process is replaced: the next picture decodes.
TEST_F(DecoderProcessTest, AReplyThatBreaksTheRulesIsRefused)
{
    UseDecoderProgram(FAKE_DECODER);
    const std::string good = Write("good.png", Encoded(".png", Noise(8, 8, CV_8UC3)));
    PictureDecoder decoder;
    for (const char* lie : {"LIE-SIZE", "UNSEALED", "BAD-TYPE", "HUGE", "NO-FILE", "BAD-STATUS"}) {
        SCOPED_TRACE(lie);
        const pid_t before = [&] {
            ImageFileOutcome outcome;
            EXPECT_FALSE(decoder.Read(good, cv::IMREAD_COLOR, outcome).empty());
            return decoder.ProcessId();
        }();
        ImageFileOutcome outcome;
        EXPECT_TRUE(decoder.Read(Write("lie", std::string(lie)), cv::IMREAD_COLOR, outcome).empty());
        EXPECT_EQ(DecodeStatus::kBadReply, outcome.status);
        EXPECT_EQ(0, decoder.ProcessId());
        EXPECT_TRUE(testsupport::WaitFor([&] { return Gone(before); }));
    }
}

// A decoder that crashes ends its decode, not the application; the next picture decodes.
TEST_F(DecoderProcessTest, ACrashedDecoderFailsOnlyItsPicture)
{
    UseDecoderProgram(FAKE_DECODER);
    PictureDecoder decoder;
    ImageFileOutcome outcome;
    EXPECT_TRUE(decoder.Read(Write("crash", std::string("CRASH")), cv::IMREAD_COLOR, outcome).empty());
    EXPECT_EQ(DecodeStatus::kCrashed, outcome.status);
    EXPECT_NE(std::string::npos, outcome.Describe("crash").find("the decoder ended"));
    const std::string good = Write("good.png", Encoded(".png", Noise(8, 8, CV_8UC3)));
    EXPECT_FALSE(decoder.Read(good, cv::IMREAD_COLOR, outcome).empty());
}

// What a decoder writes to its standard error (libpng's own handlers, which OpenCV leaves in
// place) is the picture's remarks, not the application's output.
TEST_F(DecoderProcessTest, WhatADecoderWritesToStandardErrorIsItsRemarks)
{
    Bytes bytes = Encoded(".png", Noise(8, 8, CV_8UC3));
    // A text chunk after the header whose checksum is wrong: libpng warns, drops it and goes on.
    const Bytes text = {0, 0, 0, 3, 't', 'E', 'X', 't', 'a', 0, 'b', 0, 0, 0, 0};
    bytes.insert(bytes.begin() + 33, text.begin(), text.end());
    PictureDecoder decoder;
    ImageFileOutcome outcome;
    EXPECT_FALSE(decoder.Read(Write("text.png", bytes), cv::IMREAD_COLOR, outcome).empty());
    EXPECT_NE(std::string::npos, decoder.TakeRemarks().find("tEXt: CRC error"));
    EXPECT_FALSE(
        decoder.Read(Write("plain.png", Encoded(".png", Noise(8, 8, CV_8UC3))), cv::IMREAD_COLOR, outcome)
            .empty());
    EXPECT_EQ("", decoder.TakeRemarks());
}

// Readers on many threads start their processes at once, again and again: each gets its own.
TEST_F(DecoderProcessTest, ReadersStartingTheirProcessesAtOnceAllGetOne)
{
    const std::string path = Write("small.png", Encoded(".png", Noise(8, 8, CV_8UC3)));
    std::vector<std::future<int>> readers;
    for (int reader = 0; reader < 8; ++reader) {
        readers.push_back(std::async(std::launch::async, [&path] {
            PictureDecoder decoder(0);
            ImageFileOutcome outcome;
            int decoded = 0;
            for (int round = 0; round < 20; ++round) {
                decoded += decoder.Read(path, cv::IMREAD_COLOR, outcome).empty() ? 0 : 1;
                decoder.Stop();
            }
            return decoded;
        }));
    }
    for (std::future<int>& reader : readers) {
        ASSERT_EQ(std::future_status::ready, reader.wait_for(std::chrono::seconds(120)));
        EXPECT_EQ(20, reader.get());
    }
}

// A decoding process killed from outside while idle is replaced without blaming the next file.
TEST_F(DecoderProcessTest, ADecoderKilledWhileIdleIsReplacedQuietly)
{
    PictureDecoder decoder(0);
    ImageFileOutcome outcome;
    const std::string good = Write("good.png", Encoded(".png", Noise(8, 8, CV_8UC3)));
    ASSERT_FALSE(decoder.Read(good, cv::IMREAD_COLOR, outcome).empty());
    const pid_t first = decoder.ProcessId();
    ASSERT_EQ(0, ::kill(first, SIGKILL));
    ASSERT_TRUE(testsupport::WaitFor([&] { return Ended(first); }));
    const std::string other = Write("other.png", Encoded(".png", Noise(9, 9, CV_8UC3)));
    EXPECT_FALSE(decoder.Read(other, cv::IMREAD_COLOR, outcome).empty()) << outcome.Describe(other);
    EXPECT_NE(first, decoder.ProcessId());
}

// Beyond its processor time a decode is ended by the system, and says so.
TEST_F(DecoderProcessTest, ADecodeBeyondItsProcessorTimeIsEnded)
{
    UseDecoderProgram(FAKE_DECODER);
    DecoderLimits limits;
    limits.seconds = 1;
    PictureDecoder decoder(kMaxPictureBytes, limits);
    ImageFileOutcome outcome;
    EXPECT_TRUE(decoder.Read(Write("spin", std::string("SPIN")), cv::IMREAD_COLOR, outcome).empty());
    EXPECT_EQ(DecodeStatus::kTooMuchTime, outcome.status);
    EXPECT_NE(std::string::npos, outcome.Describe("spin").find("seconds of processor time"));
}

// Whatever a decoder takes, the system stops it at its allowance.
TEST_F(DecoderProcessTest, ADecoderThatTakesAllTheMemoryItCanIsHeldToItsAllowance)
{
    if (kAddressSanitizer)
        GTEST_SKIP() << "the address sanitizer reserves terabytes: no address-space limit holds under it";
    UseDecoderProgram(FAKE_DECODER);
    DecoderLimits limits;
    limits.memory_mib = 256;
    PictureDecoder decoder(kMaxPictureBytes, limits);
    ImageFileOutcome outcome;
    EXPECT_TRUE(decoder.Read(Write("eat", std::string("EAT")), cv::IMREAD_COLOR, outcome).empty());
    EXPECT_EQ(DecodeStatus::kTooMuchMemory, outcome.status);
    EXPECT_EQ(0, decoder.ProcessId());
    const std::string grown = decoder.TakeRemarks();
    ASSERT_FALSE(grown.empty());
    EXPECT_GT(std::stoull(grown), 128ull << 20);
    EXPECT_LE(std::stoull(grown), 256ull << 20);
}

// The real decoder, held to a small allowance, fails a picture that needs more, names the file
// and is replaced; the next picture decodes.
TEST_F(DecoderProcessTest, APictureThatNeedsMoreMemoryThanAllowedFailsWithOneReason)
{
    if (kAddressSanitizer)
        GTEST_SKIP() << "the address sanitizer reserves terabytes: no address-space limit holds under it";
    DecoderLimits limits;
    limits.memory_mib = 32;
    PictureDecoder decoder(kMaxPictureBytes, limits);
    const std::string large =
        Write("large.png", Encoded(".png", cv::Mat(4000, 4000, CV_8UC3, cv::Scalar(1, 2, 3))));
    ImageFileOutcome outcome;
    EXPECT_TRUE(decoder.Read(large, cv::IMREAD_COLOR, outcome).empty());
    EXPECT_EQ(DecodeStatus::kTooMuchMemory, outcome.status);
    EXPECT_EQ("Could not read image " + large + ": its decode took more memory than a picture may (896 MiB)",
              outcome.Describe(large));
    EXPECT_EQ(0, decoder.ProcessId());
    const std::string small = Write("small.png", Encoded(".png", Noise(8, 8, CV_8UC3)));
    EXPECT_FALSE(decoder.Read(small, cv::IMREAD_COLOR, outcome).empty());
}

// A stop ends a decode under way at once, and the process with it.
TEST_F(DecoderProcessTest, AStopEndsADecodeUnderWay)
{
    UseDecoderProgram(FAKE_DECODER);
    PictureDecoder decoder;
    const std::string spin = Write("spin", std::string("SPIN"));
    std::future<DecodeStatus> read = std::async(std::launch::async, [&] {
        ImageFileOutcome outcome;
        decoder.Read(spin, cv::IMREAD_COLOR, outcome);
        return outcome.status;
    });
    pid_t pid = 0;
    ASSERT_TRUE(testsupport::WaitFor([&] { return (pid = decoder.ProcessId()) > 0 && Running(pid); }));
    decoder.Stop();
    ASSERT_EQ(std::future_status::ready, read.wait_for(std::chrono::seconds(1)));
    EXPECT_EQ(DecodeStatus::kStopped, read.get());
    EXPECT_TRUE(Gone(pid));
    ImageFileOutcome stopped;
    stopped.status = DecodeStatus::kStopped;
    EXPECT_EQ("", stopped.Describe(spin));
}

// No decoding process outlives its reader.
TEST_F(DecoderProcessTest, NoProcessOutlivesItsReader)
{
    pid_t pid = 0;
    {
        PictureDecoder decoder;
        ImageFileOutcome outcome;
        ASSERT_FALSE(
            decoder.Read(Write("a.png", Encoded(".png", Noise(8, 8, CV_8UC3))), cv::IMREAD_COLOR, outcome)
                .empty());
        pid = decoder.ProcessId();
        ASSERT_GT(pid, 0);
    }
    EXPECT_TRUE(Gone(pid));
}

// The decoding process dies with the application, however the application ends.
TEST_F(DecoderProcessTest, TheProcessDiesWithItsApplication)
{
    const std::string picture = Write("a.png", Encoded(".png", Noise(8, 8, CV_8UC3)));
    int out[2];
    ASSERT_EQ(0, ::pipe(out));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::string program = FAKE_DECODER;
    std::string hold = "hold";
    char* argv[] = {&program[0], &hold[0], const_cast<char*>(picture.c_str()), nullptr};
    pid_t application = 0;
    ASSERT_EQ(0, ::posix_spawn(&application, program.c_str(), &actions, nullptr, argv, environ));
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string line;
    char c;
    while (::read(out[0], &c, 1) == 1 && c != '\n')
        line += c;
    ::close(out[0]);
    const pid_t decoder = static_cast<pid_t>(std::stol(line.empty() ? "0" : line));
    ASSERT_GT(decoder, 0);
    EXPECT_FALSE(Gone(decoder));
    ::kill(application, SIGKILL);
    int status = 0;
    ::waitpid(application, &status, 0);
    EXPECT_TRUE(testsupport::WaitFor([&] { return Gone(decoder); }));
}

// The decoding process starts with OpenCV's own pixel limit in its environment.
TEST_F(DecoderProcessTest, TheProcessHasOpenCvsPixelLimit)
{
    UseDecoderProgram(FAKE_DECODER);
    PictureDecoder decoder;
    ImageFileOutcome outcome;
    decoder.Read(Write("env", std::string("ENV")), cv::IMREAD_COLOR, outcome);
    EXPECT_EQ(std::to_string(kMaxPicturePixels), decoder.TakeRemarks());
}

// A file larger than a picture may take is refused before it is read, and says so.
TEST_F(DecoderProcessTest, AFileLargerThanThePictureBudgetIsNotRead)
{
    const std::string path = Write("large.png", Encoded(".png", Noise(8, 8, CV_8UC3)));
    ASSERT_EQ(0, ::truncate(path.c_str(), static_cast<off_t>(kMaxPictureBytes + 1)));
    PictureDecoder decoder;
    ImageFileOutcome outcome;
    EXPECT_TRUE(decoder.Read(path, cv::IMREAD_COLOR, outcome).empty());
    EXPECT_EQ(FileProblem::kTooLarge, outcome.file.problem);
    EXPECT_EQ(
        "Could not read image " + path +
            ": the picture is too large to read whole: the file is larger than the 768 MB a picture may take",
        outcome.Describe(path));
    EXPECT_EQ(0, decoder.ProcessId());
}

}  // namespace
