#pragma once

#include "engine/core/Mathf.h"
#include "engine/core/Vec2.h"

#include <cmath>

namespace engine {

// A 2D affine map: [a c tx; b d ty].
struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine2D FromTRS(Vec2 t, float rotationDeg, Vec2 s) {
        // Most objects are not turned: cos ±0 is 1 and sin ±0 is that zero, so this is the same map without the sine.
        if (rotationDeg == 0) return {s.x, rotationDeg * s.x, -rotationDeg * s.y, s.y, t.x, t.y};
        float r = rotationDeg * Mathf::Deg2Rad;
        float cs = std::cos(r), sn = std::sin(r);
        return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
    }

    Affine2D operator*(const Affine2D& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Affine2D Inverse() const {
        float det = a * d - b * c;
        if (std::fabs(det) < 1e-12f) return {};
        float inv = 1.f / det;
        Affine2D r{d * inv, -b * inv, -c * inv, a * inv, 0, 0};
        r.tx = -(r.a * tx + r.c * ty);
        r.ty = -(r.b * tx + r.d * ty);
        return r;
    }
    float RotationDeg() const { return std::atan2(b, a) * Mathf::Rad2Deg; }
    Vec2 Scale() const {
        float sx = std::sqrt(a * a + b * b);
        float det = a * d - b * c;
        return {sx, sx > 1e-12f ? det / sx : 0.f};
    }
    Vec2 Translation() const { return {tx, ty}; }
};

} // namespace engine
