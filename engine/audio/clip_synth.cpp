/*
 * Computes sounds as float samples from sines, seeded noise and small filters. The clip makers
 * share one path: a zeroed buffer sized from the duration, a loop that fills it, scaling to the
 * requested volume, and conversion to an AudioClip. pluck and mixInto do not rescale, so a longer
 * sound assembled from them needs normalise before clipOf, or peaks above 1 are clipped. Working
 * state lives in locals and seeds are fixed or passed in, so equal arguments repeat the same
 * sound.
 */
#include "engine/audio/clip_synth.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace engine::synth {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Holds at least one sample even for a zero or negative duration; 0.5 s gives 22,050.
std::vector<float> buffer(float seconds) {
  return std::vector<float>(size_t(std::max(1.0f, seconds * float(kSampleRate))), 0.0f);
}

// The samples are moved all the way into the clip, whose constructor can then release their pages
// while converting; a copy would keep a second float buffer alive.
AudioClipPtr clip(std::string name, std::vector<float> s) {
  return std::make_shared<const AudioClip>(std::move(name), std::move(s), kSampleRate);
}

}  // namespace

// Acts on the calling thread, so it has to be called from the worker itself. Elsewhere than on
// Linux it does nothing.
void lowerThisThreadsPriority() {
#ifdef __linux__
  // On Linux a nice value is the thread's own.
  setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 10);
#endif
}

void normalise(std::vector<float>& s, float peak) {
  float m = 0;
  for (float v : s) m = std::max(m, std::fabs(v));
  // A silent buffer is left alone, which avoids dividing by zero. With a loudest sample of 0.5 and
  // a peak of 0.8, everything is multiplied by 1.6.
  if (m > 0)
    for (float& v : s) v *= peak / m;
}

AudioClipPtr clipOf(std::string name, std::vector<float> samples) { return clip(std::move(name), std::move(samples)); }

void mixInto(std::vector<float>& dst, const std::vector<float>& src, size_t at, float gain, bool wrap) {
  // Also keeps the modulo below from dividing by zero.
  if (dst.empty()) return;
  const size_t n = dst.size();
  for (size_t i = 0; i < src.size(); ++i) {
    size_t j = at + i;
    if (j >= n) {
      if (!wrap) break;
      // With 100 samples in dst, at = 95 and 10 in src, wrapping writes 95 to 99 and then 0 to 4;
      // without it the last five are dropped. The modulo also covers a src longer than dst.
      j %= n;
    }
    dst[j] += gain * src[i];
  }
}

std::vector<float> pluck(float frequencyHz, float seconds, float brightness, float decay, unsigned seed) {
  auto s = buffer(seconds);
  const float period = float(kSampleRate) / std::max(20.0f, frequencyHz);
  // The line holds whole samples only: 440 Hz has a period of about 100.23, so n is 100 and frac
  // 0.23. At least two cells are needed for the averaging to have a distinct neighbour.
  const size_t n = std::max<size_t>(2, size_t(period));
  const float frac = period - float(n);  // the rest of the period, by a first-order all-pass
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
  std::vector<float> line(n);
  // The pluck: noise through a one-pole low-pass, lighter for a brighter string.
  const float k = 0.15f + 0.8f * std::clamp(brightness, 0.0f, 1.0f);
  float lp = 0;
  for (float& v : line) v = lp += k * (noise(rng) - lp);
  // The averaging passes a constant offset on with only the decay applied, so it would outlast the
  // partials; it is removed before the line starts circulating.
  float mean = 0;
  for (float v : line) mean += v;
  mean /= float(n);
  for (float& v : line) v -= mean;  // no offset to fade out as a thump
  // The all-pass coefficient delays by about frac of a sample at low frequencies without changing
  // loudness; for frac 0.23 it is about 0.63.
  const float c = (1.0f - frac) / (1.0f + frac);
  float apIn = 0, apOut = 0;
  size_t i = 0;
  for (float& out : s) {
    const float cur = line[i];
    const size_t nextIndex = (i + 1) % n;
    // Averaging two neighbours softens the high partials faster than the low ones: the string's
    // tone darkens as it rings.
    const float avg = decay * 0.5f * (cur + line[nextIndex]);
    const float ap = c * avg + apIn - c * apOut;
    apIn = avg;
    apOut = ap;
    out = cur;
    // The cell is overwritten only after it was output, and is read again n samples later as the
    // next round. At the last index the neighbour is cell 0, which already holds the new round.
    line[i] = ap;
    i = nextIndex;
  }
  // A short attack, so the pluck does not start with a click, and a fade at the end.
  const size_t attack = std::min<size_t>(s.size(), 44), fade = std::min<size_t>(s.size(), size_t(kSampleRate / 20));
  for (size_t j = 0; j < attack; ++j) s[j] *= float(j) / float(attack);
  for (size_t j = 0; j < fade; ++j) s[s.size() - 1 - j] *= float(j) / float(fade);
  return s;
}

AudioClipPtr swish(std::string name, float fromHz, float toHz, float seconds, float volume) {
  auto s = buffer(seconds);
  std::mt19937 rng(777);
  std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
  // A state-variable band-pass whose centre follows the glide.
  float low = 0, band = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const float u = float(i) / float(s.size());
    // The glide is geometric, equal musical intervals in equal times: from 400 to 1600 Hz it
    // passes 800 halfway. Both ends must therefore be above zero.
    const float f = fromHz * std::pow(toHz / fromHz, u);
    // Capping the centre at 8000 Hz keeps g at about 1.08 or less; this form of filter becomes
    // unstable as g approaches 2.
    const float g = 2.0f * std::sin(std::numbers::pi_v<float> * std::min(f, 8000.0f) / float(kSampleRate));
    const float q = 0.35f;
    const float high = noise(rng) - low - q * band;
    // Order matters: band takes the new high, and low then takes the new band.
    band += g * high;
    low += g * band;
    const float env = std::pow(std::sin(std::numbers::pi_v<float> * u), 1.5f);
    s[i] = env * band;
  }
  normalise(s, volume);
  return clip(std::move(name), std::move(s));
}

AudioClipPtr click(std::string name, float pitchHz, float seconds, float volume) {
  auto s = buffer(seconds);
  std::mt19937 rng(4242);
  std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
  float hp = 0, last = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = float(i) / float(kSampleRate);
    const float n = noise(rng);
    hp = 0.6f * (hp + n - last);  // a one-pole high-pass: a tick, not a hiss
    last = n;
    // Rises over 0.8 ms, about 35 samples, so the sine and the noise both start from silence.
    const float env = std::min(1.0f, t / 0.0008f);
    s[i] = env * (0.7f * std::sin(kTwoPi * pitchHz * t) * std::exp(-t / 0.006f) + 0.5f * hp * std::exp(-t / 0.002f));
  }
  normalise(s, volume);
  return clip(std::move(name), std::move(s));
}

AudioClipPtr tone(std::string name, float frequencyHz, float seconds, float volume) {
  auto s = buffer(seconds);
  const float attack = 0.005f;
  for (size_t i = 0; i < s.size(); ++i) {
    float t = float(i) / float(kSampleRate);
    // The fade is relative to the duration, so a tone of any positive length ends at e^-4, about
    // 2% of its level.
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
    // The factor on t makes the pitch fall: the momentary frequency is pitchHz × (1 - 0.6 t /
    // seconds), so 180 Hz drops to 72 Hz by the end.
    float thump = std::sin(kTwoPi * pitchHz * t * (1.0f - 0.3f * t / seconds)) * std::exp(-30.0f * t);
    float click = low * std::exp(-80.0f * t);
    s[i] = thump + 0.6f * click;
  }
  normalise(s, volume);
  return clip(std::move(name), std::move(s));
}

std::vector<float> chimeSamples(std::initializer_list<float> notesHz, float noteSpacing, float ring, float volume) {
  // Three notes at 0.09 s spacing with a 0.6 s ring give 0.87 s. The last one starts at 0.18 s and
  // so has a full ring left.
  float total = noteSpacing * float(notesHz.size()) + ring;
  auto s = buffer(total);
  size_t n = 0;
  for (float f : notesHz) {
    size_t start = size_t(noteSpacing * float(n++) * float(kSampleRate));
    // Each note is added up to the end of the buffer, so notes overlap and their sum can exceed 1
    // until normalise scales it.
    for (size_t i = start; i < s.size(); ++i) {
      float t = float(i - start) / float(kSampleRate);
      float env = std::min(1.0f, t / 0.003f) * std::exp(-5.0f * t / ring);
      // A bell: the fundamental and two inharmonic partials.
      s[i] += env * (std::sin(kTwoPi * f * t) + 0.4f * std::sin(kTwoPi * f * 2.76f * t) +
                     0.2f * std::sin(kTwoPi * f * 5.4f * t));
    }
  }
  normalise(s, volume);
  return s;
}

AudioClipPtr chime(std::string name, std::initializer_list<float> notesHz, float noteSpacing, float ring,
                   float volume) {
  return clip(std::move(name), chimeSamples(notesHz, noteSpacing, ring, volume));
}

AudioClipPtr sweep(std::string name, float fromHz, float toHz, float seconds, float volume) {
  auto s = buffer(seconds);
  float phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    float u = float(i) / float(s.size());
    float f = fromHz + (toHz - fromHz) * u;
    // The phase is accumulated because the frequency changes; sin(2π f t) with a moving f would
    // overshoot the intended pitch. Unlike swish, the glide is linear: 200 to 800 Hz is at 500
    // halfway.
    phase += kTwoPi * f / float(kSampleRate);
    float env = std::sin(std::numbers::pi_v<float> * u);
    s[i] = env * std::sin(phase);
  }
  normalise(s, volume);
  return clip(std::move(name), std::move(s));
}

}  // namespace engine::synth
