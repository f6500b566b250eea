// Decodes a BMP as cv::imdecode does, but for the rows coded in runs (8 or 4 bits a pixel):
// OpenCV 4.6 carries each such row's padding into the next when the width is not a multiple of
// 4, where FFmpeg and ImageMagick do not. Those rows are expanded here into the file's
// uncompressed form, which OpenCV decodes right, every run and move held within the picture.
// Safe on any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <opencv2/core/mat.hpp>

// The picture of the bytes with the imread flags; empty when OpenCV gives up on them. What the
// runs got wrong (reaching past the picture, ending before it does) is said in `remarks`.
cv::Mat DecodeBmp(const std::vector<unsigned char>& bytes, int flags, std::string& remarks);

// The bytes the uncompressed rows of a picture width by height at these bits a pixel take, as
// a BMP stores them (each row a whole number of 4-byte words).
std::uint64_t BmpRowsBytes(std::uint64_t width, std::uint64_t height, std::uint64_t bits);
