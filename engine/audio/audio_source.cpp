/*
 * Remembers which mixer channels this component's sounds were started on and drives them through
 * the scene's AudioSystem. A channel is reused once its sound ends, so a stored number is checked
 * against its clip before it is changed or stopped. The looping or main sound has one channel,
 * while one-shots are kept in a list that is pruned before use.
 */
#include "engine/audio/audio_source.hpp"

#include <algorithm>

#include "engine/audio/audio_system.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"

namespace engine {

AudioSystem* AudioSource::system() const { return scene().system<AudioSystem>(); }

void AudioSource::prune() {
  AudioSystem* sys = system();
  std::erase_if(oneShots_, [sys](const Voice& v) { return !sys || !sys->isPlaying(v.channel, *v.clip); });
}

void AudioSource::setVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  AudioSystem* sys = system();
  if (!sys) return;
  if (clip_ && sys->isPlaying(mainChannel_, *clip_)) sys->setVolume(mainChannel_, volume_);
  prune();
  // A one-shot keeps its own scale: at volume 0.5 and scale 0.5 it plays at 0.25.
  for (const auto& v : oneShots_) sys->setVolume(v.channel, volume_ * v.scale);
}

void AudioSource::play() {
  AudioSystem* sys = system();
  if (!sys || !clip_) return;
  if (mainChannel_ >= 0 && sys->isPlaying(mainChannel_, *clip_)) sys->stop(mainChannel_);
  mainChannel_ = sys->play(*clip_, volume_, loop_);
}

void AudioSource::playOneShot(const AudioClipPtr& clip, float volumeScale) {
  AudioSystem* sys = system();
  if (!sys || !clip) return;
  prune();
  float scale = std::clamp(volumeScale, 0.0f, 1.0f);
  int channel = sys->play(*clip, volume_ * scale, false);
  // A play that got no channel returns -1 and is not recorded.
  if (channel >= 0) oneShots_.push_back(Voice{channel, clip, scale});
}

void AudioSource::stop() {
  AudioSystem* sys = system();
  if (!sys) return;
  if (clip_ && sys->isPlaying(mainChannel_, *clip_)) sys->stop(mainChannel_);
  mainChannel_ = -1;
  prune();
  for (const auto& v : oneShots_) sys->stop(v.channel);
  oneShots_.clear();
}

bool AudioSource::isPlaying() const {
  AudioSystem* sys = system();
  return sys && clip_ && sys->isPlaying(mainChannel_, *clip_);
}

}  // namespace engine
