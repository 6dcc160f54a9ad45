#pragma once
// Tunables of the physics world, in one place. Units: field units (1 per cell) and seconds.
namespace engine::physics {

inline constexpr int kVelocityIterations = 8;
inline constexpr int kPositionIterations = 3;
// A body's position differing from its object's by more than this counts as moved (teleport).
inline constexpr float kSyncTolerance = 1e-5f;

}  // namespace engine::physics
