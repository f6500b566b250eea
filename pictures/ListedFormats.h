// The one list of the picture formats the system reads: for each, how its files begin, how
// they are named, which reader tells its header (see pictures/CodecHeaders.h) and how OpenCV
// 4.6 decodes it. PictureHeader, PictureFormats and PictureDecoder all read it from here.
#pragma once

#include <string>
#include <vector>

#include "pictures/ByteView.h"
#include "pictures/PictureHeader.h"

// How the picture of a format is decoded.
enum class PictureDecoding {
    kLibjpeg,           // with libjpeg directly, as OpenCV would (pictures/JpegDecoder.h)
    kOpenCvFromMemory,  // cv::imdecode
    kBmp,               // cv::imdecode, rows coded in runs expanded first (pictures/BmpDecoder.h)
    kOpenCvFromFile,    // OpenCV reads it only from a file
};

struct ListedFormat {
    PictureFormat format;
    // The bytes a file begins with, any of them; or, where no fixed bytes tell it, a test.
    std::vector<std::string> signatures;
    bool (*begins_as)(const ByteView& bytes);
    void (*read_header)(const ByteView& bytes, PictureHeader& header);
    std::vector<std::string> extensions;  // lower case
    PictureDecoding decoding;
};

const std::vector<ListedFormat>& ListedFormats();

// The entry of the format; none for kUnknown.
const ListedFormat* FindListedFormat(PictureFormat format);
