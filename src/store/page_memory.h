#pragma once
// Memory for large working arrays (the store's node blocks, the sort's tables), taken straight from
// the system in 2 MiB-aligned pieces marked for huge pages. Filling millions of records is otherwise
// dominated by the first touch of every 4 KiB page: a page fault each, far dearer still under a
// hypervisor. Where no huge page is to be had the memory works in small pages, as any other.

#include <cstddef>
#include <new>
#include <vector>

namespace zarn {

// At least `bytes` of zero-filled memory, aligned to 2 MiB. With `populate` its pages are all
// brought in at once; otherwise each is brought in when first touched. Throws std::bad_alloc.
void* AllocatePages(std::size_t bytes, bool populate);
// Gives back what AllocatePages(bytes, ...) returned.
void FreePages(void* memory, std::size_t bytes) noexcept;

// Arrays smaller than this come from the ordinary heap.
constexpr std::size_t PageMemoryThreshold = std::size_t{1} << 20;

// An allocator for std::vector that takes large arrays from AllocatePages.
template <class T>
struct PageAllocator {
    using value_type = T;
    PageAllocator() = default;
    template <class U>
    PageAllocator(const PageAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        const std::size_t bytes = n * sizeof(T);
        if (bytes < PageMemoryThreshold)
            return static_cast<T*>(::operator new(bytes, std::align_val_t{alignof(T)}));
        return static_cast<T*>(AllocatePages(bytes, false));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < PageMemoryThreshold)
            ::operator delete(p, std::align_val_t{alignof(T)});
        else
            FreePages(p, bytes);
    }
    template <class U>
    bool operator==(const PageAllocator<U>&) const noexcept {
        return true;
    }
};

template <class T>
using PageVector = std::vector<T, PageAllocator<T>>;

}  // namespace zarn
