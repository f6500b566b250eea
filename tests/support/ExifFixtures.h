// JPEG files with an EXIF orientation, as phones write them, made from a picture.
#pragma once

#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

namespace exiffixtures {

// The EXIF body: a TIFF structure whose first directory holds one entry, the orientation.
inline std::vector<unsigned char> OrientationBlock(int orientation, bool big_endian)
{
    const auto value = static_cast<unsigned char>(orientation);
    if (big_endian)
        return {'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, value, 0, 0, 0, 0, 0, 0};
    return {'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, value, 0, 0, 0, 0, 0, 0, 0};
}

// The JPEG with an APP1 segment of "Exif\0\0" and the body right after its start marker.
inline std::vector<unsigned char> WithExif(const std::vector<unsigned char>& jpeg,
                                           const std::vector<unsigned char>& body)
{
    const std::size_t length = 2 + 6 + body.size();
    std::vector<unsigned char> segment = {0xFF,
                                          0xE1,
                                          static_cast<unsigned char>(length >> 8),
                                          static_cast<unsigned char>(length & 0xFF),
                                          'E',
                                          'x',
                                          'i',
                                          'f',
                                          0,
                                          0};
    segment.insert(segment.end(), body.begin(), body.end());
    std::vector<unsigned char> bytes = jpeg;
    bytes.insert(bytes.begin() + 2, segment.begin(), segment.end());
    return bytes;
}

inline std::vector<unsigned char> Jpeg(const cv::Mat& stored)
{
    std::vector<unsigned char> jpeg;
    cv::imencode(".jpg", stored, jpeg, {cv::IMWRITE_JPEG_QUALITY, 95});
    return jpeg;
}

// The picture stored as given, with an EXIF block that says how to turn it.
inline std::vector<unsigned char> OrientedJpeg(const cv::Mat& stored, int orientation,
                                               bool big_endian = false)
{
    return WithExif(Jpeg(stored), OrientationBlock(orientation, big_endian));
}

}  // namespace exiffixtures
