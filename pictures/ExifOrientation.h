// The orientation a JPEG's EXIF block gives its picture (as phones write it), and turning a
// decoded picture the way that orientation says; a video's frames too, whose display matrix
// MediaProbe tells as such an orientation. The bytes come from outside: every offset in them
// is checked before it is used.
#pragma once

#include <cstddef>
#include <vector>

#include <opencv2/core/mat.hpp>

// The EXIF orientation of the JPEG, 1 (upright as stored) to 8; 1 also when the bytes are not
// a JPEG, hold no EXIF block or no orientation in it, or one out of that range.
int JpegExifOrientation(const unsigned char* bytes, std::size_t size);
inline int JpegExifOrientation(const std::vector<unsigned char>& bytes)
{
    return JpegExifOrientation(bytes.data(), bytes.size());
}

// The picture as the orientation means it to be seen: 6 turns it a quarter clockwise, 8 a
// quarter counter-clockwise, 3 a half; 2, 4, 5 and 7 mirror it as well. Other values leave
// it as it is. Mirrors and half turns change the pixels in place.
void TurnUpright(cv::Mat& image, int orientation);
