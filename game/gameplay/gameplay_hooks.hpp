#pragma once
// What the play field needs from the layers above it (game flow, ads, sound, leaderboard). The
// scene connects them; each has the behaviour the game has while its owner is absent, so a field
// built with defaults plays on its own.
#include <charconv>
#include <cstdint>
#include <functional>
#include <string>

namespace klotski {

class LevelCatalogue;

// A float in its shortest exact form ("25", "0.05", "-3"), as the log lines show values.
inline std::string shortestFloat(float v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// The game flow controller as the play field sees it (implemented by GameManager).
class GameFlow {
 public:
  virtual ~GameFlow() = default;
  virtual LevelCatalogue& catalogue() = 0;
  // Shows the current level's texts and sets the move count (a level opened, or resumed).
  virtual void PlayGame(std::int32_t movestep) = 0;
  // The same for a replay of the level on the field; after a win the won level is current again.
  virtual void RePlayGame(std::int32_t movestep) = 0;
  // The move count grows by one (shrinks when undo).
  virtual void UpdateMove(bool undo) = 0;
  // Stars, best moves, progress and the result popup of the level on the field.
  virtual void WinGame() = 0;
  // Moves made on the current level (what a saved game stores).
  virtual std::int32_t moveCount() const = 0;
};

// The interstitial side of the ad manager.
class InterstitialAds {
 public:
  virtual ~InterstitialAds() = default;
  // Whether one is ready; asking also makes the manager request one when none is.
  virtual bool IsInterstitialAvailable() = 0;
  virtual void ShowInterstitial(std::function<void()> onClose) = 0;
};

// Until the ad subsystem is in: never ready, and a show request closes at once.
class NoInterstitialAds final : public InterstitialAds {
 public:
  bool IsInterstitialAvailable() override { return false; }
  void ShowInterstitial(std::function<void()> onClose) override {
    if (onClose) onClose();
  }
  static NoInterstitialAds& shared() {
    static NoInterstitialAds none;
    return none;
  }
};

// Sounds of the play field; silent until the sound manager is in.
struct GameplaySounds {
  std::function<void()> FirstBlockSound;       // a block has slid into place
  std::function<void()> secondCollisionSound;  // a block was released onto a cell
  std::function<void(bool collision)> BlockPlace;  // a block was put back (a hint step taken back)
  std::function<void()> TouchBlock;            // a finger took a block
  std::function<void()> xiuflashSound;         // the main block slid out: the level is won
  std::function<void()> WinGameSound;          // ... and the result comes up
  void play(const std::function<void()>& sound) const {
    if (sound) sound();
  }
  void place(bool collision) const {
    if (BlockPlace) BlockPlace(collision);
  }
};

// Services of the play field set by the scene. Empty functions do nothing.
struct GameplayHooks {
  // The leaderboard's remembered display name ("" when none): a win then uploads the stars.
  std::function<std::string()> rememberedDisplayName;
  std::function<void()> uploadScore;
  // A level is about to be laid out on the field (what belongs to the one before goes).
  std::function<void()> levelStarting;
};

}  // namespace klotski
