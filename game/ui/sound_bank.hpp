#pragma once
// The game's sounds, made by the program (no sound file is shipped): the effects and a calm
// background loop, synthesised once per process on a worker thread behind the main thread (the
// scene starts it after its first frame, so that the first frame has the processor to itself).
// Every clip is converted for the audio device ahead of time as well. The short effects alone take
// a few milliseconds: a sound asked for before the worker is done has them made on the spot
// (SoundManager::bankOnDemand).
//
//   auto bank = klotski::SoundBank::shared();            // starts the synthesis (once)
//   if (bank.wait_for(std::chrono::seconds(0)) == std::future_status::ready) use(*bank.get());
//
// What each sound is:
//   button           a dry click: a 2.4 kHz tick over a noise tick (35 ms)
//   blockTouch       a soft tap of wood, high and quiet (60 ms)
//   secondCollision  a wooden knock: a low thump with a woody click (140 ms), a block put on a cell
//   blockPlace       a lighter knock (100 ms), a block put back when a hint step is taken back
//   firstBlockPlace  a knock of a block arriving when a level is laid out (90 ms)
//   firstCollision   a small knock (80 ms)
//   starEarn         a bright bell chime, E6 and B6 (0.8 s)
//   xiuflash         a swish of air rising from 400 Hz to 3 kHz (0.35 s), the winning slide
//   winGame          a short fanfare: a plucked D major pentatonic arpeggio up to D6 and a ringing
//                    chord with a bell on top (1.9 s)
//   music            a 64 s loop in D gong mode (D E F# A B) at 75 beats a minute: a plucked-string
//                    melody (Karplus-Strong, a zither-like colour) over a plucked bass, with a soft
//                    room echo; notes that ring past the end continue from the start, so the loop
//                    point has no seam
#include <future>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.hpp"

namespace klotski {

struct SoundBank {
  engine::AudioClipPtr button, blockTouch, secondCollision, blockPlace, firstBlockPlace, firstCollision, starEarn,
      xiuflash, winGame, music;
  double synthesisSeconds = 0;  // wall time the synthesis took

  std::vector<engine::AudioClipPtr> all() const;

  // Makes every clip now (tens of milliseconds; see shared for the usual way).
  static SoundBank synthesize();
  // Makes the short effects only (every clip but winGame and music, which stay empty).
  static SoundBank synthesizeEffects();
  // The bank of this process, synthesised once on a worker thread started by the first call.
  static std::shared_future<std::shared_ptr<const SoundBank>> shared();

  static constexpr float kMusicSeconds = 64.0f;
};

}  // namespace klotski
