#include "engine/audio/audio_system.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"

namespace engine {
namespace {

constexpr size_t kHistory = 256;

// Mono 16-bit at the clips' rate, with no change allowed: the clips are played from their own
// buffers, and SDL converts the mix for the hardware (stereo, another rate) a block at a time.
bool openMixer() { return Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 1, 1024, nullptr, 0) == 0; }

}  // namespace

AudioSystem::AudioSystem() : AudioSystem(Options{}) {}

AudioSystem::AudioSystem(Options options) {
  if (options.silent) return;
  sdlAudio_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (sdlAudio_ && openMixer()) {
    const char* driver = SDL_GetCurrentAudioDriver();
    backend_ = driver && std::string(driver) == "dummy" ? AudioBackend::DummyDriver : AudioBackend::Device;
  } else {
    // No sound device (a server, a container): mix into SDL's dummy driver instead.
    log::debug(std::string("audio: no sound device (") + SDL_GetError() + "), using the dummy driver");
    if (sdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // Override: an SDL_AUDIODRIVER naming a missing driver must not win over the fallback.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    sdlAudio_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (sdlAudio_ && openMixer()) backend_ = AudioBackend::DummyDriver;
  }
  if (backend_ == AudioBackend::Silent) {
    log::error(std::string("audio: cannot open any audio driver, staying silent: ") + SDL_GetError());
    if (sdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdlAudio_ = false;
    return;
  }
  mixerOpen_ = true;
  Mix_AllocateChannels(std::max(1, options.channels));
}

AudioSystem::~AudioSystem() {
  if (mixerOpen_) {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
  }
  if (sdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int AudioSystem::play(const AudioClip& clip, float volume, bool loop) {
  volume = std::clamp(volume, 0.0f, 1.0f);
  ++playCount_;
  history_.push_back(PlayRecord{clip.name(), volume, loop});
  if (history_.size() > kHistory) history_.pop_front();
  if (!mixerOpen_) return -1;
  Mix_Chunk* chunk = clip.chunk();
  if (!chunk) return -1;
  int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel < 0) {
    log::debug("audio: no free channel for " + clip.name());
    return -1;
  }
  Mix_Volume(channel, int(std::lround(volume * MIX_MAX_VOLUME)));
  return channel;
}

void AudioSystem::setVolume(int channel, float volume) {
  if (mixerOpen_ && channel >= 0)
    Mix_Volume(channel, int(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

void AudioSystem::stop(int channel) {
  if (mixerOpen_ && channel >= 0) Mix_HaltChannel(channel);
}

bool AudioSystem::isPlaying(int channel, const AudioClip& clip) const {
  if (!mixerOpen_ || channel < 0) return false;
  return Mix_Playing(channel) != 0 && Mix_GetChunk(channel) == clip.chunk();
}

}  // namespace engine
