#pragma once
// Physics layers of the play field. The plane's detector listens to circles, obstacles
// and the world's borders; the level streaming's detectors to the borders and the killer.
#include <cstdint>

namespace orbit::Layers {

constexpr int kPlane = 8;
constexpr int kCircle = 9;
constexpr int kObstacle = 10;
constexpr int kWorldBorder = 11;
constexpr int kLevelPieceKiller = 12;
constexpr int kLevelPieceBorder = 13;

constexpr uint32_t Bit(int layer) { return 1u << (static_cast<uint32_t>(layer) & 31u); }

constexpr uint32_t kPlaneContacts = Bit(kCircle) | Bit(kObstacle) | Bit(kWorldBorder);

}  // namespace orbit::Layers
