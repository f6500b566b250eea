#include "pictures/MediaProbe.h"

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

namespace {

// Closes the container however the probe ends.
class OpenedInput {
public:
    explicit OpenedInput(const std::string& path)
    {
        // Through the file protocol only: a name like "http:..." or "concat:..." is a file too.
        const std::string url = "file:" + path;
        if (avformat_open_input(&context_, url.c_str(), nullptr, nullptr) != 0)
            context_ = nullptr;
    }
    ~OpenedInput()
    {
        if (context_ != nullptr)
            avformat_close_input(&context_);
    }
    OpenedInput(const OpenedInput&) = delete;
    OpenedInput& operator=(const OpenedInput&) = delete;

    AVFormatContext* Context() const { return context_; }

private:
    AVFormatContext* context_ = nullptr;
};

}  // namespace

MediaContent ProbeMedia(const std::string& path)
{
    OpenedInput input(path);
    AVFormatContext* context = input.Context();
    if (context == nullptr || avformat_find_stream_info(context, nullptr) < 0 || context->nb_streams == 0)
        return MediaContent::kUnreadable;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream* stream = context->streams[i];
        // An album's cover picture is stored as a video stream of one frame.
        const bool cover = (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0;
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !cover)
            return MediaContent::kVideoStream;
    }
    return MediaContent::kNoVideoStream;
}

namespace {

// The size a decoder refused for max_pixels, as FFmpeg logs it ("Picture size WxH is invalid").
std::uint64_t refused_width = 0;
std::uint64_t refused_height = 0;

void NoteRefusedSize(void*, int, const char* format, va_list arguments)
{
    if (std::strstr(format, "Picture size %ux%u ") == nullptr)
        return;
    va_list copy;
    va_copy(copy, arguments);
    refused_width = va_arg(copy, unsigned);
    refused_height = va_arg(copy, unsigned);
    va_end(copy);
}

// FFmpeg reads a lone picture with a demuxer of its own ("png_pipe", "sgi_pipe", ...) or the
// image sequence demuxer.
bool IsPictureDemuxer(const AVInputFormat* format)
{
    const std::string name = format ? format->name : "";
    return name == "image2" || (name.size() > 5 && name.compare(name.size() - 5, 5, "_pipe") == 0);
}

}  // namespace

namespace {

// The size of the first video stream, or the size a decoder or a demuxer refused.
void SetSize(const AVFormatContext* context, std::uint64_t max_pixels, FrameSize& size)
{
    for (unsigned i = 0; context && i < context->nb_streams; ++i) {
        const AVStream* stream = context->streams[i];
        if (stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO ||
            (stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            continue;
        size.width = static_cast<std::uint64_t>(std::max(0, stream->codecpar->width));
        size.height = static_cast<std::uint64_t>(std::max(0, stream->codecpar->height));
        break;
    }
    if (refused_width != 0 && refused_height != 0) {
        size.width = refused_width;
        size.height = refused_height;
    }
    size.too_large = size.width != 0 && size.height > max_pixels / size.width;
}

}  // namespace

FrameSize ProbeFrameSize(const std::string& path, std::uint64_t max_pixels)
{
    FrameSize size;
    refused_width = refused_height = 0;
    av_log_set_callback(NoteRefusedSize);
    OpenedInput input(path);
    AVFormatContext* context = input.Context();
    if (context == nullptr) {
        // A demuxer that refused the size its header declares.
        SetSize(nullptr, max_pixels, size);
        size.readable = size.too_large;
        return size;
    }
    // A lone picture is told by its demuxer, before any decoder reads it whole for its size.
    size.picture = IsPictureDemuxer(context->iformat);
    if (size.picture) {
        size.readable = true;
        return size;
    }
    std::vector<AVDictionary*> options(context->nb_streams, nullptr);
    for (AVDictionary*& stream_options : options)
        av_dict_set_int(&stream_options, "max_pixels", static_cast<std::int64_t>(max_pixels), 0);
    const bool found = avformat_find_stream_info(context, options.data()) >= 0;
    for (AVDictionary*& stream_options : options)
        av_dict_free(&stream_options);
    SetSize(context, max_pixels, size);
    size.readable = found || size.too_large;
    return size;
}

int DisplayMatrixOrientation(const std::int32_t* matrix)
{
    // The matrix's angle is counter-clockwise; the tool turns the picture by its negative.
    const double counter_clockwise = av_display_rotation_get(matrix);
    if (!std::isfinite(counter_clockwise))
        return 1;
    const long clockwise = ((-std::lround(counter_clockwise)) % 360 + 360) % 360;
    // Which filters the tool chains for each quarter, told apart by the signs it reads.
    switch (clockwise) {
    case 0:
        return matrix[4] < 0 ? 4 : 1;  // "vflip", or nothing
    case 90:
        return matrix[3] > 0 ? 5 : 6;  // transpose "cclock_flip" or "clock"
    case 180:
        return matrix[4] < 0 ? 3 : 2;  // "hflip" then "vflip", or "hflip" alone
    case 270:
        return matrix[3] < 0 ? 7 : 8;  // transpose "clock_flip" or "cclock"
    default:
        return 1;
    }
}

int ProbeOrientation(const std::string& path)
{
    OpenedInput input(path);
    const AVFormatContext* context = input.Context();
    if (context == nullptr)
        return 1;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream* stream = context->streams[i];
        // The first video stream is the one OpenCV's capture decodes.
        if (stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO)
            continue;
        std::size_t size = 0;
        const std::uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
        if (matrix == nullptr || size < 9 * sizeof(std::int32_t))
            return 1;
        return DisplayMatrixOrientation(reinterpret_cast<const std::int32_t*>(matrix));
    }
    return 1;
}
