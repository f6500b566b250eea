/*
 * A static table maps each picture format the system reads to its lower-case extensions and to
 * whether OpenCV decodes it from memory. IsPictureFile asks PictureHeader which format the file's
 * first bytes show and accepts it only if the table lists that format. HasPictureExtension matches
 * the name's extension against the same table, and DecodesFromMemory reads the table's flag.
 */
#include "elements/PictureFormats.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <vector>

#include "core/RegularFile.h"

namespace {

struct ListedFormat {
    PictureFormat format;
    std::vector<std::string> extensions;  // lower case
    bool from_memory;
};

// The formats PictureHeader tells, with every extension OpenCV writes them under and the raw
// JPEG 2000 codestream's own.
const std::vector<ListedFormat>& Formats()
{
    // A function-local static is built once, on first use, and C++ makes that first build safe on
    // any thread.
    static const std::vector<ListedFormat> formats = {
        {PictureFormat::kPng, {"png"}, true},
        {PictureFormat::kJpeg, {"jpg", "jpeg", "jpe"}, true},
        {PictureFormat::kBmp, {"bmp", "dib"}, true},
        {PictureFormat::kNetpbm, {"pbm", "pgm", "ppm", "pnm"}, true},
        {PictureFormat::kPam, {"pam"}, true},
        {PictureFormat::kPfm, {"pfm"}, false},
        {PictureFormat::kTiff, {"tif", "tiff"}, true},
        {PictureFormat::kWebP, {"webp"}, true},
        {PictureFormat::kSunRaster, {"ras", "sr"}, false},
        {PictureFormat::kRadianceHdr, {"hdr", "pic"}, false},
        {PictureFormat::kJpeg2000, {"jp2", "j2k", "j2c", "jpc"}, true},
        {PictureFormat::kOpenExr, {"exr"}, false},
    };
    return formats;
}

const ListedFormat* Find(PictureFormat format)
{
    for (const ListedFormat& listed : Formats())
        if (listed.format == format)
            return &listed;
    // kUnknown has no entry, so a file whose bytes match no signature is never a picture and never
    // decodes from memory.
    return nullptr;
}

// Holds every signature PictureHeader knows.
constexpr std::size_t kSignatureBytes = 4096;

// After the last "." of the name, lower case; empty when the name has none.
std::string LowerExtension(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a folder name: "shots.v2/frame" has no extension,
    // while "shots/frame.Png" gives "png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

}  // namespace

bool IsPictureFile(const std::string& path)
{
    const std::vector<unsigned char> start = ReadRegularFileStart(path, kSignatureBytes);
    return Find(ReadPictureHeader(start.data(), start.size()).format) != nullptr;
}

bool HasPictureExtension(const std::string& path)
{
    const std::string extension = LowerExtension(path);
    for (const ListedFormat& listed : Formats()) {
        const std::vector<std::string>& names = listed.extensions;
        // An empty extension matches nothing, since no listed extension is empty.
        if (std::find(names.begin(), names.end(), extension) != names.end())
            return true;
    }
    return false;
}

bool DecodesFromMemory(PictureFormat format)
{
    const ListedFormat* listed = Find(format);
    return listed && listed->from_memory;
}
