/*
 * Checks BmpReader, which plays files named like name_N.ext as one video in the order of N.
 * SequenceKey and SequenceNumber split a path into the name the set shares and the member's
 * number. The fixture writes small grey PNGs whose value tells which file was played, plus decoys
 * that must not be. Open must decode nothing, as the PicturesDecoded count shows. GetFrame decodes
 * one member, or gives an empty image with a reason from WhyNoPicture. A broken member, a symlink,
 * a FIFO swapped in, or a picture that declares too many pixels all give an empty frame instead of
 * blocking or decoding.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>

#include "support/PictureFixtures.h"
#include "elements/BmpReader.h"
#include "pictures/ImageFile.h"
#include "support/FifoFixture.h"
#include "support/TestSupport.h"

namespace {

struct KeyCase {
    std::string path;
    std::string key;
};

TEST(BmpReaderNames, SequenceKeyDropsTheNumber)
{
    // The "_N" before the extension is dropped. A file name with no extension gets a bare trailing
    // dot, a dot found only in a directory leaves the path as it is, and an underscore in a
    // directory is never touched.
    const std::vector<KeyCase> cases = {
        {"/data/shot_3.png", "/data/shot.png"},       {"/data/my_shot_10.tiff", "/data/my_shot.tiff"},
        {"/data/shot.png", "/data/shot.png"},         {"/data/shot_3", "/data/shot."},
        {"/data/j.doe/shot_3", "/data/j.doe/shot_3"}, {"/data_1/shot_2.png", "/data_1/shot.png"},
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(c.key, BmpReader::SequenceKey(c.path)) << c.path;
}

TEST(BmpReaderNames, SequenceNumberIsTheDecimalTail)
{
    EXPECT_EQ(3, BmpReader::SequenceNumber("/data/shot_3.png"));
    EXPECT_EQ(7, BmpReader::SequenceNumber("/data/clip_07.avi"));
    EXPECT_EQ(-2, BmpReader::SequenceNumber("/data/shot_-2.png"));
    EXPECT_EQ(12, BmpReader::SequenceNumber("/data/a_b_12.png"));
    // The number is what lies between the file name's last underscore and its extension, and
    // leading zeros and a minus sign are allowed. Letters, a space, nothing at all, or no
    // underscore in the file name itself all throw.
    for (const char* bad : {"/data/shot.png", "/data/shot_x.png", "/data/shot_.png", "/data/shot_ 3.png",
                            "/data/shot_3a.png", "/data_1/shot.png"})
        EXPECT_ANY_THROW(BmpReader::SequenceNumber(bad)) << bad;
}

class BmpReaderTest : public ::testing::Test {
protected:
    // a_N.png holds grey value 10 * N, so each frame tells which file it came from.
    void WriteImage(const std::string& name, int value)
    {
        // 4 rows by 5 columns of one grey value. A failed assertion returns only from this helper,
        // so the test runs on.
        ASSERT_TRUE(cv::imwrite(dir.File(name), cv::Mat(4, 5, CV_8UC1, cv::Scalar(value))));
    }

    void WriteSequenceWithDecoys()
    {
        // a_1, a_2 and a_10 form the sequence. a_x has no number, a.png has none at all, b_3 has
        // another name and a_4.bmp another extension, so none of them may be played.
        WriteImage("a_1.png", 10);
        WriteImage("a_2.png", 20);
        WriteImage("a_10.png", 100);
        WriteImage("a_x.png", 1);
        WriteImage("a.png", 2);
        WriteImage("b_3.png", 3);
        WriteImage("a_4.bmp", 4);
    }

    std::vector<int> PlayedValues(BmpReader& reader)
    {
        std::vector<int> values;
        for (std::int64_t i = 0; i < reader.GetNumberOfFrames(); ++i) {
            PassableItem<VideoFrame> item = reader.GetFrame(i);
            // Members come out as three 8-bit channels, so the grey value is read from the first
            // channel.
            EXPECT_EQ(CV_8UC3, item.data->image.type());
            values.push_back(item.data->image.at<cv::Vec3b>(0, 0)[0]);
        }
        return values;
    }

    testsupport::TempDir dir;
};

TEST_F(BmpReaderTest, PlaysTheNumberedFilesInNumericOrderThroughAnyOfThem)
{
    WriteSequenceWithDecoys();
    for (const std::string& name : std::vector<std::string>{"a_1.png", "a_2.png", "a_10.png"}) {
        BmpReader reader;
        ASSERT_TRUE(reader.Open(dir.File(name))) << name;
        EXPECT_TRUE(reader.IsOpen());
        // 10, 20, 100 is numeric order; sorting the names as text would put a_10 before a_2.
        EXPECT_EQ((std::vector<int>{10, 20, 100}), PlayedValues(reader)) << name;
    }
}

TEST_F(BmpReaderTest, RelativeAndUntidyPathsFindTheSameSequence)
{
    WriteSequenceWithDecoys();
    std::filesystem::create_directory(dir.File("sub"));
    // A doubled slash and a step into sub and back out must still reach the same files.
    const std::string untidy = dir.Path() + "//sub/../a_2.png";
    const std::string relative =
        std::filesystem::relative(dir.File("a_2.png"), std::filesystem::current_path()).string();
    for (const std::string& path : {untidy, relative, "./" + relative}) {
        BmpReader reader;
        ASSERT_TRUE(reader.Open(path)) << path;
        EXPECT_EQ((std::vector<int>{10, 20, 100}), PlayedValues(reader)) << path;
    }
}

TEST_F(BmpReaderTest, RefusesNamesWithoutNumbersMissingFilesAndNonImages)
{
    WriteSequenceWithDecoys();
    std::ofstream(dir.File("clip_07.avi")) << "not an image at all";
    std::ofstream(dir.File("clip_08.avi")) << "not an image either";
    for (const std::string& name :
         std::vector<std::string>{"a_x.png", "a.png", "a_3.png", "clip_07.avi", ""}) {
        BmpReader reader;
        EXPECT_FALSE(reader.Open(name.empty() ? name : dir.File(name))) << name;
        EXPECT_FALSE(reader.IsOpen()) << name;
        EXPECT_EQ(0, reader.GetNumberOfFrames()) << name;
    }
}

TEST_F(BmpReaderTest, PositionsOutsideTheSequenceAreRefused)
{
    WriteSequenceWithDecoys();
    BmpReader reader;
    ASSERT_TRUE(reader.Open(dir.File("a_1.png")));
    // -1, one past the last member and 2 to the 40th all throw, and so does any position on a
    // reader that was never opened.
    for (std::int64_t bad : {std::int64_t(-1), std::int64_t(3), std::int64_t(1) << 40})
        EXPECT_THROW(reader.GetFrame(bad), std::out_of_range) << bad;
    BmpReader unopened;
    EXPECT_THROW(unopened.GetFrame(0), std::out_of_range);
}

TEST_F(BmpReaderTest, AnUnreadableMemberOrALinkGivesAnEmptyImage)
{
    WriteImage("a_1.png", 10);
    WriteImage("a_4.png", 40);
    WriteImage("picture.png", 20);
    std::ofstream(dir.File("a_2.png")) << "broken";
    // a_3.png is a link to a good picture, yet it gives an empty image just like the broken
    // a_2.png.
    ASSERT_EQ(0, ::symlink(dir.File("picture.png").c_str(), dir.File("a_3.png").c_str()));
    BmpReader reader;
    ASSERT_TRUE(reader.Open(dir.File("a_1.png")));
    // The broken member and the link still count, so later members keep their positions.
    ASSERT_EQ(4, reader.GetNumberOfFrames());
    EXPECT_TRUE(reader.GetFrame(1).data->image.empty()) << "broken";
    EXPECT_TRUE(reader.GetFrame(2).data->image.empty()) << "link";
    EXPECT_EQ(40, reader.GetFrame(3).data->image.at<cv::Vec3b>(0, 0)[0]);
    BmpReader through_link;
    // Opening through the link fails as well.
    EXPECT_FALSE(through_link.Open(dir.File("a_3.png")));
}

TEST_F(BmpReaderTest, CloseClearsOnlyTheFlag)
{
    WriteSequenceWithDecoys();
    BmpReader reader;
    ASSERT_TRUE(reader.Open(dir.File("a_1.png")));
    EXPECT_TRUE(reader.Close());
    EXPECT_FALSE(reader.IsOpen());
    // The member list stays, so the count is still 3 after Close.
    EXPECT_EQ(3, reader.GetNumberOfFrames());
}

// Each member is checked and decoded through one open: a FIFO put there in between can
// never hold the reader.
TEST_F(BmpReaderTest, AFifoSwappedOverAMemberNeverBlocks)
{
    WriteImage("a_1.png", 10);
    WriteImage("a_2.png", 20);
    WriteImage("picture.png", 20);
    ASSERT_TRUE(fifofixture::MakeFifo(dir.File("fifo")));
    BmpReader reader;
    ASSERT_TRUE(reader.Open(dir.File("a_1.png")));
    int pictures = 0;
    int empty = 0;
    // The swapper keeps exchanging a_2.png between the picture and the FIFO while the reader reads
    // it.
    fifofixture::Swapper swapper(dir.File("picture.png"), dir.File("fifo"), dir.File("a_2.png"));
    EXPECT_TRUE(fifofixture::ReturnsWithoutBlocking(dir.File("fifo"), [&] {
        // Runs for at least 20000 swaps, divided by kSanitizerSlowdown, and until both a picture
        // and an empty frame have been seen, so both outcomes are exercised.
        while (swapper.Swaps() < 20000 / testsupport::kSanitizerSlowdown || pictures == 0 || empty == 0) {
            const cv::Mat image = reader.GetFrame(1).data->image;
            // Counts the frame as empty or as a picture; any picture must be the one of value 20.
            ++(image.empty() ? empty : pictures);
            if (!image.empty()) {
                ASSERT_EQ(20, image.at<cv::Vec3b>(0, 0)[0]);
            }
        }
    }));
}

// Opening tells pictures by their first bytes: it runs on the thread that starts the pipeline,
// and a picture there must not hold it.
TEST_F(BmpReaderTest, OpeningDecodesNothing)
{
    WriteSequenceWithDecoys();
    // A PNG that only declares 17000 x 17000 pixels, too many to decode.
    picturefixtures::WriteFile(dir.File("huge_1.png"), picturefixtures::DeclaredPng(17000, 17000));
    const std::uint64_t decoded = PicturesDecoded();
    for (const std::string& name : std::vector<std::string>{"a_1.png", "a_10.png", "huge_1.png"}) {
        BmpReader reader;
        EXPECT_TRUE(reader.Open(dir.File(name))) << name;
    }
    // PicturesDecoded is unchanged, so none of the three opens decoded anything.
    EXPECT_EQ(decoded, PicturesDecoded());
}

// A member that declares more pixels than a picture may have gives no picture without being
// decoded, and the reader says why, naming it and its size.
TEST_F(BmpReaderTest, AMemberThatDeclaresTooManyPixelsIsNeverDecoded)
{
    WriteImage("a_1.png", 10);
    picturefixtures::WriteFile(dir.File("a_2.png"), picturefixtures::DeclaredPng(17000, 17000));
    picturefixtures::WriteFile(dir.File("a_3.jpg"), picturefixtures::DeclaredJpeg(28100, 28100));
    BmpReader reader;
    ASSERT_TRUE(reader.Open(dir.File("a_1.png")));
    // Only a_1.png and a_2.png share a name and extension; a_3.jpg opens as a set of its own
    // below.
    ASSERT_EQ(2, reader.GetNumberOfFrames());
    EXPECT_FALSE(reader.GetFrame(0).data->image.empty());
    EXPECT_EQ("", reader.WhyNoPicture());
    const std::uint64_t decoded = PicturesDecoded();
    EXPECT_TRUE(reader.GetFrame(1).data->image.empty());
    // 17000 x 17000 is 289 000 000 pixels, over the limit, so the member is refused before
    // decoding and the count stays the same.
    EXPECT_EQ(decoded, PicturesDecoded());
    EXPECT_EQ(
        "Could not read image " + dir.File("a_2.png") +
            ": the picture is too large to read whole: it declares 17000 x 17000 pixels, more than the 268 "
            "million a picture may have",
        reader.WhyNoPicture());

    BmpReader jpegs;
    ASSERT_TRUE(jpegs.Open(dir.File("a_3.jpg")));
    EXPECT_TRUE(jpegs.GetFrame(0).data->image.empty());
    EXPECT_EQ(decoded, PicturesDecoded());
    // 28100 x 28100 is 789 610 000 pixels; only the size is looked for in this message.
    EXPECT_NE(std::string::npos, jpegs.WhyNoPicture().find("28100 x 28100")) << jpegs.WhyNoPicture();
}

// As 8-bit colour, with the samples scaled from the file's largest value first.
TEST_F(BmpReaderTest, NetpbmMembersFillTheRangeOfEightBits)
{
    for (const picturefixtures::NetpbmCase& c : picturefixtures::NetpbmCases()) {
        const std::string what = c.kind + " of largest value " + std::to_string(c.max_value);
        picturefixtures::WriteFile(dir.File("p_1.pnm"), c.File());
        BmpReader reader;
        ASSERT_TRUE(reader.Open(dir.File("p_1.pnm"))) << what;
        const cv::Mat image = reader.GetFrame(0).data->image;
        ASSERT_EQ(CV_8UC3, image.type()) << what;
        std::vector<double> expected;
        // A grey sample fills all three channels of the 8-bit colour picture and a colour sample
        // fills one, so grey samples are expected three times each. Each result may be off by 1.
        for (const double sample : c.Expected(255.0))
            expected.insert(expected.end(), c.Colour() ? 1 : 3, sample);
        const std::vector<double> samples = picturefixtures::Samples(image);
        ASSERT_EQ(expected.size(), samples.size()) << what;
        for (std::size_t i = 0; i < samples.size(); ++i)
            EXPECT_NEAR(expected[i], samples[i], 1.0) << what << ", sample " << i;
    }
}

}  // namespace
