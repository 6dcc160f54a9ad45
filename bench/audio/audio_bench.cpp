// The game's sounds: how long synthesising every clip takes (done on a worker at start-up, off the
// first frame's path), and what a frame costs on the main thread while five one-shots start over
// each other and the music loops (mixing itself runs on the audio device's thread).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/scene.hpp"
#include "game/ui/sound_bank.hpp"

namespace {

void BM_SynthesiseEveryClip(benchmark::State& state) {
  for (auto _ : state) {
    klotski::SoundBank bank = klotski::SoundBank::synthesize();
    benchmark::DoNotOptimize(bank.music);
  }
}
BENCHMARK(BM_SynthesiseEveryClip)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FrameWithFiveOverlappingClips(benchmark::State& state) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);  // a real mixer on the dummy driver: it mixes and discards
  const auto bank = klotski::SoundBank::shared().get();
  engine::Scene scene;
  scene.addSystem<engine::AudioSystem>();
  auto& effects = scene.createObject("Effects").addComponent<engine::AudioSource>();
  auto& music = scene.createObject("Music").addComponent<engine::AudioSource>(bank->music, 0.5f, true);
  music.play();
  const engine::AudioClipPtr clips[] = {bank->secondCollision, bank->blockTouch, bank->button, bank->starEarn,
                                        bank->xiuflash};
  for (const auto& c : clips) effects.playOneShot(c);  // the first play of each clip, before timing
  for (auto _ : state) {
    for (const auto& c : clips) effects.playOneShot(c);
    scene.frame(1.0 / 60);
  }
}
BENCHMARK(BM_FrameWithFiveOverlappingClips)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
