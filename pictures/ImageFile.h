// Reads an image file for a frame: the file is opened once (see core/RegularFile.h) and the
// picture decoded from the bytes of what was opened, so the file that was checked is the file
// that is decoded. Every picture read from outside comes through here, and is decoded in a
// decoding process the system bounds (see pictures/DecoderProcess.h), only when its header,
// read as its decoder reads it, declares a size of no more than kMaxPicturePixels whose read
// takes no more than kMaxPictureBytes (see pictures/PictureBudget.h).
#pragma once

#include <cstdint>
#include <string>

#include <opencv2/core/mat.hpp>

#include "pictures/ImageFileOutcome.h"
#include "pictures/PictureDecoder.h"

// The picture decoded by the decoder with the imread flags (cv::IMREAD_COLOR,
// cv::IMREAD_UNCHANGED), as pictures/PictureDecoder.h says; empty when the outcome says why.
cv::Mat ReadImageFile(const std::string& path, int flags, ImageFileOutcome& outcome, PictureDecoder& decoder);
// The same with a decoder of its own, and so a decoding process of its own.
cv::Mat ReadImageFile(const std::string& path, int flags, ImageFileOutcome& outcome);

// How many pictures this process has had decoded, for checks that a file was refused before.
std::uint64_t PicturesDecoded();
