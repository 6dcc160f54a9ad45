#include "engine/core/allocator.hpp"

#include <cstdlib>  // defines __GLIBC__ with glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

bool keepLargeBlocksOutOfTheHeap() {
#if defined(__GLIBC__)
  // Setting the threshold also stops glibc from moving it (and the trim threshold) later.
  return mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes) == 1;
#else
  return false;
#endif
}

}  // namespace engine
