#pragma once
// The game's background music and sound effects, with their two switches kept in the settings
// store: "Music" (1 = off; stored as 1 on the first start, so music starts off) and "Sound"
// (1 = effects off; missing means on). Effects play on one player, one-shots that overlap; some
// have players of their own, which play only while effects are on.
//
//   SoundManager::instance->OnEventMusic();          // the music switch
//   SoundManager::instance->StarCompletedSound();    // a star of the result popup
//
// ButtonSound gives a button (or a switch) the click. Nothing has to add it by hand: the scene
// gives every button and switch one as it wakes (ButtonSound::giveEveryButton).
//
// Players, clips, switch images and pictures are set in the scene (game/scene/sound_scene.cpp);
// the clips are synthesised on a worker thread (sound_bank.hpp) and taken when they are ready.
#include <future>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/component.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/render/picture.hpp"
#include "engine/widgets/ui_image.hpp"
#include "game/ui/sound_bank.hpp"

namespace klotski {

class SoundManager : public engine::Component {
 public:
  static inline SoundManager* instance = nullptr;

  static constexpr const char* kMusicKey = "Music";
  static constexpr const char* kSoundKey = "Sound";
  static constexpr float kMusicVolume = 0.5f;
  static constexpr float kSoundVolume = 1.0f;

  engine::AudioSource* audioSound = nullptr;  // the effects player
  engine::AudioSource* BGM = nullptr;         // the music player (loops)
  engine::AudioSource* starEarn = nullptr;
  engine::AudioSource* winGame = nullptr;
  engine::AudioSource* firstBlockPlace = nullptr;
  engine::AudioSource* xiuflash = nullptr;
  engine::AudioSource* secondCollision = nullptr;
  engine::AudioClipPtr button, clipBlockTouch, clipBlockPlace, firstCollision;
  std::vector<engine::UiImage*> buttonSound;  // the pictures of every effects switch
  std::vector<engine::UiImage*> buttonMusic;  // ... and of every music switch
  engine::PicturePtr musicOn, musicOff, soundOn, soundOff;
  bool muteSound = false;
  bool muteMusic = false;

  engine::SettingsStore* settings = nullptr;
  // The clips, when they are still being made (empty: the clips above are set already).
  std::shared_future<std::shared_ptr<const SoundBank>> pendingBank;
  // The process's bank (SoundBank::shared) is this manager's, and may not be in yet when a sound is
  // first asked for: then the bank is taken if it is ready, else the short effects are made at
  // once (a few milliseconds) and the fanfare waits for the bank. Nothing asked for is silent.
  bool bankOnDemand = false;

  void OnEventMusic();
  void OnEventSound();
  void StarCompletedSound();
  void WinGameSound();
  void FirstBlockSound();
  void xiuflashSound();
  void secondCollisionSound();
  void TouchBlock();
  void BlockPlace(bool isCollision);
  void firstCollisionSound();
  void OnEventButtonSound();

  // Starts the process's bank (SoundBank::shared) for this manager unless its clips are in.
  void startBank();
  // Puts the bank's clips on the players and starts the music (silent while it is off).
  void useBank(const SoundBank& bank);
  // Shows the switches' pictures as the switches stand (a switch image added later calls it).
  void refreshSwitchImages();

  void awake() override;
  void start() override;
  void update(float dt) override;
  void onDestroy() override;

 private:
  bool effectsAudible() const;
  void playSingle(engine::AudioSource* player);
  // Makes sure the clips a sound needs are in (see bankOnDemand).
  void clipsNeeded(bool fanfare);
  void takeBank();
  bool started_ = false;
  bool bankIn_ = false;
  bool effectsIn_ = false;
};

// The click of a button: when it first runs it adds a listener to the button (or the switch) on
// its object that plays OnEventButtonSound.
class ButtonSound : public engine::Component {
 public:
  void start() override;

  // From now on every button and switch of the scene gets a ButtonSound when it wakes, and so does
  // every one under root (including those not woken yet).
  static void giveEveryButton(engine::Scene& scene);
  static void addUnder(engine::GameObject& root);
};

}  // namespace klotski
