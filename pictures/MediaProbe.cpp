#include "pictures/MediaProbe.h"

#include <cmath>
#include <cstdint>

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
