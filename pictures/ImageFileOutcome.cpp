/*
 * Turns a read's outcome into the line the log shows. File problems come first, then the decode
 * status. Each reason names the limit that was passed: memory and time from DecoderLimits when
 * Describe runs, pixels and bytes from the picture budget.
 */
#include "pictures/ImageFileOutcome.h"

#include "pictures/DecoderProcess.h"
#include "pictures/PictureBudget.h"
#include "pictures/PictureDecode.h"

std::string ImageFileOutcome::Describe(const std::string& path) const
{
    if (file.problem == FileProblem::kNotRegular)
        return "Not a regular file: " + path;
    // A file over the read limit is worded against kMaxPictureBytes in megabytes.
    if (file.problem == FileProblem::kTooLarge)
        return "Could not read image " + path + ": the picture is too large to read whole: the file is " +
               "larger than the " + std::to_string(MegabytesUp(kMaxPictureBytes)) + " MB a picture may take";
    if (!file.Ok())
        return "Could not read image " + path + ": " + file.Describe();
    const std::string cannot_read = "Could not read image " + path + ": ";
    const std::string cannot_decode = "Could not decode image " + path;
    switch (status) {
    case DecodeStatus::kTooLarge:
        // The quotient avoids multiplying width by height: for 20000 x 20000, 268435456 / 20000 =
        // 13421 < 20000, so the pixel count is the reason; otherwise the pixels fit and the bytes
        // of the read were too many.
        if (width > kMaxPicturePixels / height)
            return cannot_read + TooManyPixels(width, height, "it declares");
        return cannot_read + "the picture is too large to read whole: its " + std::to_string(width) + " x " +
               std::to_string(height) + " pixels take " + std::to_string(MegabytesUp(bytes)) +
               " MB to read, more than the " + std::to_string(MegabytesUp(kMaxPictureBytes)) +
               " MB a picture may take";
    case DecodeStatus::kTooMuchMemory:
        return cannot_read + "its decode took more memory than a picture may (" +
               std::to_string(DecoderLimits().memory_mib) + " MiB)";
    case DecodeStatus::kTooMuchTime:
        return cannot_read + "its decode took more than the " + std::to_string(DecoderLimits().seconds) +
               " seconds of processor time a picture may take";
    case DecodeStatus::kCrashed:
        return cannot_decode + ": the decoder ended before it gave a picture";
    case DecodeStatus::kBadReply:
        return cannot_decode + ": the decoder gave a reply that could not be trusted";
    case DecodeStatus::kNoDecoder:
        return cannot_decode + ": the picture decoding program orvane-picture-decoder could not be started";
    // Empty, so the caller has nothing to log.
    case DecodeStatus::kStopped:
        return std::string();
    // Any status not listed, kNoSize among them, gets the bare line with no reason.
    default:
        return cannot_decode;
    }
}
