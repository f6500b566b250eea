// Counts the bytes of every image made and alive while it lives, for tests of what an object
// takes and keeps. It is OpenCV's default allocator meanwhile, for every thread.
#pragma once

#include <opencv2/core.hpp>

#include <atomic>
#include <cstdint>

namespace testsupport {

class CountingAllocator : public cv::MatAllocator {
public:
    CountingAllocator() : base_(cv::Mat::getDefaultAllocator()) { cv::Mat::setDefaultAllocator(this); }
    ~CountingAllocator() override { cv::Mat::setDefaultAllocator(const_cast<cv::MatAllocator*>(base_)); }

    cv::UMatData* allocate(int dims, const int* sizes, int type, void* data, size_t* step,
                           cv::AccessFlag flags, cv::UMatUsageFlags usage) const override
    {
        cv::UMatData* block = base_->allocate(dims, sizes, type, data, step, flags, usage);
        if (block) {
            block->currAllocator = this;
            live_bytes_ += block->size;
            made_bytes_ += block->size;
        }
        return block;
    }
    bool allocate(cv::UMatData* block, cv::AccessFlag flags, cv::UMatUsageFlags usage) const override
    {
        return base_->allocate(block, flags, usage);
    }
    void deallocate(cv::UMatData* block) const override
    {
        if (block) {
            live_bytes_ -= block->size;
            block->currAllocator = base_;
        }
        base_->deallocate(block);
    }
    std::int64_t LiveBytes() const { return live_bytes_.load(); }
    std::int64_t MadeBytes() const { return made_bytes_.load(); }

private:
    const cv::MatAllocator* base_;
    mutable std::atomic<std::int64_t> live_bytes_{0};
    mutable std::atomic<std::int64_t> made_bytes_{0};
};

}  // namespace testsupport
