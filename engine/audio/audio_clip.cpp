#include "engine/audio/audio_clip.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#ifdef __unix__
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "engine/core/log.hpp"

namespace engine {

namespace {

int16_t toPcm(float v) {
  // A sample that is not a number is silence rather than undefined rounding.
  return std::isfinite(v) ? int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)) : int16_t(0);
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : name_(std::move(name)),
      // Not zeroed: a page is touched only when its samples are written.
      pcm_(std::make_unique_for_overwrite<int16_t[]>(samples.size())),
      size_(samples.size()),
      sampleRate_(sampleRate) {
  const size_t n = samples.size();
#ifdef __unix__
  // From the end to the start, a few hundred kB at a time: each whole page of floats behind the
  // conversion is given back at once (the floats are not read again; the vector frees its block
  // afterwards, and a page given back reads as zeros should anything touch it).
  const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
  const uintptr_t base = reinterpret_cast<uintptr_t>(samples.data());
  const uintptr_t release = 64 * page;
  uintptr_t releasedFrom = (base + n * sizeof(float)) / page * page;  // given back from here on
  size_t i = n;
  while (i > 0) {
    const uintptr_t target = releasedFrom >= base + release ? releasedFrom - release : base;
    const size_t stop = target > base ? (target - base + sizeof(float) - 1) / sizeof(float) : 0;
    for (; i > stop; --i) pcm_[i - 1] = toPcm(samples[i - 1]);
    if (target > base) {
      madvise(reinterpret_cast<void*>(target), size_t(releasedFrom - target), MADV_DONTNEED);
      releasedFrom = target;
    }
  }
#else
  for (size_t i = 0; i < n; ++i) pcm_[i] = toPcm(samples[i]);
#endif
}

AudioClip::~AudioClip() {
  if (chunk_) Mix_FreeChunk(chunk_);  // also halts channels still playing it
}

Mix_Chunk* AudioClip::chunk() const {
  if (converted_) return chunk_;
  int freq = 0, channels = 0;
  Uint16 format = 0;
  if (Mix_QuerySpec(&freq, &format, &channels) == 0 || size_ == 0 || sampleRate_ <= 0) return nullptr;
  converted_ = true;
  const size_t bytes = size_ * sizeof(int16_t);
  if (freq == sampleRate_ && format == AUDIO_S16SYS && channels == 1) {
    // The device's own format: the chunk plays the clip's buffer (not freed by the mixer; the
    // destructor frees the chunk before the buffer goes).
    chunk_ = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(pcm_.get()), Uint32(bytes));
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
  std::memcpy(cvt.buf, pcm_.get(), bytes);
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
