#include "util/heap.hpp"

#include <cstdlib> // defines __GLIBC__ with the GNU C library
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ombrix::util {

void release_free_heap_pages() {
#if defined(__GLIBC__)
    // Walks every arena and releases the whole pages inside free blocks, not only the top.
    (void)::malloc_trim(0);
#endif
}

} // namespace ombrix::util
