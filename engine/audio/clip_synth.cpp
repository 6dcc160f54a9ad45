#include "engine/audio/clip_synth.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace engine::synth {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

std::vector<float> buffer(float seconds) {
  return std::vector<float>(size_t(std::max(1.0f, seconds * float(kSampleRate))), 0.0f);
}

// Scales the samples so the loudest one has the given amplitude.
void normalise(std::vector<float>& s, float peak) {
  float m = 0;
  for (float v : s) m = std::max(m, std::fabs(v));
  if (m > 0)
    for (float& v : s) v *= peak / m;
}

AudioClipPtr clip(std::string name, std::vector<float> s) {
  return std::make_shared<const AudioClip>(std::move(name), std::move(s), kSampleRate);
}

}  // namespace

AudioClipPtr tone(std::string name, float frequencyHz, float seconds, float volume) {
  auto s = buffer(seconds);
  const float attack = 0.005f;
  for (size_t i = 0; i < s.size(); ++i) {
    float t = float(i) / float(kSampleRate);
    float env = std::min(1.0f, t / attack) * std::exp(-4.0f * t / seconds);
    s[i] = env * std::sin(kTwoPi * frequencyHz * t);
  }
  normalise(s, volume);
  return clip(std::move(name), std::move(s));
}

AudioClipPtr knock(std::string name, float pitchHz, float seconds, float volume) {
  auto s = buffer(seconds);
  std::mt19937 rng(12345);  // fixed seed: the same sound on every start
  std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
  float low = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    float t = float(i) / float(kSampleRate);
    low += 0.25f * (noise(rng) - low);  // a one-pole low-pass: a dull, woody click
    float thump = std::sin(kTwoPi * pitchHz * t * (1.0f - 0.3f * t / seconds)) * std::exp(-30.0f * t);
    float click = low * std::exp(-80.0f * t);
    s[i] = thump + 0.6f * click;
  }
  normalise(s, volume);
  return clip(std::move(name), std::move(s));
}

AudioClipPtr chime(std::string name, std::initializer_list<float> notesHz, float noteSpacing, float ring,
                   float volume) {
  float total = noteSpacing * float(notesHz.size()) + ring;
  auto s = buffer(total);
  size_t n = 0;
  for (float f : notesHz) {
    size_t start = size_t(noteSpacing * float(n++) * float(kSampleRate));
    for (size_t i = start; i < s.size(); ++i) {
      float t = float(i - start) / float(kSampleRate);
      float env = std::min(1.0f, t / 0.003f) * std::exp(-5.0f * t / ring);
      // A bell: the fundamental and two inharmonic partials.
      s[i] += env * (std::sin(kTwoPi * f * t) + 0.4f * std::sin(kTwoPi * f * 2.76f * t) +
                     0.2f * std::sin(kTwoPi * f * 5.4f * t));
    }
  }
  normalise(s, volume);
  return clip(std::move(name), std::move(s));
}

AudioClipPtr sweep(std::string name, float fromHz, float toHz, float seconds, float volume) {
  auto s = buffer(seconds);
  float phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    float u = float(i) / float(s.size());
    float f = fromHz + (toHz - fromHz) * u;
    phase += kTwoPi * f / float(kSampleRate);
    float env = std::sin(std::numbers::pi_v<float> * u);
    s[i] = env * std::sin(phase);
  }
  normalise(s, volume);
  return clip(std::move(name), std::move(s));
}

}  // namespace engine::synth
