// The basic numbers and vectors of the whole program: the extended real of all computation,
// 2- and 3-vectors of extended and single reals with their dot and cross products and norm,
// and the conversion of an extended real to a stored single. No Qt here.
#pragma once

#include <cfloat>
#include <cmath>
#include <limits>

// All computation is in 80-bit extended precision.
using Extended = long double;
static_assert(LDBL_MANT_DIG == 64, "Extended must be the x86-64 80-bit extended real");

struct Vec2 {
    Extended x = 0, y = 0;
};
struct Vec2f {
    float x = 0, y = 0;
};
struct Vec3 {
    Extended x = 0, y = 0, z = 0;
};
struct Vec3f {
    float x = 0, y = 0, z = 0;
};

inline Vec2 operator+(const Vec2& a, const Vec2& b) {
    return {a.x + b.x, a.y + b.y};
}
inline Vec2 operator-(const Vec2& a, const Vec2& b) {
    return {a.x - b.x, a.y - b.y};
}
inline Vec2 operator*(Extended k, const Vec2& a) {
    return {k * a.x, k * a.y};
}
inline Vec2 operator/(const Vec2& a, Extended k) {
    return {a.x / k, a.y / k};
}
inline Vec3f operator+(const Vec3f& a, const Vec3f& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator+(const Vec3& a, const Vec3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator*(Extended k, const Vec3& a) {
    return {k * a.x, k * a.y, k * a.z};
}
inline Vec3 operator/(const Vec3& a, Extended k) {
    return {a.x / k, a.y / k, a.z / k};
}

// a . b
inline Extended dot(const Vec2& a, const Vec2& b) {
    return a.x * b.x + a.y * b.y;
}
inline Extended dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// a x b = (a_y b_z - a_z b_y, a_z b_x - a_x b_z, a_x b_y - a_y b_x)
inline Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// |a|, the square root of a . a.
inline Extended norm(const Vec2& a) {
    return std::sqrt(dot(a, a));
}
inline Extended norm(const Vec3& a) {
    return std::sqrt(dot(a, a));
}

// An extended real as a stored single. Values beyond the single range become infinities of
// their sign (the plain conversion of an out-of-range value is undefined); NaN stays NaN.
inline float toSingle(Extended v) {
    if (v > static_cast<Extended>(FLT_MAX)) return std::numeric_limits<float>::infinity();
    if (v < -static_cast<Extended>(FLT_MAX)) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}

inline Vec3 toExtended(const Vec3f& a) {
    return {a.x, a.y, a.z};
}
inline Vec3f toSingle(const Vec3& a) {
    return {toSingle(a.x), toSingle(a.y), toSingle(a.z)};
}

// The cross product of two single-precision vectors, computed in extended precision and
// stored as singles.
inline Vec3f cross(const Vec3f& a, const Vec3f& b) {
    return toSingle(cross(toExtended(a), toExtended(b)));
}
