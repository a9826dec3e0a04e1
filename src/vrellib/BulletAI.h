#pragma once
// Bullet pattern records of shooting games: how many bullets a column or row pattern fires
// at once.
#include <cstdint>

namespace vrel {

// Marks a field as a bullet setting for an editor; it has no behaviour.
struct BulletAIProperty {};

class BulletAI {
 public:
  enum class BulletType : int32_t { Normal = 0, Col = 1, Row = 2 };

  explicit BulletAI(BulletType bullet_type) : _bullet_type(bullet_type) {}

  int32_t ColNumOnce() const { return col_num_once; }
  void ColNumOnce(int32_t v) { col_num_once = v; }
  int32_t RowNumOnce() const { return row_num_once; }
  void RowNumOnce(int32_t v) { row_num_once = v; }
  BulletType GetBulletType() const { return _bullet_type; }

  BulletType _bullet_type = BulletType::Normal;
  int32_t col_num_once = 3;
  int32_t row_num_once = 3;
};

}  // namespace vrel
