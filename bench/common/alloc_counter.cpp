/*
 * Sends the replaced operator new forms through allocate() and the delete forms through release(),
 * which share three atomic counters that the bench functions read. The two must stay paired, since
 * release() finds the size in the header that allocate() wrote.
 */
#include "bench/common/alloc_counter.hpp"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long long> gAllocations{0};
std::atomic<std::size_t> gLive{0};
std::atomic<std::size_t> gPeak{0};

// Keeps max_align_t alignment for the block after the size.
constexpr std::size_t kHeader = alignof(std::max_align_t);

// Counts only the n bytes asked for, not the header. Zero bytes still give a unique block, and a
// failed malloc returns null with the counters untouched.
void* allocate(std::size_t n) noexcept {
  auto* base = static_cast<std::size_t*>(std::malloc(n + kHeader));
  if (!base) return nullptr;
  *base = n;
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  // fetch_add returns the value before the addition, hence the extra n.
  const std::size_t now = gLive.fetch_add(n, std::memory_order_relaxed) + n;
  std::size_t peak = gPeak.load(std::memory_order_relaxed);
  // A failed exchange reloads peak, so the loop ends once this thread's total is stored or another
  // thread has stored one at least as high.
  while (now > peak && !gPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
  return reinterpret_cast<char*>(base) + kHeader;
}

void release(void* p) noexcept {
  if (!p) return;
  auto* base = reinterpret_cast<std::size_t*>(static_cast<char*>(p) - kHeader);
  gLive.fetch_sub(*base, std::memory_order_relaxed);
  std::free(base);
}

}  // namespace

namespace bench {
long long allocationCount() { return gAllocations.load(); }
std::size_t liveBytes() { return gLive.load(); }
std::size_t peakBytes() { return gPeak.load(); }
void resetPeakBytes() { gPeak.store(gLive.load()); }
}  // namespace bench

// g++ cannot see that these replacements pair with each other and warns of a mismatch falsely.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  if (void* p = allocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
// The size passed in is ignored; the header holds the one that was counted.
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
