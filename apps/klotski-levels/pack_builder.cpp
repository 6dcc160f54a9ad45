#include "apps/klotski-levels/pack_builder.hpp"

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "apps/klotski-levels/layout_space.hpp"
#include "game/levels/level_text.hpp"
#include "game/levels/pack_file.hpp"

namespace klotski {
namespace fs = std::filesystem;

namespace {

constexpr int kCols = 4;
constexpr int kRows = 5;

// A pack of generated levels covers a band of minimums; the count and band set its difficulty.
struct PackPlan {
  GAME_MODE_ID id;
  std::uint32_t colorTop;
  std::uint32_t colorBottom;
  int count;  // 0 for the traditional layouts and for the mixed pack (filled to the star total)
  int minLo;
  int minHi;
};

// Catalogue order: the traditional layouts first, where a new player starts (open from the
// start, as is the first generated pack, the easy way in); then the generated packs by rising
// difficulty; the mixed pack last.
const std::array<PackPlan, 9> kPlans = {{
    {GAME_MODE_ID::CLASSIC, 0xD9B382, 0x8B5A2B, 0, 0, 0},
    {GAME_MODE_ID::LEVEL_1, 0x7FC97F, 0x3E8E41, 40, 3, 22},
    {GAME_MODE_ID::LEVEL_2, 0x8EC5E8, 0x3A7CA5, 40, 20, 40},
    {GAME_MODE_ID::LEVEL_3, 0xF4D06F, 0xC9952B, 45, 35, 55},
    {GAME_MODE_ID::LEVEL_4, 0xF2A65A, 0xC0612B, 45, 50, 70},
    {GAME_MODE_ID::LEVEL_5, 0xE57373, 0xA23B3B, 50, 65, 85},
    {GAME_MODE_ID::LEVEL_6, 0xB39DDB, 0x6A4FA3, 50, 80, 100},
    {GAME_MODE_ID::LEVEL_7, 0x90A4AE, 0x37474F, 50, 95, 138},
    {GAME_MODE_ID::BLINDBOX, 0xF48FB1, 0xAD1457, 0, 5, 120},
}};

// Titles of generated levels: a scene and an action, 32 × 32 pairs.
const std::array<const char*, 32> kTitleScenes = {
    "青山", "绿水", "明月", "清风", "白云", "孤城", "长河", "落日", "寒江", "秋水", "春雨",
    "夜雪", "古道", "松林", "竹影", "梅岭", "兰亭", "烟波", "星河", "沧海", "江南", "塞北",
    "关山", "石桥", "渔村", "深谷", "高台", "云梦", "剑阁", "龙门", "虎牢", "凤鸣"};
const std::array<const char*, 32> kTitleActions = {
    "夜渡", "初晴", "远行", "归舟", "问路", "观潮", "听雨", "踏雪", "寻梅", "望月", "探幽",
    "穿林", "过关", "破阵", "解围", "突围", "回旋", "迂回", "藏锋", "聚义", "争渡", "闻笛",
    "落子", "点兵", "布阵", "疾行", "暗渡", "巡营", "守望", "凌空", "叠翠", "飞渡"};

struct Pick {
  std::string board;
  std::string title;
  int mini = 0;
};

std::string levelFileName(GAME_MODE_ID id, std::size_t index) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%03zu.json", index + 1);
  return std::string(gameModeName(id)) + "/" + buf;
}

// Candidate layouts by distance to the exit, one per layout and mirror pair.
class CandidatePool {
 public:
  explicit CandidatePool(std::mt19937_64& rng) : rng_(rng) {
    for (int two = 3; two <= 7; ++two) {
      for (int v = 0; v <= two; ++v) {
        ShapeSet set{v, two - v, 14 - 2 * two};
        if (set.vertical > 6 || set.horizontal > 6) continue;  // six letters per two-cell shape
        LayoutSpace space(set);
        for (std::size_t i = 0; i < space.layouts().size(); ++i) {
          std::int16_t d = space.distances()[i];
          LayoutSpace::Code c = space.layouts()[i];
          if (d <= 0 || c > LayoutSpace::mirror(c)) continue;
          byDistance_[d].push_back(c);
        }
      }
    }
  }
  int maxDistance() const { return byDistance_.empty() ? 0 : byDistance_.rbegin()->first; }

  // A random unused layout at distance d, or an empty text when none is left.
  std::string take(int d, std::set<std::string>& used) {
    auto it = byDistance_.find(d);
    if (it == byDistance_.end()) return {};
    std::vector<LayoutSpace::Code>& pool = it->second;
    while (!pool.empty()) {
      std::size_t i = static_cast<std::size_t>(rng_() % pool.size());
      LayoutSpace::Code c = pool[i];
      pool[i] = pool.back();
      pool.pop_back();
      std::string board = LayoutSpace::boardText(c);
      if (used.insert(canonicalLayout(board)).second) return board;
    }
    return {};
  }

  // The nearest distance to `target` within [lo, hi] that still has layouts, or -1.
  int nearestAvailable(int target, int lo, int hi) const {
    for (int off = 0; off <= hi - lo; ++off) {
      for (int d : {target - off, target + off}) {
        if (d < lo || d > hi) continue;
        auto it = byDistance_.find(d);
        if (it != byDistance_.end() && !it->second.empty()) return d;
      }
    }
    return -1;
  }

 private:
  std::mt19937_64& rng_;
  std::map<int, std::vector<LayoutSpace::Code>> byDistance_;
};

class TitleSource {
 public:
  TitleSource(std::mt19937_64& rng, const std::set<std::string>& taken) {
    for (const char* a : kTitleScenes)
      for (const char* b : kTitleActions) {
        std::string t = std::string(a) + b;
        if (!taken.count(t)) titles_.push_back(t);
      }
    std::shuffle(titles_.begin(), titles_.end(), rng);
  }
  std::string next() { return next_ < titles_.size() ? titles_[next_++] : std::string("无名") + std::to_string(++extra_); }

 private:
  std::vector<std::string> titles_;
  std::size_t next_ = 0;
  int extra_ = 0;
};

bool writeFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

bool isLevelFileName(const fs::path& p) {
  std::string n = p.filename().string();
  return n.size() == 8 && n.substr(3) == ".json" && std::all_of(n.begin(), n.begin() + 3, [](char c) {
           return c >= '0' && c <= '9';
         });
}

}  // namespace

std::vector<ClassicLayout> readClassicLayouts(const fs::path& file, std::string* error) {
  std::vector<ClassicLayout> out;
  std::string text;
  std::string why;
  if (!readTextFile(file, text, &why, {.maxBytes = kMaxPackFileBytes, .followLinks = true})) {
    if (error) *error = file.string() + " " + why;
    return out;
  }
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (lineNo == 1 || line.empty()) continue;  // header
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
      std::size_t tab = line.find('\t', start);
      fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    int moves = 0;
    if (fields.size() != 3 || fields[1].size() != static_cast<std::size_t>(kCols * kRows) ||
        !(std::istringstream(fields[2]) >> moves)) {
      if (error) *error += "line " + std::to_string(lineNo) + " of " + file.string() + " is not name, layout, moves\n";
      continue;
    }
    out.push_back({fields[0], fields[1], moves});
  }
  return out;
}

std::string canonicalLayout(const std::string& board) {
  if (board.size() != static_cast<std::size_t>(kCols * kRows)) return board;
  std::string shapes = board;
  for (char& c : shapes) {
    int s = c == '@' ? 0 : shapeOfLetter(static_cast<char16_t>(static_cast<unsigned char>(c)));
    c = static_cast<char>('0' + (s < 0 ? 9 : s));
  }
  std::string mirrored = shapes;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c)
      mirrored[static_cast<std::size_t>(r * kCols + c)] = shapes[static_cast<std::size_t>(r * kCols + kCols - 1 - c)];
  return std::min(shapes, mirrored);
}

int buildPacks(const BuildOptions& options, const MinimumSolver& solve, std::ostream& log) {
  std::string error;
  std::vector<ClassicLayout> classic = readClassicLayouts(options.classicFile, &error);
  if (!error.empty()) log << error;
  if (classic.empty()) {
    log << "no traditional layouts read from " << options.classicFile.string() << "\n";
    return 1;
  }

  std::mt19937_64 rng(options.seed);
  std::set<std::string> used;
  std::set<std::string> classicNames;
  std::map<GAME_MODE_ID, std::vector<Pick>> picks;
  int failures = 0;

  // The traditional layouts keep their names; their minimums come from the solver.
  for (const ClassicLayout& c : classic) {
    std::optional<int> mini = solve(c.board);
    if (!mini) {
      log << "traditional layout " << c.name << " (" << c.board << ") has no solution\n";
      ++failures;
      continue;
    }
    if (*mini != c.minMoves) log << "note: " << c.name << " takes " << *mini << " moves, listed as " << c.minMoves << "\n";
    if (!used.insert(canonicalLayout(c.board)).second) log << "note: " << c.name << " repeats an earlier layout\n";
    classicNames.insert(c.name);
    picks[GAME_MODE_ID::CLASSIC].push_back({c.board, c.name, *mini});
  }

  log << "measuring layouts...\n";
  CandidatePool pool(rng);
  TitleSource titles(rng, classicNames);

  // Each pick is proved by the solver at once; a layout whose measure the solver does not
  // confirm is reported and passed over, so the star count below only ever adds proved levels.
  int disagreements = 0;
  auto takeNear = [&](int target, int lo, int hi, GAME_MODE_ID id) -> bool {
    while (true) {
      int d = pool.nearestAvailable(target, lo, hi);
      std::string board = d < 0 ? std::string() : pool.take(d, used);
      if (board.empty()) {
        log << gameModeName(id) << ": no layout left with a minimum from " << lo << " to " << hi << "\n";
        ++failures;
        return false;
      }
      std::optional<int> mini = solve(board);
      if (mini && *mini == d) {
        picks[id].push_back({board, titles.next(), d});
        return true;
      }
      log << "note: " << board << " measured " << d << " moves, the solver says "
          << (mini ? std::to_string(*mini) : std::string("no solution")) << "; passed over\n";
      if (++disagreements > 20) {
        log << "the solver disagrees too often; stopping\n";
        ++failures;
        return false;
      }
    }
  };

  int stars = 0;
  for (const Pick& p : picks[GAME_MODE_ID::CLASSIC]) stars += fullStars(p.mini);
  for (const PackPlan& plan : kPlans) {
    if (plan.count == 0) continue;
    for (int k = 0; k < plan.count; ++k) {
      int target = plan.minLo + static_cast<int>(
          (static_cast<long long>(plan.minHi - plan.minLo) * k + (plan.count - 1) / 2) / std::max(1, plan.count - 1));
      if (takeNear(target, plan.minLo, plan.minHi, plan.id)) stars += fullStars(picks[plan.id].back().mini);
    }
  }

  // The mixed pack draws from every band and ends with a level of exactly the stars missing,
  // so the full-star sum over all packs is the all-pack figure.
  const PackPlan& mixed = kPlans.back();
  int remaining = kTotalStars - stars;
  if (remaining <= 0) {
    log << "the fixed packs already hold " << stars << " stars, more than " << kTotalStars << "\n";
    return 1;
  }
  const int maxStars = fullStars(std::min(mixed.minHi, pool.maxDistance()));
  while (remaining > 0 && failures == 0) {
    int lo = mixed.minLo;
    int hi = std::min(mixed.minHi, 10 * (remaining - 1));
    if (remaining <= maxStars) {  // the last level: its minimum gives exactly the stars left
      lo = 10 * (remaining - 1) + 1;
      hi = 10 * remaining;
    }
    int target = lo + static_cast<int>(rng() % static_cast<std::uint64_t>(hi - lo + 1));
    if (!takeNear(target, lo, hi, mixed.id)) break;
    remaining -= fullStars(picks[mixed.id].back().mini);
  }
  if (failures) return 1;

  PackFile file;
  int starsBefore = 0;
  int generatedStarsBefore = 0;  // full stars of the generated packs walked so far
  for (const PackPlan& plan : kPlans) {
    std::vector<Pick>& list = picks[plan.id];
    std::stable_sort(list.begin(), list.end(), [](const Pick& a, const Pick& b) { return a.mini < b.mini; });
    fs::path packDir = options.outDir / std::string(gameModeName(plan.id));
    std::error_code ec;
    fs::create_directories(packDir, ec);
    for (const auto& entry : fs::directory_iterator(packDir, ec)) {
      if (entry.is_regular_file() && isLevelFileName(entry.path())) fs::remove(entry.path(), ec);
    }
    PackEntry pack;
    pack.nameGameMode = "GameMode_" + std::string(gameModeName(plan.id));
    pack.idGameMode = std::string(gameModeName(plan.id));
    pack.colorTop = colorText(plan.colorTop);
    pack.colorBottom = colorText(plan.colorBottom);
    pack.GAME_MODE_STAR = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
      std::string name = levelFileName(plan.id, i);
      std::string text = writeLevelText(levelDataOfBoard(list[i].board, list[i].title, list[i].mini)) + "\n";
      if (!writeFile(options.outDir / name, text)) {
        log << "cannot write " << (options.outDir / name).string() << "\n";
        return 1;
      }
      pack.levels.push_back(name);
      pack.GAME_MODE_STAR += fullStars(list[i].mini);
    }
    // A pack opens once the player holds half the full stars of the generated packs before it.
    // The traditional layouts' stars count in the player's total, so playing them only opens
    // packs sooner, and a player who never plays them can still open every pack.
    pack.starRequest = plan.id == GAME_MODE_ID::CLASSIC ? 0 : generatedStarsBefore / 2;
    starsBefore += pack.GAME_MODE_STAR;
    if (plan.id != GAME_MODE_ID::CLASSIC) generatedStarsBefore += pack.GAME_MODE_STAR;
    log << pack.idGameMode << ": " << list.size() << " levels, minimum " << (list.empty() ? 0 : list.front().mini)
        << ".." << (list.empty() ? 0 : list.back().mini) << ", " << pack.GAME_MODE_STAR << " stars, opens at "
        << pack.starRequest << "\n";
    file.packs.push_back(std::move(pack));
  }
  if (!writeFile(options.outDir / kPackFileName, writePackFile(file))) {
    log << "cannot write " << (options.outDir / kPackFileName).string() << "\n";
    return 1;
  }
  log << "total " << starsBefore << " stars\n";
  return starsBefore == kTotalStars ? 0 : 1;
}

}  // namespace klotski
