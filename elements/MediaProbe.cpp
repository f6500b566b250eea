#include "elements/MediaProbe.h"

extern "C" {
#include <libavformat/avformat.h>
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
