// The bytes as a picture file that "Image Read" (cv::IMREAD_UNCHANGED) and an image sequence
// (cv::IMREAD_COLOR) decode: a picture decoded is the size the header check read (turned by a
// JPEG's EXIF orientation) and holds no more than 768 MiB. Its run sets libFuzzer's memory
// limits a little above that budget, so a decode whose working memory goes beyond it fails
// too. Anything else traps.
#include "FuzzHome.h"

#include "pictures/ImageFile.h"
#include "pictures/PictureHeader.h"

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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzhome::Enter();
    // OpenCV's complaints about broken files would bury the one report that matters.
    cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT);
    // Its worker threads would take heap blocks in an order of their own, and heap addresses
    // reach the compares that steer the mutations: one thread keeps a run repeatable.
    cv::setNumThreads(0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzzhome::Path() + "picture";
    fuzzhome::WriteFile(path, data, size);
    const std::pair<std::uint64_t, std::uint64_t> shown = ShownSize(ReadPictureHeader(data, size));
    const struct {
        int flags;
        const char* read;
    } reads[] = {{cv::IMREAD_UNCHANGED, "Image Read"}, {cv::IMREAD_COLOR, "An image sequence"}};
    for (const auto& read : reads) {
        ImageFileOutcome outcome;
        Check(ReadImageFile(path, read.flags, outcome), shown, read.read);
    }
    return 0;
}
