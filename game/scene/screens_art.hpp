#pragma once
// The artwork of the main screen, the pack list and the level pages, drawn at run time in the
// play screen's wooden style: the dark backdrop, lacquered wood panels with gilt lines, the pack
// banners in their two colours, the padlock, the seal of a solved level, the thumbnail blocks
// (the play field's lacquered blocks with the generals' names) and the interface's small parts.
// Every picture is made once and shared.
#include "engine/render/color.hpp"
#include "engine/render/picture.hpp"
#include "game/levels/game_mode_infor.hpp"

namespace klotski::screens_art {

inline constexpr engine::Color kBackdropTop = engine::Color::rgb(0x22363a);
inline constexpr engine::Color kBackdropBottom = engine::Color::rgb(0x131f21);
inline constexpr engine::Color kWood = engine::Color::rgb(0x6b3f1d);       // panels and cards
inline constexpr engine::Color kWoodButton = engine::Color::rgb(0x9c5b2a);
inline constexpr engine::Color kGreenButton = engine::Color::rgb(0x2e7d4f);
inline constexpr engine::Color kSeal = engine::Color::rgb(0xb3261e);

// The screens' backdrop: a dark gradient with a faint lattice border (opaque).
engine::PicturePtr backdropPicture();
// A level card: a lacquered wood panel with a gilt line.
engine::PicturePtr cardPicture();
// The dimming over a locked level's card (the card's shape).
engine::PicturePtr cardShadePicture();
// The gilt glow round the current level's card.
engine::PicturePtr highlightPicture();
// A padlock.
engine::PicturePtr padlockPicture();
// A round red seal with 过 (a solved level).
engine::PicturePtr sealPicture();
// A dark plate behind the lock badge, the progress and the header.
engine::PicturePtr platePicture();
// A pack banner in its two colours (one picture per pair of colours).
engine::PicturePtr bannerPicture(const PackBanner& banner);
// A thumbnail block of a template (0..11): the play field's lacquered block with the name.
engine::PicturePtr thumbnailBlockPicture(int templateIndex);
// A round control (the main screen's smaller controls).
engine::PicturePtr roundButtonPicture(engine::Color face);
// A left-pointing arrow (back controls).
engine::PicturePtr backArrowPicture();

}  // namespace klotski::screens_art
