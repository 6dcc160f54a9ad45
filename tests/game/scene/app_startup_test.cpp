// End to end: the game program's first launch on a fresh data folder, as a player meets it: the
// privacy panel over the main screen, agreed to; the anti-addiction service letting the player in;
// the ads one second in and the banner ten seconds after; the stale files of the data folder's
// cache cleared, and nothing outside it. Then a second launch with a service that would refuse,
// which is not asked again, and a first launch whose service refuses, which ends the program.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/sqlite_settings_store.hpp"
#include "engine/render/image.hpp"
#include "tests/support/scratch_folder.hpp"

namespace klotski {
namespace {

namespace fs = std::filesystem;

constexpr const char* kAgree = "738 1158";  // the privacy panel's 同意 (above the banner strip)
constexpr int kStartX = 330, kStartY = 1226;  // the main screen's 开始游戏, left of its label

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void makeOld(const fs::path& p, double hours) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << "x";
  fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::duration_cast<fs::file_time_type::duration>(
                                                                std::chrono::duration<double>(hours * 3600)));
}

struct Program {
  fs::path dir;
  // Runs the program headless for the frames with the script; the exit code (its log in <name>.log).
  int run(const std::string& name, const std::string& script, int frames, const std::string& env = {}) {
    std::ofstream(dir / (name + ".txt")) << script;
    const std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + env + " '" + KLOTSKI_APP +
                            "' --headless --frames " + std::to_string(frames) + " --script '" +
                            (dir / (name + ".txt")).string() + "' --data-dir '" + (dir / "data").string() +
                            "' --screenshot '" + (dir / (name + ".png")).string() + "' > '" +
                            (dir / (name + ".log")).string() + "' 2>&1";
    return std::system(cmd.c_str());
  }
  std::string log(const std::string& name) const { return readAll(dir / (name + ".log")); }
};

bool green(engine::Color c) { return std::abs(c.r - 0x2e) < 40 && std::abs(c.g - 0x7d) < 40 && std::abs(c.b - 0x4f) < 40; }

TEST(GameProgramStartup, AFirstLaunchAgreesLetsThePlayerInStartsTheAdsAndCleansOnlyItsOwnCache) {
  const test_support::ScratchFolder scratch("klotski_app_startup");
  Program p{scratch.path()};
  const fs::path data = p.dir / "data";
  makeOld(data / "cache" / "stale.bin", 30);
  makeOld(data / "cache" / "fresh.bin", 2);
  makeOld(p.dir / "outside" / "precious.bin", 100);
  fs::create_symlink(p.dir / "outside" / "precious.bin", data / "cache" / "link.bin");

  std::ostringstream agree;
  agree << "0.6 down 0 " << kAgree << "\n0.65 up 0 " << kAgree << "\n";
  ASSERT_EQ(p.run("first", agree.str(), int(12.6 * 60)), 0) << p.log("first");
  const std::string log = p.log("first");
  EXPECT_NE(log.find("anti-addiction: answers 500"), std::string::npos) << log;
  EXPECT_NE(log.find("AdNetwork: started"), std::string::npos) << log;
  EXPECT_NE(log.find("showBanner()-4"), std::string::npos) << "the banner ten seconds after the network started";

  {
    engine::SqliteSettingsStore settings(data / "settings.db");
    EXPECT_EQ(settings.getInt("privacyAgreed", 0), 1);
    EXPECT_EQ(settings.getInt("tapSussVerified", 0), 1);
    const std::string androidId = settings.getString("android_id");
    ASSERT_EQ(androidId.size(), 16u);
    EXPECT_EQ(androidId.find_first_not_of("0123456789abcdef"), std::string::npos);
    const std::string player = settings.getString("taptapAntiAddIdentifier");
    EXPECT_EQ(player.rfind(androidId, 0), 0u) << player;
    EXPECT_GE(player.size(), 16u + 5u);
    const std::string ad = settings.getString("adcustomerIdentifier");
    EXPECT_GE(ad.size(), 13u + 5u);
    EXPECT_EQ(ad.find_first_not_of("0123456789"), std::string::npos) << ad;
    EXPECT_EQ(log.find(androidId), std::string::npos) << "no identifier in the log";
    EXPECT_EQ(log.find(ad), std::string::npos) << "no identifier in the log";
  }
  // The folders of the phone's layout, all inside the data folder; the stale cache file gone,
  // the young one and the file behind a link out of the cache kept.
  EXPECT_TRUE(fs::is_directory(data / "files" / "Download"));
  EXPECT_FALSE(fs::exists(data / "cache" / "stale.bin"));
  EXPECT_TRUE(fs::exists(data / "cache" / "fresh.bin"));
  EXPECT_TRUE(fs::exists(p.dir / "outside" / "precious.bin"));
  EXPECT_NE(log.find("link.bin leads to"), std::string::npos) << log;
  // The main screen, no longer under the panel.
  engine::Image shot = engine::Image::loadPng((p.dir / "first.png").string());
  ASSERT_EQ(shot.width, 1080);
  EXPECT_TRUE(green(shot.pixel(kStartX, kStartY))) << "the start control shows";

  // Again, with a service that would refuse: it is not asked, and no panel opens.
  ASSERT_EQ(p.run("again", "", 90, "KLOTSKI_ANTIADDICTION_ANSWER=refuse"), 0) << p.log("again");
  EXPECT_EQ(p.log("again").find("anti-addiction: initialised"), std::string::npos) << p.log("again");
  shot = engine::Image::loadPng((p.dir / "again.png").string());
  EXPECT_TRUE(green(shot.pixel(kStartX, kStartY))) << "the main screen at once";

  // A first launch whose service refuses (9002): the service is told, then the program ends,
  // before the ads would have started.
  fs::remove_all(data);
  ASSERT_EQ(p.run("refused", "", 600, "KLOTSKI_ANTIADDICTION_ANSWER=refuse"), 0) << p.log("refused");
  const std::string refused = p.log("refused");
  EXPECT_NE(refused.find("anti-addiction: answers 9002"), std::string::npos) << refused;
  EXPECT_NE(refused.find("anti-addiction: the player leaves"), std::string::npos) << refused;
  EXPECT_EQ(refused.find("AdNetwork: started"), std::string::npos) << "ended at half a second";
}

}  // namespace
}  // namespace klotski
