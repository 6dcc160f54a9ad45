// Stand-in main for fuzz targets in builds without libFuzzer. Feeds the target every file named on
// the command line (a folder: every file in it), then deterministic pseudo-random inputs and
// byte-level mutations of those files. Any crash or sanitizer report fails the ctest run.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {
std::vector<uint8_t> readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::vector<uint8_t>> seeds;
  for (int i = 1; i < argc; ++i) {
    std::filesystem::path p(argv[i]);
    if (std::filesystem::is_directory(p)) {
      for (const auto& e : std::filesystem::recursive_directory_iterator(p))
        if (e.is_regular_file()) seeds.push_back(readFile(e.path()));
    } else if (std::filesystem::exists(p)) {
      seeds.push_back(readFile(p));
    }
  }
  for (const auto& s : seeds) LLVMFuzzerTestOneInput(s.data(), s.size());

  std::mt19937 rng(12345);
  std::vector<uint8_t> buf;
  for (int round = 0; round < 4000; ++round) {
    if (!seeds.empty() && round % 2 == 0) {
      buf = seeds[rng() % seeds.size()];
      const int edits = 1 + static_cast<int>(rng() % 8);
      for (int e = 0; e < edits && !buf.empty(); ++e) {
        const size_t at = rng() % buf.size();
        switch (rng() % 4) {
          case 0: buf[at] = static_cast<uint8_t>(rng()); break;
          case 1: buf.erase(buf.begin() + static_cast<std::ptrdiff_t>(at)); break;
          case 2: buf.insert(buf.begin() + static_cast<std::ptrdiff_t>(at), static_cast<uint8_t>(rng())); break;
          default: buf.resize(at); break;
        }
      }
    } else {
      buf.resize(rng() % 256);
      for (auto& b : buf) b = static_cast<uint8_t>(rng());
    }
    LLVMFuzzerTestOneInput(buf.data(), buf.size());
  }
  return 0;
}
