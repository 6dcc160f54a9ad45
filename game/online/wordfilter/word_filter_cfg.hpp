#pragma once
// The sensitive-word filter's tables: a character trie over UTF-16 code units in which every node owns
// a collision-free hash table of its children (a lookup is one probe and one comparison), the builder
// that makes them from a word list, and the reader and writer of the packaged word-list file.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/online/wordfilter/byte_array.hpp"

namespace klotski {

inline constexpr int DM_DENTRY_NULL = -1;
inline constexpr int DM_DENTRY_FIRST = -2;  // the root, wherever a node index is expected
inline constexpr int DM_SUFENTRY_NULL = -1;
inline constexpr int DM_LEMMA_NULL = -1;
inline constexpr int DM_COMMON_NULL = -1;
inline constexpr int DM_OUT_FMM = 1;      // forward maximum matching
inline constexpr int DM_OUT_ALL = 2;      // every occurrence
inline constexpr int DM_OUT_CONTAIN = 3;  // stop at the first
inline constexpr char16_t DEFAULT_REPLACEMENT = u'*';
inline constexpr int DM_DEFAULT_SEBUFSIZE = 1024000;

// One trie node.
struct dm_entry_t {
  int value = 0;                      // the code unit by which the node is reached from its parent
  int lemma_pos = DM_LEMMA_NULL;      // index in lmlist of the word ending here
  int suffix_pos = DM_SUFENTRY_NULL;  // index in seinfo of this node's child table

  // One file record: a skipped integer, then the three fields.
  void readData(ByteArray& in);
  void writeData(ByteArray& out, int index) const;
  bool operator==(const dm_entry_t&) const = default;
};

// One child table.
struct sufentry {
  int hashsize = 1;                   // number of slots, at least 1
  int backsepos = DM_DENTRY_FIRST;    // owner node, or DM_DENTRY_FIRST for the root
  std::vector<int> hashList;          // per slot a node index or DM_DENTRY_NULL

  // One file record: a skipped integer, hashsize, backsepos, the slot count K, K slots.
  // False (nothing allocated) when K is negative or more slots are announced than bytes remain.
  bool readData(ByteArray& in);
  void writeData(ByteArray& out, int index) const;
  bool operator==(const sufentry&) const = default;
};

// One listed word; the file keeps only its length, not its text.
struct Lemma {
  int prop = 0;  // 0 for words added from a list
  int len = 0;   // length in UTF-16 code units
  int poff = 0;  // working field: start offset of the latest match

  void readData(ByteArray& in);
  void writeData(ByteArray& out, int index) const;
  bool operator==(const Lemma&) const = default;
};

class WordFilterCfg {
 public:
  std::vector<dm_entry_t> dentry;
  std::vector<sufentry> seinfo;
  int sebufsize = DM_DEFAULT_SEBUFSIZE;
  std::vector<Lemma> lmlist;
  int entrance = 0;

  // Empty tables: no nodes, one root table of one empty slot, no words.
  WordFilterCfg();

  // The child of node lde (DM_DENTRY_FIRST for the root) reached by code unit c, or DM_DENTRY_NULL.
  // The tables must be well formed (built here, or accepted by readData).
  int findChild(int lde, char16_t c) const {
    const int t = lde == DM_DENTRY_FIRST ? entrance : dentry[static_cast<std::size_t>(lde)].suffix_pos;
    if (t < 0) return DM_DENTRY_NULL;
    const sufentry& s = seinfo[static_cast<std::size_t>(t)];
    const int n = s.hashList[static_cast<unsigned>(c) % static_cast<unsigned>(s.hashsize)];
    if (n < 0 || dentry[static_cast<std::size_t>(n)].value != static_cast<int>(c)) return DM_DENTRY_NULL;
    return n;
  }

  // Builder. Adds one word; an empty word or one already listed adds nothing (false).
  bool AddLemma(std::u16string_view word, int prop);
  // Keeps only the child tables still owned by a node (or the root), in order, and drops the rest.
  void compact();

  // Reads the file layout (after decompression). Every count is checked against the bytes left (a
  // file that ends early is a fault, not zeros) and every index against the table sizes; on any
  // fault the tables are left empty, one error line is logged and false is returned.
  bool readData(ByteArray& in);
  // Writes the file layout (before compression); each record's skipped integer is its own index.
  ByteArray writeData() const;

  bool operator==(const WordFilterCfg&) const = default;

 private:
  int tableOf(int node) const;
  void setTableOf(int node, int table);
  int insertChild(int parent, char16_t c);
  void appendTable(int owner, std::vector<int> slots);
  // Empty string when the tables are well formed, otherwise what is wrong.
  std::string check() const;
};

}  // namespace klotski
