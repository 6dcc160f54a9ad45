#pragma once
// Sounds made at start-up from a few formulas, so no sound file has to be shipped.
// All clips are mono at 44.1 kHz, peak amplitude at most 1.
#include <functional>
#include <future>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"

namespace engine::synth {

constexpr int kSampleRate = 44100;

// A sine tone with a short attack and an exponential fade.
AudioClipPtr tone(std::string name, float frequencyHz, float seconds, float volume = 0.6f);
// A wooden knock: a low thump with a burst of filtered noise (block touches and landings).
AudioClipPtr knock(std::string name, float pitchHz = 180.0f, float seconds = 0.12f, float volume = 0.8f);
// Bell-like notes one after another, each ringing on (stars, the win).
AudioClipPtr chime(std::string name, std::initializer_list<float> notesHz, float noteSpacing = 0.09f,
                   float ring = 0.6f, float volume = 0.5f);
// The samples of a chime, to build longer sounds from.
std::vector<float> chimeSamples(std::initializer_list<float> notesHz, float noteSpacing = 0.09f, float ring = 0.6f,
                                float volume = 0.5f);
// A pitch sweep (a swish).
AudioClipPtr sweep(std::string name, float fromHz, float toHz, float seconds, float volume = 0.4f);
// A swish of air: noise through a band-pass filter whose centre glides from fromHz to toHz, rising
// and falling in loudness.
AudioClipPtr swish(std::string name, float fromHz, float toHz, float seconds, float volume = 0.5f);
// A short, dry click (buttons): a high tone and a noise tick, both gone within a few milliseconds.
AudioClipPtr click(std::string name, float pitchHz = 2400.0f, float seconds = 0.035f, float volume = 0.55f);

// Samples to build longer sounds from (mono, kSampleRate, not normalised).
// A plucked string (Karplus-Strong): a burst of noise circulating in a delay line one period long,
// softened a little each round. brightness 0..1 shapes the pluck (lower is rounder, like a finger
// on silk strings); decay 0..1 is how much the string keeps per period (closer to 1 rings longer).
std::vector<float> pluck(float frequencyHz, float seconds, float brightness = 0.5f, float decay = 0.996f,
                         unsigned seed = 1);
// Adds src × gain into dst from sample `at`; with wrap, what runs past the end continues from the
// start (a loop whose last notes ring on into its beginning, so the loop point has no seam).
void mixInto(std::vector<float>& dst, const std::vector<float>& src, size_t at, float gain, bool wrap = false);
// Scales the samples so the loudest one has the given amplitude.
void normalise(std::vector<float>& samples, float peak);
// A clip of samples made here.
AudioClipPtr clipOf(std::string name, std::vector<float> samples);

// Runs the work on a thread of its own behind the main thread (a lower scheduling priority), so
// that on a machine with few cores the frames come first; the result is there when the future is
// ready.
void lowerThisThreadsPriority();
template <class T>
std::shared_future<T> inBackground(std::function<T()> work) {
  return std::async(std::launch::async, [work = std::move(work)] {
           lowerThisThreadsPriority();
           return work();
         }).share();
}

}  // namespace engine::synth
