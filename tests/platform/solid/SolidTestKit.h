// Helpers for the collision tests: bodies that own a shape and an object,
// pose builders in the row-vector memory layout, and a reference that knows
// each shape only through its closed-form support value h(n) = max n.p.
#pragma once

#include "platform/solid/Solid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <ostream>

namespace solidtest {

struct Vec {
    double x = 0.0, y = 0.0, z = 0.0;
};

inline Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec operator-(Vec a) { return {-a.x, -a.y, -a.z}; }
inline Vec operator*(double k, Vec a) { return {k * a.x, k * a.y, k * a.z}; }
inline double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline double Length(Vec a) { return std::sqrt(Dot(a, a)); }
inline Vec Unit(Vec a) { return (1.0 / Length(a)) * a; }
inline std::ostream& operator<<(std::ostream& os, Vec v) {
    return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

// Row-vector world matrix: rows 0-2 are the images of local X, Y, Z, row 3
// the translation.
using Pose = std::array<float, 16>;

inline Pose Identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

inline Pose FromRows(Vec x, Vec y, Vec z, Vec t) {
    Pose m = Identity();
    const Vec rows[4] = {x, y, z, t};
    for (int r = 0; r < 4; ++r) {
        m[4 * r + 0] = static_cast<float>(rows[r].x);
        m[4 * r + 1] = static_cast<float>(rows[r].y);
        m[4 * r + 2] = static_cast<float>(rows[r].z);
    }
    return m;
}

inline Pose Translation(double x, double y, double z) { return FromRows({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {x, y, z}); }

// Rotation by angle (radians) about Z, row-vector convention: local X goes to
// (cos, sin, 0).
inline Pose RotationZ(double angle, Vec t = {}) {
    const double c = std::cos(angle), s = std::sin(angle);
    return FromRows({c, s, 0}, {-s, c, 0}, {0, 0, 1}, t);
}

inline Vec Row(const Pose& m, int r) { return {m[4 * r], m[4 * r + 1], m[4 * r + 2]}; }

enum class Kind { Box, Cylinder, Cone, Sphere };

inline const char* KindName(Kind k) {
    switch (k) {
    case Kind::Box: return "box";
    case Kind::Cylinder: return "cylinder";
    case Kind::Cone: return "cone";
    case Kind::Sphere: return "sphere";
    }
    return "?";
}

// Sizes as passed to the constructors: box x, y, z; cylinder and cone
// radius, height; sphere radius.
struct ShapeDef {
    Kind kind;
    float p0, p1 = 0.0f, p2 = 0.0f;
};

inline ShapeDef Box(float x, float y, float z) { return {Kind::Box, x, y, z}; }
inline ShapeDef Cylinder(float r, float h) { return {Kind::Cylinder, r, h}; }
inline ShapeDef Cone(float r, float h) { return {Kind::Cone, r, h}; }
inline ShapeDef Sphere(float r) { return {Kind::Sphere, r}; }

inline DT_ShapeHandle MakeShape(const ShapeDef& s) {
    switch (s.kind) {
    case Kind::Box: return DT_NewBox(s.p0, s.p1, s.p2);
    case Kind::Cylinder: return DT_NewCylinder(s.p0, s.p1);
    case Kind::Cone: return DT_NewCone(s.p0, s.p1);
    case Kind::Sphere: return DT_NewSphere(s.p0);
    }
    return nullptr;
}

// Closed-form support value of the local shape along local direction l.
inline double LocalReach(const ShapeDef& s, Vec l) {
    const double a = std::fabs(s.p0), b = std::fabs(s.p1), c = std::fabs(s.p2);
    const double xz = std::sqrt(l.x * l.x + l.z * l.z);
    switch (s.kind) {
    case Kind::Box: return 0.5 * (a * std::fabs(l.x) + b * std::fabs(l.y) + c * std::fabs(l.z));
    case Kind::Sphere: return a * Length(l);
    case Kind::Cylinder: return a * xz + 0.5 * b * std::fabs(l.y);
    case Kind::Cone: return std::max(0.5 * b * l.y, a * xz - 0.5 * b * l.y);  // apex up
    }
    return 0.0;
}

// A shape placed by a pose, owning its handles.
class Body {
public:
    explicit Body(const ShapeDef& def) : def_(def), pose_(Identity()) {
        shape_ = MakeShape(def);
        object_ = DT_CreateObject(this, shape_);
    }
    Body(const ShapeDef& def, const Pose& pose) : Body(def) { Place(pose); }
    ~Body() {
        DT_DestroyObject(object_);
        DT_DeleteShape(shape_);
    }
    Body(const Body&) = delete;
    Body& operator=(const Body&) = delete;

    void Place(const Pose& pose) {
        pose_ = pose;
        DT_SetMatrixf(object_, pose_.data());
    }
    void MoveTo(Vec p) {
        const DT_Vector3 v = {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
        for (int i = 0; i < 3; ++i) pose_[12 + i] = v[i];
        DT_SetPosition(object_, v);
    }
    void MoveBy(Vec d) { MoveTo(Position() + d); }
    Vec Position() const { return Row(pose_, 3); }

    // h(n) of the placed shape, from the pose as the test set it.
    double Reach(Vec n) const {
        const Vec l = {Dot(Row(pose_, 0), n), Dot(Row(pose_, 1), n), Dot(Row(pose_, 2), n)};
        return LocalReach(def_, l) + Dot(Position(), n);
    }

    DT_ObjectHandle handle() const { return object_; }

private:
    ShapeDef def_;
    Pose pose_;
    DT_ShapeHandle shape_ = nullptr;
    DT_ObjectHandle object_ = nullptr;
};

struct PenResult {
    bool hit = false;
    Vec pointA, pointB;
    Vec Push() const { return Unit(pointB - pointA); }
    double Depth() const { return Length(pointB - pointA); }
};

inline PenResult PenDepth(const Body& a, const Body& b) {
    DT_Vector3 pa = {0, 0, 0}, pb = {0, 0, 0};
    PenResult r;
    r.hit = DT_GetPenDepth(a.handle(), b.handle(), pa, pb);
    r.pointA = {pa[0], pa[1], pa[2]};
    r.pointB = {pb[0], pb[1], pb[2]};
    return r;
}

inline bool Common(const Body& a, const Body& b, Vec* point = nullptr) {
    DT_Vector3 p = {0, 0, 0};
    const bool hit = DT_GetCommonPoint(a.handle(), b.handle(), p);
    if (point != nullptr) *point = {p[0], p[1], p[2]};
    return hit;
}

// How far a must move along unit u to stop overlapping b (negative: apart
// by that much along u). The true penetration depth is its minimum over u.
inline double DepthAlong(const Body& a, const Body& b, Vec u) { return a.Reach(-u) + b.Reach(u); }

// An upper bound of the penetration depth: the best of many directions,
// polished locally. Being a minimum over samples, it can only err high.
inline double SampledDepth(const Body& a, const Body& b, Vec* bestDir = nullptr) {
    constexpr int kSamples = 6000;
    Vec best = {1, 0, 0};
    double bestDepth = INFINITY;
    for (int i = 0; i < kSamples; ++i) {
        const double y = 1.0 - 2.0 * (i + 0.5) / kSamples;
        const double r = std::sqrt(1.0 - y * y);
        const double phi = i * 2.399963229728653;
        const Vec u = {r * std::cos(phi), y, r * std::sin(phi)};
        const double d = DepthAlong(a, b, u);
        if (d < bestDepth) {
            bestDepth = d;
            best = u;
        }
    }
    // Pattern search on the sphere around the best sample.
    for (double step = 0.05; step > 1e-7; step *= 0.5) {
        bool improved = true;
        while (improved) {
            improved = false;
            const Vec moves[6] = {{step, 0, 0}, {-step, 0, 0}, {0, step, 0}, {0, -step, 0}, {0, 0, step}, {0, 0, -step}};
            for (const Vec& m : moves) {
                const Vec u = Unit(best + m);
                const double d = DepthAlong(a, b, u);
                if (d < bestDepth) {
                    bestDepth = d;
                    best = u;
                    improved = true;
                }
            }
        }
    }
    if (bestDir != nullptr) *bestDir = best;
    return bestDepth;
}

// True when p lies in the placed shape up to tol, judged on many directions.
inline bool Contains(const Body& body, Vec p, double tol) {
    constexpr int kSamples = 2000;
    for (int i = 0; i < kSamples; ++i) {
        const double y = 1.0 - 2.0 * (i + 0.5) / kSamples;
        const double r = std::sqrt(1.0 - y * y);
        const double phi = i * 2.399963229728653;
        const Vec n = {r * std::cos(phi), y, r * std::sin(phi)};
        if (Dot(n, p) > body.Reach(n) + tol) return false;
    }
    return true;
}

// Small deterministic generator, so every run sees the same cases.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed * 2862933555777941757ull + 3037000493ull) {}
    double Uniform(double lo, double hi) {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return lo + (hi - lo) * static_cast<double>(state_ >> 11) * 0x1p-53;
    }
    Vec UnitVector() {
        for (;;) {
            const Vec v = {Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1)};
            const double len = Length(v);
            if (len > 0.1 && len <= 1.0) return (1.0 / len) * v;
        }
    }

private:
    uint64_t state_;
};

}  // namespace solidtest
