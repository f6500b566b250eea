/*
 * Keeps one list of the picture formats the system reads, each with its byte signatures or start
 * test, its header reader, its extensions and how it is decoded. Whether a file is a picture is
 * answered from that list, either by its first bytes or by its name. IsPictureFile reads at most
 * kSignatureBytes from the start of the file and hands them to PictureFormatOf.
 * HasPictureExtension compares the lower-cased extension with the extensions of every format. The
 * list is a function-local static built on first use, and every lookup walks it in order.
 */
#include "pictures/PictureFormats.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <vector>

#include "core/RegularFile.h"
#include "pictures/CodecHeaders.h"
#include "pictures/ListedFormats.h"

namespace {

// The six characters the C locale's isspace accepts, tested directly so the answer does not change
// with the current locale.
bool IsBlank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The netpbm family: 'P', one of the kinds, a blank.
bool NetpbmKind(const ByteView& bytes, const char* kinds)
{
    // Three bytes are needed: 'P', the kind at index 1 and a blank at index 2, so "P6\n" passes
    // while "P6x" and a two-byte "P6" do not.
    if (!bytes.Has(0, 3) || bytes.At(0) != 'P' || !IsBlank(bytes.At(2)))
        return false;
    // Walks the NUL-terminated kind list; the cast compares each kind character as an unsigned
    // byte, as At gives it.
    for (const char* kind = kinds; *kind; ++kind)
        if (bytes.At(1) == static_cast<unsigned char>(*kind))
            return true;
    return false;
}

bool BeginsAsNetpbm(const ByteView& bytes)
{
    // The kinds '1' to '6', kept apart from '7' so that PAM gets its own header reader.
    return NetpbmKind(bytes, "123456");
}

bool BeginsAsPam(const ByteView& bytes)
{
    return NetpbmKind(bytes, "7");
}

bool BeginsAsPfm(const ByteView& bytes)
{
    // Both 'F' and 'f' are taken as PFM.
    return NetpbmKind(bytes, "Ff");
}

bool BeginsAsWebP(const ByteView& bytes)
{
    // "RIFF" at offset 0 and "WEBP" at offset 8; the four bytes between them, the RIFF size, are
    // not checked.
    return bytes.Matches(0, "RIFF", 4) && bytes.Matches(8, "WEBP", 4);
}

// The explicit size keeps a signature's zero bytes, as in the TIFF ones; a string built from the
// pointer alone would stop at the first zero.
std::string Bytes(const char* bytes, std::size_t size)
{
    return std::string(bytes, size);
}

// Holds every signature of the list.
constexpr std::size_t kSignatureBytes = 4096;

// After the last "." of the name, lower case; empty when the name has none.
std::string LowerExtension(const std::string& path)
{
    // A dot before the last slash belongs to a folder, so "dir.v2/readme" has no extension and
    // gives empty.
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    // Only the part after the last dot counts: "archive.tar.GZ" gives "gz", and a name ending in
    // "." gives empty.
    std::string extension = path.substr(dot + 1);
    // Goes through unsigned char because tolower on a negative char value is undefined.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

}  // namespace

// Formats with signatures are known by a match of any of them at offset 0, and the others by their
// begins_as test. The reference returned stays valid for the life of the program.
const std::vector<ListedFormat>& ListedFormats()
{
    using D = PictureDecoding;
    // Every extension OpenCV writes a format under, and the raw JPEG 2000 codestream's own.
    static const std::vector<ListedFormat> formats = {
        {PictureFormat::kPng,
         {Bytes("\x89PNG\r\n\x1a\n", 8)},
         nullptr,
         ReadPngHeader,
         {"png"},
         D::kOpenCvFromMemory},
        {PictureFormat::kJpeg,
         {Bytes("\xff\xd8", 2)},
         nullptr,
         ReadJpegHeader,
         {"jpg", "jpeg", "jpe"},
         D::kLibjpeg},
        {PictureFormat::kBmp, {Bytes("BM", 2)}, nullptr, ReadBmpHeader, {"bmp", "dib"}, D::kBmp},
        {PictureFormat::kNetpbm,
         {},
         BeginsAsNetpbm,
         ReadNetpbmHeader,
         {"pbm", "pgm", "ppm", "pnm"},
         D::kOpenCvFromMemory},
        {PictureFormat::kPam, {}, BeginsAsPam, ReadPamHeader, {"pam"}, D::kOpenCvFromMemory},
        {PictureFormat::kPfm, {}, BeginsAsPfm, ReadPfmHeader, {"pfm"}, D::kOpenCvFromFile},
        {PictureFormat::kTiff,
         {Bytes("II\x2a\x00", 4), Bytes("MM\x00\x2a", 4), Bytes("II\x2b\x00", 4), Bytes("MM\x00\x2b", 4)},
         nullptr,
         ReadTiffHeader,
         {"tif", "tiff"},
         D::kOpenCvFromMemory},
        {PictureFormat::kWebP, {}, BeginsAsWebP, ReadWebPHeader, {"webp"}, D::kOpenCvFromMemory},
        {PictureFormat::kSunRaster,
         {Bytes("\x59\xa6\x6a\x95", 4)},
         nullptr,
         ReadSunRasterHeader,
         {"ras", "sr"},
         D::kOpenCvFromFile},
        {PictureFormat::kRadianceHdr,
         {Bytes("#?RADIANCE", 10), Bytes("#?RGBE", 6)},
         nullptr,
         ReadRadianceHeader,
         {"hdr", "pic"},
         D::kOpenCvFromFile},
        {PictureFormat::kJpeg2000,
         {Bytes("\x00\x00\x00\x0cjP  \r\n\x87\n", 12), Bytes("\xff\x4f\xff\x51", 4)},
         nullptr,
         ReadJpeg2000Header,
         {"jp2", "j2k", "j2c", "jpc"},
         D::kOpenCvFromMemory},
        {PictureFormat::kOpenExr,
         {Bytes("\x76\x2f\x31\x01", 4)},
         nullptr,
         ReadOpenExrHeader,
         {"exr"},
         D::kOpenCvFromFile},
    };
    return formats;
}

const ListedFormat* FindListedFormat(PictureFormat format)
{
    // Linear search for the first entry of the format; null for kUnknown, which has no entry.
    for (const ListedFormat& listed : ListedFormats())
        if (listed.format == format)
            return &listed;
    return nullptr;
}

bool IsPictureFile(const std::string& path)
{
    // The longest signature in the list is 12 bytes, so the start read is far more than any test
    // needs.
    const std::vector<unsigned char> start = ReadRegularFileStart(path, kSignatureBytes);
    return PictureFormatOf(start.data(), start.size()) != PictureFormat::kUnknown;
}

bool HasPictureExtension(const std::string& path)
{
    // A name without an extension gives empty, which no format lists, so the answer is false.
    const std::string extension = LowerExtension(path);
    for (const ListedFormat& listed : ListedFormats()) {
        const std::vector<std::string>& names = listed.extensions;
        if (std::find(names.begin(), names.end(), extension) != names.end())
            return true;
    }
    return false;
}
