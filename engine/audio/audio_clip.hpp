#pragma once
// A sound: mono 16-bit samples at a sample rate, the format the audio system opens the device in,
// so the one buffer a clip holds is the one the mixer plays (no second copy is made for the
// device). Clips are made from float samples (peak amplitude at most 1; louder ones are clipped),
// converted when the clip is made, on whichever thread makes it. Clips are shared
// (std::shared_ptr) by the sources that play them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace engine {

class AudioClip {
 public:
  AudioClip(std::string name, const std::vector<float>& samples, int sampleRate = 44100);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& name() const { return name_; }
  // The samples as the device plays them (mono, 16-bit, full scale ±32767).
  const std::vector<int16_t>& pcm() const { return pcm_; }
  int sampleRate() const { return sampleRate_; }
  float seconds() const { return sampleRate_ > 0 ? float(pcm_.size()) / float(sampleRate_) : 0.0f; }

  // The clip in the open device's format (nullptr when no device is open or conversion fails).
  // In the audio system's own format the chunk plays the clip's buffer; another device format
  // (a mixer opened elsewhere) gets a converted copy.
  Mix_Chunk* chunk() const;

 private:
  std::string name_;
  std::vector<int16_t> pcm_;
  int sampleRate_;
  mutable Mix_Chunk* chunk_ = nullptr;
  mutable bool converted_ = false;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
