// The JPEG 2000 header as OpenJPEG reads it for OpenCV: opj_read_header over a stream on the
// bytes in memory, its messages silenced. A JP2 file and a bare codestream are told apart by
// their signatures, as OpenCV tells them.
#include <algorithm>
#include <cstring>

#include <openjpeg.h>

#include "pictures/ByteCount.h"
#include "pictures/CodecHeaders.h"

namespace {

constexpr OPJ_SIZE_T kChunk = 64 * 1024;

// OpenJPEG keeps, from the header on, about this much for each tile and for each component of
// each tile (measured with OpenJPEG 2.5: 9.7 KiB and 1.05 KiB).
constexpr std::uint64_t kTileBytes = 10 * 1024;
constexpr std::uint64_t kTileComponentBytes = 1536;
// Beyond this, the header alone is not read: a few dozen bytes may declare 65535 tiles of
// 16384 components, gigabytes of OpenJPEG's memory before a sample is decoded.
constexpr std::uint64_t kLargestTileBook = std::uint64_t(64) << 20;

// Where the codestream starts: at once, or in a JP2 file's contiguous codestream box.
std::uint64_t CodestreamStart(const ByteView& bytes)
{
    if (bytes.At(0) == 0xFF)
        return 0;
    std::uint64_t at = 0;
    while (bytes.Has(at, 8)) {
        std::uint64_t length = bytes.Big(at, 4);
        std::uint64_t header = 8;
        if (length == 1) {
            length = bytes.Big(at + 8, 8);
            header = 16;
        }
        if (bytes.Matches(at + 4, "jp2c", 4))
            return at + header;
        if (length < header || length > bytes.Size() - at)
            break;
        at += length;
    }
    return bytes.Size();
}

// What OpenJPEG keeps for the tiles and components the image and tile size segment (SIZ)
// declares; the largest number when there is none to read.
std::uint64_t TileBook(const ByteView& bytes)
{
    const std::uint64_t siz = CodestreamStart(bytes) + 4;
    if (!bytes.Has(siz, 40) || !bytes.Matches(siz - 4, "\xff\x4f\xff\x51", 4))
        return kCountLimit;
    const auto field = [&](std::uint64_t index) { return bytes.Big(siz + 4 + 4 * index, 4); };
    const std::uint64_t width = field(0);
    const std::uint64_t height = field(1);
    const std::uint64_t tile_width = field(4);
    const std::uint64_t tile_height = field(5);
    const std::uint64_t tile_left = field(6);
    const std::uint64_t tile_top = field(7);
    const std::uint64_t components = bytes.Big(siz + 36, 2);
    if (tile_width == 0 || tile_height == 0 || tile_left > width || tile_top > height)
        return kCountLimit;
    const std::uint64_t tiles = SaturatingProduct({(width - tile_left + tile_width - 1) / tile_width,
                                                   (height - tile_top + tile_height - 1) / tile_height});
    return SaturatingProduct(
        {tiles, SaturatingSum({kTileBytes, SaturatingProduct({components, kTileComponentBytes})})});
}

struct Source {
    const ByteView& bytes;
    std::uint64_t at;
};

OPJ_SIZE_T Read(void* out, OPJ_SIZE_T count, void* user)
{
    Source& source = *static_cast<Source*>(user);
    if (source.at >= source.bytes.Size())
        return static_cast<OPJ_SIZE_T>(-1);
    const OPJ_SIZE_T taken = std::min<OPJ_SIZE_T>(count, source.bytes.Size() - source.at);
    std::memcpy(out, source.bytes.Data() + source.at, taken);
    source.at += taken;
    return taken;
}

// As a file stream does: past the end is a place too, where reads find nothing.
OPJ_OFF_T Skip(OPJ_OFF_T count, void* user)
{
    Source& source = *static_cast<Source*>(user);
    if (count < 0 && std::uint64_t(-count) > source.at)
        return -1;
    source.at += static_cast<std::uint64_t>(count);
    return count;
}

OPJ_BOOL Seek(OPJ_OFF_T to, void* user)
{
    if (to < 0)
        return OPJ_FALSE;
    static_cast<Source*>(user)->at = static_cast<std::uint64_t>(to);
    return OPJ_TRUE;
}

void Quiet(const char*, void*) {}

// grfmt_jpeg2000_openjpeg.cpp: the components as channels, 8-bit up to a precision of 8,
// 16-bit up to 16, floating point beyond. OpenJPEG decodes every component into a plane of
// 32-bit samples, and a tile at a time into buffers of its own, beside its book of tiles.
void SetFromImage(opj_codec_t* codec, const opj_image_t& image, std::uint64_t tile_book,
                  PictureHeader& header)
{
    std::uint32_t precision = 0;
    std::uint64_t planes = 0;
    for (std::uint32_t i = 0; i < image.numcomps; ++i) {
        const opj_image_comp_t& component = image.comps[i];
        precision = std::max(precision, component.prec);
        planes = SaturatingSum({planes, SaturatingProduct({component.w, component.h, 4})});
    }
    const std::uint64_t sample_bytes = precision <= 8 ? 1 : precision <= 16 ? 2 : precision <= 23 ? 4 : 8;
    SetDecodedPicture(header, image.x1 - image.x0, image.y1 - image.y0, image.numcomps, sample_bytes);
    std::uint64_t tile = SaturatingProduct({header.width, header.height});
    if (opj_codestream_info_v2_t* info = opj_get_cstr_info(codec)) {
        tile = std::min(tile, SaturatingProduct({info->tdx, info->tdy}));
        opj_destroy_cstr_info(&info);
    }
    header.working_bytes = SaturatingSum({planes, SaturatingProduct({tile, image.numcomps, 4}), tile_book});
}

void ReadWithCodec(opj_codec_t* codec, opj_stream_t* stream, std::uint64_t tile_book, PictureHeader& header)
{
    opj_set_info_handler(codec, Quiet, nullptr);
    opj_set_warning_handler(codec, Quiet, nullptr);
    opj_set_error_handler(codec, Quiet, nullptr);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    opj_image_t* image = nullptr;
    if (opj_setup_decoder(codec, &parameters) && opj_read_header(stream, codec, &image) && image)
        SetFromImage(codec, *image, tile_book, header);
    if (image)
        opj_image_destroy(image);
}

}  // namespace

void ReadJpeg2000Header(const ByteView& bytes, PictureHeader& header)
{
    const std::uint64_t tile_book = TileBook(bytes);
    if (tile_book > kLargestTileBook)
        return;
    Source source{bytes, 0};
    opj_stream_t* stream = opj_stream_create(kChunk, OPJ_TRUE);
    if (!stream)
        return;
    opj_stream_set_user_data(stream, &source, nullptr);
    opj_stream_set_user_data_length(stream, bytes.Size());
    opj_stream_set_read_function(stream, Read);
    opj_stream_set_skip_function(stream, Skip);
    opj_stream_set_seek_function(stream, Seek);
    const bool codestream = bytes.At(0) == 0xFF;
    if (opj_codec_t* codec = opj_create_decompress(codestream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2)) {
        ReadWithCodec(codec, stream, tile_book, header);
        opj_destroy_codec(codec);
    }
    opj_stream_destroy(stream);
}
