#include "pictures/PictureDecoder.h"

#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace {

std::atomic<std::uint64_t> handed{0};

// Small enough that files that differ early are told apart at little cost.
constexpr std::size_t kChunk = std::size_t(64) << 10;

// As many bytes as the descriptor gives, up to size, from offset; -1 when a read fails.
ssize_t ReadFull(int file, unsigned char* data, std::size_t size, off_t offset)
{
    std::size_t total = 0;
    while (total < size) {
        const ssize_t got = ::pread(file, data + total, size - total, offset + static_cast<off_t>(total));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        total += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(total);
}

}  // namespace

PictureDecoder::PictureDecoder(std::uint64_t keep_bytes, DecoderLimits limits)
    : keep_bytes_(keep_bytes), process_(limits)
{
}

PictureDecoder::~PictureDecoder()
{
    if (bytes_file_ >= 0)
        ::close(bytes_file_);
}

bool PictureDecoder::HoldsKnownBytes(int file) const
{
    std::vector<unsigned char> theirs(kChunk);
    std::vector<unsigned char> ours(kChunk);
    for (std::uint64_t at = 0;; at += kChunk) {
        const ssize_t got = ReadFull(file, theirs.data(), kChunk, static_cast<off_t>(at));
        if (got < 0 || at + static_cast<std::uint64_t>(got) > bytes_size_)
            return false;
        const std::size_t expected =
            static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, bytes_size_ - at));
        if (static_cast<std::size_t>(got) != expected ||
            ReadFull(bytes_file_, ours.data(), expected, static_cast<off_t>(at)) !=
                static_cast<ssize_t>(expected) ||
            std::memcmp(theirs.data(), ours.data(), expected) != 0)
            return false;
        if (expected < kChunk)
            return true;
    }
}

bool PictureDecoder::Load(int file, ImageFileOutcome& outcome)
{
    // The old bytes and their picture go before the new are read: never held together.
    known_ = false;
    picture_.release();
    kept_ = false;
    if (bytes_file_ < 0)
        bytes_file_ = ::memfd_create("orvane-picture", MFD_CLOEXEC);
    if (bytes_file_ < 0 || ::ftruncate(bytes_file_, 0) != 0 || ::lseek(bytes_file_, 0, SEEK_SET) != 0) {
        outcome.file = FileOutcome{FileProblem::kReadFailed, errno};
        return false;
    }
    off_t from = 0;
    bytes_size_ = 0;
    struct stat status {};
    if (::fstat(file, &status) == 0 && static_cast<std::uint64_t>(status.st_size) > kMaxPictureBytes) {
        outcome.file = FileOutcome{FileProblem::kTooLarge, 0};
        return false;
    }
    // One byte past the budget tells a file too large, even one that grows while it is read.
    while (bytes_size_ <= kMaxPictureBytes) {
        const ssize_t sent = ::sendfile(bytes_file_, file, &from, kMaxPictureBytes + 1 - bytes_size_);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0) {
            outcome.file = FileOutcome{FileProblem::kReadFailed, errno};
            return false;
        }
        if (sent == 0)
            break;
        bytes_size_ += static_cast<std::uint64_t>(sent);
    }
    if (bytes_size_ > kMaxPictureBytes) {
        outcome.file = FileOutcome{FileProblem::kTooLarge, 0};
        ::ftruncate(bytes_file_, 0);
        bytes_size_ = 0;
        return false;
    }
    return true;
}

cv::Mat PictureDecoder::Read(const std::string& path, int flags, ImageFileOutcome& outcome)
{
    outcome = ImageFileOutcome();
    const int file = OpenRegularFileForReading(path, outcome.file);
    if (file < 0)
        return cv::Mat();
    // The same bytes give the same outcome; what the decoder said of them was said already.
    const bool same = known_ && flags == flags_ && HoldsKnownBytes(file);
    const bool loaded = same || Load(file, outcome);
    ::close(file);
    if (!loaded)
        return cv::Mat();
    if (same && kept_) {
        outcome = last_;
        return picture_.clone();
    }
    if (same && last_.status != DecodeStatus::kPicture) {
        outcome = last_;
        return cv::Mat();
    }
    cv::Mat image = Decode(flags, outcome);
    if (same)
        remarks_.clear();
    return image;
}

cv::Mat PictureDecoder::Decode(int flags, ImageFileOutcome& outcome)
{
    if (bytes_size_ == 0)
        return cv::Mat();
    DecodedPicture decoded = process_.Decode(bytes_file_, bytes_size_, flags);
    if (decoded.handed)
        ++handed;
    outcome.status = decoded.status;
    outcome.width = decoded.width;
    outcome.height = decoded.height;
    outcome.bytes = decoded.bytes;
    outcome.too_large = decoded.status == DecodeStatus::kTooLarge;
    remarks_ = std::move(decoded.remarks);
    // A stop, or a program missing, tells nothing of the bytes: they are decoded again.
    known_ = decoded.status != DecodeStatus::kStopped && decoded.status != DecodeStatus::kNoDecoder;
    flags_ = flags;
    last_ = outcome;
    cv::Mat image = std::move(decoded.picture);
    // Kept only where it and the frame's copy of it fit the budget together.
    kept_ = !image.empty() && 2 * image.total() * image.elemSize() <= keep_bytes_;
    if (!kept_)
        return image;
    picture_ = image;
    return image.clone();
}

std::string PictureDecoder::TakeRemarks()
{
    return std::exchange(remarks_, std::string());
}

void PictureDecoder::Stop()
{
    process_.Stop();
}

pid_t PictureDecoder::ProcessId() const
{
    return process_.Pid();
}

std::uint64_t PictureDecoder::PicturesHanded()
{
    return handed.load();
}
