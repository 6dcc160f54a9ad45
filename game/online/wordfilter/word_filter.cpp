/*
 * Masks listed words in a text. Loading only stores the decompressed bytes; the first replace
 * parses them into tables, and the searches then walk those tables from successive start offsets.
 * replace and contain share one pool of match records, which each leaves empty. Ready tables can
 * also be put in directly, which skips the parsing.
 */
#include "game/online/wordfilter/word_filter.hpp"

#include <utility>

#include "game/online/wordfilter/word_list_file.hpp"

namespace klotski {

namespace {
std::unique_ptr<WordFilter>& instanceSlot() {
  static std::unique_ptr<WordFilter> instance;
  return instance;
}
}  // namespace

WordFilter& WordFilter::Instance() {
  auto& slot = instanceSlot();
  if (!slot) slot = std::make_unique<WordFilter>();
  return *slot;
}

// References obtained from Instance() dangle after this call.
void WordFilter::Dispose() { instanceSlot().reset(); }

void WordFilter::loadData(ByteArray data) {
  loadComplete_ = true;
  // Until the first parse, a newer load simply takes the place of the waiting one.
  if (!readComplete_) data_ = std::move(data);
}

bool WordFilter::loadPackedData(std::span<const std::uint8_t> compressed) {
  auto raw = inflateWordList(compressed);
  if (!raw) return false;
  loadData(ByteArray(std::move(*raw)));
  return true;
}

bool WordFilter::ensureParsed() {
  if (readComplete_) return cfg_ != nullptr;
  if (!data_) return false;
  auto cfg = std::make_unique<WordFilterCfg>();
  const bool ok = cfg->readData(*data_);
  // The raw bytes are released whether or not parsing succeeded, as the tables hold all that is
  // needed.
  data_.reset();
  // A rejected file leaves the filter without tables (every text passes); a later load is parsed anew.
  if (!ok) return false;
  cfg_ = std::move(cfg);
  readComplete_ = true;
  return true;
}

void WordFilter::searchInto(std::u16string_view text, int mode, std::vector<Lemma>& out) {
  out.clear();
  if (!cfg_ || text.empty()) return;
  WordFilterCfg& cfg = *cfg_;
  const std::size_t n = text.size();

  if (mode == DM_OUT_FMM) {
    std::size_t start = 0;
    while (start < n) {
      int node = DM_DENTRY_FIRST;
      int found = DM_LEMMA_NULL;
      std::size_t foundEnd = 0;
      // Walks on past a found word to look for a longer one. With "ab" and "abcd" listed, "abcx"
      // records "ab" with foundEnd 2, passes c, fails at x and keeps "ab"; the search resumes at
      // offset 2.
      for (std::size_t i = start; i < n; ++i) {
        node = cfg.findChild(node, text[i]);
        if (node == DM_DENTRY_NULL) break;
        const int lemma = cfg.dentry[static_cast<std::size_t>(node)].lemma_pos;
        if (lemma != DM_LEMMA_NULL) {
          found = lemma;
          foundEnd = i + 1;
        }
      }
      if (found == DM_LEMMA_NULL) {
        ++start;
        continue;
      }
      Lemma& word = cfg.lmlist[static_cast<std::size_t>(found)];
      word.poff = static_cast<int>(start);
      out.push_back(Lemma{word.prop, word.len, word.poff});
      start = foundEnd;
    }
    return;
  }

  if (mode != DM_OUT_ALL && mode != DM_OUT_CONTAIN) return;
  // Every start offset is tried, so overlapping and nested words are each reported; with "ab" and
  // "b" listed, "ab" gives offsets 0 and 1.
  for (std::size_t start = 0; start < n; ++start) {
    int node = DM_DENTRY_FIRST;
    for (std::size_t i = start; i < n; ++i) {
      node = cfg.findChild(node, text[i]);
      if (node == DM_DENTRY_NULL) break;
      const int lemma = cfg.dentry[static_cast<std::size_t>(node)].lemma_pos;
      if (lemma == DM_LEMMA_NULL) continue;
      Lemma& word = cfg.lmlist[static_cast<std::size_t>(lemma)];
      word.poff = static_cast<int>(start);
      out.push_back(word);
      if (mode == DM_OUT_CONTAIN) return;
    }
  }
}

// Works on tables already in use and does not parse waiting data, so it finds nothing before the
// first replace.
std::vector<Lemma> WordFilter::Search(std::u16string_view inbuf, int opertype) {
  std::vector<Lemma> found;
  searchInto(inbuf, opertype, found);
  return found;
}

// str must not view out's own storage, because out is cleared before str is read.
void WordFilter::replace(std::u16string_view str, std::u16string& out) {
  out.clear();
  if (!ensureParsed()) {
    out.assign(str);
    return;
  }
  out.reserve(str.size());  // the result is as long as the text
  searchInto(str, DM_OUT_FMM, lemmaPool_);
  std::size_t from = 0;
  // Matches come in text order without overlap, so at never falls behind from. For "xaby" with
  // "ab" listed: "x" is copied, two marks are added, from becomes 3 and the tail "y" follows.
  for (const Lemma& m : lemmaPool_) {
    const auto at = static_cast<std::size_t>(m.poff);
    out.append(str.substr(from, at - from));
    out.append(static_cast<std::size_t>(m.len), DEFAULT_REPLACEMENT);
    from = at + static_cast<std::size_t>(m.len);
  }
  out.append(str.substr(from));
  lemmaPool_.clear();
}

std::u16string WordFilter::replace(std::u16string_view str) {
  std::u16string out;
  replace(str, out);
  return out;
}

bool WordFilter::contain(std::u16string_view str) {
  searchInto(str, DM_OUT_CONTAIN, lemmaPool_);
  const bool found = !lemmaPool_.empty();
  lemmaPool_.clear();
  return found;
}

// Unlike loadData, this replaces tables already in use. Waiting data is dropped, and the parsed
// flag makes later loads ineffective.
void WordFilter::loadCfg(WordFilterCfg cfg) {
  cfg_ = std::make_unique<WordFilterCfg>(std::move(cfg));
  data_.reset();
  readComplete_ = true;
}

void WordFilter::LoadDict(const std::vector<std::u16string>& words) {
  WordFilterCfg cfg;
  // Empty and repeated words are refused by AddLemma and so are skipped here.
  for (const auto& w : words) cfg.AddLemma(w, 0);
  loadCfg(std::move(cfg));
}

}  // namespace klotski
