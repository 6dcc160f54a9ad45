// The sound manager's switches and effects on a silent audio system (every play is noted with its
// volume), and the synthesised sounds themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/audio_system.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/virtual_clock.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/ui_image.hpp"
#include "game/ui/sound_bank.hpp"
#include "game/ui/sound_manager.hpp"

namespace klotski {
namespace {

const SoundBank& bank() { return *SoundBank::shared().get(); }

struct SoundFixture {
  // onDemand: the manager's clips come as the game's do (nothing handed in; see bankOnDemand).
  explicit SoundFixture(bool seedMusicOn = false, bool onDemand = false) {
    if (seedMusicOn) settings.setInt(SoundManager::kMusicKey, 0);
    audio = &scene.addSystem<engine::AudioSystem>(engine::AudioSystem::Options{.silent = true});
    engine::GameObject& o = scene.createObject("SoundManager");
    o.setActive(false);
    sound = &o.addComponent<SoundManager>();
    auto player = [&o](const char* n) { return &o.addChild(n).addComponent<engine::AudioSource>(); };
    sound->audioSound = player("AudioSound");
    sound->BGM = player("BGM");
    sound->starEarn = player("StarEarn");
    sound->winGame = player("WinGame");
    sound->firstBlockPlace = player("FirstBlockPlace");
    sound->xiuflash = player("Xiuflash");
    sound->secondCollision = player("SecondCollision");
    sound->settings = &settings;
    sound->musicOn = engine::Picture::make([](engine::Painter&, int, int) {});
    sound->musicOff = engine::Picture::make([](engine::Painter&, int, int) {});
    sound->soundOn = engine::Picture::make([](engine::Painter&, int, int) {});
    sound->soundOff = engine::Picture::make([](engine::Painter&, int, int) {});
    engine::GameObject& images = scene.createObject("Switches");
    musicImage = &images.addChild("Music").addComponent<engine::UiImage>();
    soundImage = &images.addChild("Sound").addComponent<engine::UiImage>();
    sound->buttonMusic.push_back(musicImage);
    sound->buttonSound.push_back(soundImage);
    if (onDemand) sound->bankOnDemand = true;
    else sound->pendingBank = SoundBank::shared();
    o.setActive(true);
    clock.frames(2);  // starts, and takes the clips (ready: the test waits for them first)
  }
  // The clips played since the last call, with their volumes.
  std::vector<engine::AudioSystem::PlayRecord> played() {
    std::vector<engine::AudioSystem::PlayRecord> out(audio->history().begin(), audio->history().end());
    audio->clearHistory();
    return out;
  }

  engine::MemorySettingsStore settings;
  engine::Scene scene;
  engine::testing::VirtualClock clock{scene};
  engine::AudioSystem* audio = nullptr;
  SoundManager* sound = nullptr;
  engine::UiImage* musicImage = nullptr;
  engine::UiImage* soundImage = nullptr;
};

// First in this file: in a run of the whole file the process's bank is not made yet.
TEST(SoundManagerTest, SoundsAskedForBeforeTheBankIsInAreHeardAndTheMusicStartsOnce) {
  SoundFixture fx(true, true);
  EXPECT_FALSE(fx.sound->button) << "nothing has asked for the clips yet";
  EXPECT_TRUE(fx.played().empty());
  fx.sound->OnEventButtonSound();
  fx.sound->TouchBlock();
  fx.sound->StarCompletedSound();
  fx.sound->WinGameSound();  // the fanfare waits for the bank
  std::vector<std::string> clips;
  for (const auto& r : fx.played()) clips.push_back(r.clip);
  // The music starts as the bank comes in, just before the fanfare plays.
  EXPECT_EQ(clips, (std::vector<std::string>{"button", "blockTouch", "starEarn", "music", "winGame"}));
  fx.sound->startBank();  // the scene's own start of the bank, after the bank is in: nothing more
  fx.clock.frames(3);
  EXPECT_TRUE(fx.played().empty()) << "the music is not started again";
  EXPECT_EQ(fx.sound->BGM->clip(), bank().music);
}

TEST(SoundManagerTest, FirstStartStoresMusicOffAndLeavesEffectsOn) {
  bank();
  SoundFixture fx;
  EXPECT_EQ(fx.settings.getInt("Music", -1), 1);
  EXPECT_FALSE(fx.settings.hasKey("Sound"));
  EXPECT_TRUE(fx.sound->muteMusic);
  EXPECT_FALSE(fx.sound->muteSound);
  EXPECT_EQ(fx.musicImage->picture, fx.sound->musicOff);
  EXPECT_EQ(fx.soundImage->picture, fx.sound->soundOn);
  // The music loops from the start, silent while it is off.
  auto start = fx.played();
  ASSERT_EQ(start.size(), 1u);
  EXPECT_EQ(start[0].clip, "music");
  EXPECT_TRUE(start[0].loop);
  EXPECT_EQ(start[0].volume, 0.0f);

  fx.sound->OnEventMusic();
  EXPECT_EQ(fx.settings.getInt("Music", -1), 0);
  EXPECT_FLOAT_EQ(fx.sound->BGM->volume(), 0.5f);
  EXPECT_EQ(fx.musicImage->picture, fx.sound->musicOn);
  // A later start keeps the player's choice.
  SoundFixture again(true);
  EXPECT_FALSE(again.sound->muteMusic);
  EXPECT_FLOAT_EQ(again.sound->BGM->volume(), 0.5f);
}

TEST(SoundManagerTest, EffectsOffSilencesTheSingleEffectsAndTheOneShots) {
  bank();
  SoundFixture fx;
  fx.played();
  fx.sound->StarCompletedSound();
  fx.sound->TouchBlock();
  fx.sound->BlockPlace(true);
  fx.sound->OnEventButtonSound();
  auto on = fx.played();
  ASSERT_EQ(on.size(), 4u);
  EXPECT_EQ(on[0].clip, "starEarn");
  EXPECT_EQ(on[1].clip, "blockTouch");
  EXPECT_EQ(on[2].clip, "secondCollision");
  EXPECT_EQ(on[3].clip, "button");
  for (const auto& r : on) EXPECT_GT(r.volume, 0.5f) << r.clip;

  fx.sound->OnEventSound();
  EXPECT_EQ(fx.settings.getInt("Sound", -1), 1);
  EXPECT_EQ(fx.soundImage->picture, fx.sound->soundOff);
  for (auto effect : {&SoundManager::StarCompletedSound, &SoundManager::WinGameSound, &SoundManager::FirstBlockSound,
                      &SoundManager::xiuflashSound, &SoundManager::secondCollisionSound})
    (fx.sound->*effect)();
  EXPECT_TRUE(fx.played().empty()) << "the single-effect players do not play at all";
  fx.sound->TouchBlock();
  fx.sound->BlockPlace(false);
  fx.sound->firstCollisionSound();
  fx.sound->OnEventButtonSound();
  auto off = fx.played();
  ASSERT_EQ(off.size(), 4u);  // the one-shots play on the effects player, at its volume 0
  for (const auto& r : off) EXPECT_EQ(r.volume, 0.0f) << r.clip;
}

TEST(SoundManagerTest, ButtonSoundClicksOnEveryButtonGivenOne) {
  bank();
  SoundFixture fx;
  ButtonSound::giveEveryButton(fx.scene);
  engine::GameObject& root = fx.scene.createObject("Later");
  auto& later = root.addChild("Button").addComponent<engine::Button>();  // made after: it gets one as it wakes
  engine::GameObject& hidden = fx.scene.createObject("Hidden");
  hidden.setActive(false);
  auto& toggle = hidden.addChild("Switch").addComponent<engine::Toggle>();
  ButtonSound::addUnder(hidden);  // one not woken yet gets one too
  EXPECT_TRUE(later.getComponent<ButtonSound>());
  EXPECT_TRUE(toggle.getComponent<ButtonSound>());
  hidden.setActive(true);
  fx.clock.frames(1);
  fx.played();
  later.press();
  toggle.setIsOn(true);
  auto clicks = fx.played();
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_EQ(clicks[0].clip, "button");
  EXPECT_EQ(clicks[1].clip, "button");
}

// A clip's samples as floats in -1..1.
std::vector<float> samplesOf(const engine::AudioClip& c) {
  std::vector<float> s;
  s.reserve(c.pcm().size());
  for (int16_t v : c.pcm()) s.push_back(float(v) / 32767.0f);
  return s;
}

// The loudest step between neighbouring samples of a stretch.
float largestStep(const std::vector<float>& s, size_t from, size_t to) {
  float m = 0;
  for (size_t i = from + 1; i < to; ++i) m = std::max(m, std::fabs(s[i] - s[i - 1]));
  return m;
}

TEST(SoundBankTest, EveryClipIsAudibleInRangeAndTheMusicLoopsWithoutAClick) {
  const SoundBank& b = bank();
  for (const engine::AudioClipPtr& c : b.all()) {
    ASSERT_TRUE(c);
    SCOPED_TRACE(c->name());
    float peak = 0;
    for (float v : samplesOf(*c)) peak = std::max(peak, std::fabs(v));
    EXPECT_LT(peak, 1.0f);  // nothing clipped
    EXPECT_GT(peak, 0.2f);
    EXPECT_GT(c->seconds(), 0.02f);
  }
  EXPECT_LT(b.button->seconds(), 0.1f);
  EXPECT_GE(b.music->seconds(), 60.0f);
  // The effects made on their own (a sound asked for early) are the bank's, sample for sample.
  const SoundBank effects = SoundBank::synthesizeEffects();
  EXPECT_FALSE(effects.winGame);
  EXPECT_FALSE(effects.music);
  const std::vector<engine::AudioClipPtr> all = b.all(), early = effects.all();
  for (std::size_t i = 0; i + 2 < all.size(); ++i) {
    ASSERT_TRUE(early[i]);
    EXPECT_TRUE(std::ranges::equal(early[i]->pcm(), all[i]->pcm())) << all[i]->name();
  }
  // The loop point: the step from the last sample to the first is no larger than the music's
  // ordinary steps around it (a seam would be a jump).
  const std::vector<float> m = samplesOf(*b.music);
  const size_t n = m.size(), near = 4410;
  const float seam = std::fabs(m.front() - m.back());
  const float around = std::max(largestStep(m, n - near, n), largestStep(m, 0, near));
  EXPECT_GT(around, 0.0f) << "the music sounds across its loop point";
  EXPECT_LE(seam, around);
  // Something plays at the end and at the start (no silent gap at the loop point either).
  float endEnergy = 0, startEnergy = 0;
  for (size_t i = 0; i < near; ++i) {
    startEnergy += m[i] * m[i];
    endEnergy += m[n - 1 - i] * m[n - 1 - i];
  }
  EXPECT_GT(startEnergy, 0.1f);
  EXPECT_GT(endEnergy, 0.1f);
}

}  // namespace
}  // namespace klotski
