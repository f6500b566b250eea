// Reads an image file for a frame: the file is opened once (see core/RegularFile.h) and the
// picture decoded from the bytes of what was opened, so the file that was checked is
// the file that is decoded. Every picture read from outside comes through here, and is
// decoded (see pictures/PictureDecoder.h) only when its header, read as its decoder reads it,
// declares a size of no more than kMaxPicturePixels whose read takes no more than
// kMaxPictureBytes (see pictures/PictureBudget.h). Beside
// that check, OpenCV's own limit (OPENCV_IO_MAX_IMAGE_PIXELS) is set to kMaxPicturePixels in
// every program that links this file, before OpenCV's library loads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <opencv2/core/mat.hpp>

#include "core/RegularFile.h"
#include "pictures/PictureDecoder.h"

// Far above any picture file the system plays; bounds the bytes one read takes in, not the
// decoded picture (a few hundred bytes of JPEG may declare billions of pixels).
constexpr std::size_t kMaxImageFileBytes = std::size_t(1) << 30;

// Bounds the decoded picture: 2^28 pixels in all, of any shape (16384 by 16384, or 20000 by
// 2500 and wider). The size a file declares is checked before anything is decoded, and so are
// the bytes its read takes; a file whose header tells no size (see pictures/PictureHeader.h)
// is not decoded at all.
constexpr std::uint64_t kMaxPicturePixels = std::uint64_t(1) << 28;

// What became of a read.
struct ImageFileOutcome {
    FileOutcome file;
    // What was checked: the size the header declares, width by height (0 when it tells none),
    // and the bytes its read would take (see BytesToRead).
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    std::uint64_t bytes = 0;
    // More than kMaxPicturePixels, or more than kMaxPictureBytes to read; nothing was decoded.
    bool too_large = false;

    // Why the file at the path gave no picture, for the log: "Not a regular file: <path>",
    // "Could not read image <path>: <why>" (too large among the reasons, its bytes in
    // megabytes), "Could not decode image <path>".
    std::string Describe(const std::string& path) const;
};

// The picture decoded by the decoder with the imread flags (cv::IMREAD_COLOR,
// cv::IMREAD_UNCHANGED), as pictures/PictureDecoder.h says; empty when the outcome says why, or
// when the bytes are not a picture OpenCV decodes. The file is read whole every time; the
// decoder decodes it again only when its bytes changed.
cv::Mat ReadImageFile(const std::string& path, int flags, ImageFileOutcome& outcome, PictureDecoder& decoder);
// The same with a decoder of its own, which decodes every time.
cv::Mat ReadImageFile(const std::string& path, int flags, ImageFileOutcome& outcome);

// How many pictures this process has handed to the decoder, for checks that a file was
// refused before.
std::uint64_t PicturesDecoded();
