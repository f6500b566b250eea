// Fixture files for the video reader tests: a short lossless video, a video turned (and
// mirrored) by its container, raw video files, a sound file and files cut short. Remuxing
// needs FFmpeg's libraries: a test that uses it links the video_fixtures target.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

namespace videofixtures {

// Frame i is noise from seed i with its index in the first pixel, so frames differ everywhere.
inline cv::Mat NumberedFrame(int index, int width = 32, int height = 24)
{
    cv::Mat frame(height, width, CV_8UC3);
    cv::RNG rng(static_cast<std::uint64_t>(index) + 1);
    rng.fill(frame, cv::RNG::UNIFORM, 0, 256);
    frame.at<cv::Vec3b>(0, 0) = cv::Vec3b(index, index, index);
    return frame;
}

// The frames, all of one size, as a video in the codec (a four-letter code) that the path's
// container takes; false when the writer would not open.
inline bool WriteFrames(const std::string& path, const char* codec, const std::vector<cv::Mat>& frames,
                        double fps)
{
    cv::VideoWriter writer(path, cv::CAP_FFMPEG,
                           cv::VideoWriter::fourcc(codec[0], codec[1], codec[2], codec[3]), fps,
                           frames.front().size(), true);
    if (!writer.isOpened())
        return false;
    for (const cv::Mat& frame : frames)
        writer << frame;
    writer.release();
    return true;
}

// A video of `count` numbered frames in the codec that the path's container takes. Returns
// the frames written, or none when the writer would not open.
inline std::vector<cv::Mat> WriteVideo(const std::string& path, const char* codec, int count, double fps)
{
    std::vector<cv::Mat> frames;
    for (int i = 0; i < count; ++i)
        frames.push_back(NumberedFrame(i));
    return WriteFrames(path, codec, frames, fps) ? frames : std::vector<cv::Mat>();
}

// The streams of the video at `from` copied unchanged into an MP4 or MOV file at `to` whose
// video stream carries a display matrix of `rotation` degrees, counter-clockwise as FFmpeg
// reads it back (a phone's portrait video has -90), and mirrored left to right after the turn
// when asked (as av_display_matrix_flip mirrors). False when FFmpeg could not.
inline bool RemuxWithDisplayMatrix(const std::string& from, const std::string& to, double rotation,
                                   bool mirrored = false)
{
    AVFormatContext* in = nullptr;
    if (avformat_open_input(&in, from.c_str(), nullptr, nullptr) != 0)
        return false;
    AVFormatContext* out = nullptr;
    bool copied = avformat_find_stream_info(in, nullptr) >= 0 &&
                  avformat_alloc_output_context2(&out, nullptr, nullptr, to.c_str()) >= 0;
    for (unsigned i = 0; copied && i < in->nb_streams; ++i) {
        AVStream* stream = avformat_new_stream(out, nullptr);
        copied =
            stream != nullptr && avcodec_parameters_copy(stream->codecpar, in->streams[i]->codecpar) >= 0;
        if (!copied)
            break;
        stream->codecpar->codec_tag = 0;  // the new container picks its own
        stream->time_base = in->streams[i]->time_base;
        if (stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO)
            continue;
        auto* matrix = reinterpret_cast<std::int32_t*>(
            av_stream_new_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(std::int32_t)));
        copied = matrix != nullptr;
        if (!copied)
            break;
        // Setting counts the other way round from reading back.
        av_display_rotation_set(matrix, -rotation);
        av_display_matrix_flip(matrix, mirrored ? 1 : 0, 0);
    }
    copied = copied && avio_open(&out->pb, to.c_str(), AVIO_FLAG_WRITE) >= 0;
    bool written = copied && avformat_write_header(out, nullptr) >= 0;
    AVPacket* packet = av_packet_alloc();
    while (written && packet != nullptr && av_read_frame(in, packet) >= 0) {
        const int index = packet->stream_index;
        av_packet_rescale_ts(packet, in->streams[index]->time_base, out->streams[index]->time_base);
        packet->pos = -1;
        written = av_interleaved_write_frame(out, packet) >= 0;
    }
    av_packet_free(&packet);
    written = written && av_write_trailer(out) >= 0;
    if (out != nullptr)
        avio_closep(&out->pb);
    avformat_free_context(out);
    avformat_close_input(&in);
    return written;
}

// FFV1 in AVI: lossless, so every frame reads back exactly.
inline std::vector<cv::Mat> WriteLosslessVideo(const std::string& path, int count, double fps)
{
    return WriteVideo(path, "FFV1", count, fps);
}

// A video whose frames are noise: large, so a file cut short still holds whole frames.
inline void WriteNoiseVideo(const std::string& path, int count)
{
    cv::VideoWriter writer(path, cv::CAP_FFMPEG, cv::VideoWriter::fourcc('F', 'F', 'V', '1'), 25.0,
                           cv::Size(32, 24), true);
    cv::RNG rng(7);
    for (int i = 0; i < count; ++i) {
        cv::Mat frame(24, 32, CV_8UC3);
        rng.fill(frame, cv::RNG::UNIFORM, 0, 256);
        writer << frame;
    }
}

// The first `percent` per cent of the file, as a copy or a download broken off leaves it.
inline void CutShort(const std::string& from, const std::string& to, int percent)
{
    std::ifstream in(from, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(to, std::ios::binary) << bytes.substr(0, bytes.size() * percent / 100);
}

// Half a second of a tone as a WAV file: 8 kHz, one 16-bit channel, no video at all.
inline void WriteSound(const std::string& path)
{
    const std::uint32_t samples = 4000;
    std::string bytes;
    const auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
    };
    bytes += "RIFF";
    put(36 + samples * 2, 4);
    bytes += "WAVEfmt ";
    put(16, 4);
    put(1, 2);      // PCM
    put(1, 2);      // one channel
    put(8000, 4);   // samples a second
    put(16000, 4);  // bytes a second
    put(2, 2);      // bytes a sample
    put(16, 2);     // bits a sample
    bytes += "data";
    put(samples * 2, 4);
    for (std::uint32_t i = 0; i < samples; ++i)
        put((i * 1237) & 0xFFFF, 2);
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string RawHeader(const std::string& settings)
{
    return "<?xml version=\"1.0\"?>\n<Loader>\n" + settings + "</Loader>\n";
}

inline std::string RawSetting(const std::string& name, const std::string& value)
{
    return "\t<Setting name=\"" + name + "\" value=\"" + value + "\" />\n";
}

// The header text padded with NULs to 1024 bytes (or cut there), then the payload.
inline void WriteRawFile(const std::string& path, const std::string& header, const std::string& payload)
{
    std::string bytes = header;
    bytes.resize(1024, '\0');
    std::ofstream(path, std::ios::binary) << bytes << payload;
}

inline std::string MatBytes(const cv::Mat& image)
{
    const cv::Mat continuous = image.clone();
    return std::string(reinterpret_cast<const char*>(continuous.data),
                       continuous.total() * continuous.elemSize());
}

}  // namespace videofixtures
