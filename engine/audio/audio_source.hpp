#pragma once
// A sound player on a scene object: one clip it plays (and may loop), plus one-shot plays that
// overlap. Its volume applies to everything it is playing, one-shots included. Plays through the
// scene's AudioSystem; without one it stays silent. Disabling the component stops its sounds.
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/component.hpp"

namespace engine {

class AudioSource : public Component {
 public:
  AudioSource() = default;
  explicit AudioSource(AudioClipPtr clip, float volume = 1.0f, bool loop = false)
      : clip_(std::move(clip)), volume_(volume), loop_(loop) {}

  const AudioClipPtr& clip() const { return clip_; }
  void setClip(AudioClipPtr clip) { clip_ = std::move(clip); }
  bool loop() const { return loop_; }
  void setLoop(bool loop) { loop_ = loop; }
  float volume() const { return volume_; }
  void setVolume(float volume);  // clamped to 0..1

  // Plays the clip from its start, stopping what play() started before.
  void play();
  // Plays clip once at volume × volumeScale, overlapping other sounds of this source.
  void playOneShot(const AudioClipPtr& clip, float volumeScale = 1.0f);
  void stop();
  bool isPlaying() const;

  void onDisable() override { stop(); }

 private:
  struct Voice {
    int channel;
    AudioClipPtr clip;
    float scale;
  };
  class AudioSystem* system() const;
  void prune();

  AudioClipPtr clip_;
  float volume_ = 1.0f;
  bool loop_ = false;
  int mainChannel_ = -1;
  std::vector<Voice> oneShots_;
};

}  // namespace engine
