#pragma once
// Sounds made at start-up from a few formulas, so no sound file has to be shipped.
// All clips are mono at 44.1 kHz, peak amplitude at most 1.
#include <initializer_list>
#include <string>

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
// A pitch sweep (a swish).
AudioClipPtr sweep(std::string name, float fromHz, float toHz, float seconds, float volume = 0.4f);

}  // namespace engine::synth
