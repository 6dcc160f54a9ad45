#pragma once
// How the process's allocator treats large blocks (pictures, canvases, sound being made).
//
// glibc's malloc gives a block of 128 KiB or more pages of its own, returned to the system when
// the block is freed, but it raises that limit to the size of every such block freed (up to
// 32 MiB). After the first big picture or sound buffer goes, later pictures and text surfaces of
// several MB are then carved from the heap and the arenas of worker threads, and what is freed
// there stays resident between the blocks still in use. Fixing the limit keeps large blocks out
// of the heap for the whole run, so the memory of a dropped picture goes back at once.
//
//   engine::keepLargeBlocksOutOfTheHeap();   // once, early; later calls change nothing
namespace engine {

constexpr int kLargeBlockBytes = 128 * 1024;

// Returns false where the allocator has no such setting (nothing is changed then).
bool keepLargeBlocksOutOfTheHeap();

}  // namespace engine
