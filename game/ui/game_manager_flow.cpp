// The flow around a level: texts, moves, the win and its stars, the next level, the ad offer.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/widgets/ui_text.hpp"
#include "game/gameplay/booster_manager.hpp"
#include "game/gameplay/playing_manager.hpp"
#include "game/levels/progress_fit.hpp"
#include "game/levels/saved_progress_store.hpp"
#include "game/ui/game_manager.hpp"
#include "game/ui/popup_ad_tips.hpp"
#include "game/ui/popup_win.hpp"

namespace klotski {
namespace {

void setText(engine::UiText* label, const std::string& text) {
  if (label) label->text = text;
}

constexpr float kAdOfferFirstWait = 0.2f;
constexpr float kFieldDelay = 0.06f;  // the play screen's show, then the field's set-up
constexpr float kAdOfferStepWait = 1.5f;

}  // namespace

void GameManager::LoadInterAdWatchTime() { interAdWatchTime = settings().getInt(kInterAdWatchTimeKey, 0); }

void GameManager::SaveInterAdWatchTime() { settings().setInt(kInterAdWatchTimeKey, interAdWatchTime); }

void GameManager::showLevelTexts() {
  if (!CurrentLevel) return;
  setText(blockTitleText, CurrentLevel->title());
  bestMove = CurrentLevel->LoadBestMove();
  // A best of 0 means none is recorded. A best of 25 on a level with minimum 18 reads "25/18".
  if (bestMove != 0)
    setText(bestMoveText, std::to_string(bestMove) + "/" + std::to_string(CurrentLevel->mini()));
  else
    setText(bestMoveText, "--/?");
}

void GameManager::PlayGame(std::int32_t movestep) {
  // A fresh start ends the just-won state, so a later replay stays on this level.
  winReplayCurrentLevel = nullptr;
  if (CurrentLevel) setText(levelText, std::to_string(CurrentLevel->levelShowStage));
  showLevelTexts();
  move = movestep;
  setText(moveText, std::to_string(move));
}

void GameManager::RePlayGame(std::int32_t movestep) {
  // WinGame() has already moved CurrentLevel on, so a replay from the result has to go back to the
  // level that was won.
  if (winReplayCurrentLevel) {
    CurrentLevel = winReplayCurrentLevel;
    winReplayCurrentLevel = nullptr;
  }
  showLevelTexts();
  move = movestep;
  setText(moveText, std::to_string(move));
}

void GameManager::UpdateMove(bool undo) {
  move += undo ? -1 : 1;
  setText(moveText, std::to_string(move));
}

void GameManager::SetBestMove() {
  if (!CurrentLevel) return;
  // Zero counts as unset, so the first win is always recorded; after that only a lower count is.
  if (bestMove == 0 || move < bestMove) {
    bestMove = move;
    CurrentLevel->SaveBestMove(move);
  }
}

// One star for each ten moves of the minimum, rounded up, less one for each ten moves over it,
// also rounded up, and at least one. With minimum 25, a is 3: 25 moves earn 3 stars, 31 earn 2 and
// 50 earn 1. Five moves make b -2 and the sum 5, which the cap brings back to 3.
std::int32_t GameManager::CaculatorStarLevel() {
  float m = CurrentLevel ? float(CurrentLevel->mini()) : 0.0f;
  float n = float(move);
  float a = std::ceil(m / 10.0f);
  float b = std::ceil((n - m) / 10.0f) + 0.0f;  // + 0 turns a negative zero into 0 for the log
  float stars = std::max(a - b, 1.0f);
  // A count far below a too-high minimum would give more stars than the level has slots for.
  stars = std::min(stars, std::max(a, 1.0f));
  engine::log::debug("CaculatorStarLevel:move:" + shortestFloat(n) + "-->limitMove:" + shortestFloat(m) +
                     " totalStar:" + shortestFloat(a));
  engine::log::debug("CaculatorStarLevel:exceeded:" + shortestFloat(n - m) + "-->minusStar:" + shortestFloat(b) +
                     " finalStar:" + shortestFloat(stars));
  return static_cast<std::int32_t>(stars);
}

void GameManager::WinGame() {
  if (!CurrentLevel) return;
  // The best moves and stars are worked out while CurrentLevel is still the level that was won;
  // the search below points it elsewhere.
  SetBestMove();
  std::int32_t s = CaculatorStarLevel();
  winReplayCurrentLevel = CurrentLevel;
  CurrentLevel->SaveStar(s);

  GameModeInfor* mode = findGameMode(CurrentLevel->gameMode);
  std::vector<Level>* levels = mode ? GetLevelGameMode(mode->idGameMode) : nullptr;
  if (!mode || !levels || levels->empty()) {
    // The level's own stars and best moves have been handed over for saving by now; the pack
    // totals, the popup and the ad count are what this return skips.
    engine::log::error("WinGame: the level's pack is not in the catalogue; the win is not scored");
    return;
  }
  mode->totalStarInMode += CurrentLevel->valueAddTotalStar;
  totalStarEarnAllMode += CurrentLevel->valueAddTotalStar;
  mode->SaveTotalStar();

  const std::int32_t w = CurrentLevel->levelStage;
  const std::int32_t c = std::int32_t(levels->size());
  // A stored pointer outside the pack (edited or stale settings) would index past the list.
  std::int32_t i = std::clamp(mode->currentLevel, 1, c);
  // Walks forward from the pack's pointer to the first level without stars. With the pointer at 4,
  // and 4 and 5 starred, it stops at 6; if every level from there on has stars it stays on the
  // last. Levels before the pointer are not looked at.
  for (;;) {
    CurrentLevel = &(*levels)[std::size_t(i - 1)];
    if (CurrentLevel->GetStar() == 0) break;
    if (++i > c) {
      i = c;
      break;
    }
  }
  CurrentLevel->LoadBlock();
  // Also true when the clamp changed the pointer, so a corrected value is stored too.
  if (i != mode->currentLevel) {
    mode->currentLevel = i;
    mode->SaveLevel();
  }

  // w is the number of the level won, not of the one CurrentLevel points to now. Winning level 20
  // of 20 while the search stopped at an unstarred level 12 is not the end of the pack.
  bool lastLevel = w >= c && CurrentLevel->GetStar() > 0;
  datasSend = engine::PopupValues{s, move, bestMove, lastLevel};
  if (auto* popups = engine::PopupManager::Instance()) popups->Show(PopupWin::kId, datasSend);

  bool ready = ads->IsInterstitialAvailable();
  ++countInterstitial;
  // Without a ready ad the count keeps growing, so the offer comes at the first later win that
  // finds one ready.
  if (countInterstitial >= maxWatchInterstitial && ready) {
    countInterstitial = 0;
    if (scene) adOffer_ = scene->startRoutine(adOfferRoutine());
  }
}

// This moves CurrentLevel as well as returning it. It relies on the pointer WinGame() advanced and
// does no search of its own.
Level* GameManager::getNextLevel() {
  if (!CurrentLevel) return nullptr;
  GameModeInfor* mode = findGameMode(CurrentLevel->gameMode);
  std::vector<Level>* levels = mode ? GetLevelGameMode(mode->idGameMode) : nullptr;
  if (!mode || !levels || levels->empty()) return CurrentLevel;
  std::int32_t i = std::clamp(mode->currentLevel, 1, std::int32_t(levels->size()));
  CurrentLevel = &(*levels)[std::size_t(i - 1)];
  return CurrentLevel;
}

void GameManager::NextLevel() {
  if (Level* next = getNextLevel()) StartLevel(*next);
}

void GameManager::enterPlayField() {
  // From another screen the play screen's showing lays the field out; on it, this does.
  if (!showPlayScreen || !showPlayScreen()) LayOutField(kFieldDelay);
}

void GameManager::LayOutField(float delay) {
  PlayingManager* field = PlayingManager::instance;
  if (!field) return;
  if (isResumeGame) {
    // Cleared before the attempt, so one request resumes at most once and the next layout starts
    // the current level.
    isResumeGame = false;
    if (field->ResumeGame(delay)) return;
    // The record was found not to fit after all (deleted, with the reason): its level, which
    // ResumeLevel made current, starts from its start.
    PlayGame(0);
  }
  field->PlayGame(delay);
}

bool GameManager::StartLevel(Level& level) {
  // The blocks are loaded and checked before any selection changes, so a level that cannot start
  // leaves the current level and mode as they were.
  level.LoadBlock();
  if (level.levelData.blockInfors.empty()) return false;  // the reason is in the error log
  SelectedGameMode(level.gameMode);
  if (CurrentGameMode) GAME_MODE = CurrentGameMode->nameGameMode;
  CurrentLevel = &level;
  // Drops a resume still pending, which LayOutField() would otherwise carry out instead of this
  // start.
  isResumeGame = false;
  PlayGame(0);
  enterPlayField();
  return true;
}

std::optional<ProgressData> GameManager::SavedGame() {
  if (!progressStore || !progressStore->hasSavedGame()) return std::nullopt;
  std::optional<ProgressData> saved = progressStore->readSavedGame();  // unreadable ones are gone
  if (!saved) return std::nullopt;
  std::string why;
  // On failure, why receives the reason for the log; deleting the record keeps it from being
  // offered again.
  if (!savedGameLevel(*saved, *this, why)) {
    engine::log::error("saved game deleted, it cannot be resumed: " + why);
    progressStore->deleteSavedGame();
    return std::nullopt;
  }
  return saved;
}

bool GameManager::IsSavedLevel(GAME_MODE_ID mode, std::int32_t levelStage) {
  std::optional<ProgressData> saved = SavedGame();
  // levelState counts from zero and levelStage from one: a stored 2 is level 3.
  return saved && saved->GameId == gameModeValue(mode) && saved->levelState + 1 == levelStage;
}

bool GameManager::OpenLevel(GAME_MODE_ID mode, std::int32_t levelStage) {
  std::vector<Level>* levels = GetLevelGameMode(mode);
  if (!levels || levelStage < 1 || levelStage > std::int32_t(levels->size())) {
    engine::log::error("no level " + std::to_string(levelStage) + " in pack " + std::string(gameModeName(mode)));
    return false;
  }
  // If the resume fails after all, the level is started from its beginning.
  if (IsSavedLevel(mode, levelStage) && ResumeLevel()) return true;
  return StartLevel((*levels)[std::size_t(levelStage - 1)]);
}

bool GameManager::ResumeLevel() {
  std::optional<ProgressData> saved = SavedGame();
  if (!saved) return false;
  std::string why;
  // SavedGame() returns only the record, so the level it belongs to is looked up again here.
  Level* level = savedGameLevel(*saved, *this, why);
  if (!level) return false;
  SelectedGameMode(level->gameMode);
  if (CurrentGameMode) GAME_MODE = CurrentGameMode->nameGameMode;
  CurrentLevel = level;
  // Must be set before enterPlayField(), which may lay the field out at once and reads this flag
  // to choose between resuming and starting.
  isResumeGame = true;
  enterPlayField();
  return true;
}

void GameManager::ReplayLevel() {
  // The booster manager carries out the replay; without one the call does nothing.
  if (BoosterManager::instance) BoosterManager::instance->OnEventReplay();
}

// Runs on fixed waits, not on the ad's closing: 0.2 s, the tips popup, 1.5 s, the ad, 1.5 s, then
// the popup is hidden and the count settled. Offers show 1/3, 2/3 and 3/3; the third adds a hint
// and returns the count to 0.
engine::Routine GameManager::adOfferRoutine() {
  co_await engine::wait(kAdOfferFirstWait);
  isReward = false;
  // The cap keeps a larger stored count from showing more than 3/3.
  interAdWatchTime = std::min(interAdWatchTime + 1, INTER_AD_WATCH_REWARD);
  if (auto* popups = engine::PopupManager::Instance()) {
    if (auto* tips = dynamic_cast<PopupADTips*>(popups->GetPopup(PopupADTips::kId)))
      tips->setProcessTxt(std::to_string(interAdWatchTime) + "/" + std::to_string(INTER_AD_WATCH_REWARD));
    popups->Show(PopupADTips::kId);
  }
  co_await engine::wait(kAdOfferStepWait);
  // The callback only logs, and reports a reward only if the ad closes after isReward is set
  // below.
  ads->ShowInterstitial([this] {
    engine::log::debug(isReward ? "interAd Close Reward!!" : "interAd Close not Reward");
  });
  co_await engine::wait(kAdOfferStepWait);
  if (auto* popups = engine::PopupManager::Instance()) popups->Hide(PopupADTips::kId);
  if (interAdWatchTime >= INTER_AD_WATCH_REWARD) {
    isReward = true;
    if (BoosterManager::instance) BoosterManager::instance->AddHint(1);
    interAdWatchTime = 0;
  }
  // Saved only at the end, so stopping the routine earlier leaves the stored count unchanged.
  SaveInterAdWatchTime();
}

}  // namespace klotski
