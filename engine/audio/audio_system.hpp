#pragma once
// The sound device of a scene: SDL_mixer on the system's audio device, falling back to SDL's
// dummy driver when no device opens (sounds are then mixed and discarded), and to a silent
// backend when even that fails or silence was asked for. Every play is noted in a short history
// whatever the backend, so tests can check what was played and how loud.
//
//   auto& audio = scene.addSystem<engine::AudioSystem>();
//   obj.addComponent<engine::AudioSource>().playOneShot(clip);
#include <cstdint>
#include <deque>
#include <string>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/scene.hpp"

namespace engine {

enum class AudioBackend { Device, DummyDriver, Silent };

class AudioSystem : public SceneSystem {
 public:
  struct Options {
    bool silent = false;  // never open a device
    int channels = 32;    // sounds that can play at once
  };
  struct PlayRecord {
    std::string clip;
    float volume = 0;
    bool loop = false;
  };

  AudioSystem();
  explicit AudioSystem(Options options);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  AudioBackend backend() const { return backend_; }

  // Starts the clip at volume (0..1); the channel it plays on, or -1 (silent, or none free).
  int play(const AudioClip& clip, float volume, bool loop);
  void setVolume(int channel, float volume);
  void stop(int channel);
  // True while the channel still plays this clip.
  bool isPlaying(int channel, const AudioClip& clip) const;

  const std::deque<PlayRecord>& history() const { return history_; }
  uint64_t playCount() const { return playCount_; }
  void clearHistory() { history_.clear(); }

 private:
  AudioBackend backend_ = AudioBackend::Silent;
  bool sdlAudio_ = false;
  bool mixerOpen_ = false;
  std::deque<PlayRecord> history_;
  uint64_t playCount_ = 0;
};

}  // namespace engine
