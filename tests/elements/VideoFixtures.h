// Fixture files for the video reader tests: a short lossless video, raw video files, a sound
// file and files cut short.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>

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

// A video of `count` numbered frames in the codec (a four-letter code) that the path's
// container takes. Returns the frames written, or none when the writer would not open.
inline std::vector<cv::Mat> WriteVideo(const std::string& path, const char* codec, int count, double fps)
{
    cv::VideoWriter writer(path, cv::CAP_FFMPEG,
                           cv::VideoWriter::fourcc(codec[0], codec[1], codec[2], codec[3]), fps,
                           cv::Size(32, 24), true);
    if (!writer.isOpened())
        return {};
    std::vector<cv::Mat> frames;
    for (int i = 0; i < count; ++i) {
        frames.push_back(NumberedFrame(i));
        writer << frames.back();
    }
    writer.release();
    return frames;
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
