#include "pictures/MappedPicture.h"

#include <sys/mman.h>

namespace {

// Gives a Mat the mapping made for it, and unmaps it with the Mat's last reference.
class MappingAllocator : public cv::MatAllocator {
public:
    static MappingAllocator& Instance()
    {
        // Never destroyed: a picture may outlive every other static.
        static MappingAllocator* allocator = new MappingAllocator;
        return *allocator;
    }

    cv::UMatData* allocate(int dims, const int* sizes, int type, void* data, size_t* step, cv::AccessFlag,
                           cv::UMatUsageFlags) const override
    {
        size_t total = CV_ELEM_SIZE(type);
        for (int i = dims - 1; i >= 0; --i) {
            if (step)
                step[i] = total;
            total *= sizes[i];
        }
        cv::UMatData* u = new cv::UMatData(this);
        u->data = u->origdata = static_cast<uchar*>(data ? data : mapping_);
        u->size = total;
        mapping_ = nullptr;
        return u;
    }

    bool allocate(cv::UMatData* u, cv::AccessFlag, cv::UMatUsageFlags) const override { return u != nullptr; }

    void deallocate(cv::UMatData* u) const override
    {
        if (!u)
            return;
        ::munmap(u->origdata, u->size);
        delete u;
    }

    // The mapping the next allocation on this thread takes.
    static thread_local void* mapping_;
};

thread_local void* MappingAllocator::mapping_ = nullptr;

}  // namespace

cv::Mat MapPicture(int file, int rows, int cols, int type)
{
    const size_t bytes = size_t(rows) * size_t(cols) * CV_ELEM_SIZE(type);
    // Populated read only, which maps the file's pages as they are; writable after, so a write
    // copies only the page it touches.
    void* mapped = ::mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE | MAP_POPULATE, file, 0);
    if (mapped == MAP_FAILED)
        return cv::Mat();
    if (::mprotect(mapped, bytes, PROT_READ | PROT_WRITE) != 0) {
        ::munmap(mapped, bytes);
        return cv::Mat();
    }
    cv::Mat picture;
    picture.allocator = &MappingAllocator::Instance();
    MappingAllocator::mapping_ = mapped;
    picture.create(rows, cols, type);
    // Later copies of the picture are made the usual way.
    picture.allocator = nullptr;
    return picture;
}
