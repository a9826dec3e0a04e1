/*
 * Builds, combines and inverts the column-major matrices. Points are column vectors on the right,
 * so in a * b the matrix b acts first, and the builders and multiply functions all rely on that
 * order. The translation sits in m[12] to m[14].
 */
#include "engine/core/Math.h"

namespace engine {

// Each axis matrix starts as identity and gets only its four rotation cells. Positive z turns
// counterclockwise: 90 degrees takes (1, 0, 0) to (0, 1, 0), within rounding.
Matrix4 Matrix4::RotateEuler(Vector3 deg) {
  float cx = std::cos(deg.x * kDeg2Rad), sx = std::sin(deg.x * kDeg2Rad);
  float cy = std::cos(deg.y * kDeg2Rad), sy = std::sin(deg.y * kDeg2Rad);
  float cz = std::cos(deg.z * kDeg2Rad), sz = std::sin(deg.z * kDeg2Rad);
  Matrix4 rx, ry, rz;
  rx.m[5] = cx; rx.m[6] = sx; rx.m[9] = -sx; rx.m[10] = cx;
  ry.m[0] = cy; ry.m[2] = -sy; ry.m[8] = sy; ry.m[10] = cy;
  rz.m[0] = cz; rz.m[1] = sz; rz.m[4] = -sz; rz.m[5] = cz;
  return ry * rx * rz;
}

// Scaling the columns of the rotation is the same as multiplying by a scale matrix on the right,
// so a point is scaled, then rotated, then moved. With t = (10, 0, 0), 90 degrees about z and s =
// (2, 1, 1), the point (1, 0, 0) goes to (2, 0, 0), (0, 2, 0) and ends at (10, 2, 0).
Matrix4 Matrix4::TRS(Vector3 t, Vector3 eulerDeg, Vector3 s) {
  Matrix4 r = (eulerDeg == Vector3{}) ? Matrix4{} : RotateEuler(eulerDeg);
  for (int c = 0; c < 3; ++c) {
    float k = c == 0 ? s.x : c == 1 ? s.y : s.z;
    for (int row = 0; row < 3; ++row) r.m[c * 4 + row] *= k;
  }
  r.m[12] = t.x; r.m[13] = t.y; r.m[14] = t.z;
  return r;
}

// Maps l..r and b..t to -1..1, and z from -n to -f onto -1..1. With l = 0 and r = 800, m[0] is
// 0.0025 and m[12] is -1, so x = 800 lands on 1. Each pair of bounds must differ, because their
// difference is a divisor.
Matrix4 Matrix4::Ortho(float l, float r, float b, float t, float n, float f) {
  Matrix4 o;
  o.m[0] = 2 / (r - l);
  o.m[5] = 2 / (t - b);
  o.m[10] = -2 / (f - n);
  o.m[12] = -(r + l) / (r - l);
  o.m[13] = -(t + b) / (t - b);
  o.m[14] = -(f + n) / (f - n);
  return o;
}

// Sums into a separate matrix, so a = a * b does not read cells it has already overwritten.
Matrix4 Matrix4::operator*(const Matrix4& o) const {
  Matrix4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += m[k * 4 + row] * o.m[c * 4 + k];
      r.m[c * 4 + row] = s;
    }
  return r;
}

// The bottom row is ignored and there is no divide by w, so this suits affine matrices, not
// perspective ones.
Vector3 Matrix4::MultiplyPoint(Vector3 p) const {
  return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
          m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// Leaves out the translation, as a direction has no position. Scale still changes the length.
Vector3 Matrix4::MultiplyVector(Vector3 v) const {
  return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
          m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Matrix4 Matrix4::Inverse() const {
  // General 4x4 inverse by cofactors; transforms here are affine but this stays exact.
  const float* a = m;
  Matrix4 inv;
  float* o = inv.m;
  o[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  o[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  o[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  o[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  o[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  o[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  o[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  o[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  o[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  o[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  o[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  o[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  o[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  o[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  o[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  o[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // The cells of o already hold the transposed cofactors, so the first column of the source
  // against the first row of o gives the determinant.
  float det = a[0] * o[0] + a[1] * o[4] + a[2] * o[8] + a[3] * o[12];
  // A matrix that can't be inverted yields identity instead of infinities. The limit also catches
  // tiny scales: a uniform 1e-7 has a determinant of 1e-21 and comes back as identity.
  if (std::fabs(det) < 1e-20f) return Matrix4{};
  for (float& v : inv.m) v /= det;
  return inv;
}

}  // namespace engine
