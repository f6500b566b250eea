#include "pictures/JpegDecoder.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <opencv2/imgcodecs.hpp>

namespace {

struct ErrorManager {
    jpeg_error_mgr library;  // first, so libjpeg's pointer to it is one to this
    std::jmp_buf give_up;
    std::string* warning;
};

[[noreturn]] void GiveUp(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->give_up, 1);
}

// libjpeg hands on only its first warning of a picture.
void KeepWarning(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    *reinterpret_cast<ErrorManager*>(info->err)->warning = text;
}

// As OpenCV turns CMYK into BGR; libjpeg gives no such conversion.
void CmykToBgr(const JSAMPLE* cmyk, unsigned char* bgr, JDIMENSION width)
{
    for (JDIMENSION i = 0; i < width; ++i, cmyk += 4, bgr += 3) {
        const int k = cmyk[3];
        bgr[2] = static_cast<unsigned char>(k - ((255 - cmyk[0]) * k >> 8));
        bgr[1] = static_cast<unsigned char>(k - ((255 - cmyk[1]) * k >> 8));
        bgr[0] = static_cast<unsigned char>(k - ((255 - cmyk[2]) * k >> 8));
    }
}

// Nothing here has a destructor: libjpeg leaves through longjmp. The picture is the caller's,
// and so is destroying the state, made or not.
bool Decompress(jpeg_decompress_struct& info, const std::vector<unsigned char>& bytes, bool colour,
                cv::Mat& image)
{
    if (setjmp(reinterpret_cast<ErrorManager*>(info.err)->give_up) != 0)
        return false;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    const bool cmyk = info.num_components == 4;
    colour = colour || info.num_components > 1;
    info.out_color_space = cmyk ? JCS_CMYK : colour ? JCS_EXT_BGR : JCS_GRAYSCALE;
    jpeg_start_decompress(&info);
    image.create(static_cast<int>(info.output_height), static_cast<int>(info.output_width),
                 colour ? CV_8UC3 : CV_8UC1);
    JSAMPARRAY cmyk_row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                    info.output_width * info.output_components, 1);
    while (info.output_scanline < info.output_height) {
        JSAMPROW target = image.ptr(static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, cmyk ? cmyk_row : &target, 1);
        if (cmyk)
            CmykToBgr(cmyk_row[0], target, info.output_width);
    }
    jpeg_finish_decompress(&info);
    return true;
}

// Frees what libjpeg holds, however the decode ended.
struct DecompressState {
    jpeg_decompress_struct info{};
    ~DecompressState() { jpeg_destroy_decompress(&info); }
};

}  // namespace

cv::Mat DecodeJpeg(const std::vector<unsigned char>& bytes, int flags, std::string& warning)
{
    warning.clear();
    ErrorManager errors;
    jpeg_std_error(&errors.library);
    errors.library.error_exit = GiveUp;
    errors.library.output_message = KeepWarning;
    errors.warning = &warning;
    DecompressState state;
    state.info.err = &errors.library;
    cv::Mat image;
    if (!Decompress(state.info, bytes, flags == cv::IMREAD_COLOR, image))
        return cv::Mat();
    return image;
}
