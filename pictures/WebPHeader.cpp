// The WebP header as libwebp reads it for OpenCV: WebPGetFeatures over the file's first 32
// bytes, all that OpenCV hands it, and over the whole file for how it is compressed.
#include <algorithm>

#include <webp/decode.h>

#include "pictures/ByteCount.h"
#include "pictures/CodecHeaders.h"

namespace {

// grfmt_webp.cpp, WEBP_HEADER_SIZE.
constexpr std::size_t kHeaderBytes = 32;

}  // namespace

// grfmt_webp.cpp: three channels, four with alpha. A lossless picture is decoded into 32-bit
// pixels of libwebp's own, alpha into a plane of its own, and a read to colour of a picture
// with alpha goes through a picture of four channels.
void ReadWebPHeader(const ByteView& bytes, PictureHeader& header)
{
    WebPBitstreamFeatures start;
    if (!bytes.Has(0, kHeaderBytes) || WebPGetFeatures(bytes.Data(), kHeaderBytes, &start) != VP8_STATUS_OK ||
        start.has_animation)
        return;
    const std::uint64_t width = std::uint64_t(std::max(start.width, 0));
    const std::uint64_t height = std::uint64_t(std::max(start.height, 0));
    SetDecodedPicture(header, width, height, start.has_alpha ? 4 : 3, 1);
    WebPBitstreamFeatures whole{};
    const bool lossy =
        WebPGetFeatures(bytes.Data(), bytes.Size(), &whole) == VP8_STATUS_OK && whole.format == 1;
    header.working_bytes =
        SaturatingSum({SaturatingProduct({width, height, lossy ? 0u : 4u}),
                       SaturatingProduct({width, height, start.has_alpha || whole.has_alpha ? 1u : 0u})});
    header.converts_after_decode = start.has_alpha != 0;
}
