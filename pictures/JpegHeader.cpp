// The JPEG header as libjpeg reads it for OpenCV: jpeg_read_header over the bytes in memory,
// with an error manager that neither prints nor exits.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "pictures/ByteCount.h"
#include "pictures/CodecHeaders.h"
#include "pictures/ExifOrientation.h"

namespace {

struct QuietErrors {
    jpeg_error_mgr manager;
    std::jmp_buf leave;
};

[[noreturn]] void Leave(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<QuietErrors*>(info->err)->leave, 1);
}

void Ignore(j_common_ptr, int) {}

void IgnoreOutput(j_common_ptr) {}

// A picture of several scans keeps every block's coefficients, 64 of 2 bytes each, padded to
// whole MCUs; one scan is decoded a few rows at a time, which is not counted.
std::uint64_t CoefficientBytes(jpeg_decompress_struct& info)
{
    if (!jpeg_has_multiple_scans(&info))
        return 0;
    std::uint64_t bytes = 0;
    for (int i = 0; i < info.num_components; ++i) {
        const jpeg_component_info& component = info.comp_info[i];
        const std::uint64_t columns =
            std::uint64_t(component.width_in_blocks) + unsigned(component.h_samp_factor);
        const std::uint64_t rows =
            std::uint64_t(component.height_in_blocks) + unsigned(component.v_samp_factor);
        bytes = SaturatingSum({bytes, SaturatingProduct({columns, rows, 64 * sizeof(JCOEF)})});
    }
    return bytes;
}

// Apart from the rest: longjmp passes over no destructor here.
bool ReadInto(jpeg_decompress_struct& info, const ByteView& bytes, PictureHeader& header)
{
    jpeg_mem_src(&info, bytes.Data(), static_cast<unsigned long>(bytes.Size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
        return false;
    SetDecodedPicture(header, info.image_width, info.image_height, info.num_components > 1 ? 3 : 1, 1);
    header.working_bytes = CoefficientBytes(info);
    return true;
}

}  // namespace

void ReadJpegHeader(const ByteView& bytes, PictureHeader& header)
{
    jpeg_decompress_struct info;
    QuietErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = Leave;
    errors.manager.emit_message = Ignore;
    errors.manager.output_message = IgnoreOutput;
    jpeg_create_decompress(&info);
    if (setjmp(errors.leave) == 0)
        ReadInto(info, bytes, header);
    jpeg_destroy_decompress(&info);
    header.orientation = JpegExifOrientation(bytes.Data(), bytes.Size());
}
