/*
 * Packs the filter's tables into zlib-compressed bytes and inflates such bytes back to raw,
 * unparsed table data. Inflating streams its output into a capped buffer, so the size limit acts
 * while decompression runs and not after it. Failure shows in the result: an empty vector from
 * packing, no value from inflating.
 */
#include "game/online/wordfilter/word_list_file.hpp"

#include <ostream>
#include <streambuf>
#include <string>

#include "engine/core/log.hpp"
#include "game/util/zlib_util.hpp"

namespace klotski {

namespace {

// Collects inflated bytes and refuses any beyond the limit, so a small file that inflates without
// end stops the decompression instead of filling memory.
class CappedBytes : public std::streambuf {
 public:
  CappedBytes(std::vector<std::uint8_t>& out, std::size_t limit) : out_(out), limit_(limit) {}
  bool overrun() const { return overrun_; }

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    const auto count = static_cast<std::size_t>(n);
    // The vector starts empty and grows only here, so its size never passes the limit and the
    // subtraction cannot wrap. With a limit of 10 and 8 bytes held, 2 more fit, while 3 are
    // refused whole.
    if (count > limit_ - out_.size()) {
      overrun_ = true;
      return 0;
    }
    out_.insert(out_.end(), s, s + count);
    return n;
  }
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
  }

 private:
  std::vector<std::uint8_t>& out_;
  std::size_t limit_;
  bool overrun_ = false;
};

}  // namespace

std::vector<std::uint8_t> packWordList(const WordFilterCfg& cfg) {
  const ByteArray table = cfg.writeData();
  auto packed = ZlibUtil::Compress(table.bytes());
  return packed ? std::move(*packed) : std::vector<std::uint8_t>{};
}

std::optional<std::vector<std::uint8_t>> inflateWordList(std::span<const std::uint8_t> compressed) {
  std::vector<std::uint8_t> raw;
  CappedBytes sink(raw, WORD_LIST_MAX_BYTES);
  std::ostream out(&sink);
  std::int64_t total = 0;
  if (!ZlibUtil::DecompressToStream(compressed, out, total)) {
    // Decompression can fail for other reasons too; the flag singles out the limit.
    if (sink.overrun())
      engine::log::error("word filter: word list rejected: it inflates to more than " +
                         std::to_string(WORD_LIST_MAX_BYTES) + " bytes");
    return std::nullopt;
  }
  return raw;
}

}  // namespace klotski
