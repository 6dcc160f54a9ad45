#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/audio/clip_synth.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/virtual_clock.hpp"

namespace engine {
namespace {

class AudioTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
};

TEST_F(AudioTest, SynthesisedClipsHaveTheirLengthAndStayInRange) {
  struct Case {
    AudioClipPtr clip;
    float seconds;
  } cases[] = {
      {synth::tone("tone", 880, 0.2f), 0.2f},
      {synth::knock("knock"), 0.12f},
      {synth::chime("chime", {523.25f, 659.25f, 783.99f}, 0.1f, 0.5f), 0.8f},
      {synth::sweep("swish", 300, 1800, 0.25f), 0.25f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clip->name());
    EXPECT_NEAR(c.clip->seconds(), c.seconds, 0.001f);
    float peak = 0, energy = 0;
    for (int16_t s : c.clip->pcm()) {
      const float v = float(s) / 32767.0f;
      peak = std::max(peak, std::fabs(v));
      energy += v * v;
    }
    EXPECT_LT(peak, 1.0f);  // nothing clipped
    EXPECT_GT(peak, 0.3f);  // audible, not silence
    EXPECT_GT(energy, 1.0f);
  }
}

TEST_F(AudioTest, ClipsHoldTheDeviceFormatOnlyAndPlayFromThatBuffer) {
  // Float samples become 16-bit when the clip is made: rounded, clipped at full scale, and a
  // sample that is not a number is silence.
  const AudioClip clip("c", {0.0f, 0.5f, -0.5f, 1.5f, -2.0f, std::nanf(""), 1.0f / 32767.0f});
  EXPECT_EQ(std::vector<int16_t>(clip.pcm().begin(), clip.pcm().end()),
            (std::vector<int16_t>{0, 16384, -16384, 32767, -32767, 0, 1}));
  // A long clip (its floats given back page by page while it is made) keeps every sample: a
  // ramp over several hundred pages, starting off a page boundary.
  std::vector<float> ramp(300001);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = float(int(i % 65535) - 32767) / 32767.0f;
  const AudioClip long_("ramp", std::move(ramp));
  ASSERT_EQ(long_.pcm().size(), 300001u);
  size_t wrong = 0;
  for (size_t i = 0; i < long_.pcm().size(); ++i) wrong += long_.pcm()[i] != int16_t(int(i % 65535) - 32767);
  EXPECT_EQ(wrong, 0u);
  // The device is opened in the clips' own format, so a clip plays from its own buffer (no
  // converted copy is made for the mixer).
  Scene scene;
  auto& audio = scene.addSystem<AudioSystem>();
  ASSERT_NE(audio.backend(), AudioBackend::Silent);
  auto tone = synth::tone("tone", 440, 0.2f);
  Mix_Chunk* chunk = tone->chunk();
  ASSERT_NE(chunk, nullptr);
  EXPECT_EQ(static_cast<const void*>(chunk->abuf), static_cast<const void*>(tone->pcm().data()));
  EXPECT_EQ(chunk->alen, tone->pcm().size() * sizeof(int16_t));
  EXPECT_GE(audio.play(*tone, 1.0f, false), 0);
}

TEST_F(AudioTest, SourcePlaysOverlappingOneShotsAtItsVolumeOnTheDummyDriver) {
  Scene scene;
  auto& audio = scene.addSystem<AudioSystem>();
  ASSERT_NE(audio.backend(), AudioBackend::Silent);
  auto knock = synth::knock("knock", 180, 0.5f);
  auto chime = synth::chime("chime", {660}, 0.1f, 1.0f);
  auto& source = scene.createObject("Sound").addComponent<AudioSource>(chime, 0.5f);
  source.play();
  EXPECT_TRUE(source.isPlaying());
  source.playOneShot(knock);
  source.playOneShot(knock, 0.5f);
  ASSERT_EQ(audio.history().size(), 3u);
  EXPECT_EQ(audio.history()[0].clip, "chime");
  EXPECT_FLOAT_EQ(audio.history()[1].volume, 0.5f);
  EXPECT_FLOAT_EQ(audio.history()[2].volume, 0.25f);
  // Volume 0 silences the next plays (they are still noted, at volume 0).
  source.setVolume(0);
  source.playOneShot(knock);
  EXPECT_FLOAT_EQ(audio.history().back().volume, 0.0f);
  source.stop();
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioTest, SilentBackendNotesPlaysAndNeverFails) {
  Scene scene;
  auto& audio = scene.addSystem<AudioSystem>(AudioSystem::Options{.silent = true});
  EXPECT_EQ(audio.backend(), AudioBackend::Silent);
  auto clip = synth::tone("beep", 440, 0.1f);
  auto& source = scene.createObject("Sound").addComponent<AudioSource>(clip);
  source.play();
  source.playOneShot(clip, 2.0f);  // scale is clamped to 1
  EXPECT_FALSE(source.isPlaying());
  ASSERT_EQ(audio.playCount(), 2u);
  EXPECT_FLOAT_EQ(audio.history().back().volume, 1.0f);
  // A source in a scene without an audio system is simply silent.
  Scene bare;
  auto& lone = bare.createObject("Lone").addComponent<AudioSource>(clip);
  lone.play();
  EXPECT_FALSE(lone.isPlaying());
}

TEST(AudioFallbackTest, MissingDriverFallsBackToTheDummyDriver) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  Scene scene;
  auto& audio = scene.addSystem<AudioSystem>();
  EXPECT_EQ(audio.backend(), AudioBackend::DummyDriver);
  auto& source = scene.createObject("Sound").addComponent<AudioSource>(synth::tone("beep", 440, 0.5f));
  source.play();
  EXPECT_TRUE(source.isPlaying());  // mixed into the dummy device
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
}  // namespace engine
