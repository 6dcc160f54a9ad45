#pragma once
// The sensitive-word filter: finds listed words in a text by forward maximum matching over the trie
// of WordFilterCfg and masks each found word with one DEFAULT_REPLACEMENT per code unit.
// Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/online/wordfilter/byte_array.hpp"
#include "game/online/wordfilter/word_filter_cfg.hpp"

namespace klotski {

class IWordFilter {
 public:
  virtual ~IWordFilter() = default;
  // The text with every matched word masked; same length as the input.
  virtual std::u16string replace(std::u16string_view str) = 0;
  // True when tables exist and some listed word occurs in the text; never parses loaded data.
  virtual bool contain(std::u16string_view str) = 0;
  // Takes ready tables (trusted: built in process) and marks them parsed.
  virtual void loadCfg(WordFilterCfg cfg) = 0;
  // Builds the tables from a word list and uses them.
  virtual void LoadDict(const std::vector<std::u16string>& words) = 0;
  // The matcher: words found with their offsets (poff), in text order, for DM_OUT_FMM, DM_OUT_ALL or
  // DM_OUT_CONTAIN; any other mode finds nothing.
  virtual std::vector<Lemma> Search(std::u16string_view inbuf, int opertype) = 0;
};

class WordFilter : public IWordFilter {
 public:
  // The single filter, created on first use.
  static WordFilter& Instance();
  // Drops the single instance; the next Instance() is empty again.
  static void Dispose();

  // Keeps the decompressed word-list file for parsing at the first replace. Ignored once tables
  // have been parsed: a later load never replaces them.
  void loadData(ByteArray data);
  // Decompresses a packaged word-list file and loads it; false (nothing loaded) when it is not a
  // zlib stream.
  bool loadPackedData(std::span<const std::uint8_t> compressed);

  std::u16string replace(std::u16string_view str) override;
  // As replace, writing into out; once out and the match pool have grown to the text's size,
  // a call allocates nothing.
  void replace(std::u16string_view str, std::u16string& out);
  bool contain(std::u16string_view str) override;
  void loadCfg(WordFilterCfg cfg) override;
  void LoadDict(const std::vector<std::u16string>& words) override;
  std::vector<Lemma> Search(std::u16string_view inbuf, int opertype) override;

  bool loadComplete() const { return loadComplete_; }
  bool readComplete() const { return readComplete_; }
  // The tables in use, or nullptr.
  const WordFilterCfg* cfg() const { return cfg_.get(); }

 private:
  // Parses loaded data when that has not been done; true when tables are in use.
  bool ensureParsed();
  void searchInto(std::u16string_view text, int mode, std::vector<Lemma>& out);

  std::unique_ptr<WordFilterCfg> cfg_;
  std::optional<ByteArray> data_;
  bool loadComplete_ = false;
  bool readComplete_ = false;
  // Match records of the running replace; cleared, not freed, afterwards so later calls reuse them.
  std::vector<Lemma> lemmaPool_;
};

}  // namespace klotski
