#include "game/util/zlib_util.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.hpp"
#include "game/util/logger_helper.hpp"
#include "tests/game/util/util_temp_dir.hpp"

namespace klotski {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Compressible but not trivially repetitive: words drawn from a small vocabulary.
Bytes sampleText(std::size_t size, unsigned seed = 7) {
  static const char* words[] = {"曹操 ", "关羽 ", "张飞 ", "赵云 ", "马超 ", "黄忠 ", "兵 ", "@@@@ ", "ABCD\n"};
  std::mt19937 rng(seed);
  Bytes out;
  out.reserve(size + 16);
  while (out.size() < size) {
    const std::string w = words[rng() % std::size(words)];
    out.insert(out.end(), w.begin(), w.end());
  }
  out.resize(size);
  return out;
}

// A reference stream made by zlib directly, so the decompression is not only checked against
// our own compression.
Bytes zlibCompress(const Bytes& raw, int level = 6) {
  uLongf len = compressBound(static_cast<uLong>(raw.size()));
  Bytes out(len);
  EXPECT_EQ(compress2(out.data(), &len, raw.data(), static_cast<uLong>(raw.size()), level), Z_OK);
  out.resize(len);
  return out;
}

std::string asString(const Bytes& b) { return {b.begin(), b.end()}; }

TEST(ZlibUtil, DecompressingTheSameBytesTwiceGivesTheSameResult) {
  const Bytes raw = sampleText(5000);
  const Bytes z = zlibCompress(raw);
  const auto first = ZlibUtil::Decompress(z);
  const auto second = ZlibUtil::Decompress(z);
  ASSERT_TRUE(first.has_value());
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(*first, raw);
  EXPECT_EQ(*second, raw);
}

TEST(ZlibUtil, LongOutputIsAssembledFromChunksInOrder) {
  // Sizes around the 102400-byte chunk: below, exactly one, one over, several chunks.
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{102399}, std::size_t{102400},
                                 std::size_t{102401}, std::size_t{3 * 102400 + 17}}) {
    const Bytes raw = sampleText(size, static_cast<unsigned>(size));
    const auto out = ZlibUtil::Decompress(zlibCompress(raw));
    ASSERT_TRUE(out.has_value()) << size;
    EXPECT_TRUE(*out == raw) << size;
  }
}

TEST(ZlibUtil, CompressWritesAStreamZlibReads) {
  for (const std::size_t size : {std::size_t{0}, std::size_t{10}, std::size_t{300000}}) {
    const Bytes raw = sampleText(size);
    const auto z = ZlibUtil::Compress(raw);
    ASSERT_TRUE(z.has_value());
    ASSERT_GE(z->size(), 2u);
    EXPECT_EQ((*z)[0], 0x78);  // zlib header, 32K window
    Bytes back(size + 1);
    uLongf len = static_cast<uLongf>(back.size());
    ASSERT_EQ(uncompress(back.data(), &len, z->data(), static_cast<uLong>(z->size())), Z_OK);
    back.resize(len);
    EXPECT_TRUE(back == raw);
    EXPECT_TRUE(ZlibUtil::Decompress(*z) == raw);
  }
}

TEST(ZlibUtil, BadStreamsGiveNothingAndOneLogLine) {
  const Bytes good = zlibCompress(sampleText(200000));
  ASSERT_GT(good.size(), 100u);
  Bytes badChecksum = good;
  badChecksum.at(good.size() - 1) ^= 0x01;  // the Adler-32 trailer
  Bytes badBody = good;
  badBody.at(good.size() / 2) ^= 0xFF;
  const struct {
    const char* name;
    Bytes data;
  } cases[] = {
      {"empty", {}},
      {"not zlib", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
      {"header only", Bytes(good.begin(), good.begin() + 2)},
      {"truncated", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() - 10))},
      {"bad checksum", badChecksum},
      {"corrupted body", badBody},
  };
  for (const auto& c : cases) {
    engine::LogCapture cap;
    EXPECT_FALSE(ZlibUtil::Decompress(c.data).has_value()) << c.name;
    const auto errors = cap.errors();
    ASSERT_EQ(errors.size(), 1u) << c.name;
    EXPECT_EQ(errors[0].rfind("zlib uncompress error:", 0), 0u) << c.name << ": " << errors[0];
    // The shared inflater is reset by the next call: a failure leaves nothing behind.
    EXPECT_TRUE(ZlibUtil::Decompress(good).has_value()) << c.name;
  }
}

TEST(ZlibUtil, FailuresReachTheLibraryLoggersErrorLevel) {
  std::vector<std::string> errors;
  LoggerHelper::SetTestDebugLog([&](const std::string& line, LogLevel level) {
    if (level == LogLevel::ERROR) errors.push_back(line);
  });
  engine::LogCapture cap;
  EXPECT_FALSE(ZlibUtil::Decompress(Bytes{'n', 'o', 't', ' ', 'z'}).has_value());
  LoggerHelper::SetTestDebugLog({});
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(" [ERROR]: zlib uncompress error:"), std::string::npos) << errors[0];
  EXPECT_TRUE(cap.containsError("zlib uncompress error:"));  // and still in the host log
}

TEST(ZlibUtil, DecompressToStreamCountsWhatItWrites) {
  const Bytes raw = sampleText(36864 * 3 + 5);
  std::ostringstream out;
  std::int64_t total = 99;
  ASSERT_TRUE(ZlibUtil::DecompressToStream(zlibCompress(raw), out, total));
  EXPECT_EQ(total, static_cast<std::int64_t>(raw.size()));
  EXPECT_TRUE(out.str() == asString(raw));

  engine::LogCapture cap;
  std::ostringstream bad;
  EXPECT_FALSE(ZlibUtil::DecompressToStream(Bytes{1, 2, 3, 4}, bad, total));
  EXPECT_TRUE(cap.containsError("zlib uncompress error:"));
}

// Expected unscrambled output: byte i XOR the low byte of key code unit (i mod key length).
Bytes scrambled(const Bytes& raw, const std::u16string& key) {
  Bytes out = raw;
  for (std::size_t i = 0; i < out.size(); ++i) out[i] ^= static_cast<std::uint8_t>(key[i % key.size()] & 0xFF);
  return out;
}

TEST(ZlibUtil, KeyedFileDecompressionContinuesTheKeyAcrossChunks) {
  test::TempDir dir;
  // 7 code units do not divide 102400, so a chunk restarting the key at 0 would show. The euro
  // sign's low byte (0xAC) differs from any of its UTF-8 bytes, so the key must be read as UTF-16.
  const std::u16string key16 = u"k\u20ACy1234";
  const std::string key8 = "k\xE2\x82\xACy1234";
  const Bytes raw = sampleText(102400 * 2 + 999);
  test::writeFile(dir.path() / "in.z", asString(zlibCompress(raw)));

  ASSERT_TRUE(ZlibUtil::Decompress(dir.str("in.z"), dir.str("out.bin"), key8));
  const std::string got = test::readFile(dir.path() / "out.bin");
  ASSERT_EQ(got.size(), raw.size());
  const Bytes want = scrambled(raw, key16);
  const auto firstDiff = std::mismatch(want.begin(), want.end(), got.begin(),
                                       [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); });
  EXPECT_EQ(firstDiff.first - want.begin(), static_cast<std::ptrdiff_t>(raw.size()));

  // Scrambling twice with the same key gives back the input.
  test::writeFile(dir.path() / "scrambled.z", asString(zlibCompress(want)));
  ASSERT_TRUE(ZlibUtil::Decompress(dir.str("scrambled.z"), dir.str("plain.bin"), key8));
  EXPECT_TRUE(test::readFile(dir.path() / "plain.bin") == asString(raw));

  // No key: the plain bytes.
  ASSERT_TRUE(ZlibUtil::Decompress(dir.str("in.z"), dir.str("nokey.bin"), ""));
  EXPECT_TRUE(test::readFile(dir.path() / "nokey.bin") == asString(raw));
}

TEST(ZlibUtil, FailedFileDecompressionLeavesNoOutput) {
  test::TempDir dir;
  const Bytes z = zlibCompress(sampleText(300000));
  test::writeFile(dir.path() / "cut.z", asString(Bytes(z.begin(), z.begin() + static_cast<std::ptrdiff_t>(z.size() / 2))));
  {
    engine::LogCapture cap;
    EXPECT_FALSE(ZlibUtil::Decompress(dir.str("cut.z"), dir.str("out.bin"), "key"));
    EXPECT_TRUE(cap.containsError("zlib uncompress error:"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "out.bin"));
  }
  {
    engine::LogCapture cap;
    EXPECT_FALSE(ZlibUtil::Decompress(dir.str("missing.z"), dir.str("out.bin"), ""));
    EXPECT_TRUE(cap.containsError("zlib uncompress error:"));
  }
  {
    engine::LogCapture cap;
    Bytes buf(1000);
    EXPECT_FALSE(ZlibUtil::DecompressThread(dir.str("cut.z"), dir.str("out2.bin"), buf));
    EXPECT_TRUE(cap.containsError("zlib uncompress error:"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "out2.bin"));
  }
}

TEST(ZlibUtil, DecompressThreadSharesNothingWithTheSharedOperations) {
  test::TempDir dir;
  const Bytes raw = sampleText(400000, 3);
  const Bytes z = zlibCompress(raw);
  test::writeFile(dir.path() / "in.z", asString(z));

  // Workers with odd-sized buffers run while the main thread uses the shared inflater.
  std::vector<std::thread> workers;
  std::vector<int> ok(4, 0);
  for (int t = 0; t < 4; ++t) {
    workers.emplace_back([&, t] {
      Bytes buf(777 + static_cast<std::size_t>(t) * 1000);
      ok[static_cast<std::size_t>(t)] =
          ZlibUtil::DecompressThread(dir.str("in.z"), dir.str("out" + std::to_string(t)), buf) ? 1 : 0;
    });
  }
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(ZlibUtil::Decompress(z) == raw);
  for (auto& w : workers) w.join();
  for (int t = 0; t < 4; ++t) {
    EXPECT_EQ(ok[static_cast<std::size_t>(t)], 1);
    EXPECT_TRUE(test::readFile(dir.path() / ("out" + std::to_string(t))) == asString(raw));
  }

  engine::LogCapture cap;
  Bytes empty;
  EXPECT_FALSE(ZlibUtil::DecompressThread(dir.str("in.z"), dir.str("none"), empty));
  EXPECT_TRUE(cap.containsError("zlib uncompress error:"));
}

}  // namespace
}  // namespace klotski

namespace klotski {
namespace {

// A zlib stream of n zero bytes, made without holding them.
Bytes zeroStream(std::int64_t n) {
  z_stream z{};
  EXPECT_EQ(deflateInit(&z, Z_BEST_SPEED), Z_OK);
  const Bytes zeros(1 << 20, 0);
  Bytes out;
  std::uint8_t buf[1 << 16];
  int flush = Z_NO_FLUSH;
  while (flush != Z_FINISH) {
    const std::int64_t part = std::min<std::int64_t>(n, static_cast<std::int64_t>(zeros.size()));
    n -= part;
    flush = n == 0 ? Z_FINISH : Z_NO_FLUSH;
    z.next_in = const_cast<Bytef*>(zeros.data());
    z.avail_in = static_cast<uInt>(part);
    do {
      z.next_out = buf;
      z.avail_out = sizeof buf;
      deflate(&z, flush);
      out.insert(out.end(), buf, buf + (sizeof buf - z.avail_out));
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return out;
}

// A small stream may inflate into gigabytes: every decompression stops at its output limit, 64 MiB
// unless the caller gives another, and reports the overrun as an error.
TEST(ZlibUtil, DecompressionStopsAtTheOutputLimit) {
  const std::int64_t limit = ZlibUtil::DEFAULT_MAX_OUTPUT;
  const Bytes bomb = zeroStream(limit + 1);  // about 65 KB
  const Bytes full = zeroStream(limit);
  {
    engine::LogCapture cap;
    EXPECT_FALSE(ZlibUtil::Decompress(bomb));
    EXPECT_TRUE(cap.containsError("zlib uncompress error: the output passes the limit of 64 MiB"));
  }
  const auto exact = ZlibUtil::Decompress(full);
  ASSERT_TRUE(exact);
  EXPECT_EQ(static_cast<std::int64_t>(exact->size()), limit);
  const auto raised = ZlibUtil::Decompress(bomb, limit + 1);
  ASSERT_TRUE(raised);
  EXPECT_EQ(static_cast<std::int64_t>(raised->size()), limit + 1);

  // Every operation, at a small limit: one byte over fails and leaves no output file; the limit
  // itself passes.
  test::TempDir dir;
  const Bytes raw = sampleText(250000, 11);  // several chunks of every chunk size
  const Bytes z = zlibCompress(raw);
  test::writeFile(dir.path() / "in.z", asString(z));
  const std::int64_t size = static_cast<std::int64_t>(raw.size());
  Bytes buf(4000);
  for (const std::int64_t max : {size - 1, size}) {
    SCOPED_TRACE(max);
    const bool fits = max >= size;
    engine::LogCapture cap;
    EXPECT_EQ(ZlibUtil::Decompress(z, max).has_value(), fits);
    std::ostringstream sink;
    std::int64_t total = -1;
    EXPECT_EQ(ZlibUtil::DecompressToStream(z, sink, total, max), fits);
    EXPECT_LE(total, max);
    EXPECT_EQ(ZlibUtil::Decompress(dir.str("in.z"), dir.str("keyed.bin"), "key", max), fits);
    EXPECT_EQ(std::filesystem::exists(dir.path() / "keyed.bin"), fits);
    EXPECT_EQ(ZlibUtil::DecompressThread(dir.str("in.z"), dir.str("thread.bin"), buf, max), fits);
    EXPECT_EQ(std::filesystem::exists(dir.path() / "thread.bin"), fits);
    EXPECT_EQ(cap.errors().size(), fits ? 0u : 4u);
    if (fits) {
      EXPECT_TRUE(test::readFile(dir.path() / "thread.bin") == asString(raw));
    }
  }
}

}  // namespace
}  // namespace klotski
