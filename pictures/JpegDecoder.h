// Decodes a JPEG with libjpeg as OpenCV 4.6's cv::imdecode does, pixel for pixel (but for the
// EXIF turn, which the caller makes from the header, see pictures/PictureHeader.h), and keeps
// what libjpeg warns of (a damaged picture) for the caller: libjpeg's own handler, which
// OpenCV's decoder keeps, writes it to the standard error. Safe on any thread.
#pragma once

#include <string>
#include <vector>

#include <opencv2/core/mat.hpp>

// The picture, as stored, with the imread flags cv::IMREAD_COLOR (8-bit BGR) or
// cv::IMREAD_UNCHANGED (8-bit BGR or grey); empty when libjpeg
// gives up on the bytes. A warning is libjpeg's first, in its words, or empty.
cv::Mat DecodeJpeg(const std::vector<unsigned char>& bytes, int flags, std::string& warning);
