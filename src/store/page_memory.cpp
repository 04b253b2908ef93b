#include "store/page_memory.h"

#include <sys/mman.h>

#include <cstdint>

namespace zarn {

namespace {
constexpr std::size_t HugePage = std::size_t{2} << 20;

std::size_t Rounded(std::size_t bytes) {
    return bytes == 0 ? HugePage : (bytes + HugePage - 1) & ~(HugePage - 1);
}
}  // namespace

void* AllocatePages(std::size_t bytes, bool populate) {
    if (bytes > static_cast<std::size_t>(-1) - 2 * HugePage)
        throw std::bad_alloc();
    const std::size_t size = Rounded(bytes);
    // One huge page more than needed, so that an aligned piece lies inside; the rest goes back at once.
    void* memory = ::mmap(nullptr, size + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(memory);
    const std::uintptr_t aligned = (start + HugePage - 1) & ~(std::uintptr_t{HugePage} - 1);
    if (aligned > start)
        ::munmap(memory, aligned - start);
    const std::uintptr_t end = start + size + HugePage;
    if (end > aligned + size)
        ::munmap(reinterpret_cast<void*>(aligned + size), end - aligned - size);
    void* piece = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
    ::madvise(piece, size, MADV_HUGEPAGE);
#endif
    if (populate) {
#ifdef MADV_POPULATE_WRITE
        if (::madvise(piece, size, MADV_POPULATE_WRITE) == 0)
            return piece;
#endif
        // An older kernel: touch every page once here, as MAP_POPULATE would.
        auto* bytesOf = static_cast<volatile char*>(piece);
        for (std::size_t i = 0; i < size; i += 4096) bytesOf[i] = 0;
    }
    return piece;
}

void FreePages(void* memory, std::size_t bytes) noexcept {
    if (memory)
        ::munmap(memory, Rounded(bytes));
}

}  // namespace zarn
