// The PNG header as libpng reads it for OpenCV: png_read_info over the bytes in memory, its
// errors and warnings silenced.
#include <cstring>

#include <png.h>

#include "pictures/ByteCount.h"
#include "pictures/CodecHeaders.h"

namespace {

struct Source {
    const ByteView& bytes;
    std::size_t at;
};

void ReadBytes(png_structp png, png_bytep out, png_size_t count)
{
    Source& source = *static_cast<Source*>(png_get_io_ptr(png));
    if (!source.bytes.Has(source.at, count))
        png_error(png, "cut short");
    std::memcpy(out, source.bytes.Data() + source.at, count);
    source.at += count;
}

[[noreturn]] void Leave(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void Ignore(png_structp, png_const_charp) {}

// grfmt_png.cpp: alpha, or a palette or colour picture with a transparent colour, gives four
// channels; 16-bit samples stay 16-bit.
void SetFromInfo(png_structp png, png_infop info, PictureHeader& header)
{
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colour = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, nullptr, nullptr, nullptr);
    const bool transparent = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    std::uint64_t channels = 1;
    if (colour == PNG_COLOR_TYPE_GRAY_ALPHA || colour == PNG_COLOR_TYPE_RGB_ALPHA)
        channels = 4;
    else if (colour == PNG_COLOR_TYPE_RGB || colour == PNG_COLOR_TYPE_PALETTE)
        channels = transparent ? 4 : 3;
    SetDecodedPicture(header, width, height, channels, depth == 16 ? 2 : 1);
    // The rows are decoded in place; OpenCV keeps a pointer to each.
    header.working_bytes = SaturatingProduct({height, sizeof(void*)});
}

// Apart from the rest: longjmp passes over no destructor here.
void ReadInto(png_structp png, png_infop info, Source& source, PictureHeader& header)
{
    if (setjmp(png_jmpbuf(png)) != 0)
        return;
    png_set_read_fn(png, &source, ReadBytes);
    png_read_info(png, info);
    SetFromInfo(png, info, header);
}

}  // namespace

void ReadPngHeader(const ByteView& bytes, PictureHeader& header)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Leave, Ignore);
    if (!png)
        return;
    png_infop info = png_create_info_struct(png);
    Source source{bytes, 0};
    if (info)
        ReadInto(png, info, source, header);
    png_destroy_read_struct(&png, &info, nullptr);
}
