#pragma once
// Lines up two sequences of keys the way a text diff lines up two files: the pairs of equal keys
// of a longest common subsequence, found with at most maxEdits insertions and deletions (Myers'
// O((n + m) · edits) search, after the common head and tail are taken off). The renderer lines up
// the drawing commands of two frames with it, so a command that moved, appeared or went can be
// told apart from the many that stayed.
//
//   std::vector<engine::SequencePair> pairs;
//   if (engine::alignSequences(last, now, 64, pairs)) ...   // pairs {indexInLast, indexInNow}
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

struct SequencePair {
  uint32_t a = 0;  // index in the first sequence
  uint32_t b = 0;  // index in the second
  friend constexpr bool operator==(const SequencePair&, const SequencePair&) = default;
};

// False (pairs left empty) when more than maxEdits insertions and deletions are needed.
bool alignSequences(std::span<const uint64_t> a, std::span<const uint64_t> b, size_t maxEdits,
                    std::vector<SequencePair>& pairs);

}  // namespace engine
