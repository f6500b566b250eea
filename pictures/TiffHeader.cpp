// The TIFF header as libtiff reads it for OpenCV: the first directory's fields, through
// TIFFClientOpenExt over the bytes in memory, with handlers of this handle's own that keep
// its errors and warnings quiet.
#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <limits>

#include <tiffio.h>

#include "pictures/ByteCount.h"
#include "pictures/CodecHeaders.h"

namespace {

// Far above what a directory of a real picture takes to read.
constexpr tmsize_t kLargestAllocation = tmsize_t(64) << 20;

struct Source {
    const ByteView& bytes;
    toff_t at;
};

Source& SourceOf(thandle_t handle)
{
    return *static_cast<Source*>(handle);
}

tmsize_t Read(thandle_t handle, void* out, tmsize_t count)
{
    Source& source = SourceOf(handle);
    if (count < 0 || source.at >= source.bytes.Size())
        return 0;
    const tmsize_t left = static_cast<tmsize_t>(source.bytes.Size() - source.at);
    const tmsize_t taken = std::min(count, left);
    std::memcpy(out, source.bytes.Data() + source.at, static_cast<std::size_t>(taken));
    source.at += static_cast<toff_t>(taken);
    return taken;
}

tmsize_t Write(thandle_t, void*, tmsize_t)
{
    return 0;
}

toff_t Seek(thandle_t handle, toff_t offset, int whence)
{
    Source& source = SourceOf(handle);
    const toff_t base = whence == SEEK_CUR ? source.at : whence == SEEK_END ? source.bytes.Size() : 0;
    if (offset > std::numeric_limits<toff_t>::max() - base)
        return static_cast<toff_t>(-1);
    source.at = base + offset;
    return source.at;
}

int Close(thandle_t)
{
    return 0;
}

toff_t Size(thandle_t handle)
{
    return SourceOf(handle).bytes.Size();
}

int Map(thandle_t, void**, toff_t*)
{
    return 0;
}

void Unmap(thandle_t, void*, toff_t) {}

int Quiet(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

std::uint64_t SampleBytes(std::uint64_t bits)
{
    return bits <= 8 ? 1 : bits <= 16 ? 2 : bits <= 32 ? 4 : 8;
}

// grfmt_tiff.cpp: a palette gives colour, LogLuv floating point colour, other pictures keep up
// to four of their samples;
// OpenCV decodes a tile or a strip at a time into a buffer of its own (four 8-bit samples a
// pixel when the picture is read as 8-bit), beside the one libtiff decodes it into.
void SetFromDirectory(TIFF* tiff, PictureHeader& header)
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    if (TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) != 1 ||
        TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) != 1)
        return;
    std::uint16_t bits = 8;
    std::uint16_t samples = 1;
    std::uint16_t photometric = 0;
    TIFFGetField(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
    std::uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    // LogLuv is read as floating point colour, and turned from XYZ to BGR through a copy.
    const bool log_luv = compression == COMPRESSION_SGILOG || compression == COMPRESSION_SGILOG24;
    const std::uint64_t channels =
        photometric == PHOTOMETRIC_PALETTE || log_luv ? 3 : std::clamp<std::uint64_t>(samples, 1, 4);
    const std::uint64_t sample_bytes = log_luv ? 4 : SampleBytes(bits);
    // OpenCV turns the picture by the directory's orientation itself, across for 5 to 8, into a
    // copy of its own.
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
    const bool across = orientation >= ORIENTATION_LEFTTOP && orientation <= ORIENTATION_LEFTBOT;
    SetDecodedPicture(header, across ? height : width, across ? width : height, channels, sample_bytes);
    const std::uint64_t turned_copy =
        orientation == ORIENTATION_TOPLEFT ? 0 : SaturatingProduct({width, height, channels, sample_bytes});

    std::uint32_t tile_width = width;
    std::uint32_t tile_height = 0;
    if (TIFFIsTiled(tiff)) {
        TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tile_width);
        TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tile_height);
    } else {
        TIFFGetField(tiff, TIFFTAG_ROWSPERSTRIP, &tile_height);
        if (tile_height == std::numeric_limits<std::uint32_t>::max())
            tile_height = height;
    }
    tile_width = tile_width == 0 ? width : tile_width;
    tile_height = tile_height == 0 ? height : tile_height;
    const std::uint64_t pixel = std::max<std::uint64_t>(4, samples) * sample_bytes + samples * sample_bytes;
    header.working_bytes =
        SaturatingSum({SaturatingProduct({tile_width, tile_height, pixel}),
                       log_luv ? SaturatingProduct({header.width, header.height, 3, 4}) : 0, turned_copy});
}

}  // namespace

void ReadTiffHeader(const ByteView& bytes, PictureHeader& header)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options)
        return;
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kLargestAllocation);
    TIFFOpenOptionsSetErrorHandlerExtR(options, Quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, Quiet, nullptr);
    Source source{bytes, 0};
    // "m": no mapping, the bytes are in memory already.
    TIFF* tiff =
        TIFFClientOpenExt("picture", "rm", &source, Read, Write, Seek, Close, Size, Map, Unmap, options);
    TIFFOpenOptionsFree(options);
    if (!tiff)
        return;
    SetFromDirectory(tiff, header);
    TIFFClose(tiff);
}
