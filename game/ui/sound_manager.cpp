/*
 * Hands synthesised clips to the audio players and decides when each sound may play. Clips come in
 * by one of two paths: update() polls the shared bank and takes it once it is ready, while a sound
 * asked for earlier goes through clipsNeeded(), which takes the bank or makes the short effects at
 * once. Both paths end in useBank(). The flags started_, bankIn_ and effectsIn_ keep the music
 * from playing before start() and the short effects from being made on the spot twice. The
 * switches change volumes and store their state.
 */
#include "game/ui/sound_manager.hpp"

#include <chrono>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/widgets/button.hpp"

namespace klotski {

void SoundManager::awake() { instance = this; }

// Another manager may have taken over instance since, so only the present holder clears it.
void SoundManager::onDestroy() {
  if (instance == this) instance = nullptr;
}

void SoundManager::start() {
  // The default is stored before it is read, so a first start finds 1 and comes up with the music
  // off. Without a settings store neither is muted.
  if (settings && !settings->hasKey(kMusicKey)) settings->setInt(kMusicKey, 1);
  muteMusic = settings && settings->getInt(kMusicKey, 0) == 1;
  muteSound = settings && settings->getInt(kSoundKey, 0) == 1;
  if (BGM) BGM->setVolume(muteMusic ? 0.0f : kMusicVolume);
  if (audioSound) audioSound->setVolume(muteSound ? 0.0f : kSoundVolume);
  // These stay at full volume even while effects are off; playSingle() mutes them by not playing.
  for (engine::AudioSource* p : {starEarn, winGame, firstBlockPlace, xiuflash, secondCollision})
    if (p) p->setVolume(kSoundVolume);
  refreshSwitchImages();
  started_ = true;
  // Covers a clip set before start(). A bank that comes in later starts the music from useBank(),
  // which does so only once started_ is true.
  if (BGM && BGM->clip() && !BGM->isPlaying()) BGM->play();
}

void SoundManager::update(float) {
  if (!pendingBank.valid() || pendingBank.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  takeBank();
}

void SoundManager::takeBank() {
  std::shared_ptr<const SoundBank> bank = pendingBank.get();  // waits while it is still being made
  // An empty future stops update() from polling; the local pointer still holds the bank for the
  // lines below.
  pendingBank = {};
  if (!bank) return;
  engine::log::debug("sound: the clips are in (synthesised in " + std::to_string(int(bank->synthesisSeconds * 1000)) +
                     " ms on a worker)");
  useBank(*bank);
  bankIn_ = true;
}

void SoundManager::startBank() {
  if (!bankIn_ && !pendingBank.valid()) pendingBank = SoundBank::shared();
}

void SoundManager::clipsNeeded(bool fanfare) {
  if (!bankOnDemand || bankIn_) return;
  startBank();  // asked for before the scene started it
  // The fanfare blocks here until the worker is done, because synthesizeEffects() leaves winGame
  // empty.
  if (pendingBank.wait_for(std::chrono::seconds(0)) == std::future_status::ready || fanfare) {
    takeBank();
    return;
  }
  // One quick set is enough: it serves until the whole bank replaces it.
  if (effectsIn_) return;
  const SoundBank effects = SoundBank::synthesizeEffects();
  engine::log::debug("sound: an effect asked for before the clips are in: the effects made at once (" +
                     std::to_string(int(effects.synthesisSeconds * 1000)) + " ms)");
  useBank(effects);
  effectsIn_ = true;
}

void SoundManager::useBank(const SoundBank& bank) {
  button = bank.button;
  clipBlockTouch = bank.blockTouch;
  clipBlockPlace = bank.blockPlace;
  firstCollision = bank.firstCollision;
  auto set = [](engine::AudioSource* p, const engine::AudioClipPtr& c) {
    // An empty clip leaves the player's present one alone, as with winGame when only the effects
    // were made.
    if (p && c) p->setClip(c);
  };
  set(starEarn, bank.starEarn);
  set(winGame, bank.winGame);
  set(firstBlockPlace, bank.firstBlockPlace);
  set(xiuflash, bank.xiuflash);
  set(secondCollision, bank.secondCollision);
  if (BGM && bank.music) {
    BGM->setClip(bank.music);
    BGM->setLoop(true);
    // The music plays from the start, silent while it is off, as a looping player does.
    if (started_) BGM->play();
  }
}

void SoundManager::refreshSwitchImages() {
  for (engine::UiImage* i : buttonMusic)
    if (i) i->picture = muteMusic ? musicOff : musicOn;
  for (engine::UiImage* i : buttonSound)
    if (i) i->picture = muteSound ? soundOff : soundOn;
}

void SoundManager::OnEventMusic() {
  muteMusic = !muteMusic;
  if (settings) settings->setInt(kMusicKey, muteMusic ? 1 : 0);
  // Only the volume changes, so the loop runs on in silence and is heard again from wherever it
  // has got to.
  if (BGM) BGM->setVolume(muteMusic ? 0.0f : kMusicVolume);
  refreshSwitchImages();
}

void SoundManager::OnEventSound() {
  muteSound = !muteSound;
  if (settings) settings->setInt(kSoundKey, muteSound ? 1 : 0);
  if (audioSound) audioSound->setVolume(muteSound ? 0.0f : kSoundVolume);
  refreshSwitchImages();
}

// start() and OnEventSound() set this volume to 0 or 1, so 0.5 parts off from on. With no effects
// player, effects count as off.
bool SoundManager::effectsAudible() const { return audioSound && audioSound->volume() > 0.5f; }

void SoundManager::playSingle(engine::AudioSource* player) {
  // Each effect overlaps the one before, as the one-shots on the effects player do.
  if (player && effectsAudible() && player->clip()) player->playOneShot(player->clip());
}

void SoundManager::StarCompletedSound() {
  clipsNeeded(false);
  playSingle(starEarn);
}
void SoundManager::WinGameSound() {
  // The fanfare may have to wait for the worker, so with effects off the wait is skipped: nothing
  // would be heard anyway.
  if (effectsAudible()) clipsNeeded(true);
  playSingle(winGame);
}
void SoundManager::FirstBlockSound() {
  clipsNeeded(false);
  playSingle(firstBlockPlace);
}
void SoundManager::xiuflashSound() {
  clipsNeeded(false);
  playSingle(xiuflash);
}
void SoundManager::secondCollisionSound() {
  clipsNeeded(false);
  playSingle(secondCollision);
}

void SoundManager::TouchBlock() {
  clipsNeeded(false);
  // No check of the switch is needed here, since audioSound itself has volume 0 while effects are
  // off.
  if (audioSound && clipBlockTouch) audioSound->playOneShot(clipBlockTouch);
}

void SoundManager::BlockPlace(bool isCollision) {
  if (isCollision) {
    secondCollisionSound();
    return;
  }
  clipsNeeded(false);
  if (audioSound && clipBlockPlace) audioSound->playOneShot(clipBlockPlace);
}

void SoundManager::firstCollisionSound() {
  clipsNeeded(false);
  if (audioSound && firstCollision) audioSound->playOneShot(firstCollision);
}

void SoundManager::OnEventButtonSound() {
  clipsNeeded(false);
  if (audioSound && button) audioSound->playOneShot(button);
}

void ButtonSound::start() {
  // The manager is looked up at each click, so a button may start before it or outlive it.
  auto click = [] {
    if (SoundManager::instance) SoundManager::instance->OnEventButtonSound();
  };
  if (auto* b = getComponent<engine::Button>()) b->onClick.add(click);
  else if (auto* t = getComponent<engine::Toggle>()) t->onValueChanged.add([click](bool) { click(); });
}

void ButtonSound::addUnder(engine::GameObject& root) {
  // The second test keeps an object from getting two listeners and clicking twice.
  if (root.getComponent<engine::Selectable>() && !root.getComponent<ButtonSound>()) root.addComponent<ButtonSound>();
  for (std::size_t i = 0; i < root.childCount(); ++i) addUnder(root.child(i));
}

// The hook serves buttons that wake from now on, the walk those already in the scene. One reached
// by both still gets a single ButtonSound, since each path looks for one first.
void ButtonSound::giveEveryButton(engine::Scene& scene) {
  engine::ButtonDecorations::of(scene).decorate = [](engine::Selectable& b) {
    if (!b.getComponent<ButtonSound>()) b.gameObject().addComponent<ButtonSound>();
  };
  for (std::size_t i = 0; i < scene.rootCount(); ++i) addUnder(scene.rootObject(i));
}

}  // namespace klotski
