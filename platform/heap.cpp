// glibc's malloc_trim(0) releases every whole free page of every arena (not
// only the heap's top); elsewhere the pages simply stay with the allocator.
#include "platform/heap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void ReleaseFreePages() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace platform
