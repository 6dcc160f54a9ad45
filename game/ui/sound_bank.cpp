#include "game/ui/sound_bank.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <random>

#include "engine/audio/clip_synth.hpp"

namespace klotski {
namespace {

namespace synth = engine::synth;
constexpr int kRate = synth::kSampleRate;

float midiHz(int note) { return 440.0f * std::pow(2.0f, float(note - 69) / 12.0f); }

// A plucked note a little rounder and longer than the plain string: a silk-string zither.
std::vector<float> zitherNote(int note, float seconds, float brightness, unsigned seed) {
  std::vector<float> s = synth::pluck(midiHz(note), seconds, brightness, 0.9965f, seed);
  // A faint octave partial gives the body of a long string.
  std::vector<float> octave = synth::pluck(midiHz(note + 12), seconds * 0.6f, brightness * 0.6f, 0.995f, seed + 7);
  synth::mixInto(s, octave, 0, 0.18f);
  return s;
}

// A small room: four feedback combs, run round the loop twice so that the echo at
// the end carries on into the start. The combs run side by side, so the echo is added in place:
// a sample is changed only after every comb has read it in the second round.
void roomEcho(std::vector<float>& s, float wet) {
  constexpr size_t kCombs = 4;
  const std::array<size_t, kCombs> delays{1557, 1617, 1491, 1422};
  const float feedback = 0.78f, damp = 0.25f;
  std::array<std::vector<float>, kCombs> lines;
  for (size_t c = 0; c < kCombs; ++c) lines[c].assign(delays[c], 0.0f);
  std::array<size_t, kCombs> idx{};
  std::array<float, kCombs> lp{};
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < s.size(); ++i) {
      const float in = s[i];
      float out = 0.0f;
      for (size_t c = 0; c < kCombs; ++c) {
        const float y = lines[c][idx[c]];
        lp[c] = y * (1 - damp) + lp[c] * damp;
        lines[c][idx[c]] = in + lp[c] * feedback;
        idx[c] = (idx[c] + 1) % delays[c];
        out += y;
      }
      if (pass == 1) s[i] = in + wet * 0.25f * out;
    }
  }
}

// The background loop. Notes are MIDI numbers on the D gong (major pentatonic) scale.
std::vector<float> composeMusic() {
  const float beat = 60.0f / 75.0f;
  const size_t length = size_t(SoundBank::kMusicSeconds * float(kRate));
  std::vector<float> music(length, 0.0f);
  const std::array<int, 11> scale{57, 59, 62, 64, 66, 69, 71, 74, 76, 78, 81};  // A3 .. A5
  auto at = [&](float beats) { return size_t(beats * beat * float(kRate)) % length; };
  std::mt19937 rng(20240611);
  // Bars of four beats: rhythms a phrase is made of.
  const std::vector<std::vector<float>> rhythms{{2, 1, 1}, {1, 1, 2}, {1.5f, 0.5f, 2}, {1, 1, 1, 1}, {3, 1}, {2, 2}};
  const std::array<int, 4> phraseEnds{7, 5, 7, 2};  // degrees a phrase comes to rest on (D5, A4, D5, D4)
  // Roots of the bass, a bar each: D, B, A, D | D, E, A, D ...
  const std::array<int, 8> roots{50, 47, 45, 50, 50, 52, 45, 50};
  const int bars = int(SoundBank::kMusicSeconds / (4 * beat));
  int degree = 5;
  unsigned seed = 1;
  for (int bar = 0; bar < bars; ++bar) {
    const float start = float(bar) * 4;
    const int root = roots[size_t(bar) % roots.size()];
    synth::mixInto(music, zitherNote(root, 4 * beat + 1.5f, 0.25f, seed++), at(start), 0.55f, true);
    synth::mixInto(music, zitherNote(root + 7, 2 * beat + 1.0f, 0.2f, seed++), at(start + 2), 0.3f, true);
    const bool phraseEnd = bar % 4 == 3;
    const std::vector<float>& rhythm = phraseEnd ? rhythms[4] : rhythms[rng() % rhythms.size()];
    float t = start;
    for (size_t n = 0; n < rhythm.size(); ++n) {
      const bool last = phraseEnd && n + 1 == rhythm.size();
      if (last) {
        degree = phraseEnds[size_t(bar / 4) % phraseEnds.size()];
      } else {
        // Mostly steps, now and then a leap of a third of the scale, kept in range.
        const int r = int(rng() % 10);
        const int step = r < 4 ? 1 : r < 8 ? -1 : r == 8 ? 2 : -2;
        degree = std::clamp(degree + step, 1, int(scale.size()) - 1);
      }
      const int note = scale[size_t(degree)];
      const float held = rhythm[n] * beat + 1.2f;
      // Rests now and then let the line breathe.
      if (!last && n > 0 && rng() % 7 == 0) {
        t += rhythm[n];
        continue;
      }
      if (last) {
        // A grace note from above, as a zither player slides into the resting note.
        const int grace = scale[size_t(std::min(degree + 1, int(scale.size()) - 1))];
        synth::mixInto(music, zitherNote(grace, 0.4f, 0.45f, seed++), at(t) >= 2205 ? at(t) - 2205 : at(t), 0.35f,
                       true);
      }
      synth::mixInto(music, zitherNote(note, held, 0.45f, seed++), at(t), 0.8f, true);
      t += rhythm[n];
    }
  }
  roomEcho(music, 0.6f);
  synth::normalise(music, 0.75f);
  return music;
}

std::vector<float> composeFanfare() {
  std::vector<float> s(size_t(1.9f * float(kRate)), 0.0f);
  const std::array<int, 5> run{62, 66, 69, 74, 78};  // D4 F#4 A4 D5 F#5
  for (size_t i = 0; i < run.size(); ++i)
    synth::mixInto(s, zitherNote(run[i], 1.2f, 0.7f, unsigned(100 + i)), size_t(0.09f * float(i) * float(kRate)), 0.7f);
  const size_t chordAt = size_t(0.55f * float(kRate));
  for (int n : {62, 69, 74, 78, 81})
    synth::mixInto(s, zitherNote(n, 1.3f, 0.6f, unsigned(200 + n)), chordAt, 0.45f);
  synth::mixInto(s, synth::chimeSamples({1174.66f}, 0.05f, 1.0f, 0.5f), chordAt, 0.6f);
  const size_t fade = size_t(0.25f * float(kRate));
  for (size_t i = 0; i < fade; ++i) s[s.size() - 1 - i] *= float(i) / float(fade);
  synth::normalise(s, 0.8f);
  return s;
}

}  // namespace

std::vector<engine::AudioClipPtr> SoundBank::all() const {
  return {button, blockTouch, secondCollision, blockPlace, firstBlockPlace, firstCollision, starEarn, xiuflash, winGame,
          music};
}

SoundBank SoundBank::synthesizeEffects() {
  const auto t0 = std::chrono::steady_clock::now();
  SoundBank b;
  b.button = synth::click("button");
  b.blockTouch = synth::knock("blockTouch", 330.0f, 0.06f, 0.35f);
  b.secondCollision = synth::knock("secondCollision", 170.0f, 0.14f, 0.85f);
  b.blockPlace = synth::knock("blockPlace", 200.0f, 0.10f, 0.6f);
  b.firstBlockPlace = synth::knock("firstBlockPlace", 240.0f, 0.09f, 0.5f);
  b.firstCollision = synth::knock("firstCollision", 260.0f, 0.08f, 0.5f);
  b.starEarn = synth::chime("starEarn", {1318.51f, 1975.53f}, 0.05f, 0.7f, 0.55f);
  b.xiuflash = synth::swish("xiuflash", 400.0f, 3000.0f, 0.35f, 0.5f);
  b.synthesisSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return b;
}

SoundBank SoundBank::synthesize() {
  const auto t0 = std::chrono::steady_clock::now();
  SoundBank b = synthesizeEffects();
  b.winGame = synth::clipOf("winGame", composeFanfare());
  b.music = synth::clipOf("music", composeMusic());
  b.synthesisSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return b;
}

std::shared_future<std::shared_ptr<const SoundBank>> SoundBank::shared() {
  static const std::shared_future<std::shared_ptr<const SoundBank>> bank =
      engine::synth::inBackground<std::shared_ptr<const SoundBank>>(
          [] { return std::make_shared<const SoundBank>(synthesize()); });
  return bank;
}

}  // namespace klotski
