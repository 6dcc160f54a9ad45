#include "engine/render/sequence_diff.hpp"

#include <algorithm>

namespace engine {

bool alignSequences(std::span<const uint64_t> a, std::span<const uint64_t> b, size_t maxEdits,
                    std::vector<SequencePair>& pairs) {
  pairs.clear();
  size_t head = 0;
  while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
  size_t tail = 0;
  while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
  const int n = int(a.size() - head - tail), m = int(b.size() - head - tail);
  auto pairHead = [&] {
    for (size_t i = 0; i < head; ++i) pairs.push_back({uint32_t(i), uint32_t(i)});
  };
  auto pairTail = [&] {
    for (size_t i = 0; i < tail; ++i)
      pairs.push_back({uint32_t(a.size() - tail + i), uint32_t(b.size() - tail + i)});
  };
  if (size_t(std::abs(n - m)) > maxEdits) return false;
  if (n == 0 || m == 0) {
    if (size_t(n + m) > maxEdits) return false;
    pairHead();
    pairTail();
    return true;
  }
  // The furthest x reached on each diagonal k = x − y after d edits; one copy of the frontier per
  // d is kept to walk the path back.
  const int maxD = int(std::min<size_t>(maxEdits, size_t(n + m)));
  const int offset = maxD + 1;
  std::vector<int> v(size_t(2 * maxD + 3), 0);
  std::vector<std::vector<int>> trace;
  const uint64_t* x0 = a.data() + head;
  const uint64_t* y0 = b.data() + head;
  int found = -1;
  for (int d = 0; d <= maxD && found < 0; ++d) {
    for (int k = -d; k <= d; k += 2) {
      int x = (k == -d || (k != d && v[size_t(offset + k - 1)] < v[size_t(offset + k + 1)])) ? v[size_t(offset + k + 1)]
                                                                                           : v[size_t(offset + k - 1)] + 1;
      int y = x - k;
      while (x < n && y < m && x0[x] == y0[y]) ++x, ++y;
      v[size_t(offset + k)] = x;
      if (x >= n && y >= m) {
        found = d;
        break;
      }
    }
    trace.push_back(v);
  }
  if (found < 0) return false;
  // Back from (n, m): each step of d undoes one edit and the run of equal keys after it.
  std::vector<SequencePair> middle;
  int x = n, y = m;
  for (int d = found; d > 0; --d) {
    const std::vector<int>& prev = trace[size_t(d - 1)];
    const int k = x - y;
    const bool down = k == -d || (k != d && prev[size_t(offset + k - 1)] < prev[size_t(offset + k + 1)]);
    const int pk = down ? k + 1 : k - 1;
    const int px = prev[size_t(offset + pk)], py = px - pk;
    const int sx = down ? px : px + 1, sy = sx - k;  // where the run of equal keys began
    while (x > sx && y > sy) {
      --x, --y;
      middle.push_back({uint32_t(head + size_t(x)), uint32_t(head + size_t(y))});
    }
    x = px;
    y = py;
  }
  while (x > 0 && y > 0) {
    --x, --y;
    middle.push_back({uint32_t(head + size_t(x)), uint32_t(head + size_t(y))});
  }
  pairHead();
  pairs.insert(pairs.end(), middle.rbegin(), middle.rend());
  pairTail();
  return true;
}

}  // namespace engine
