#include "engine/audio/audio_clip.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstring>

#include "engine/core/log.hpp"

namespace engine {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : name_(std::move(name)), samples_(std::move(samples)), sampleRate_(sampleRate) {}

AudioClip::~AudioClip() {
  if (chunk_) Mix_FreeChunk(chunk_);  // also halts channels still playing it
}

Mix_Chunk* AudioClip::chunk() const {
  if (converted_) return chunk_;
  int freq = 0, channels = 0;
  Uint16 format = 0;
  if (Mix_QuerySpec(&freq, &format, &channels) == 0 || samples_.empty() || sampleRate_ <= 0) return nullptr;
  converted_ = true;
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, sampleRate_, format, Uint8(channels), freq) < 0) {
    log::error("audio: cannot convert clip " + name_ + ": " + SDL_GetError());
    return nullptr;
  }
  size_t bytes = samples_.size() * sizeof(float);
  cvt.len = int(bytes);
  // SDL_malloc: the chunk takes the buffer and Mix_FreeChunk releases it with SDL_free.
  cvt.buf = static_cast<Uint8*>(SDL_malloc(bytes * size_t(cvt.len_mult > 0 ? cvt.len_mult : 1)));
  if (!cvt.buf) return nullptr;
  std::memcpy(cvt.buf, samples_.data(), bytes);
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
