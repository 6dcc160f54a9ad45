// Any bytes through the JSON record reader: it must never throw or crash, and a record that reads
// cleanly must survive a write and a second read unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json_io.hpp"

namespace fuzzjson {
struct Cell {
  int x = 0;
  int y = 0;
  std::string tag;
};
ENGINE_JSON_RECORD(Cell, x, y, tag)

struct Record {
  int id = 0;
  bool flag = false;
  double ratio = 0;
  std::string name;
  std::vector<Cell> cells;
  std::map<std::string, int> counts;
  std::optional<int> maybe;
};
ENGINE_JSON_RECORD(Record, id, flag, ratio, name, cells, counts, maybe)
}  // namespace fuzzjson

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto first = engine::parseJson<fuzzjson::Record>(text);
  if (!first) return 0;
  const std::string written = engine::toJsonText(first.value);
  auto second = engine::parseJson<fuzzjson::Record>(written);
  if (!second || engine::toJsonText(second.value) != written) std::abort();
  return 0;
}
