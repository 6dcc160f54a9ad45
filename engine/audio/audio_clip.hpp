#pragma once
// A sound: mono float samples at a sample rate, converted once to the device's format when first
// played. Clips are shared (std::shared_ptr) by the sources that play them.
#include <memory>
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
  const std::vector<float>& samples() const { return samples_; }
  int sampleRate() const { return sampleRate_; }
  float seconds() const { return sampleRate_ > 0 ? float(samples_.size()) / float(sampleRate_) : 0.0f; }

  // The clip in the open device's format (nullptr when no device is open or conversion fails).
  Mix_Chunk* chunk() const;

 private:
  std::string name_;
  std::vector<float> samples_;
  int sampleRate_;
  mutable Mix_Chunk* chunk_ = nullptr;
  mutable bool converted_ = false;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
