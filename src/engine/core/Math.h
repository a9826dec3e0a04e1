/*
 * Value types for positions, colors, rectangles and transforms, passed around by copy. Vector and
 * color operators work component by component and return a new value, while += and -= change the
 * left side. Equality compares floats exactly, with no tolerance, so computed values that are
 * merely close differ. Division does not check for zero, and the Lerp functions do not clamp t.
 */
#pragma once
// Small value types shared by every engine module. Plain aggregates, no allocation.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

constexpr float kPi = 3.14159265358979f;
constexpr float kDeg2Rad = 0.017453292f;
constexpr float kRad2Deg = 57.29578f;

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  // Exact comparison: a vector reached by summing steps may differ from its target in the last
  // bit, so test Distance against a tolerance there.
  constexpr bool operator==(const Vector2&) const = default;
  float Magnitude() const { return std::sqrt(x * x + y * y); }
  // Vectors of length 0.00001 or less normalise to zero.
  Vector2 Normalized() const {
    float m = Magnitude();
    // The threshold keeps a near-zero length from being used as a divisor, so callers get a zero
    // vector rather than infinities or NaN.
    return m > 1e-5f ? Vector2{x / m, y / m} : Vector2{};
  }
  static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
  // Unsigned angle in degrees between two vectors.
  static float Angle(Vector2 a, Vector2 b) {
    // Rounding can push the dot product of two unit vectors slightly past 1, where acos returns
    // NaN, hence the clamp. If either vector normalises to zero the dot product is 0 and the
    // result is 90 degrees.
    float d = std::clamp(Dot(a.Normalized(), b.Normalized()), -1.f, 1.f);
    return std::acos(d) * kRad2Deg;
  }
  // A t outside 0..1 extrapolates: from (0, 0) to (10, 0), t = 1.5 gives (15, 0). Pass t through
  // Clamp01 first if it must stay between the ends.
  static Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
};
constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  // Implicit on purpose of use: a Vector2 can be passed wherever a Vector3 is taken, with z = 0.
  // The way back is explicit because it drops z.
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
  constexpr explicit operator Vector2() const { return {x, y}; }
  constexpr Vector2 xy() const { return {x, y}; }
  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr bool operator==(const Vector3&) const = default;
  float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  // Multiplies matching components; it is neither a dot nor a cross product.
  static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
};
constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

struct Color {
  // The default is opaque white, which leaves the other color unchanged when the two are
  // multiplied.
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;
  constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  static Color Lerp(Color x, Color y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
            x.a + (y.a - x.a) * t};
  }
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  // 0xRRGGBB with an optional alpha.
  static constexpr Color Hex(uint32_t rgb, float alpha = 1) {
    // Each channel is one byte divided by 255, so 0xFF8000 gives r = 1, g = 128/255 (about 0.502)
    // and b = 0. Bits above the lowest 24 are ignored; alpha comes only from the second argument.
    return {((rgb >> 16) & 255) / 255.f, ((rgb >> 8) & 255) / 255.f, (rgb & 255) / 255.f, alpha};
  }
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr bool Contains(Vector2 p) const {
    // All four edges count as inside, so a point on the shared edge of two touching rectangles is
    // in both. A negative width or height contains nothing, but a zero-sized rectangle still
    // contains its own corner.
    return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
  constexpr bool operator==(const Rect&) const = default;
};

// Whole pixels of a target, from its bottom-left corner.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  // Either side at zero or below makes the whole area empty.
  constexpr bool Empty() const { return width <= 0 || height <= 0; }
  constexpr bool operator==(const PixelRect&) const = default;
};

// Column-major 4x4 matrix (OpenGL layout): m[col*4 + row].
struct Matrix4 {
  // Starts as identity, so the builders write only the cells that differ from it.
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  static Matrix4 Identity() { return {}; }
  static Matrix4 Translate(Vector3 t) {
    Matrix4 r; r.m[12] = t.x; r.m[13] = t.y; r.m[14] = t.z; return r;
  }
  static Matrix4 Scale(Vector3 s) {
    Matrix4 r; r.m[0] = s.x; r.m[5] = s.y; r.m[10] = s.z; return r;
  }
  // Euler angles in degrees, applied z, then x, then y (the usual game-engine order).
  static Matrix4 RotateEuler(Vector3 deg);
  static Matrix4 TRS(Vector3 t, Vector3 eulerDeg, Vector3 s);
  static Matrix4 Ortho(float left, float right, float bottom, float top, float nearZ, float farZ);
  // The right operand acts on a point first: Translate(t) * Scale(s) scales and then moves, while
  // the reverse order scales the translation too.
  Matrix4 operator*(const Matrix4& o) const;
  Vector3 MultiplyPoint(Vector3 p) const;
  Vector3 MultiplyVector(Vector3 v) const;
  Matrix4 Inverse() const;
};

// At t = 1 rounding can leave the result slightly off b, so don't compare it with b for equality.
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

}  // namespace engine
