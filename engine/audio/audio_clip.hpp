#pragma once
// A sound: mono 16-bit samples at a sample rate, the format the audio system opens the device in,
// so the one buffer a clip holds is the one the mixer plays (no second copy is made for the
// device). Clips are made from float samples (peak amplitude at most 1; louder ones are clipped),
// converted when the clip is made, on whichever thread makes it; float samples handed over
// (moved in) are given back to the system page by page as they are converted, so a long clip
// never has both forms whole at once. Clips are shared (std::shared_ptr) by the sources that
// play them.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace engine {

class AudioClip {
 public:
  AudioClip(std::string name, std::vector<float> samples, int sampleRate = 44100);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& name() const { return name_; }
  // The samples as the device plays them (mono, 16-bit, full scale ±32767).
  std::span<const int16_t> pcm() const { return {pcm_.get(), size_}; }
  int sampleRate() const { return sampleRate_; }
  float seconds() const { return sampleRate_ > 0 ? float(size_) / float(sampleRate_) : 0.0f; }

  // The clip in the open device's format (nullptr when no device is open or conversion fails).
  // In the audio system's own format the chunk plays the clip's buffer; another device format
  // (a mixer opened elsewhere) gets a converted copy.
  Mix_Chunk* chunk() const;

 private:
  std::string name_;
  std::unique_ptr<int16_t[]> pcm_;
  size_t size_ = 0;
  int sampleRate_;
  mutable Mix_Chunk* chunk_ = nullptr;
  mutable bool converted_ = false;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
