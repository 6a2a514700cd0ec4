#include "util/heap.hpp"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace ombrix::util {
namespace {

// Resident pages of this process, in KiB (unused where the test below is skipped).
[[maybe_unused]] long resident_kib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return -1;
}

TEST(ReleaseFreeHeapPages, FreedBlocksBelowLiveOnesLeaveTheResidentSet) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer brings its own allocator";
#elif !defined(__GLIBC__)
    GTEST_SKIP() << "only the GNU C library gives freed pages back";
#else
    // 64 blocks of 64 KiB, written to, then freed under a live block that keeps the heap's
    // top in place: free() alone gives none of them back.
    constexpr std::size_t block = 64 * 1024;
    std::vector<void*> blocks;
    for (int i = 0; i < 64; ++i) {
        void* memory = std::malloc(block);
        ASSERT_NE(memory, nullptr);
        std::memset(memory, 0x5a, block);
        blocks.push_back(memory);
    }
    // As large as the blocks, so no earlier free space can hold it: it comes after them.
    void* fence = std::malloc(block);
    ASSERT_NE(fence, nullptr);
    std::memset(fence, 1, block);
    for (void* memory : blocks) {
        std::free(memory);
    }
    const long before = resident_kib();
    ASSERT_GT(before, 0);

    release_free_heap_pages();
    const long after = resident_kib();
    EXPECT_LT(after, before - 3 * 1024) << "before " << before << " KiB, after " << after;
    std::free(fence);
#endif
}

} // namespace
} // namespace ombrix::util
