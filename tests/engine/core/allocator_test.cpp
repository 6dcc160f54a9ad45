#include "engine/core/allocator.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {
namespace {

TEST(AllocatorTest, AfterABigBlockIsFreedTheNextLargeOneStillGetsPagesOfItsOwn) {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "needs glibc's own malloc";
#else
  ASSERT_TRUE(keepLargeBlocksOutOfTheHeap());
  // A freed 12 MB block would raise glibc's own limit to 12 MB; a 1 MB block and one just over the
  // limit must still be mapped apart (and given back when freed), one just under it comes from the
  // heap.
  void* big = std::malloc(12 << 20);
  ASSERT_NE(big, nullptr);
  std::memset(big, 1, 4096);
  std::free(big);
  struct Case {
    std::size_t bytes;
    int mapped;
  } cases[] = {{1 << 20, 1}, {kLargeBlockBytes + 4096, 1}, {kLargeBlockBytes / 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    const std::size_t before = mallinfo2().hblks;
    void* p = std::malloc(c.bytes);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(mallinfo2().hblks, before + std::size_t(c.mapped));
    std::free(p);
    EXPECT_EQ(mallinfo2().hblks, before);
  }
#endif
}

}  // namespace
}  // namespace engine
