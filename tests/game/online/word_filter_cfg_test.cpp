#include "game/online/wordfilter/word_filter_cfg.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "game/online/wordfilter/word_list_file.hpp"

namespace klotski {
namespace {

// Words whose first code units pile up under the root and under "a" and collide at small sizes.
std::vector<std::u16string> crowdedWords() {
  std::vector<std::u16string> words;
  for (char16_t c = u'a'; c <= u'z'; ++c) words.push_back(std::u16string(1, c) + u"x");
  for (char16_t c = u'A'; c <= u'Z'; ++c) words.push_back(std::u16string(u"a") + c);
  for (char16_t c : std::u16string(u"傻逼混蛋王八狗日草泥马操你妈")) words.push_back(std::u16string(1, c) + u"!");
  words.push_back(u"abcdefgh");
  words.push_back(u"abcd");
  words.push_back(u"\U0001F600\U0001F601");
  return words;
}

WordFilterCfg build(const std::vector<std::u16string>& words, int sebufsize = DM_DEFAULT_SEBUFSIZE) {
  WordFilterCfg cfg;
  cfg.sebufsize = sebufsize;
  for (const auto& w : words) cfg.AddLemma(w, 0);
  return cfg;
}

// The node a word's path ends at, following the one-probe lookup, or DM_DENTRY_NULL.
int pathEnd(const WordFilterCfg& cfg, std::u16string_view word) {
  int node = DM_DENTRY_FIRST;
  for (char16_t c : word) {
    node = cfg.findChild(node, c);
    if (node == DM_DENTRY_NULL) return node;
  }
  return node;
}

// Every child sits in slot (value modulo hashsize) of its table, so a lookup is one probe; the tables
// in use form a tree whose words are exactly the listed ones.
void expectWellFormed(const WordFilterCfg& cfg, const std::vector<std::u16string>& words) {
  for (std::size_t t = 0; t < cfg.seinfo.size(); ++t) {
    const sufentry& s = cfg.seinfo[t];
    ASSERT_GE(s.hashsize, 1);
    ASSERT_EQ(s.hashList.size(), static_cast<std::size_t>(s.hashsize));
    for (std::size_t slot = 0; slot < s.hashList.size(); ++slot) {
      const int n = s.hashList[slot];
      if (n == DM_DENTRY_NULL) continue;
      ASSERT_LT(static_cast<std::size_t>(n), cfg.dentry.size());
      EXPECT_EQ(static_cast<std::size_t>(cfg.dentry[static_cast<std::size_t>(n)].value % s.hashsize), slot)
          << "table " << t << " node " << n;
    }
  }
  for (std::size_t i = 0; i < cfg.dentry.size(); ++i) {
    const int table = cfg.dentry[i].suffix_pos;
    if (table != DM_SUFENTRY_NULL) {
      EXPECT_EQ(cfg.seinfo[static_cast<std::size_t>(table)].backsepos, static_cast<int>(i));
    }
  }
  EXPECT_EQ(cfg.seinfo[static_cast<std::size_t>(cfg.entrance)].backsepos, DM_DENTRY_FIRST);
  for (std::size_t i = 0; i < words.size(); ++i) {
    const int end = pathEnd(cfg, words[i]);
    ASSERT_NE(end, DM_DENTRY_NULL) << "word " << i;
    const int lemma = cfg.dentry[static_cast<std::size_t>(end)].lemma_pos;
    ASSERT_NE(lemma, DM_LEMMA_NULL);
    EXPECT_EQ(cfg.lmlist[static_cast<std::size_t>(lemma)].len, static_cast<int>(words[i].size()));
  }
}

TEST(WordFilterBuilder, TablesGiveOneProbePerCodeUnit) {
  const auto words = crowdedWords();
  const WordFilterCfg cfg = build(words);
  ASSERT_EQ(cfg.lmlist.size(), words.size());
  expectWellFormed(cfg, words);
  // The root holds 26 + 14 + 1 distinct first units, so its table grew at least to that size.
  EXPECT_GE(cfg.seinfo[static_cast<std::size_t>(cfg.entrance)].hashsize, 41);
  // Prefixes of words, and paths that leave the trie, are not words.
  EXPECT_EQ(cfg.dentry[static_cast<std::size_t>(pathEnd(cfg, u"abc"))].lemma_pos, DM_LEMMA_NULL);
  EXPECT_EQ(pathEnd(cfg, u"zz"), DM_DENTRY_NULL);
  EXPECT_EQ(pathEnd(cfg, u"\u00e1"), DM_DENTRY_NULL);  // 225: same slot as "a" in small tables
}

TEST(WordFilterBuilder, AddsEachWordOnceInListOrder) {
  WordFilterCfg cfg;
  EXPECT_EQ(cfg.seinfo.size(), 1u);
  EXPECT_EQ(cfg.entrance, 0);
  EXPECT_FALSE(cfg.AddLemma(u"", 0));
  EXPECT_TRUE(cfg.AddLemma(u"abc", 0));
  EXPECT_TRUE(cfg.AddLemma(u"ab", 7));  // a prefix of a word becomes a word of its own
  EXPECT_FALSE(cfg.AddLemma(u"abc", 0));
  EXPECT_FALSE(cfg.AddLemma(u"ab", 0));
  ASSERT_EQ(cfg.lmlist.size(), 2u);
  EXPECT_EQ(cfg.lmlist[0], (Lemma{0, 3, 0}));
  EXPECT_EQ(cfg.lmlist[1], (Lemma{7, 2, 0}));
  EXPECT_EQ(cfg.dentry.size(), 3u);  // "ab" reused the path of "abc"
  EXPECT_EQ(cfg.dentry[static_cast<std::size_t>(pathEnd(cfg, u"ab"))].lemma_pos, 1);
}

TEST(WordFilterBuilder, CompactionKeepsOnlyOwnedTables) {
  const auto words = crowdedWords();
  const WordFilterCfg loose = build(words);
  std::size_t owned = 1;  // the root's
  for (const auto& e : loose.dentry) owned += e.suffix_pos != DM_SUFENTRY_NULL ? 1 : 0;
  ASSERT_GT(loose.seinfo.size(), owned) << "growing tables should have left old ones behind";

  // A tiny threshold compacts again and again while building; the tables stay correct and the
  // threshold doubles whenever more than half of it is in use.
  const WordFilterCfg tight = build(words, 4);
  expectWellFormed(tight, words);
  EXPECT_LE(tight.seinfo.size(), static_cast<std::size_t>(tight.sebufsize) + 1);
  EXPECT_GT(tight.sebufsize, 4);

  WordFilterCfg compacted = loose;
  compacted.compact();
  EXPECT_EQ(compacted.seinfo.size(), owned);
  expectWellFormed(compacted, words);
  // Only table pointers move; nodes and words stay as they were.
  ASSERT_EQ(compacted.dentry.size(), loose.dentry.size());
  for (std::size_t i = 0; i < loose.dentry.size(); ++i) {
    EXPECT_EQ(compacted.dentry[i].value, loose.dentry[i].value);
    EXPECT_EQ(compacted.dentry[i].lemma_pos, loose.dentry[i].lemma_pos);
  }
  EXPECT_EQ(compacted.lmlist, loose.lmlist);
}

TEST(WordFilterBuilder, CompactionDropsTablesWithoutOwner) {
  WordFilterCfg cfg = build({u"ab"});
  cfg.seinfo.push_back(sufentry{1, 99, {DM_DENTRY_NULL}});  // owner past the node list
  cfg.seinfo.push_back(sufentry{1, 0, {DM_DENTRY_NULL}});   // node 0 points elsewhere
  cfg.compact();
  EXPECT_EQ(cfg.seinfo.size(), 2u);
  expectWellFormed(cfg, {u"ab"});
}

TEST(WordListFile, WriteCompressReadGivesTheBuiltTables) {
  for (const bool compact : {false, true}) {
    SCOPED_TRACE(compact ? "compacted" : "as built");
    WordFilterCfg cfg = build(crowdedWords());
    if (compact) cfg.compact();
    cfg.lmlist[3].poff = 12;  // working fields travel too
    const auto packed = packWordList(cfg);
    ASSERT_GE(packed.size(), 2u);
    EXPECT_EQ(packed[0], 0x78);  // zlib header

    const auto raw = inflateWordList(packed);
    ASSERT_TRUE(raw);
    ByteArray in(*raw);
    WordFilterCfg back;
    ASSERT_TRUE(back.readData(in));
    EXPECT_EQ(back, cfg);
    EXPECT_EQ(in.bytesAvailable(), 0u);
  }
}

TEST(WordListFile, LayoutIsLittleEndianRecordsWithTheirIndexFirst) {
  WordFilterCfg cfg = build({u"\u0102"});  // one node, value 258
  ByteArray out = cfg.writeData();
  const std::vector<std::int32_t> want = {
      1,  0, 258, 0, -1,                   // N, node 0: index, value, lemma_pos, suffix_pos
      1,  0, 1,   -2, 1, 0,                // M, table 0: index, hashsize, backsepos, K, slot
      DM_DEFAULT_SEBUFSIZE, 1, 0, 0, 1, 0,  // sebufsize, L, word 0: index, prop, len, poff
      0};                                  // entrance
  std::vector<std::int32_t> got;
  while (out.bytesAvailable() >= 4) got.push_back(out.readInt());
  EXPECT_EQ(got, want);
  const ByteArray again = cfg.writeData();
  const auto& bytes = again.bytes();
  EXPECT_EQ(bytes[8], 0x02);  // 258 = 02 01 00 00
  EXPECT_EQ(bytes[9], 0x01);
}

TEST(ByteArrayRead, ReadsZeroWithoutAdvancingPastTheEnd) {
  ByteArray b({0xFE, 0xFF, 0xFF, 0xFF, 0x01, 0x02});
  EXPECT_EQ(b.readInt(), -2);
  EXPECT_EQ(b.readInt(), 0);
  EXPECT_EQ(b.position(), 4u);
  EXPECT_EQ(b.bytesAvailable(), 2u);
}

// One fault written into otherwise good tables; each must make the reader refuse the whole file.
struct Corruption {
  const char* name;
  std::function<void(WordFilterCfg&)> apply;
};

TEST(WordListFile, CorruptTablesAreRejectedWhole) {
  const std::vector<std::u16string> words = {u"ab", u"abc", u"bd", u"傻逼"};
  const WordFilterCfg good = [&] {
    WordFilterCfg c = build(words);
    c.compact();
    return c;
  }();
  const auto nodeOf = [&](std::u16string_view w) { return static_cast<std::size_t>(pathEnd(good, w)); };
  const std::vector<Corruption> cases = {
      {"lemma_pos past the words", [&](WordFilterCfg& c) { c.dentry[nodeOf(u"ab")].lemma_pos = 4; }},
      {"negative lemma_pos", [&](WordFilterCfg& c) { c.dentry[nodeOf(u"ab")].lemma_pos = -5; }},
      {"suffix_pos past the tables", [&](WordFilterCfg& c) { c.dentry[nodeOf(u"ab")].suffix_pos = 1000; }},
      {"slot past the nodes", [&](WordFilterCfg& c) { c.seinfo[0].hashList.back() = 1 << 20; }},
      {"negative slot", [&](WordFilterCfg& c) { c.seinfo[0].hashList.back() = -7; }},
      {"backsepos past the nodes", [&](WordFilterCfg& c) { c.seinfo.back().backsepos = 500; }},
      {"entrance past the tables", [&](WordFilterCfg& c) { c.entrance = static_cast<int>(c.seinfo.size()); }},
      {"entrance negative", [&](WordFilterCfg& c) { c.entrance = -9; }},
      {"zero hashsize", [&](WordFilterCfg& c) {
         c.seinfo[0].hashsize = 0;
         c.seinfo[0].hashList.clear();
       }},
      {"hashsize above slot count", [&](WordFilterCfg& c) { c.seinfo[0].hashsize += 5; }},
      {"hashsize below slot count", [&](WordFilterCfg& c) { c.seinfo[0].hashList.push_back(-1); }},
      {"word longer than its path", [&](WordFilterCfg& c) { c.lmlist[0].len = 40; }},
      {"word shorter than its path", [&](WordFilterCfg& c) { c.lmlist[1].len = 1; }},
      {"cycle back to the root's child", [&](WordFilterCfg& c) {
         for (int& s : c.seinfo[static_cast<std::size_t>(c.dentry[nodeOf(u"ab")].suffix_pos)].hashList)
           if (s != DM_DENTRY_NULL) s = static_cast<int>(nodeOf(u"a"));
       }},
      {"table owned by another node", [&](WordFilterCfg& c) {
         c.seinfo[static_cast<std::size_t>(c.dentry[nodeOf(u"ab")].suffix_pos)].backsepos = 0;
       }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    WordFilterCfg bad = good;
    k.apply(bad);
    ByteArray in = bad.writeData();
    engine::LogCapture cap;
    WordFilterCfg read;
    EXPECT_FALSE(read.readData(in));
    EXPECT_TRUE(cap.containsError("word list rejected"));
    EXPECT_TRUE(read.lmlist.empty());
    EXPECT_TRUE(read.dentry.empty());
  }
}

// Counts that announce more records than the bytes hold are refused before anything is allocated.
TEST(WordListFile, OversizedCountsAreRejected) {
  const std::vector<std::vector<std::int32_t>> files = {
      {0x7FFFFFFF},                    // nodes
      {-1},                            // negative node count
      {0, 0x40000000},                 // tables
      {0, 1, 0, 1, -2, 0x7FFFFFF0},    // slots of one table
      {0, 1, 0, 1, -2, -3},            // negative slot count
      {0, 0, 0, 0x10000000},           // words
  };
  for (const auto& ints : files) {
    ByteArray in;
    for (auto v : ints) in.writeInt(v);
    engine::LogCapture cap;
    WordFilterCfg read;
    EXPECT_FALSE(read.readData(in));
    EXPECT_TRUE(cap.containsError("word list rejected"));
  }
}

TEST(WordListFile, TruncatedFilesAreRejected) {
  // As built, the root's first table (index 0) is left behind, still marked as the root's; a file
  // cut inside its final field would read the missing entrance as 0 and use that stale table.
  for (const bool compact : {false, true}) {
    SCOPED_TRACE(compact ? "compacted" : "as built");
    WordFilterCfg good = build({u"ab", u"abc", u"bd", u"傻逼", u"xyz"});
    if (compact) good.compact();
    if (!compact) {
      ASSERT_NE(good.entrance, 0);
    }
    const std::vector<std::uint8_t> full = good.writeData().bytes();
    for (std::size_t cut = 0; cut < full.size(); ++cut) {
      SCOPED_TRACE(cut);
      ByteArray in(std::vector<std::uint8_t>(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut)));
      engine::LogCapture cap;
      WordFilterCfg read;
      EXPECT_FALSE(read.readData(in));
      EXPECT_TRUE(cap.containsError("word list rejected"));
    }
  }
}

}  // namespace
}  // namespace klotski
