// Fuzzes the word-list reader and the matcher behind it. The first byte picks how the rest is used:
// 0 raw tables, 1 edits to good tables (so the reader's deeper checks are reached), 2 a zlib stream.
// Whatever the tables, replace must give a text of the input's length that differs only by "*".
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "game/online/wordfilter/word_filter.hpp"
#include "game/online/wordfilter/word_list_file.hpp"

namespace {

const std::vector<std::uint8_t>& goodTables() {
  static const std::vector<std::uint8_t> bytes = [] {
    klotski::WordFilterCfg cfg;
    for (const char16_t* w : {u"ab", u"abc", u"bc", u"b", u"傻逼", u"fuck", u"xyzzy"}) cfg.AddLemma(w, 0);
    return cfg.writeData().bytes();
  }();
  return bytes;
}

void check(klotski::WordFilter& filter, const std::u16string& text) {
  const std::u16string out = filter.replace(text);
  if (out.size() != text.size()) __builtin_trap();
  for (std::size_t i = 0; i < text.size(); ++i)
    if (out[i] != text[i] && out[i] != klotski::DEFAULT_REPLACEMENT) __builtin_trap();
  filter.contain(text);
  for (const auto& w : filter.Search(text, klotski::DM_OUT_ALL))
    if (w.poff < 0 || static_cast<std::size_t>(w.poff) + static_cast<std::size_t>(w.len) > text.size()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    engine::log::setStderrEnabled(false);
    return true;
  }();
  (void)quiet;
  if (size == 0) return 0;
  const std::uint8_t mode = data[0] % 3;
  ++data;
  --size;

  std::vector<std::uint8_t> tables;
  if (mode == 0) {
    tables.assign(data, data + size);
  } else if (mode == 1) {
    // Each 3-byte group overwrites one integer of the good tables with a small signed value, which
    // is where indexes and counts go wrong in practice.
    tables = goodTables();
    const std::size_t ints = tables.size() / 4;
    for (std::size_t i = 0; i + 3 <= size; i += 3) {
      const std::size_t at = (static_cast<std::size_t>(data[i]) << 8 | data[i + 1]) % ints;
      const auto value = static_cast<std::int32_t>(static_cast<std::int8_t>(data[i + 2]));
      for (int b = 0; b < 4; ++b) tables[at * 4 + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(value >> (8 * b));
    }
  } else {
    auto raw = klotski::inflateWordList({data, size});
    if (!raw) return 0;
    tables = std::move(*raw);
  }

  klotski::WordFilter filter;
  filter.loadData(klotski::ByteArray(std::move(tables)));
  std::u16string tail(size / 2, u'\0');
  if (!tail.empty()) std::memcpy(tail.data(), data, tail.size() * 2);
  for (const std::u16string& text : {std::u16string(u"xabcabc傻逼fuckxyzzy"), std::u16string(u"bbbb"), tail})
    check(filter, text);
  return 0;
}
