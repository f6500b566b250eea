// The bytes as a JPEG whose EXIF orientation is read: always one of 1 to 8, and turning a
// picture that way keeps its pixels, swapping its sides for 5 to 8. Anything else traps.
#include "pictures/ExifOrientation.h"

#include <opencv2/core.hpp>

#include <cstdint>
#include <cstdio>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const int orientation = JpegExifOrientation(std::vector<unsigned char>(data, data + size));
    if (orientation < 1 || orientation > 8) {
        std::fprintf(stderr, "Orientation %d\n", orientation);
        __builtin_trap();
    }
    cv::Mat picture(2, 3, CV_8UC3, cv::Scalar(1, 2, 3));
    TurnUpright(picture, orientation);
    const cv::Size expected = orientation >= 5 ? cv::Size(2, 3) : cv::Size(3, 2);
    if (picture.size() != expected || cv::sum(picture) != cv::Scalar(6, 12, 18)) {
        std::fprintf(stderr, "Orientation %d turned the picture wrong\n", orientation);
        __builtin_trap();
    }
    return 0;
}
