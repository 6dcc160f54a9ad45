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
//
// The key's heap index is found through the key's slot: map (key -> slot), position (slot ->
// heap index) and slotKey (slot -> key). A heap node carries its slot instead of its key, so
// moving a node inside the heap moves no key and updates its index with one plain write; only
// Enqueue, Dequeue and Remove hash the key.
#include <cstddef>
#include <cstdint>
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
    V Value{};
    P Priority{};
    std::uint32_t slot = 0;  // the key's slot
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
    const std::uint32_t slot = newSlot(key);
    map.emplace(key, slot);
    heap[size] = HeapNode{std::move(value), std::move(priority), slot};
    position[slot] = size;
    siftUp(size);
    raiseIfChanged(oldHead, heap[1].Value);
  }

  V Dequeue() {
    if (size == 0) return V{};
    V result = std::move(heap[1].Value);
    releaseSlot(heap[1].slot);
    if (size > 1) heap[1] = std::move(heap[size]);
    heap[size] = placeHolder;
    --size;
    if (size > 0) {
      position[heap[1].slot] = 1;
      Heapify(1);
    }
    // Raised as (none, new head): nothing when the queue is left empty.
    raiseIfChanged(V{}, size > 0 ? heap[1].Value : V{});
    return result;
  }

  V Peek() const { return size > 0 ? heap[1].Value : V{}; }

  V Remove(const K& key) {
    if (size == 0) return V{};
    const auto it = map.find(key);
    if (it == map.end()) return V{};
    const std::uint32_t slot = it->second;
    const std::size_t i = position[slot];
    const V oldHead = heap[1].Value;
    V result = std::move(heap[i].Value);
    if (i != size) {
      heap[i] = std::move(heap[size]);
      position[heap[i].slot] = i;
    }
    heap[size] = placeHolder;
    --size;
    if (i <= size) {
      if (i > 1 && IsHigher(heap[i].Priority, heap[i / 2].Priority)) siftUp(i);
      else Heapify(i);
    }
    releaseSlot(slot);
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
    position.clear();
    slotKey.clear();
    freeSlots.clear();
    size = 0;
  }

  bool Contains(const K& key) const { return map.contains(key); }

  // Keys and values of the live nodes in heap order 1..Count().
  std::vector<K> Keys() const {
    std::vector<K> out;
    out.reserve(size);
    for (std::size_t i = 1; i <= size; ++i) out.push_back(slotKey[heap[i].slot]);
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
  // child against the left. The moving node is held aside and written once at its final index
  // (the same places as swapping level by level).
  void Heapify(std::size_t i) {
    HeapNode moving = std::move(heap[i]);
    for (;;) {
      const std::size_t l = 2 * i, r = l + 1;
      std::size_t best = i;
      const P* bestPriority = &moving.Priority;
      if (l <= size && IsHigher(heap[l].Priority, *bestPriority)) {
        best = l;
        bestPriority = &heap[l].Priority;
      }
      if (r <= size && IsHigher(heap[r].Priority, *bestPriority)) best = r;
      if (best == i) break;
      heap[i] = std::move(heap[best]);
      position[heap[i].slot] = i;
      i = best;
    }
    position[moving.slot] = i;
    heap[i] = std::move(moving);
  }

  std::vector<HeapNode> heap;
  HeapNode placeHolder{};
  Compare priorityComparer;
  boost::unordered_flat_map<K, std::uint32_t, Hash> map;  // key -> slot
  std::vector<std::size_t> position;                      // slot -> heap index
  std::vector<K> slotKey;                                 // slot -> key
  std::vector<std::uint32_t> freeSlots;
  std::size_t size = 0;

 private:
  std::uint32_t newSlot(const K& key) {
    if (!freeSlots.empty()) {
      const std::uint32_t s = freeSlots.back();
      freeSlots.pop_back();
      slotKey[s] = key;
      return s;
    }
    position.push_back(0);
    slotKey.push_back(key);
    return static_cast<std::uint32_t>(position.size() - 1);
  }
  void releaseSlot(std::uint32_t slot) {
    map.erase(slotKey[slot]);
    slotKey[slot] = K{};  // lets go of what the key holds
    freeSlots.push_back(slot);
  }
  // Sift up: while the node is higher than (<=) its parent, the parent moves down.
  void siftUp(std::size_t i) {
    HeapNode moving = std::move(heap[i]);
    while (i > 1 && IsHigher(moving.Priority, heap[i / 2].Priority)) {
      heap[i] = std::move(heap[i / 2]);
      position[heap[i].slot] = i;
      i /= 2;
    }
    position[moving.slot] = i;
    heap[i] = std::move(moving);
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
