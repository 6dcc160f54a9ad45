#pragma once
// A binary heap ordered by priority whose entries are also reachable by key, so an entry can be
// replaced or removed in O(log n).
//
//   KeyedPriorityQueue<std::string, Job*, std::uint64_t> q;
//   q.Enqueue("save", job, 120);       // an entry with the same key is replaced
//   Job* next = q.Peek();              // smallest priority first; V{} when empty
//   q.Remove("save");
//
// The heap is 1-based: index 0 always holds an empty placeholder node and the live nodes are
// 1..Count(). A node is "higher" than another when its priority compares less than or equal
// (IsHigher), so among equal priorities the newest entry rises above older ones. "None" is a
// value-initialised V (null for pointers). FirstElementChanged is called whenever the head value
// changes.
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include <boost/unordered/unordered_flat_map.hpp>

namespace klotski {

template <class V>
struct KeyedPriorityQueueHeadChangedEventArgs {
  V OldFirstElement;
  V NewFirstElement;
};

template <class K, class V, class P, class Compare = std::less<P>, class Hash = boost::hash<K>>
class KeyedPriorityQueue {
 public:
  struct HeapNode {
    K Key{};
    V Value{};
    P Priority{};
  };
  using HeadChanged = std::function<void(const KeyedPriorityQueueHeadChangedEventArgs<V>&)>;

  explicit KeyedPriorityQueue(Compare compare = Compare()) : priorityComparer(std::move(compare)) {
    heap.push_back(placeHolder);
  }

  // Raised with (old head, new head) when the head value changes.
  HeadChanged FirstElementChanged;

  std::size_t Count() const { return size; }

  void Enqueue(const K& key, V value, P priority) {
    if (map.contains(key)) Remove(key);
    V oldHead = size > 0 ? heap[1].Value : V{};
    ++size;
    if (size == heap.size()) heap.push_back(placeHolder);
    std::size_t i = size;
    while (i > 1 && IsHigher(priority, heap[i / 2].Priority)) {
      heap[i] = std::move(heap[i / 2]);
      map[heap[i].Key] = i;
      i /= 2;
    }
    heap[i] = HeapNode{key, std::move(value), std::move(priority)};
    map[key] = i;
    raiseIfChanged(oldHead, heap[1].Value);
  }

  V Dequeue() {
    if (size == 0) return V{};
    V result = std::move(heap[1].Value);
    map.erase(heap[1].Key);
    if (size > 1) heap[1] = std::move(heap[size]);
    heap[size] = placeHolder;
    --size;
    if (size > 0) {
      map[heap[1].Key] = 1;
      Heapify(1);
    }
    const V newHead = size > 0 ? heap[1].Value : V{};
    if (!(result == newHead)) raise(V{}, newHead);
    return result;
  }

  V Peek() const { return size > 0 ? heap[1].Value : V{}; }

  V Remove(const K& key) {
    if (size == 0) return V{};
    const auto it = map.find(key);
    if (it == map.end()) return V{};
    const std::size_t i = it->second;
    const V oldHead = heap[1].Value;
    V result = std::move(heap[i].Value);
    if (i != size) {
      swapNodes(i, size);
    }
    heap[size] = placeHolder;
    --size;
    if (i <= size) {
      if (i > 1 && IsHigher(heap[i].Priority, heap[i / 2].Priority)) siftUp(i);
      else Heapify(i);
    }
    map.erase(key);
    raiseIfChanged(oldHead, size > 0 ? heap[1].Value : V{});
    return result;
  }

  // Depth first from the head (node, left, right); a branch ends at a node whose priority is not
  // higher than `priority`. The first value (not none) that `match` accepts, or none.
  template <class Match>
  V FindByPriority(const P& priority, Match&& match) const {
    return size > 0 ? find(1, priority, match) : V{};
  }

  void Clear() {
    heap.clear();
    heap.push_back(placeHolder);
    map.clear();
    size = 0;
  }

  bool Contains(const K& key) const { return map.contains(key); }

  // Keys and values of the live nodes in heap order 1..Count().
  std::vector<K> Keys() const {
    std::vector<K> out;
    out.reserve(size);
    for (std::size_t i = 1; i <= size; ++i) out.push_back(heap[i].Key);
    return out;
  }
  std::vector<V> Values() const {
    std::vector<V> out;
    out.reserve(size);
    for (std::size_t i = 1; i <= size; ++i) out.push_back(heap[i].Value);
    return out;
  }

 protected:
  // p1 is higher (nearer the head) than p2 when it compares less than or equal.
  bool IsHigher(const P& p1, const P& p2) const { return !priorityComparer(p2, p1); }

  // Sift down: the highest of i and its children, a child winning ties against i and the right
  // child against the left.
  void Heapify(std::size_t i) {
    for (;;) {
      const std::size_t l = 2 * i, r = l + 1;
      std::size_t best = i;
      if (l <= size && IsHigher(heap[l].Priority, heap[best].Priority)) best = l;
      if (r <= size && IsHigher(heap[r].Priority, heap[best].Priority)) best = r;
      if (best == i) return;
      swapNodes(i, best);
      i = best;
    }
  }

  std::vector<HeapNode> heap;
  HeapNode placeHolder{};
  Compare priorityComparer;
  boost::unordered_flat_map<K, std::size_t, Hash> map;
  std::size_t size = 0;

 private:
  void siftUp(std::size_t i) {
    while (i > 1 && IsHigher(heap[i].Priority, heap[i / 2].Priority)) {
      swapNodes(i, i / 2);
      i /= 2;
    }
  }
  void swapNodes(std::size_t a, std::size_t b) {
    std::swap(heap[a], heap[b]);
    map[heap[a].Key] = a;
    map[heap[b].Key] = b;
  }
  template <class Match>
  V find(std::size_t i, const P& priority, Match& match) const {
    if (i > size || !IsHigher(heap[i].Priority, priority)) return V{};
    if (!(heap[i].Value == V{}) && match(heap[i].Value)) return heap[i].Value;
    if (V v = find(2 * i, priority, match); !(v == V{})) return v;
    return find(2 * i + 1, priority, match);
  }
  void raiseIfChanged(const V& oldHead, const V& newHead) {
    if (!(oldHead == newHead)) raise(oldHead, newHead);
  }
  void raise(const V& oldHead, const V& newHead) {
    if (FirstElementChanged) FirstElementChanged({oldHead, newHead});
  }
};

}  // namespace klotski
