// How a decode of a picture file ended, in the decoding process or around it.
#pragma once

#include <cstdint>

enum class DecodeStatus : std::int32_t {
    kPicture,        // decoded
    kNoSize,         // not a listed format, or a header that tells no size
    kTooLarge,       // the header declares more than the budget holds; nothing decoded
    kUndecodable,    // the decoder gave no picture
    kTooMuchMemory,  // the decode wanted more memory than a picture may take
    // Told by the application, never by the decoding process:
    kTooMuchTime,  // the decode took more processor time than a picture may
    kCrashed,      // the decoding process ended without a reply
    kBadReply,     // its reply broke the rules, so it was not believed
    kNoDecoder,    // the decoding program could not be started
    kStopped,      // a stop ended the decode
};

// The last status the decoding process itself may send.
constexpr DecodeStatus kLastProcessStatus = DecodeStatus::kTooMuchMemory;
