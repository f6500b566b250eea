// What a picture file declares, read as the decoder that will decode it reads it: its format,
// its size, the samples OpenCV hands on for it and the memory the decoder takes beside the
// picture; for the netpbm formats the largest sample value. Sizes are read with the decoder's
// own library (libjpeg, libpng, libtiff, OpenJPEG, OpenEXR, libwebp) or, for the formats
// OpenCV reads with its own code, by that code's rules, so the size checked is the size
// decoded. Nothing is decoded. The bytes come from outside: any bytes at all give an answer,
// and no library prints or exits over them. Safe on any thread.
#pragma once

#include <cstddef>
#include <cstdint>

// The formats the system reads, each described in pictures/ListedFormats.h.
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
    // Whether the decoder's header read gives a size; a format is known by its signature
    // alone. A header the decoder refuses, or whose width or height is not positive, gives none.
    bool sized = false;
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    // The picture OpenCV gives for the file read unchanged (cv::IMREAD_UNCHANGED), or more:
    // channels and bytes per sample.
    std::uint64_t channels = 0;
    std::uint64_t sample_bytes = 0;
    // What the decoder holds beside the picture, in bytes, as far as the header tells it:
    // tiles and strips, coefficients, component planes, a picture of wider samples.
    std::uint64_t working_bytes = 0;
    // A read to 8-bit colour first decodes the file's own picture, then converts it.
    bool converts_after_decode = false;
    // Netpbm and PAM: the declared largest sample value (1 for a bitmap), 0 for other formats.
    std::uint64_t max_value = 0;
    // How the picture is turned to be seen, as an EXIF orientation (1 to 8): a JPEG's own, 1 for
    // every other format. The decoder turns the picture by it, whatever the flags.
    int orientation = 1;
    // Netpbm: the samples are written as decimal text (P1, P2, P3), not as bytes.
    bool text_samples = false;

    // Whether the declared size holds more than max_pixels; never when no size was read.
    bool MoreThan(std::uint64_t max_pixels) const;
};

// The header of the picture whose file starts with these bytes (all of the file, or its
// start). Unknown when the bytes begin like no format above.
PictureHeader ReadPictureHeader(const unsigned char* data, std::size_t size);
