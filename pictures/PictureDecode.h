// The decode of a picture file's bytes, as the decoding process runs it: the header read as
// its decoder reads it (see pictures/PictureHeader.h), the budget's early refusal (see
// pictures/PictureBudget.h), the decode, the netpbm scaling and the EXIF turn. Nothing here
// bounds what a decoder really takes: the decoding process runs it under the system's
// limits. Safe on any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include <opencv2/core/mat.hpp>

#include "pictures/DecodeStatus.h"

// Bounds the decoded picture: 2^28 pixels in all, of any shape (16384 by 16384, or 20000 by
// 2500 and wider). The size a file declares is checked before anything is decoded, and so are
// the bytes its read takes; a file whose header tells no size (see pictures/PictureHeader.h)
// is not decoded at all.
constexpr std::uint64_t kMaxPicturePixels = std::uint64_t(1) << 28;

// Why a picture of width by height pixels is refused, in words a person acts on: "the picture
// is too large to read whole: it has <w> x <h> pixels, more than the 268 million a picture
// may have". `has` is the verb for its pixels ("declares", "its frames have").
std::string TooManyPixels(std::uint64_t width, std::uint64_t height, const std::string& has);

struct DecodedPicture {
    DecodeStatus status = DecodeStatus::kNoSize;
    // What was checked: the size the header declares (0 when it tells none) and the bytes its
    // read would take.
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    std::uint64_t bytes = 0;
    bool handed = false;  // whether a decoder was given the bytes
    bool still = false;   // a probe's: the file is a lone picture
    cv::Mat picture;      // with kPicture
    std::string remarks;  // libjpeg's warning of a damaged JPEG
};

// No picture, for the reason given.
inline DecodedPicture Undecoded(DecodeStatus status)
{
    DecodedPicture decoded;
    decoded.status = status;
    return decoded;
}

// The picture of the bytes decoded with the imread flags cv::IMREAD_COLOR or
// cv::IMREAD_UNCHANGED: turned upright by a JPEG's EXIF orientation with either, its netpbm
// samples scaled from the file's largest value to the full range of their depth. `file` names
// a file holding the same bytes, for the formats OpenCV decodes only from a file.
// `place`, when given, is asked for a picture of the size and type the header foretells for a
// read to colour that OpenCV decodes from memory and nothing changes after: the decode is made
// into it, in place (the decoding process's reply), unless OpenCV gives another picture.
using PicturePlace = std::function<cv::Mat(int rows, int cols, int type)>;
DecodedPicture DecodePicture(const unsigned char* data, std::size_t size, int flags, const std::string& file,
                             const PicturePlace& place = PicturePlace());
