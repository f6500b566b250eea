// The messages between the application and its picture decoding process, one datagram each
// over a socket pair: a request carries the descriptor of a memory file holding the picture
// file's bytes, a reply with a picture the descriptor of a sealed memory file holding its
// pixels, rows one after the other without padding. The application believes nothing of a
// reply it has not checked (see pictures/DecoderProcess.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "pictures/DecodeStatus.h"

constexpr std::uint32_t kRequestMagic = 0x4f525131;  // "ORQ1"
constexpr std::uint32_t kReplyMagic = 0x4f525031;    // "ORP1"

struct DecodeRequest {
    std::uint32_t magic = kRequestMagic;
    std::int32_t flags = 0;  // cv::IMREAD_COLOR or cv::IMREAD_UNCHANGED
    std::uint64_t size = 0;  // of the bytes in the memory file
    // Not a decode: the frame size of the file (any file), read by FFmpeg (see MediaProbe.h).
    std::uint32_t probe = 0;
};

struct DecodeReplyHead {
    std::uint32_t magic = kReplyMagic;
    DecodeStatus status = DecodeStatus::kUndecodable;
    // What the header declares and what its read takes (see pictures/PictureBudget.h).
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    std::uint64_t bytes = 0;
    // The picture, with kPicture: rows, columns and OpenCV's type.
    std::int32_t rows = 0;
    std::int32_t cols = 0;
    std::int32_t type = 0;
    // Whether the bytes reached a decoder (their header passed its checks).
    std::uint32_t handed = 0;
    // A probe's: whether the file is a lone picture, not a video.
    std::uint32_t still = 0;
    // The length of what the decoder said of a damaged picture, which follows the head.
    std::uint32_t remarks_size = 0;
};

constexpr std::size_t kMaxRemarks = 4096;

// Sends one datagram, the head and the tail, with the descriptor when there is one (-1); true
// when all of it went.
bool SendMessage(int socket, const void* head, std::size_t head_size, const std::string& tail, int file);
