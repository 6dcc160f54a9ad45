/*
 * Exercises the word filter with dictionaries given in memory, as serialised tables and as packed
 * zlib files. Most cases build their own filter, load it by one of these ways, and compare what
 * replace, Search or contain gives back. The load state matters throughout: tables handed over as
 * bytes wait until the first replace parses them, while contain looks only at tables already
 * parsed. The shared instance outlives a single test, so the case that uses it disposes it at both
 * ends.
 */
#include "game/online/wordfilter/word_filter.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "game/online/wordfilter/word_list_file.hpp"
#include "game/util/zlib_util.hpp"

namespace klotski {
namespace {

// A new filter for each call keeps the words of one case from masking text in the next.
std::u16string masked(const std::vector<std::u16string>& words, std::u16string_view text) {
  WordFilter filter;
  filter.LoadDict(words);
  return filter.replace(text);
}

struct MaskCase {
  const char* name;
  std::vector<std::u16string> words;
  std::u16string text;
  std::u16string expected;
};

// Each row is a dictionary, a text and the masked result. In the fallback row the walk over "abcx"
// follows "abcd" as far as c, fails at x and returns to the last whole word "ab"; the scan then
// goes on at c, which gives "**cx".
TEST(WordFilterReplace, MasksByForwardMaximumMatching) {
  const std::vector<MaskCase> cases = {
      {"longest word wins", {u"ab", u"abc"}, u"xabcd", u"x***d"},
      {"longest wins whatever the list order", {u"abc", u"ab"}, u"xabcd", u"x***d"},
      {"repeated word", {u"ab"}, u"abab", u"****"},
      {"resumes right after a match", {u"a", u"bc"}, u"abc", u"***"},
      {"walk past a non-word falls back", {u"ab", u"abcd"}, u"abcx", u"**cx"},
      {"overlapping words mask once", {u"ab", u"bc"}, u"abc", u"**c"},
      {"word at the very end", {u"cd"}, u"abcd", u"ab**"},
      {"prefix of a word at text end", {u"abcd"}, u"xabc", u"xabc"},
      {"letter case is not folded", {u"ab"}, u"AB Ab aB", u"AB Ab aB"},
      {"full width is not folded", {u"ab"}, u"\uFF41\uFF42", u"\uFF41\uFF42"},
      {"spaces are not skipped", {u"ab"}, u"a b", u"a b"},
      {"empty text", {u"ab"}, u"", u""},
      {"chinese word inside a name", {u"傻逼", u"混蛋"}, u"我是傻逼混蛋吗", u"我是****吗"},
      {"characters outside the basic plane", {u"\U0001F4A9"}, u"a\U0001F4A9b", u"a**b"},
      {"no words listed", {}, u"abc", u"abc"},
      {"empty and duplicate words are ignored", {u"", u"ab", u"ab"}, u"ab", u"**"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::u16string out = masked(c.words, c.text);
    EXPECT_EQ(out, c.expected);
    // One star stands for one UTF-16 unit, so masking keeps the length. A character outside the
    // basic plane takes two units and therefore becomes two stars.
    EXPECT_EQ(out.size(), c.text.size());
  }
}

TEST(WordFilterReplace, BufferFormMatchesValueFormAndReusesBuffer) {
  WordFilter filter;
  filter.LoadDict({u"ab", u"bc", u"xyz"});
  // The old content must vanish: the buffer form replaces what it is given and does not append to
  // it.
  std::u16string out = u"left over";
  // The empty text comes second, so the buffer still holds the result for "abcxyz" when it has to
  // become empty.
  for (const std::u16string text : {u"abcxyz", u"", u"qqq", u"xyzab"}) {
    filter.replace(text, out);
    EXPECT_EQ(out, filter.replace(text));
  }
  // The last text was "xyzab": three stars for "xyz" and two for "ab".
  EXPECT_EQ(out, u"*****");
}

TEST(WordFilterSearch, ModesReportWordsAndOffsets) {
  WordFilter filter;
  filter.LoadDict({u"a", u"ab", u"abc", u"bc"});
  const std::u16string text = u"xabcab";

  const auto fmm = filter.Search(text, DM_OUT_FMM);
  ASSERT_EQ(fmm.size(), 2u);
  // The last two values are length and start, so {0, 3, 1} is "abc" at offset 1. The scan then
  // resumes at offset 4 and finds "ab".
  EXPECT_EQ(fmm[0], (Lemma{0, 3, 1}));
  EXPECT_EQ(fmm[1], (Lemma{0, 2, 4}));

  // Every word at every start, shorter ones first, overlapping ones included.
  const auto all = filter.Search(text, DM_OUT_ALL);
  std::vector<std::pair<int, int>> got;
  for (const auto& w : all) got.emplace_back(w.poff, w.len);
  // The pairs are start and length: a, ab and abc at 1, bc at 2, a and ab at 4.
  const std::vector<std::pair<int, int>> want = {{1, 1}, {1, 2}, {1, 3}, {2, 2}, {4, 1}, {4, 2}};
  EXPECT_EQ(got, want);

  // This mode stops at the first hit, which is the one-letter word at offset 1 and not the longest
  // word there.
  const auto first = filter.Search(text, DM_OUT_CONTAIN);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0], (Lemma{0, 1, 1}));

  // A mode of 0 asks for no output, so even a text full of words gives an empty list.
  EXPECT_TRUE(filter.Search(text, 0).empty());
  EXPECT_TRUE(filter.Search(u"", DM_OUT_ALL).empty());
  // The shared word record keeps the start of its latest match.
  EXPECT_EQ(filter.cfg()->lmlist[1].poff, 4);
}

TEST(WordFilterContain, NeedsTablesAndFindsAnyWord) {
  WordFilter filter;
  // Before any load contain answers false instead of failing.
  EXPECT_FALSE(filter.contain(u"ab"));
  filter.LoadDict({u"ab", u"cd"});
  EXPECT_TRUE(filter.contain(u"xxcd"));
  EXPECT_TRUE(filter.contain(u"ab"));
  // All four letters occur here, but neither word has its letters side by side.
  EXPECT_FALSE(filter.contain(u"acbd"));
  EXPECT_FALSE(filter.contain(u""));
}

// Serialises a dictionary into the bytes that loadData takes, so a test can start from stored
// tables without LoadDict.
ByteArray tablesOf(const std::vector<std::u16string>& words) {
  WordFilterCfg cfg;
  for (const auto& w : words) cfg.AddLemma(w, 0);
  return cfg.writeData();
}

TEST(WordFilterLifecycle, ParsesLazilyOnceAndKeepsFirstTables) {
  WordFilter filter;
  EXPECT_EQ(filter.replace(u"ab"), u"ab");  // nothing loaded: every text passes

  filter.loadData(tablesOf({u"ab"}));
  // loadComplete tells that bytes are held, readComplete that they have been parsed; between the
  // two cfg() is still null.
  EXPECT_TRUE(filter.loadComplete());
  EXPECT_FALSE(filter.readComplete());
  EXPECT_FALSE(filter.contain(u"ab"));  // contain does not parse
  EXPECT_EQ(filter.cfg(), nullptr);

  // This replace does the parsing, after which contain works too.
  EXPECT_EQ(filter.replace(u"xab"), u"x**");
  EXPECT_TRUE(filter.readComplete());
  EXPECT_TRUE(filter.contain(u"ab"));

  // A second load (another entry panel) after parsing leaves the tables alone.
  filter.loadData(tablesOf({u"cd"}));
  EXPECT_EQ(filter.replace(u"abcd"), u"**cd");
}

TEST(WordFilterLifecycle, InstanceIsSharedUntilDisposed) {
  // Drops an instance that an earlier test may have left with words in it.
  WordFilter::Dispose();
  WordFilter& a = WordFilter::Instance();
  EXPECT_EQ(&a, &WordFilter::Instance());
  a.LoadDict({u"ab"});
  EXPECT_EQ(WordFilter::Instance().replace(u"ab"), u"**");
  WordFilter::Dispose();
  // Asking again after the disposal gives an instance without tables, so the words loaded above no
  // longer mask anything.
  EXPECT_FALSE(WordFilter::Instance().readComplete());
  EXPECT_EQ(WordFilter::Instance().replace(u"ab"), u"ab");
  WordFilter::Dispose();
}

TEST(WordFilterLifecycle, RejectedFileLetsEveryTextThroughUntilAGoodLoad) {
  WordFilter filter;
  engine::LogCapture cap;
  ByteArray bad;
  bad.writeInt(1000);  // announces more nodes than the data holds
  filter.loadData(std::move(bad));
  // Parsing happens inside this call, so the error line appears here and not at loadData.
  EXPECT_EQ(filter.replace(u"ab"), u"ab");
  EXPECT_TRUE(cap.containsError("word list rejected"));
  EXPECT_EQ(cap.errors().size(), 1u);
  EXPECT_FALSE(filter.readComplete());
  EXPECT_EQ(filter.replace(u"ab"), u"ab");
  EXPECT_EQ(cap.errors().size(), 1u);  // the rejected data is dropped, not parsed again

  // Since nothing was parsed so far, a later load is still accepted, unlike one that follows a
  // successful parse.
  filter.loadData(tablesOf({u"ab"}));
  EXPECT_EQ(filter.replace(u"ab"), u"**");
}

TEST(WordFilterPackedFile, NonZlibBytesLoadNothing) {
  WordFilter filter;
  engine::LogCapture cap;
  const std::vector<std::uint8_t> junk = {1, 2, 3, 4, 5, 6, 7, 8};
  // Packed bytes are inflated at once, so a bad file is refused here and not at the first replace.
  EXPECT_FALSE(filter.loadPackedData(junk));
  EXPECT_TRUE(cap.containsError("zlib uncompress error:"));
  EXPECT_FALSE(filter.loadComplete());

  // A valid stream cut short is refused too.
  WordFilterCfg cfg;
  cfg.AddLemma(u"abc", 0);
  const auto packed = packWordList(cfg);
  ASSERT_GT(packed.size(), 3u);
  // Three bytes fewer cut into the four-byte checksum that ends a zlib stream, so the loss shows
  // only at the very end of inflating.
  const std::vector<std::uint8_t> cut(packed.begin(), packed.end() - 3);
  EXPECT_FALSE(filter.loadPackedData(cut));
  EXPECT_EQ(filter.replace(u"abc"), u"abc");
}

TEST(WordFilterPackedFile, FileInflatingPastTheLimitLoadsNothing) {
  // A few kilobytes of zlib can stand for any amount of zeros; the limit itself still passes.
  const std::vector<std::uint8_t> atLimit(WORD_LIST_MAX_BYTES, 0);
  const auto packed = ZlibUtil::Compress(atLimit);
  ASSERT_TRUE(packed);
  const auto raw = inflateWordList(*packed);
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->size(), WORD_LIST_MAX_BYTES);

  // One byte past the limit, to pin the boundary together with the accepted size above.
  std::vector<std::uint8_t> over(WORD_LIST_MAX_BYTES + 1, 0);
  const auto bomb = ZlibUtil::Compress(over);
  ASSERT_TRUE(bomb);
  over = {};
  WordFilter filter;
  engine::LogCapture cap;
  EXPECT_FALSE(filter.loadPackedData(*bomb));
  EXPECT_TRUE(cap.containsError("inflates to more than"));
  EXPECT_FALSE(filter.loadComplete());
}

TEST(WordFilterPackedFile, PackagedWordListMasksListedWords) {
  std::ifstream in(std::string(KLOTSKI_SOURCE_DIR) + "/assets/language/essword.dat", std::ios::binary);
  ASSERT_TRUE(in) << "the build generates assets/language/essword.dat";
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};

  std::ifstream txt(std::string(KLOTSKI_SOURCE_DIR) + "/assets/language/essword.txt");
  // Counts the words of the text list, leaving out blank lines and those starting with '#', for
  // the comparison with the packed list at the end.
  std::size_t listed = 0;
  for (std::string line; std::getline(txt, line);)
    if (!line.empty() && line[0] != '#') ++listed;

  WordFilter filter;
  engine::LogCapture cap;
  ASSERT_TRUE(filter.loadPackedData(bytes));
  EXPECT_EQ(filter.replace(u"你是傻逼吗"), u"你是**吗");
  EXPECT_EQ(filter.replace(u"xxfuckxx"), u"xx****xx");
  EXPECT_EQ(filter.replace(u"华容道高手"), u"华容道高手");
  EXPECT_EQ(filter.replace(u"Player 42"), u"Player 42");
  EXPECT_TRUE(cap.errors().empty());
  // The replace calls above have parsed the tables; before them this pointer would be null.
  ASSERT_NE(filter.cfg(), nullptr);
  // One word record per listed line: a packed file that has fallen behind the text list shows up
  // as a different count.
  EXPECT_EQ(filter.cfg()->lmlist.size(), listed);
}

}  // namespace
}  // namespace klotski
