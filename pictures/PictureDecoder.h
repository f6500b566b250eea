// Decodes the checked bytes of a picture file. No decode writes a file (OpenCV would put the
// bytes of some formats in the system's temporary folder first) or a word on the standard
// error: what the decoder says of a damaged picture is kept for the caller. Remembers the last
// bytes and their picture, so the same bytes again are not decoded again. One per reader,
// which owns it; used on one thread at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <opencv2/core/mat.hpp>

#include "pictures/PictureBudget.h"
#include "pictures/PictureHeader.h"

class PictureDecoder {
public:
    // Keeps a picture only when it and a copy take at most keep_bytes together.
    explicit PictureDecoder(std::uint64_t keep_bytes = kMaxPictureBytes) : keep_bytes_(keep_bytes) {}

    // The picture of the bytes, whose header they gave, decoded with the imread flags
    // cv::IMREAD_COLOR or cv::IMREAD_UNCHANGED: turned upright by a JPEG's EXIF orientation
    // with either, its netpbm samples scaled from the file's largest value to the full range of
    // their depth. Empty when the bytes are not a picture OpenCV decodes. Each call gives a
    // picture of its own. Takes the bytes over.
    cv::Mat Decode(std::vector<unsigned char>&& bytes, const PictureHeader& header, int flags);

    // What the decoder said of the last picture it decoded, in its words (the picture may be
    // damaged), once: empty when it said nothing or gave no picture, and after it was taken.
    std::string TakeRemarks();

    // How many pictures this process has handed to a decoder.
    static std::uint64_t PicturesHanded();

private:
    std::uint64_t keep_bytes_;
    bool known_ = false;  // whether bytes_ and flags_ were decoded last
    std::vector<unsigned char> bytes_;
    int flags_ = 0;
    bool kept_ = false;  // whether picture_ is their picture
    cv::Mat picture_;
    std::string remarks_;
};
