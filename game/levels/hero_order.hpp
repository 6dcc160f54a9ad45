#pragma once
// How the generals' artwork is handed out to the two-cell blocks of a level, on the play field
// and in the level thumbnails alike: each general at most once per level, lying (2 × 1) blocks in
// the order HERO_1..HERO_5, standing (1 × 2) blocks in the order HERO_2..HERO_5, HERO_1. Template
// indexes: 0 single, 1..5 the lying generals HERO_1..5, 6..9 the standing HERO_2..5, 10 the main
// block, 11 the standing HERO_1.
#include <array>

#include "game/levels/game_mode_id.hpp"

namespace klotski {

inline constexpr std::array<HEROID, 5> kLyingHeroOrder = {HEROID::HERO_1, HEROID::HERO_2, HEROID::HERO_3,
                                                          HEROID::HERO_4, HEROID::HERO_5};
inline constexpr std::array<HEROID, 5> kStandingHeroOrder = {HEROID::HERO_2, HEROID::HERO_3, HEROID::HERO_4,
                                                             HEROID::HERO_5, HEROID::HERO_1};

constexpr int lyingHeroTemplate(HEROID hero) { return static_cast<int>(hero); }
constexpr int standingHeroTemplate(HEROID hero) { return hero == HEROID::HERO_1 ? 11 : static_cast<int>(hero) + 4; }

// Once every general is in use, further two-cell blocks take these templates.
inline constexpr int kSpareLyingTemplate = 1;
inline constexpr int kSpareStandingTemplate = 6;

}  // namespace klotski
