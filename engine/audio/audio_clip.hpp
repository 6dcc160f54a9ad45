#pragma once
// A sound: mono float samples at a sample rate, converted once to the device's format when first
// played (or ahead of time, on any thread, with prepare). Clips are shared (std::shared_ptr) by
// the sources that play them; the samples may be shared by several clips.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace engine {

class AudioClip {
 public:
  AudioClip(std::string name, std::vector<float> samples, int sampleRate = 44100);
  AudioClip(std::string name, std::shared_ptr<const std::vector<float>> samples, int sampleRate = 44100);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& name() const { return name_; }
  const std::vector<float>& samples() const { return *samples_; }
  const std::shared_ptr<const std::vector<float>>& sharedSamples() const { return samples_; }
  int sampleRate() const { return sampleRate_; }
  float seconds() const { return sampleRate_ > 0 ? float(samples_->size()) / float(sampleRate_) : 0.0f; }

  // Converts the samples now for the device format the audio system asks for (16-bit stereo at
  // the clip's rate), so that the first play costs no conversion. Safe on a worker thread before
  // the clip is shared with the main thread.
  void prepare() const;

  // The clip in the open device's format (nullptr when no device is open or conversion fails).
  Mix_Chunk* chunk() const;

 private:
  std::string name_;
  std::shared_ptr<const std::vector<float>> samples_;
  int sampleRate_;
  mutable std::vector<int16_t> prepared_;  // interleaved stereo
  mutable Mix_Chunk* chunk_ = nullptr;
  mutable bool converted_ = false;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
