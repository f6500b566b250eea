// What the first bytes of a picture file declare: its format and size, and for the netpbm
// formats the largest sample value, read without decoding anything. The bytes come from
// outside: every offset is checked before it is read, and any bytes at all give an answer.
// Safe on any thread.
#pragma once

#include <cstddef>
#include <cstdint>

// The formats OpenCV decodes here, as far as their headers are read.
enum class PictureFormat {
    kUnknown,
    kPng,
    kJpeg,
    kBmp,
    kNetpbm,  // P1 to P6
    kPam,     // P7
    kPfm,
    kTiff,
    kWebP,
    kSunRaster,
    kRadianceHdr,
    kJpeg2000,
    kOpenExr,
};

struct PictureHeader {
    PictureFormat format = PictureFormat::kUnknown;
    // Whether the bytes reached the declared width and height; a format is known by its
    // signature alone.
    bool sized = false;
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    // Netpbm and PAM: the declared largest sample value (1 for a bitmap), 0 for other formats.
    std::uint64_t max_value = 0;
    // Netpbm: the samples are written as decimal text (P1, P2, P3), not as bytes.
    bool text_samples = false;

    // Whether the declared size holds more than max_pixels; never when no size was read.
    bool MoreThan(std::uint64_t max_pixels) const;
};

// The header of the picture whose file starts with these bytes (all of the file, or its
// start). Unknown when the bytes begin like no format above.
PictureHeader ReadPictureHeader(const unsigned char* data, std::size_t size);
