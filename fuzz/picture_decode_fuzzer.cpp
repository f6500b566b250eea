// The bytes as a picture file that "Image Read" (cv::IMREAD_UNCHANGED) and an image sequence
// (cv::IMREAD_COLOR) decode, with the decode their decoding process runs: a picture decoded is
// the size the header check read (turned by a JPEG's EXIF orientation) and holds no more than 768 MiB, and
// the heap a read takes at its peak stays within what the check counted for it (see
// pictures/PictureBudget.h), beside the copy of the picture the decoder keeps, what the header check itself
// took (which the count does not cover), and a margin for the libraries' own small structures: a count that
// leaves out a buffer of the decoder fails on a corpus file that makes the buffer large. Its run sets
// libFuzzer's memory limits a little above that budget, so a decode whose working memory goes
// beyond it fails too. Anything else traps.
#include "FuzzHome.h"

#include "pictures/PictureDecode.h"
#include "pictures/PictureHeader.h"

#include <sanitizer/allocator_interface.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <opencv2/core/utility.hpp>
#include <opencv2/core/utils/logger.hpp>
#include <opencv2/imgcodecs.hpp>

namespace {

constexpr std::uint64_t kMaxPictureBytes = std::uint64_t(768) << 20;

// What a decoder's own structures take beside the counted buffers: a few rows, tables, a
// header's fields.
constexpr std::uint64_t kMarginBytes = std::uint64_t(2) << 20;

// The heap's bytes, as the sanitizer's allocator hands them out and takes them back, now and
// at most since the peak was last set to now.
std::atomic<std::int64_t> held{0};
std::atomic<std::int64_t> peak{0};

void OnMalloc(const volatile void*, std::size_t size)
{
    const std::int64_t now = held.fetch_add(std::int64_t(size)) + std::int64_t(size);
    std::int64_t top = peak.load();
    while (now > top && !peak.compare_exchange_weak(top, now)) {
    }
}

void OnFree(const volatile void* block)
{
    if (block)
        held.fetch_sub(std::int64_t(__sanitizer_get_allocated_size(block)));
}

// Width and height as the elements show the picture: orientations 5 to 8 turn it a quarter.
std::pair<std::uint64_t, std::uint64_t> ShownSize(const PictureHeader& header)
{
    const bool turned = header.orientation >= 5;
    return turned ? std::make_pair(header.height, header.width) : std::make_pair(header.width, header.height);
}

void Check(const cv::Mat& image, const std::pair<std::uint64_t, std::uint64_t>& shown, const char* read)
{
    if (image.empty())
        return;
    const std::uint64_t bytes = std::uint64_t(image.total()) * image.elemSize();
    if (std::uint64_t(image.cols) == shown.first && std::uint64_t(image.rows) == shown.second &&
        bytes <= kMaxPictureBytes)
        return;
    std::fprintf(stderr, "%s decoded %d x %d (%llu bytes); the header check read %llu x %llu\n", read,
                 image.cols, image.rows, static_cast<unsigned long long>(bytes),
                 static_cast<unsigned long long>(shown.first), static_cast<unsigned long long>(shown.second));
    __builtin_trap();
}

std::uint64_t PictureBytes(const cv::Mat& image)
{
    return std::uint64_t(image.total()) * image.elemSize();
}

// Resets the peak to the bytes held now, which it returns.
std::int64_t StartPeak()
{
    const std::int64_t now = held.load();
    peak.store(now);
    return now;
}

// The read's peak against what was counted for it, the kept copy, the header check's own
// peak and the margin.
void CheckPeak(std::uint64_t taken, std::uint64_t header_taken, const DecodedPicture& outcome,
               const char* read)
{
    const std::uint64_t allowed = outcome.bytes + PictureBytes(outcome.picture) + header_taken + kMarginBytes;
    if (taken <= allowed)
        return;
    std::fprintf(stderr, "%s took %llu bytes at its peak; %llu were counted for its %llu x %llu pixels\n",
                 read, static_cast<unsigned long long>(taken), static_cast<unsigned long long>(outcome.bytes),
                 static_cast<unsigned long long>(outcome.width),
                 static_cast<unsigned long long>(outcome.height));
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzhome::Enter();
    // OpenCV's complaints about broken files would bury the one report that matters.
    cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT);
    // Its worker threads would take heap blocks in an order of their own, and heap addresses
    // reach the compares that steer the mutations: one thread keeps a run repeatable.
    cv::setNumThreads(0);
    if (!__sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree)) {
        std::fprintf(stderr, "could not watch the heap\n");
        __builtin_trap();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzzhome::Path() + "picture";
    fuzzhome::WriteFile(path, data, size);
    const std::int64_t before_header = StartPeak();
    const std::pair<std::uint64_t, std::uint64_t> shown = ShownSize(ReadPictureHeader(data, size));
    const std::uint64_t header_taken = std::uint64_t(peak.load() - before_header);
    const struct {
        int flags;
        const char* read;
    } reads[] = {{cv::IMREAD_UNCHANGED, "Image Read"}, {cv::IMREAD_COLOR, "An image sequence"}};
    for (const auto& read : reads) {
        const std::int64_t before = StartPeak();
        const DecodedPicture decoded = DecodePicture(data, size, read.flags, path);
        CheckPeak(std::uint64_t(peak.load() - before), header_taken, decoded, read.read);
        Check(decoded.picture, shown, read.read);
    }
    return 0;
}
