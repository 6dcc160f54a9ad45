#include "game/util/zlib_util.hpp"

#include <zlib.h>

#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>

#include "game/util/util_error_log.hpp"

namespace klotski {
namespace {

void logError(std::string_view prefix, std::string_view text) {
  std::string line(prefix);
  line += text;
  utilErrorLog(line);
}

void logUncompressError(std::string_view text) { logError("zlib uncompress error: ", text); }

std::string limitText(std::int64_t bytes) {
  if (bytes > 0 && bytes % (std::int64_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  return std::to_string(bytes) + " bytes";
}

// Where an inflating reader takes its compressed bytes from.
class Source {
 public:
  virtual ~Source() = default;
  // Points next/avail at the next input bytes; avail 0 means the input is exhausted.
  // False on a read error (message in err).
  virtual bool next(const std::uint8_t*& bytes, std::size_t& avail, std::string& err) = 0;
};

// In-memory input feeds the inflater directly: no copy into the input buffer is needed.
class MemorySource final : public Source {
 public:
  explicit MemorySource(std::span<const std::uint8_t> data) : data_(data) {}
  bool next(const std::uint8_t*& bytes, std::size_t& avail, std::string&) override {
    // Slices stay far below the inflater's 32-bit input count.
    avail = std::min<std::size_t>(data_.size(), std::size_t{1} << 30);
    bytes = data_.data();
    data_ = data_.subspan(avail);
    return true;
  }

 private:
  std::span<const std::uint8_t> data_;
};

// File input is read through the inflater's input buffer.
class FileSource final : public Source {
 public:
  FileSource(std::FILE* f, std::span<std::uint8_t> buffer) : f_(f), buffer_(buffer) {}
  bool next(const std::uint8_t*& bytes, std::size_t& avail, std::string& err) override {
    avail = std::fread(buffer_.data(), 1, buffer_.size(), f_);
    bytes = buffer_.data();
    if (avail == 0 && std::ferror(f_)) {
      err = "read error";
      return false;
    }
    return true;
  }

 private:
  std::FILE* f_;
  std::span<std::uint8_t> buffer_;
};

// Reads decompressed bytes from a source through an inflater. Making the reader resets the
// inflater, so a shared one starts a fresh stream every time.
class InflateReader {
 public:
  InflateReader(z_stream& z, Source& src, std::int64_t maxOutput)
      : z_(z), src_(src), limit_(std::max<std::int64_t>(maxOutput, 0)) {
    inflateReset(&z_);
    z_.next_in = nullptr;
    z_.avail_in = 0;
  }

  // Fills out as far as the stream allows: the count read, 0 at the end of the stream, -1 on
  // error (text in error()), output past the limit included.
  long read(std::uint8_t* out, std::size_t n) {
    // At most one byte past the limit is asked for: a stream of exactly the limit still ends.
    n = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(n), limit_ - produced_ + 1));
    const long got = inflateSome(out, n);
    if (got > 0) produced_ += got;
    if (produced_ > limit_) {
      error_ = "the output passes the limit of " + limitText(limit_);
      return -1;
    }
    return got;
  }

  const std::string& error() const { return error_; }

 private:
  long inflateSome(std::uint8_t* out, std::size_t n) {
    if (ended_ || n == 0) return 0;
    z_.next_out = out;
    z_.avail_out = static_cast<uInt>(n);
    while (z_.avail_out > 0) {
      if (z_.avail_in == 0 && !srcEnd_) {
        const std::uint8_t* bytes = nullptr;
        std::size_t avail = 0;
        if (!src_.next(bytes, avail, error_)) return -1;
        if (avail == 0) {
          srcEnd_ = true;
        } else {
          z_.next_in = const_cast<Bytef*>(bytes);  // zlib never writes through next_in
          z_.avail_in = static_cast<uInt>(avail);
        }
      }
      const int rc = inflate(&z_, Z_NO_FLUSH);
      if (rc == Z_STREAM_END) {
        ended_ = true;
        break;
      }
      if (rc == Z_OK) continue;
      if (rc == Z_BUF_ERROR && srcEnd_ && z_.avail_in == 0) {
        error_ = "unexpected end of stream";
      } else if (rc == Z_NEED_DICT) {
        error_ = "stream needs a preset dictionary";
      } else {
        error_ = z_.msg != nullptr ? z_.msg : zError(rc);
      }
      return -1;
    }
    return static_cast<long>(n - z_.avail_out);
  }

  z_stream& z_;
  Source& src_;
  std::int64_t limit_;
  std::int64_t produced_ = 0;
  bool srcEnd_ = false;
  bool ended_ = false;
  std::string error_;
};

// An inflater that expects a zlib header; freed with its owner.
struct Inflater {
  z_stream z{};
  bool ok = false;
  Inflater() { ok = inflateInit(&z) == Z_OK; }
  ~Inflater() {
    if (ok) inflateEnd(&z);
  }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
};

// The state the shared operations reuse; made on first use of the class.
struct Shared {
  std::mutex mutex;
  Inflater inf;
  std::array<std::uint8_t, ZlibUtil::INF_BUFF_SIZE> infBuff{};
  std::unique_ptr<std::uint8_t[]> decBuff;  // made on first decompression

  std::uint8_t* chunkBuffer() {
    if (!decBuff) decBuff = std::make_unique<std::uint8_t[]>(ZlibUtil::BUFF_SIZE);
    return decBuff.get();
  }
};

Shared& shared() {
  static Shared s;
  return s;
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

std::u16string toUtf16(std::string_view utf8) {
  const icu::UnicodeString u = icu::UnicodeString::fromUTF8(
      icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  return std::u16string(reinterpret_cast<const char16_t*>(u.getBuffer()),
                        static_cast<std::size_t>(u.length()));
}

// Shared body of the two file-to-file decompressions. The destination is removed on failure so
// that no truncated output is left looking like a result.
bool inflateFileToFile(z_stream& z, std::span<std::uint8_t> inBuff, const std::string& src,
                       const std::string& dest, std::span<std::uint8_t> chunk,
                       const std::function<void(std::uint8_t*, int, std::int64_t)>& decode, std::int64_t maxOutput) {
  if (chunk.empty()) {
    logUncompressError("empty output buffer");
    return false;
  }
  FilePtr in(std::fopen(src.c_str(), "rb"));
  if (!in) {
    logUncompressError("cannot open " + src + ": " + std::strerror(errno));
    return false;
  }
  FilePtr out(std::fopen(dest.c_str(), "wb"));
  if (!out) {
    logUncompressError("cannot create " + dest + ": " + std::strerror(errno));
    return false;
  }
  FileSource source(in.get(), inBuff);
  InflateReader reader(z, source, maxOutput);
  std::int64_t offset = 0;
  std::string failure;
  for (;;) {
    const long n = reader.read(chunk.data(), chunk.size());
    if (n < 0) {
      failure = reader.error();
      break;
    }
    if (n == 0) break;
    if (decode) decode(chunk.data(), static_cast<int>(n), offset);
    if (std::fwrite(chunk.data(), 1, static_cast<std::size_t>(n), out.get()) != static_cast<std::size_t>(n)) {
      failure = "write error on " + dest;
      break;
    }
    offset += n;
  }
  if (failure.empty() && std::fclose(out.release()) != 0) failure = "write error on " + dest;
  if (failure.empty()) return true;
  out.reset();
  std::error_code ec;
  std::filesystem::remove(dest, ec);
  logUncompressError(failure);
  return false;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> ZlibUtil::Decompress(std::span<const std::uint8_t> data,
                                                                std::int64_t maxOutput) {
  Shared& s = shared();
  std::lock_guard lock(s.mutex);
  if (!s.inf.ok) {
    logUncompressError("inflater could not be made");
    return std::nullopt;
  }
  std::uint8_t* chunk = s.chunkBuffer();
  MemorySource source(data);
  InflateReader reader(s.inf.z, source, maxOutput);
  std::vector<std::uint8_t> out;
  out.reserve(std::min<std::size_t>({data.size() * 4 + 64, std::size_t{64} << 20,
                                     static_cast<std::size_t>(std::max<std::int64_t>(maxOutput, 0))}));
  for (;;) {
    const long n = reader.read(chunk, BUFF_SIZE);
    if (n < 0) {
      logUncompressError(reader.error());
      return std::nullopt;
    }
    if (n == 0) break;
    out.insert(out.end(), chunk, chunk + n);
  }
  return out;
}

std::optional<std::vector<std::uint8_t>> ZlibUtil::Compress(std::span<const std::uint8_t> data) {
  if (data.size() > (std::size_t{1} << 31)) {  // one deflate call counts in 32 bits
    logError("zlib compress error: ", "input too large");
    return std::nullopt;
  }
  z_stream z{};
  if (const int rc = deflateInit(&z, Z_DEFAULT_COMPRESSION); rc != Z_OK) {
    logError("zlib compress error: ", zError(rc));
    return std::nullopt;
  }
  // One pass into a buffer of the worst-case size.
  std::vector<std::uint8_t> out(deflateBound(&z, static_cast<uLong>(data.size())));
  z.next_in = const_cast<Bytef*>(data.data());  // zlib never writes through next_in
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&z, Z_FINISH);
  const std::size_t produced = out.size() - z.avail_out;
  const std::string msg = z.msg != nullptr ? z.msg : zError(rc);
  deflateEnd(&z);
  if (rc != Z_STREAM_END) {
    logError("zlib compress error: ", msg);
    return std::nullopt;
  }
  out.resize(produced);
  return out;
}

bool ZlibUtil::DecompressToStream(std::span<const std::uint8_t> data, std::ostream& dest,
                                  std::int64_t& total, std::int64_t maxOutput) {
  total = 0;
  Shared& s = shared();
  std::lock_guard lock(s.mutex);
  if (!s.inf.ok) {
    logUncompressError("inflater could not be made");
    return false;
  }
  auto chunk = std::make_unique<std::uint8_t[]>(STREAM_CHUNK_SIZE);
  MemorySource source(data);
  InflateReader reader(s.inf.z, source, maxOutput);
  for (;;) {
    const long n = reader.read(chunk.get(), STREAM_CHUNK_SIZE);
    if (n < 0) {
      logUncompressError(reader.error());
      return false;
    }
    if (n == 0) break;
    if (!dest.write(reinterpret_cast<const char*>(chunk.get()), n)) {
      logUncompressError("write error on the output stream");
      return false;
    }
    total += n;
  }
  return true;
}

bool ZlibUtil::Decompress(const std::string& src, const std::string& dest, std::string_view encryptKey,
                          std::int64_t maxOutput) {
  Shared& s = shared();
  std::lock_guard lock(s.mutex);
  if (!s.inf.ok) {
    logUncompressError("inflater could not be made");
    return false;
  }
  const std::u16string key = toUtf16(encryptKey);
  std::function<void(std::uint8_t*, int, std::int64_t)> decode;
  if (!key.empty()) {
    decode = [&key](std::uint8_t* bytes, int n, std::int64_t offset) { decodeByte(bytes, n, offset, key); };
  }
  return inflateFileToFile(s.inf.z, s.infBuff, src, dest, {s.chunkBuffer(), BUFF_SIZE}, decode, maxOutput);
}

bool ZlibUtil::DecompressThread(const std::string& src, const std::string& dest,
                                std::span<std::uint8_t> decBuff, std::int64_t maxOutput) {
  Inflater inf;
  if (!inf.ok) {
    logUncompressError("inflater could not be made");
    return false;
  }
  std::array<std::uint8_t, INF_BUFF_SIZE> inBuff{};
  return inflateFileToFile(inf.z, inBuff, src, dest, decBuff, {}, maxOutput);
}

void ZlibUtil::decodeByte(std::uint8_t* data, int dataLen, std::int64_t encOffset,
                          const std::u16string& resEncryptKey) {
  if (dataLen <= 0 || resEncryptKey.empty()) return;
  const auto len = static_cast<std::int64_t>(resEncryptKey.size());
  std::size_t k = static_cast<std::size_t>(encOffset % len);
  for (int i = 0; i < dataLen; ++i) {
    data[i] = static_cast<std::uint8_t>(data[i] ^ (resEncryptKey[k] & 0xFF));
    if (++k == resEncryptKey.size()) k = 0;
  }
}

}  // namespace klotski
