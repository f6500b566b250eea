#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>

#include "pictures/ImageFile.h"
#include "pictures/PictureDecoder.h"

namespace {

std::vector<unsigned char> Encoded(const std::string& extension, const cv::Mat& picture)
{
    std::vector<unsigned char> bytes;
    EXPECT_TRUE(cv::imencode(extension, picture, bytes));
    return bytes;
}

// A JPEG cut short: libjpeg fills in the rest and says so.
std::vector<unsigned char> CutShortJpeg()
{
    cv::Mat picture(64, 64, CV_8UC3);
    cv::randu(picture, 0, 255);
    std::vector<unsigned char> bytes = Encoded(".jpg", picture);
    bytes.resize(bytes.size() / 2);
    return bytes;
}

}  // namespace

// A picture is kept for the next frame only when it and the frame's copy fit the decoder's
// bound together; otherwise each frame decodes the bytes again, and what the decoder says of
// them is still told once.
TEST(PictureDecoderTest, APictureTooLargeToKeepBesideItsCopyIsDecodedForEachFrame)
{
    const std::vector<unsigned char> bytes = CutShortJpeg();
    const PictureHeader header = ReadPictureHeader(bytes.data(), bytes.size());
    const std::uint64_t picture_bytes = 64 * 64 * 3;
    struct Case {
        std::uint64_t keep_bytes;
        std::uint64_t decodes;
    };
    for (const Case& c : {Case{2 * picture_bytes, 1}, Case{2 * picture_bytes - 1, 3}}) {
        PictureDecoder decoder(c.keep_bytes);
        const std::uint64_t before = PicturesDecoded();
        const cv::Mat first = decoder.Decode(std::vector<unsigned char>(bytes), header, cv::IMREAD_COLOR);
        ASSERT_FALSE(first.empty());
        EXPECT_FALSE(decoder.TakeRemarks().empty());
        for (int frame = 0; frame < 2; ++frame) {
            const cv::Mat next = decoder.Decode(std::vector<unsigned char>(bytes), header, cv::IMREAD_COLOR);
            EXPECT_EQ(0, cv::norm(first, next, cv::NORM_INF)) << c.keep_bytes;
            EXPECT_NE(first.data, next.data);
            EXPECT_TRUE(decoder.TakeRemarks().empty()) << c.keep_bytes;
        }
        EXPECT_EQ(before + c.decodes, PicturesDecoded()) << c.keep_bytes;
    }
}
