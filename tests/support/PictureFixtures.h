// Picture files made in memory: small ones that declare a size far beyond what they hold, as
// a few hundred bytes can, or whose header a careless reader reads as another size than the
// decoder does, netpbm files with any largest sample value, and files of every format the
// system reads.
#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace picturefixtures {

inline void AppendBig32(std::vector<unsigned char>& bytes, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<unsigned char>(value >> shift));
}

inline std::uint32_t Crc32(const unsigned char* data, std::size_t size)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG of a small picture of the type (grey 8-bit unless told) whose header, checksum and
// all, says width by height.
inline std::vector<unsigned char> DeclaredPng(std::uint32_t width, std::uint32_t height, int type = CV_8UC1)
{
    std::vector<unsigned char> png;
    cv::imencode(".png", cv::Mat(8, 8, type, cv::Scalar::all(90)), png);
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<unsigned char>(width >> (24 - 8 * i));
        png[20 + i] = static_cast<unsigned char>(height >> (24 - 8 * i));
    }
    std::vector<unsigned char> crc;
    AppendBig32(crc, Crc32(&png[12], 17));
    std::copy(crc.begin(), crc.end(), png.begin() + 29);
    return png;
}

// A JPEG of a small picture (a few hundred bytes) whose frame header says width by height.
inline std::vector<unsigned char> DeclaredJpeg(std::uint16_t width, std::uint16_t height)
{
    std::vector<unsigned char> jpeg;
    cv::imencode(".jpg", cv::Mat(8, 8, CV_8UC3, cv::Scalar(20, 40, 60)), jpeg);
    for (std::size_t at = 2; at + 9 < jpeg.size(); ++at) {
        if (jpeg[at] == 0xFF && jpeg[at + 1] == 0xC0) {
            jpeg[at + 5] = static_cast<unsigned char>(height >> 8);
            jpeg[at + 6] = static_cast<unsigned char>(height);
            jpeg[at + 7] = static_cast<unsigned char>(width >> 8);
            jpeg[at + 8] = static_cast<unsigned char>(width);
            break;
        }
    }
    return jpeg;
}

// DeclaredJpeg with two frame headers: libjpeg reads the first, of width by height, while a
// reader that takes a fill byte 0x00 after 0xFF for a marker with a length lands on a second
// of 1 by 1 inside an application segment that libjpeg passes over.
inline std::vector<unsigned char> StuffedJpeg(std::uint16_t width, std::uint16_t height)
{
    const std::vector<unsigned char> real = DeclaredJpeg(width, height);
    std::vector<unsigned char> jpeg = {0xFF, 0xD8,
                                       // Fill, then two bytes the careless reader takes for a length.
                                       0xFF, 0x00, 0x00, 0x06,
                                       // APP15, holding the 1 by 1 frame header.
                                       0xFF, 0xEF, 0x00, 0x0F, 0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x01, 0x00,
                                       0x01, 0x01, 0x01, 0x11, 0x00};
    jpeg.insert(jpeg.end(), real.begin() + 2, real.end());
    return jpeg;
}

// A TIFF (little-endian unless told) of one directory with these entries, in this order, and
// `data` after it. An entry's values that do not fit in it are put after the directory.
struct TiffEntry {
    std::uint16_t tag;
    std::uint16_t type;  // 3 SHORT, 4 LONG
    std::vector<std::uint32_t> values;
};

inline std::vector<unsigned char> Tiff(const std::vector<TiffEntry>& entries,
                                       const std::vector<unsigned char>& data = {}, bool big_endian = false)
{
    auto put = [big_endian](std::vector<unsigned char>& bytes, std::size_t at, std::uint32_t value,
                            std::size_t size) {
        for (std::size_t i = 0; i < size; ++i)
            bytes[at + (big_endian ? size - 1 - i : i)] = static_cast<unsigned char>(value >> (8 * i));
    };
    const std::size_t directory = 8;
    std::size_t extra = directory + 2 + 12 * entries.size() + 4;
    std::vector<unsigned char> bytes(extra);
    bytes[0] = bytes[1] = big_endian ? 'M' : 'I';
    put(bytes, 2, 42, 2);
    put(bytes, 4, directory, 4);
    put(bytes, directory, static_cast<std::uint32_t>(entries.size()), 2);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const TiffEntry& entry = entries[i];
        const std::size_t at = directory + 2 + 12 * i;
        const std::size_t size = entry.type == 3 ? 2 : 4;
        put(bytes, at, entry.tag, 2);
        put(bytes, at + 2, entry.type, 2);
        put(bytes, at + 4, static_cast<std::uint32_t>(entry.values.size()), 4);
        std::size_t value_at = at + 8;
        if (entry.values.size() * size > 4) {
            put(bytes, at + 8, static_cast<std::uint32_t>(bytes.size()), 4);
            value_at = bytes.size();
            bytes.resize(bytes.size() + entry.values.size() * size);
        }
        for (std::size_t v = 0; v < entry.values.size(); ++v)
            put(bytes, value_at + v * size, entry.values[v], size);
    }
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

// A netpbm file of one row: the kind (P2, P3, P5, P6, or P7 for grey PAM), the largest value,
// the samples.
inline std::string Netpbm(const std::string& kind, std::uint32_t max_value,
                          const std::vector<std::uint32_t>& samples)
{
    const int channels = kind == "P3" || kind == "P6" ? 3 : 1;
    const bool text = kind == "P2" || kind == "P3";
    const std::string width = std::to_string(samples.size() / channels);
    std::string file = kind == "P7" ? "P7\nWIDTH " + width + "\nHEIGHT 1\nDEPTH 1\nMAXVAL " +
                                          std::to_string(max_value) + "\nTUPLTYPE GRAYSCALE\nENDHDR\n"
                                    : kind + "\n" + width + " 1\n" + std::to_string(max_value) + "\n";
    for (const std::uint32_t sample : samples) {
        if (text)
            file += std::to_string(sample) + " ";
        else if (max_value > 255)
            file += {static_cast<char>(sample >> 8), static_cast<char>(sample & 0xFF)};
        else
            file += static_cast<char>(sample);
    }
    return file;
}

// A netpbm picture of three samples: none, half the largest value, the largest value, as
// three grey pixels or one colour pixel (red none, blue the largest).
struct NetpbmCase {
    std::string kind;
    std::uint32_t max_value;

    std::string File() const { return Netpbm(kind, max_value, {0, max_value / 2, max_value}); }
    bool Colour() const { return kind == "P3" || kind == "P6"; }
    // The samples as decoded, in the order of the picture's bytes (blue first), scaled to
    // the full range, full.
    std::vector<double> Expected(double full) const
    {
        const double half = full * (max_value / 2) / max_value;
        return Colour() ? std::vector<double>{full, half, 0.0} : std::vector<double>{0.0, half, full};
    }
};

// Every largest value at every kind, 1-bit, 3-bit, 8-bit, 12-bit and 16-bit, as far as OpenCV
// reads them: it takes a PAM of largest value 1 for packed bits.
inline std::vector<NetpbmCase> NetpbmCases()
{
    std::vector<NetpbmCase> cases;
    for (const std::uint32_t max_value : {1u, 7u, 255u, 4095u, 65535u})
        for (const char* kind : {"P5", "P2", "P6", "P3", "P7"})
            if (max_value > 1 || std::string(kind) != "P7")
                cases.push_back({kind, max_value});
    return cases;
}

// The samples of the picture, in the order of its bytes.
inline std::vector<double> Samples(const cv::Mat& image)
{
    cv::Mat samples;
    image.reshape(1, 1).convertTo(samples, CV_64F);
    return std::vector<double>(samples.begin<double>(), samples.end<double>());
}

// Every extension of every picture format the system reads.
inline std::vector<std::string> PictureExtensions()
{
    return {"png", "jpg",  "jpeg", "jpe", "bmp", "dib", "pbm", "pgm", "ppm", "pnm", "pam", "pfm",
            "tif", "tiff", "webp", "ras", "sr",  "hdr", "pic", "jp2", "j2k", "j2c", "jpc", "exr"};
}

// The 8-bit colour picture as a file of the extension's format: grey for the grey netpbm
// kinds (black and white for the bitmap), floating point for the formats of light values, and for the raw
// JPEG 2000 codestream the codestream box of a JP2 file.
inline std::vector<unsigned char> Encoded(const std::string& extension, const cv::Mat& picture)
{
    cv::Mat stored = picture;
    if (extension == "pgm" || extension == "pbm")
        cv::cvtColor(picture, stored, cv::COLOR_BGR2GRAY);
    if (extension == "pbm")
        cv::threshold(stored, stored, 127, 255, cv::THRESH_BINARY);
    if (extension == "pfm" || extension == "hdr" || extension == "pic" || extension == "exr")
        picture.convertTo(stored, CV_32F, 1.0 / 255.0);
    const bool codestream = extension == "j2k" || extension == "j2c" || extension == "jpc";
    std::vector<unsigned char> bytes;
    cv::imencode("." + (codestream ? std::string("jp2") : extension), stored, bytes);
    if (codestream) {
        // The codestream box comes last and runs to the end of the file.
        const std::string box = "jp2c";
        const auto found = std::search(bytes.begin(), bytes.end(), box.begin(), box.end());
        bytes.erase(bytes.begin(), found == bytes.end() ? found : found + 4);
    }
    return bytes;
}

// Noise, 40 by 64 pixels (large enough for the JPEG 2000 encoder), the same for the same seed.
inline cv::Mat Noise(int seed, int channels = 3)
{
    cv::Mat picture(40, 64, CV_8UC(channels));
    cv::RNG(static_cast<std::uint64_t>(seed)).fill(picture, cv::RNG::UNIFORM, 0, 256);
    return picture;
}

// A JPEG of noise whose entropy-coded data is overwritten in its middle: libjpeg decodes it,
// and warns that the data is corrupt.
inline std::vector<unsigned char> DamagedJpeg(int seed)
{
    std::vector<unsigned char> bytes;
    cv::imencode(".jpg", Noise(seed), bytes);
    for (std::size_t i = bytes.size() / 3; i < bytes.size() / 3 + 100; ++i)
        bytes[i] = 0x55;
    return bytes;
}

inline void WriteFile(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void WriteFile(const std::string& path, const std::string& text)
{
    WriteFile(path, std::vector<unsigned char>(text.begin(), text.end()));
}

}  // namespace picturefixtures
