/*
 * Builds, compacts, stores and checks a trie held in flat arrays that refer to each other by
 * index. Adding a word walks or creates one node per code unit; a parent whose child table has a
 * collision gets a larger table appended, and the outgrown one is left behind until compaction
 * renumbers the survivors. Reading fills the same arrays from a file in the order the writer uses,
 * and accepts them only after range checks and a walk from the root.
 */
#include "game/online/wordfilter/word_filter_cfg.hpp"

#include <climits>
#include <cstddef>
#include <utility>

#include "engine/core/log.hpp"

namespace klotski {

namespace {
constexpr std::size_t kIntBytes = 4;
constexpr std::size_t kNodeRecordBytes = 4 * kIntBytes;
constexpr std::size_t kLemmaRecordBytes = 4 * kIntBytes;
constexpr std::size_t kTableHeadBytes = 4 * kIntBytes;  // skipped field, hashsize, backsepos, K

// Dividing the remaining bytes avoids the overflow that count * recordBytes could have. With 40
// bytes left and 16-byte records, at most 2 are accepted. Testing before the resize also keeps a
// false count from causing a huge allocation.
bool countFits(std::int32_t count, std::size_t recordBytes, const ByteArray& in) {
  return count >= 0 && static_cast<std::size_t>(count) <= in.bytesAvailable() / recordBytes;
}
}  // namespace

void dm_entry_t::readData(ByteArray& in) {
  in.readInt();
  value = in.readInt();
  lemma_pos = in.readInt();
  suffix_pos = in.readInt();
}

void dm_entry_t::writeData(ByteArray& out, int index) const {
  out.writeInt(index);
  out.writeInt(value);
  out.writeInt(lemma_pos);
  out.writeInt(suffix_pos);
}

bool sufentry::readData(ByteArray& in) {
  in.readInt();
  hashsize = in.readInt();
  backsepos = in.readInt();
  const std::int32_t k = in.readInt();
  if (!countFits(k, kIntBytes, in)) return false;
  hashList.resize(static_cast<std::size_t>(k));
  for (int& slot : hashList) slot = in.readInt();
  return true;
}

void sufentry::writeData(ByteArray& out, int index) const {
  out.writeInt(index);
  out.writeInt(hashsize);
  out.writeInt(backsepos);
  out.writeInt(static_cast<std::int32_t>(hashList.size()));
  for (int slot : hashList) out.writeInt(slot);
}

void Lemma::readData(ByteArray& in) {
  in.readInt();
  prop = in.readInt();
  len = in.readInt();
  poff = in.readInt();
}

void Lemma::writeData(ByteArray& out, int index) const {
  out.writeInt(index);
  out.writeInt(prop);
  out.writeInt(len);
  out.writeInt(poff);
}

// The root table lands at index 0, which is where entrance points by default. It has one slot
// rather than none because lookups take a remainder by hashsize.
WordFilterCfg::WordFilterCfg() { seinfo.push_back(sufentry{1, DM_DENTRY_FIRST, {DM_DENTRY_NULL}}); }

// The root has no record in dentry, so its table index lives in entrance instead of a suffix_pos.
int WordFilterCfg::tableOf(int node) const {
  return node == DM_DENTRY_FIRST ? entrance : dentry[static_cast<std::size_t>(node)].suffix_pos;
}

void WordFilterCfg::setTableOf(int node, int table) {
  if (node == DM_DENTRY_FIRST) {
    entrance = table;
  } else {
    dentry[static_cast<std::size_t>(node)].suffix_pos = table;
  }
}

// May compact and may reallocate seinfo, so table indexes and references held by a caller are
// stale afterwards.
void WordFilterCfg::appendTable(int owner, std::vector<int> slots) {
  // Runs before the new table is added and while the owner still points at its old one; a table
  // pushed earlier but not yet linked would be dropped as unowned. A negative limit, which a file
  // can supply, counts as 0.
  if (seinfo.size() > static_cast<std::size_t>(sebufsize < 0 ? 0 : sebufsize)) compact();
  // Taken before slots is moved from.
  const int hashsize = static_cast<int>(slots.size());
  seinfo.push_back(sufentry{hashsize, owner, std::move(slots)});
  setTableOf(owner, static_cast<int>(seinfo.size()) - 1);
}

bool WordFilterCfg::AddLemma(std::u16string_view word, int prop) {
  if (word.empty()) return false;
  int node = DM_DENTRY_FIRST;
  for (char16_t c : word) {
    node = findChild(node, c);
    if (node == DM_DENTRY_NULL) break;
  }
  // Reaching the last node is not enough to be a duplicate: after "abc", the word "ab" ends on an
  // existing node without a word and is still added.
  if (node != DM_DENTRY_NULL && dentry[static_cast<std::size_t>(node)].lemma_pos != DM_LEMMA_NULL) return false;

  node = DM_DENTRY_FIRST;
  for (char16_t c : word) node = insertChild(node, c);
  // The size before the push is the index the new word will get.
  dentry[static_cast<std::size_t>(node)].lemma_pos = static_cast<int>(lmlist.size());
  lmlist.push_back(Lemma{prop, static_cast<int>(word.size()), 0});
  return true;
}

int WordFilterCfg::insertChild(int parent, char16_t c) {
  // A leaf gets its one-slot table only when its first child arrives.
  if (tableOf(parent) == DM_SUFENTRY_NULL) appendTable(parent, {DM_DENTRY_NULL});
  // Read after the possible append above, which can renumber tables. The reference taken next
  // stays valid while dentry grows, since only seinfo changes could move it.
  const int t = tableOf(parent);
  const sufentry& table = seinfo[static_cast<std::size_t>(t)];
  const std::size_t slot = static_cast<unsigned>(c) % static_cast<unsigned>(table.hashsize);
  const int occupant = table.hashList[slot];
  // Different code units can share a slot, so the occupant's own value decides whether it is the
  // wanted child.
  if (occupant >= 0 && dentry[static_cast<std::size_t>(occupant)].value == static_cast<int>(c)) return occupant;

  const int fresh = static_cast<int>(dentry.size());
  dentry.push_back(dm_entry_t{static_cast<int>(c), DM_LEMMA_NULL, DM_SUFENTRY_NULL});
  if (occupant < 0) {
    seinfo[static_cast<std::size_t>(t)].hashList[slot] = fresh;
    return fresh;
  }

  // A collision: grow the table one slot at a time until every child, the new one last, has a slot
  // of its own. Children have distinct code units, so a size past the largest one always works.
  std::vector<int> children;
  for (int n : table.hashList)
    if (n >= 0) children.push_back(n);
  children.push_back(fresh);
  std::vector<int> slots;
  // For children 97 and 99, size 2 puts both in slot 1, while size 3 gives slots 1 and 0 and is
  // taken.
  for (int size = table.hashsize + 1;; ++size) {
    slots.assign(static_cast<std::size_t>(size), DM_DENTRY_NULL);
    bool placed = true;
    for (int n : children) {
      int& s = slots[static_cast<unsigned>(dentry[static_cast<std::size_t>(n)].value) % static_cast<unsigned>(size)];
      if (s != DM_DENTRY_NULL) {
        placed = false;
        break;
      }
      s = n;
    }
    if (placed) break;
  }
  // The old table stays in seinfo, unowned, until the next compaction.
  appendTable(parent, std::move(slots));
  return fresh;
}

// Changes table indexes but no node indexes, so parents are repointed while child slots remain
// valid.
void WordFilterCfg::compact() {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < seinfo.size(); ++i) {
    const int owner = seinfo[i].backsepos;
    // An owner index past the node list cannot own anything; such a table is dropped.
    const bool owned =
        owner == DM_DENTRY_FIRST
            ? entrance == static_cast<int>(i)
            : owner >= 0 && static_cast<std::size_t>(owner) < dentry.size() &&
                  dentry[static_cast<std::size_t>(owner)].suffix_pos == static_cast<int>(i);
    if (!owned) continue;
    // kept never exceeds i, so a move overwrites only entries already examined. The test avoids
    // moving an entry onto itself.
    if (kept != i) seinfo[kept] = std::move(seinfo[i]);
    // The new index is at most i, so it cannot make a table further on look owned.
    setTableOf(owner, static_cast<int>(kept));
    ++kept;
  }
  seinfo.resize(kept);
  // When over half the limit is still live, the limit doubles, as otherwise compaction would soon
  // run again for little gain. With limit 4 and 3 kept, 3 > 2 gives 8. The INT_MAX / 2 test keeps
  // the doubling from overflowing.
  if (kept > static_cast<std::size_t>(sebufsize < 0 ? 0 : sebufsize) / 2 && sebufsize <= INT_MAX / 2)
    sebufsize = sebufsize < 1 ? 1 : sebufsize * 2;
}

// The order of nodes, tables, sebufsize, words and root index must match readData, as the sections
// carry no tags.
ByteArray WordFilterCfg::writeData() const {
  ByteArray out;
  out.writeInt(static_cast<std::int32_t>(dentry.size()));
  for (std::size_t i = 0; i < dentry.size(); ++i) dentry[i].writeData(out, static_cast<int>(i));
  out.writeInt(static_cast<std::int32_t>(seinfo.size()));
  for (std::size_t i = 0; i < seinfo.size(); ++i) seinfo[i].writeData(out, static_cast<int>(i));
  out.writeInt(sebufsize);
  out.writeInt(static_cast<std::int32_t>(lmlist.size()));
  for (std::size_t i = 0; i < lmlist.size(); ++i) lmlist[i].writeData(out, static_cast<int>(i));
  out.writeInt(entrance);
  return out;
}

bool WordFilterCfg::readData(ByteArray& in) {
  std::string fault;
  dentry.clear();
  seinfo.clear();
  lmlist.clear();

  const std::int32_t n = in.readInt();
  if (!countFits(n, kNodeRecordBytes, in)) {
    fault = "node count " + std::to_string(n) + " exceeds the data";
  } else {
    dentry.resize(static_cast<std::size_t>(n));
    for (auto& e : dentry) e.readData(in);
    // A count cut off by the end of the data reads as 0 and passes. The read position does not
    // advance then, so the test for the root index below still finds too few bytes and rejects the
    // file.
    const std::int32_t m = in.readInt();
    if (!countFits(m, kTableHeadBytes, in)) {
      fault = "table count " + std::to_string(m) + " exceeds the data";
    } else {
      seinfo.resize(static_cast<std::size_t>(m));
      // Stops at the first bad table, since after a refused slot count the position no longer
      // lines up with a record.
      for (std::size_t i = 0; i < seinfo.size() && fault.empty(); ++i)
        if (!seinfo[i].readData(in)) fault = "table " + std::to_string(i) + " has more slots than the data";
    }
  }
  if (fault.empty()) {
    sebufsize = in.readInt();
    const std::int32_t l = in.readInt();
    if (!countFits(l, kLemmaRecordBytes, in)) {
      fault = "word count " + std::to_string(l) + " exceeds the data";
    } else {
      lmlist.resize(static_cast<std::size_t>(l));
      for (auto& w : lmlist) w.readData(in);
      // A missing entrance would read as 0, which can name a real but stale root table.
      if (in.bytesAvailable() < kIntBytes) {
        fault = "the data ends before the root table index";
      } else {
        entrance = in.readInt();
        // Runs last because it compares indexes across all three arrays and the root index.
        fault = check();
      }
    }
  }
  if (fault.empty()) return true;

  engine::log::error("word filter: word list rejected: " + fault);
  *this = WordFilterCfg();
  return false;
}

// Range checks come first, so the walk afterwards can index the arrays directly. Tables and nodes
// that the root does not reach are accepted if their indexes are in range, which lets a file keep
// outgrown tables.
std::string WordFilterCfg::check() const {
  const auto nodes = static_cast<std::int64_t>(dentry.size());
  const auto tables = static_cast<std::int64_t>(seinfo.size());
  const auto words = static_cast<std::int64_t>(lmlist.size());
  const auto in = [](std::int64_t v, std::int64_t size) { return v >= 0 && v < size; };

  for (std::size_t i = 0; i < dentry.size(); ++i) {
    const dm_entry_t& e = dentry[i];
    if (e.lemma_pos != DM_LEMMA_NULL && !in(e.lemma_pos, words))
      return "node " + std::to_string(i) + " names word " + std::to_string(e.lemma_pos);
    if (e.suffix_pos != DM_SUFENTRY_NULL && !in(e.suffix_pos, tables))
      return "node " + std::to_string(i) + " names table " + std::to_string(e.suffix_pos);
  }
  for (std::size_t i = 0; i < seinfo.size(); ++i) {
    const sufentry& s = seinfo[i];
    // Lookups index the slots by (code unit modulo hashsize), so the two sizes must agree.
    if (s.hashsize < 1 || static_cast<std::size_t>(s.hashsize) != s.hashList.size())
      return "table " + std::to_string(i) + " has size " + std::to_string(s.hashsize) + " for " +
             std::to_string(s.hashList.size()) + " slots";
    if (s.backsepos != DM_DENTRY_FIRST && !in(s.backsepos, nodes))
      return "table " + std::to_string(i) + " names owner " + std::to_string(s.backsepos);
    for (int slot : s.hashList)
      if (slot != DM_DENTRY_NULL && !in(slot, nodes))
        return "table " + std::to_string(i) + " names node " + std::to_string(slot);
  }
  // findChild treats a negative table index as having no children, so there is nothing to walk.
  if (entrance == DM_SUFENTRY_NULL) return {};  // a list without words
  if (!in(entrance, tables)) return "root table " + std::to_string(entrance) + " is out of range";

  // Walk the trie as lookups can: it must be a tree (each node met once, each table owned by the node
  // that points at it), and every word's length must be the depth of its node, since masking writes
  // that many characters.
  std::vector<bool> met(dentry.size(), false);
  struct Step {
    int table;
    int owner;
    int depth;
  };
  // An explicit stack keeps a very deep trie from exhausting the call stack.
  std::vector<Step> todo{{entrance, DM_DENTRY_FIRST, 0}};
  while (!todo.empty()) {
    const Step step = todo.back();
    todo.pop_back();
    const sufentry& s = seinfo[static_cast<std::size_t>(step.table)];
    if (s.backsepos != step.owner) return "table " + std::to_string(step.table) + " has the wrong owner";
    for (int slot : s.hashList) {
      if (slot == DM_DENTRY_NULL) continue;
      // Besides rejecting shared nodes, this ends the walk on a cycle, because no node can be
      // expanded twice.
      if (met[static_cast<std::size_t>(slot)]) return "node " + std::to_string(slot) + " is reached twice";
      met[static_cast<std::size_t>(slot)] = true;
      const dm_entry_t& e = dentry[static_cast<std::size_t>(slot)];
      const int depth = step.depth + 1;
      // The node reached by a and then b has depth 2, so a word ending there must have len 2; a
      // larger value would let replace step past the end of the text.
      if (e.lemma_pos != DM_LEMMA_NULL && lmlist[static_cast<std::size_t>(e.lemma_pos)].len != depth)
        return "word " + std::to_string(e.lemma_pos) + " has the wrong length";
      if (e.suffix_pos != DM_SUFENTRY_NULL) todo.push_back({e.suffix_pos, slot, depth});
    }
  }
  return {};
}

}  // namespace klotski
