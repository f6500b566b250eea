// The JPEG 2000 header as OpenJPEG reads it for OpenCV: opj_read_header over a stream on the
// bytes in memory, its messages silenced. A JP2 file and a bare codestream are told apart by
// their signatures, as OpenCV tells them.
#include <algorithm>
#include <cstring>

#include <openjpeg.h>

#include "elements/ByteCount.h"
#include "elements/CodecHeaders.h"

namespace {

constexpr OPJ_SIZE_T kChunk = 64 * 1024;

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
// 32-bit samples, and a tile at a time into buffers of its own.
void SetFromImage(opj_codec_t* codec, const opj_image_t& image, PictureHeader& header)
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
    header.working_bytes = SaturatingSum({planes, SaturatingProduct({tile, image.numcomps, 4})});
}

void ReadWithCodec(opj_codec_t* codec, opj_stream_t* stream, PictureHeader& header)
{
    opj_set_info_handler(codec, Quiet, nullptr);
    opj_set_warning_handler(codec, Quiet, nullptr);
    opj_set_error_handler(codec, Quiet, nullptr);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    opj_image_t* image = nullptr;
    if (opj_setup_decoder(codec, &parameters) && opj_read_header(stream, codec, &image) && image)
        SetFromImage(codec, *image, header);
    if (image)
        opj_image_destroy(image);
}

}  // namespace

void ReadJpeg2000Header(const ByteView& bytes, PictureHeader& header)
{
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
        ReadWithCodec(codec, stream, header);
        opj_destroy_codec(codec);
    }
    opj_stream_destroy(stream);
}
