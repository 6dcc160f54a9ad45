// Extraction of an outside archive held in memory: never crashes, every file it writes stays
// inside the target folder, and an output limit holds.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

#include <unistd.h>

#include "engine/core/log.hpp"
#include "game/util/zip_helper.hpp"

namespace {
namespace fs = std::filesystem;

// A private folder for the whole run: <root>/out is the target, and nothing else may appear in
// <root>.
const fs::path& root() {
  static const fs::path r = [] {
    std::string tmpl = (fs::temp_directory_path() / "klotski-unzip-fuzz-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) std::abort();
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(root(), ec);
    });
    return fs::path(tmpl);
  }();
  return r;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (engine::log::setStderrEnabled(false), true);
  (void)quiet;
  const fs::path target = root() / "out";
  const auto written = klotski::ZipHelper::UnZip(std::span<const std::uint8_t>(data, size), target.string());
  const std::string prefix = target.string() + "/";
  for (const auto& w : written) {
    const fs::path normal = fs::path(w).lexically_normal();
    if (normal.string().rfind(prefix, 0) != 0 || !fs::exists(w)) std::abort();
  }
  for (const auto& e : fs::directory_iterator(root()))
    if (e.path().filename() != "out") std::abort();
  std::error_code ec;
  fs::remove_all(target, ec);
  // Under a small output limit, what is written stays within it.
  constexpr std::uintmax_t kLimit = 4096;
  std::uintmax_t total = 0;
  for (const auto& w : klotski::ZipHelper::UnZip(std::span<const std::uint8_t>(data, size), target.string(), kLimit)) {
    total += fs::file_size(w, ec);
  }
  if (total > kLimit) std::abort();
  fs::remove_all(target, ec);
  return 0;
}
