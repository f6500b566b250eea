// Decodes a JPEG with libjpeg as OpenCV 4.6's cv::imdecode does, pixel for pixel, but keeps
// what libjpeg warns of (a damaged picture) for the caller: libjpeg's own handler, which
// OpenCV's decoder keeps, writes it to the standard error. Safe on any thread.
#pragma once

#include <string>
#include <vector>

#include <opencv2/core/mat.hpp>

// The picture with the imread flags cv::IMREAD_COLOR (8-bit BGR, turned by its EXIF
// orientation) or cv::IMREAD_UNCHANGED (8-bit BGR or grey, as stored); empty when libjpeg
// gives up on the bytes. A warning is libjpeg's first, in its words, or empty.
cv::Mat DecodeJpeg(const std::vector<unsigned char>& bytes, int flags, std::string& warning);
