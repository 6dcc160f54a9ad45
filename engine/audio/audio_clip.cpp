#include "engine/audio/audio_clip.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/log.hpp"

namespace engine {

AudioClip::AudioClip(std::string name, const std::vector<float>& samples, int sampleRate)
    : name_(std::move(name)), pcm_(samples.size()), sampleRate_(sampleRate) {
  for (size_t i = 0; i < samples.size(); ++i) {
    const float v = samples[i];
    // A sample that is not a number is silence rather than undefined rounding.
    pcm_[i] = std::isfinite(v) ? int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)) : int16_t(0);
  }
}

AudioClip::~AudioClip() {
  if (chunk_) Mix_FreeChunk(chunk_);  // also halts channels still playing it
}

Mix_Chunk* AudioClip::chunk() const {
  if (converted_) return chunk_;
  int freq = 0, channels = 0;
  Uint16 format = 0;
  if (Mix_QuerySpec(&freq, &format, &channels) == 0 || pcm_.empty() || sampleRate_ <= 0) return nullptr;
  converted_ = true;
  const size_t bytes = pcm_.size() * sizeof(int16_t);
  if (freq == sampleRate_ && format == AUDIO_S16SYS && channels == 1) {
    // The device's own format: the chunk plays the clip's buffer (not freed by the mixer; the
    // destructor frees the chunk before the buffer goes).
    chunk_ = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(const_cast<int16_t*>(pcm_.data())), Uint32(bytes));
    return chunk_;
  }
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, sampleRate_, format, Uint8(channels), freq) < 0) {
    log::error("audio: cannot convert clip " + name_ + ": " + SDL_GetError());
    return nullptr;
  }
  cvt.len = int(bytes);
  // SDL_malloc: the chunk takes the buffer and Mix_FreeChunk releases it with SDL_free.
  cvt.buf = static_cast<Uint8*>(SDL_malloc(bytes * size_t(cvt.len_mult > 0 ? cvt.len_mult : 1)));
  if (!cvt.buf) return nullptr;
  std::memcpy(cvt.buf, pcm_.data(), bytes);
  if (SDL_ConvertAudio(&cvt) != 0) {
    log::error("audio: cannot convert clip " + name_ + ": " + SDL_GetError());
    SDL_free(cvt.buf);
    return nullptr;
  }
  chunk_ = Mix_QuickLoad_RAW(cvt.buf, Uint32(cvt.len_cvt));
  if (!chunk_) {
    SDL_free(cvt.buf);
    return nullptr;
  }
  chunk_->allocated = 1;  // Mix_FreeChunk frees the buffer
  return chunk_;
}

}  // namespace engine
