#include "platform/solid/Solid.h"

#include <ccd/ccd.h>
#include <ccd/vec3.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

enum class Kind { Box, Cylinder, Cone, Sphere };

// Local geometry: box half extents (a, b, c); cylinder and cone radius a and
// half height b; sphere radius a.
struct Geometry {
    Kind kind = Kind::Sphere;
    double a = 0.0, b = 0.0, c = 0.0;
};

// Overlaps shallower than this count as touching, which is not overlapping.
constexpr double kTouchDepth = 1e-6;

// libccd's GJK overlap test: an iteration cap (its default never stops) and a
// distance tolerance well below the touching depth.
constexpr unsigned long kMaxIterations = 500;
constexpr double kDistTolerance = 1e-9;

bool Finite(double v) { return std::isfinite(v); }

}  // namespace

struct DtShape {
    Geometry geometry;
};

struct DtObject {
    void* client = nullptr;
    Geometry geometry;
    // Column i is the world image of local axis i; world = axes * local + t.
    double axes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    double t[3] = {0, 0, 0};
};

namespace {

DT_ShapeHandle MakeShape(Kind kind, double a, double b, double c) {
    if (!Finite(a) || !Finite(b) || !Finite(c)) {
        return nullptr;
    }
    DtShape* shape = new DtShape;
    shape->geometry.kind = kind;
    shape->geometry.a = std::fabs(a);
    shape->geometry.b = std::fabs(b);
    shape->geometry.c = std::fabs(c);
    return shape;
}

double SignedHalf(double d, double half) { return d >= 0.0 ? half : -half; }

// Furthest point of the local shape along local direction d.
void LocalSupport(const Geometry& g, const double d[3], double out[3]) {
    const double xz = std::sqrt(d[0] * d[0] + d[2] * d[2]);
    switch (g.kind) {
    case Kind::Box:
        out[0] = SignedHalf(d[0], g.a);
        out[1] = SignedHalf(d[1], g.b);
        out[2] = SignedHalf(d[2], g.c);
        return;
    case Kind::Sphere: {
        const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        if (len > 0.0) {
            for (int i = 0; i < 3; ++i) out[i] = g.a * d[i] / len;
        } else {
            out[0] = g.a;
            out[1] = out[2] = 0.0;
        }
        return;
    }
    case Kind::Cylinder:
        out[1] = SignedHalf(d[1], g.b);
        if (xz > 0.0) {
            out[0] = g.a * d[0] / xz;
            out[2] = g.a * d[2] / xz;
        } else {
            out[0] = out[2] = 0.0;
        }
        return;
    case Kind::Cone: {
        // Apex at (0, +h/2, 0) against the best point of the base rim.
        const double apex = g.b * d[1];
        const double rim = g.a * xz - g.b * d[1];
        if (apex >= rim) {
            out[0] = out[2] = 0.0;
            out[1] = g.b;
        } else {
            out[1] = -g.b;
            if (xz > 0.0) {
                out[0] = g.a * d[0] / xz;
                out[2] = g.a * d[2] / xz;
            } else {
                out[0] = out[2] = 0.0;
            }
        }
        return;
    }
    }
}

// support(M, d) = M s(M^T d) + t.
void Support(const void* obj, const ccd_vec3_t* dir, ccd_vec3_t* out) {
    const DtObject* o = static_cast<const DtObject*>(obj);
    double local[3];
    for (int i = 0; i < 3; ++i) {
        local[i] = o->axes[0][i] * dir->v[0] + o->axes[1][i] * dir->v[1] + o->axes[2][i] * dir->v[2];
    }
    double s[3] = {0.0, 0.0, 0.0};
    LocalSupport(o->geometry, local, s);
    for (int r = 0; r < 3; ++r) {
        out->v[r] = o->axes[r][0] * s[0] + o->axes[r][1] * s[1] + o->axes[r][2] * s[2] + o->t[r];
    }
}

bool PoseFinite(const DtObject* o) {
    for (int r = 0; r < 3; ++r) {
        if (!Finite(o->t[r])) return false;
        for (int c = 0; c < 3; ++c) {
            if (!Finite(o->axes[r][c])) return false;
        }
    }
    return true;
}

struct Vec {
    double x = 0.0, y = 0.0, z = 0.0;
};

Vec operator+(Vec p, Vec q) { return {p.x + q.x, p.y + q.y, p.z + q.z}; }
Vec operator-(Vec p, Vec q) { return {p.x - q.x, p.y - q.y, p.z - q.z}; }
Vec operator-(Vec p) { return {-p.x, -p.y, -p.z}; }
Vec operator*(double k, Vec p) { return {k * p.x, k * p.y, k * p.z}; }
double Dot(Vec p, Vec q) { return p.x * q.x + p.y * q.y + p.z * q.z; }
Vec Cross(Vec p, Vec q) { return {p.y * q.z - p.z * q.y, p.z * q.x - p.x * q.z, p.x * q.y - p.y * q.x}; }
double Length(Vec p) { return std::sqrt(Dot(p, p)); }

Vec WorldSupport(const DtObject* o, Vec d) {
    ccd_vec3_t dir, out;
    ccdVec3Set(&dir, d.x, d.y, d.z);
    Support(o, &dir, &out);
    return {out.v[0], out.v[1], out.v[2]};
}

// A point of the Minkowski difference a - b with the two points it came from.
struct Vertex {
    Vec w, onA, onB;
};

Vertex DifferenceSupport(const DtObject* a, const DtObject* b, Vec n) {
    Vertex v;
    v.onA = WorldSupport(a, n);
    v.onB = WorldSupport(b, -n);
    v.w = v.onA - v.onB;
    return v;
}

struct Contact {
    double depth = 0.0;
    Vec push;  // unit direction a must move to leave b
    Vec pos;   // contact point between the two
};

// Expanding polytope over the Minkowski difference D = a - b. The depth is the
// distance from the origin to D's boundary and the push is minus the outward
// normal there. libccd's own EPA and MPR were measured to return far from
// minimal, even reversed, directions on plain sphere pairs, so only its GJK
// overlap test is used and the polytope is built here.
class Polytope {
public:
    Polytope(const DtObject* a, const DtObject* b) : a_(a), b_(b) {}

    // True when the origin lies deeper than the touching depth inside D.
    // False when D has no volume (nothing overlaps with positive depth).
    bool Solve(Contact* out) {
        if (!BuildTetrahedron()) return false;
        const double tolerance = kTolerance * scale_;
        for (int step = 0;; ++step) {
            const int nearest = Nearest();
            if (nearest < 0) return false;
            const Face face = faces_[nearest];
            const Vertex next = DifferenceSupport(a_, b_, face.n);
            const double reach = Dot(face.n, next.w);
            if (reach - face.d <= tolerance) return Finish(face.d, face.n, reach, out);
            if (step == kMaxSteps || !Expand(next)) {
                // Deep overlaps of round shapes need more points than the cap
                // allows; the nearest face's normal is close, so descend from it.
                if (face.d <= kTouchDepth) return false;
                Vec n = face.n;
                double lowest = reach;
                Vertex at = next;
                Descend(&at, &n, &lowest);
                return Finish(face.d, n, lowest, out, &at);
            }
        }
    }

private:
    static constexpr int kMaxSteps = 200;
    static constexpr int kDescentSteps = 80;
    static constexpr double kTolerance = 1e-7;  // relative to D's size

    struct Face {
        int v[3];
        Vec n;      // outward unit normal
        double d;   // signed distance of the plane from the origin
    };

    bool BuildTetrahedron() {
        const Vec axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        Vertex lo[3], hi[3];
        int widest = 0;
        double width[3];
        for (int i = 0; i < 3; ++i) {
            hi[i] = DifferenceSupport(a_, b_, axes[i]);
            lo[i] = DifferenceSupport(a_, b_, -axes[i]);
            width[i] = Dot(hi[i].w - lo[i].w, axes[i]);
            if (width[i] > width[widest]) widest = i;
        }
        scale_ = width[widest];
        if (!(scale_ > 0.0) || !std::isfinite(scale_)) return false;
        const double thin = 1e-9 * scale_;
        verts_.push_back(lo[widest]);
        verts_.push_back(hi[widest]);
        const Vec edge = verts_[1].w - verts_[0].w;
        const Vec unitEdge = (1.0 / Length(edge)) * edge;

        // Third point: furthest from the first edge among four directions
        // square to it.
        Vec u = Cross(unitEdge, axes[(widest + 1) % 3]);
        u = (1.0 / Length(u)) * u;
        const Vec v = Cross(unitEdge, u);
        const Vec tries[4] = {u, -u, v, -v};
        Vertex third;
        double far = -1.0;
        for (const Vec& t : tries) {
            const Vertex p = DifferenceSupport(a_, b_, t);
            const double dist = Length(Cross(p.w - verts_[0].w, unitEdge));
            if (dist > far) {
                far = dist;
                third = p;
            }
        }
        if (far <= thin) return false;
        verts_.push_back(third);

        // Fourth point: furthest from the plane of the first three.
        Vec m = Cross(verts_[1].w - verts_[0].w, verts_[2].w - verts_[0].w);
        m = (1.0 / Length(m)) * m;
        const Vertex up = DifferenceSupport(a_, b_, m);
        const Vertex down = DifferenceSupport(a_, b_, -m);
        const double hUp = Dot(up.w - verts_[0].w, m);
        const double hDown = -Dot(down.w - verts_[0].w, m);
        if (std::max(hUp, hDown) <= thin) return false;
        verts_.push_back(hUp >= hDown ? up : down);

        inside_ = 0.25 * (verts_[0].w + verts_[1].w + verts_[2].w + verts_[3].w);
        return AddFace(0, 1, 2) && AddFace(0, 1, 3) && AddFace(0, 2, 3) && AddFace(1, 2, 3);
    }

    bool AddFace(int i, int j, int k) { return MakeFace(i, j, k, &faces_); }

    // Adds a face turned so that its normal points away from the interior.
    bool MakeFace(int i, int j, int k, std::vector<Face>* into) const {
        const Vec& p = verts_[i].w;
        Vec n = Cross(verts_[j].w - p, verts_[k].w - p);
        const double len = Length(n);
        if (!(len > 1e-18 * scale_ * scale_)) return false;
        n = (1.0 / len) * n;
        if (Dot(n, inside_ - p) > 0.0) {
            std::swap(j, k);
            n = -n;
        }
        into->push_back(Face{{i, j, k}, n, Dot(n, p)});
        return true;
    }

    int Nearest() const {
        int best = -1;
        for (int i = 0; i < static_cast<int>(faces_.size()); ++i) {
            if (best < 0 || faces_[i].d < faces_[best].d) best = i;
        }
        return best;
    }

    // Adds a point outside the hull: drops every face it sees and closes the
    // hole with faces to the point. False when that would degenerate.
    bool Expand(const Vertex& point) {
        const double see = 1e-12 * scale_;
        std::vector<std::pair<int, int>> edges;
        std::vector<Face> kept;
        kept.reserve(faces_.size() + 8);
        for (const Face& f : faces_) {
            if (Dot(f.n, point.w) - f.d > see) {
                for (int e = 0; e < 3; ++e) edges.emplace_back(f.v[e], f.v[(e + 1) % 3]);
            } else {
                kept.push_back(f);
            }
        }
        if (edges.empty() || kept.empty()) return false;
        std::vector<std::pair<int, int>> horizon;
        for (const auto& e : edges) {
            bool shared = false;
            for (const auto& o : edges) {
                if (o.first == e.second && o.second == e.first) {
                    shared = true;
                    break;
                }
            }
            if (!shared) horizon.push_back(e);
        }
        verts_.push_back(point);
        const int index = static_cast<int>(verts_.size()) - 1;
        for (const auto& e : horizon) {
            if (!MakeFace(e.first, e.second, index, &kept)) {
                verts_.pop_back();
                return false;
            }
        }
        faces_.swap(kept);
        return true;
    }

    // Where the ray from the origin along unit n leaves the polytope: the
    // face it crosses, and the weights of the crossing in its vertices. The
    // same weights on the vertices' points of a and of b give two witnesses
    // whose difference lies along n.
    bool RayWitness(Vec n, Vec* onA, Vec* onB) const {
        int chosen = -1;
        double chosenWeights[3] = {0, 0, 0};
        double chosenScore = -INFINITY;
        for (int i = 0; i < static_cast<int>(faces_.size()); ++i) {
            const Face& f = faces_[i];
            const double slant = Dot(f.n, n);
            if (!(slant > 1e-9) || !(f.d > 0.0)) continue;
            const Vec q = (f.d / slant) * n;
            const Vec& A = verts_[f.v[0]].w;
            const Vec& B = verts_[f.v[1]].w;
            const Vec& C = verts_[f.v[2]].w;
            const double area = Dot(Cross(B - A, C - A), f.n);
            if (!(area > 0.0)) continue;
            const double w[3] = {Dot(Cross(B - q, C - q), f.n) / area, Dot(Cross(C - q, A - q), f.n) / area,
                                 Dot(Cross(A - q, B - q), f.n) / area};
            const double score = std::min({w[0], w[1], w[2]});
            if (score > chosenScore) {
                chosen = i;
                chosenScore = score;
                std::copy(w, w + 3, chosenWeights);
            }
        }
        if (chosen < 0) return false;
        double sum = 0.0;
        for (double& w : chosenWeights) {
            w = std::max(w, 0.0);
            sum += w;
        }
        if (!(sum > 0.0)) return false;
        *onA = Vec{};
        *onB = Vec{};
        for (int k = 0; k < 3; ++k) {
            const Vertex& v = verts_[faces_[chosen].v[k]];
            *onA = *onA + (chosenWeights[k] / sum) * v.onA;
            *onB = *onB + (chosenWeights[k] / sum) * v.onB;
        }
        return true;
    }

    // Lowers D's extent h(n) along unit n over the sphere, from the support
    // point at n, with steps that grow on success and shrink on failure; the
    // gradient of h on the sphere is the tangential part of the support point.
    void Descend(Vertex* at, Vec* n, double* reach) const {
        double step = 0.25;
        for (int i = 0; i < kDescentSteps && step > 1e-10; ++i) {
            const Vec g = at->w - Dot(at->w, *n) * *n;
            const double slope = Length(g);
            if (!(slope > 1e-12 * scale_)) break;
            Vec trial = *n - (step / slope) * g;
            trial = (1.0 / Length(trial)) * trial;
            const Vertex t = DifferenceSupport(a_, b_, trial);
            const double r = Dot(trial, t.w);
            if (r < *reach) {
                *n = trial;
                *reach = r;
                *at = t;
                step = std::min(2.0 * step, 0.5);
            } else {
                step *= 0.5;
            }
        }
    }

    // lower, a lower bound of the depth, decides the overlap. reach, D's
    // extent along the outward normal n, is how far a must move along -n to
    // just touch b. When the support point at n lies along n (a smooth spot
    // of D), its points on a and b are the witnesses; else the ray's are.
    bool Finish(double lower, Vec n, double reach, Contact* out, const Vertex* at = nullptr) const {
        if (!(lower > kTouchDepth)) return false;
        Vec onA, onB;
        if (at != nullptr && Length(at->w - Dot(at->w, n) * n) <= 1e-4 * scale_) {
            onA = at->onA;
            onB = at->onB;
        } else if (!RayWitness(n, &onA, &onB)) {
            return false;
        }
        out->depth = reach;
        out->push = -n;
        out->pos = 0.5 * (onA + onB);
        return std::isfinite(reach) && reach > 0.0 && std::isfinite(out->pos.x) && std::isfinite(out->pos.y) &&
               std::isfinite(out->pos.z);
    }

    const DtObject* a_;
    const DtObject* b_;
    std::vector<Vertex> verts_;
    std::vector<Face> faces_;
    Vec inside_;
    double scale_ = 0.0;
};

bool Penetrate(const DtObject* a, const DtObject* b, Contact* out) {
    if (a == nullptr || b == nullptr || a == b) return false;
    if (!PoseFinite(a) || !PoseFinite(b)) return false;

    ccd_t ccd;
    CCD_INIT(&ccd);
    ccd.support1 = Support;
    ccd.support2 = Support;
    ccd.max_iterations = kMaxIterations;
    ccd.dist_tolerance = kDistTolerance;
    if (!ccdGJKIntersect(a, b, &ccd)) return false;

    Polytope polytope(a, b);
    return polytope.Solve(out);
}

}  // namespace

DT_ShapeHandle DT_NewBox(DT_Scalar x, DT_Scalar y, DT_Scalar z) {
    return MakeShape(Kind::Box, 0.5 * x, 0.5 * y, 0.5 * z);
}

DT_ShapeHandle DT_NewCylinder(DT_Scalar radius, DT_Scalar height) {
    return MakeShape(Kind::Cylinder, radius, 0.5 * height, 0.0);
}

DT_ShapeHandle DT_NewCone(DT_Scalar radius, DT_Scalar height) {
    return MakeShape(Kind::Cone, radius, 0.5 * height, 0.0);
}

DT_ShapeHandle DT_NewSphere(DT_Scalar radius) { return MakeShape(Kind::Sphere, radius, 0.0, 0.0); }

void DT_DeleteShape(DT_ShapeHandle shape) { delete shape; }

DT_ObjectHandle DT_CreateObject(void* client, DT_ShapeHandle shape) {
    if (shape == nullptr) return nullptr;
    DtObject* object = new DtObject;
    object->client = client;
    object->geometry = shape->geometry;
    return object;
}

void DT_DestroyObject(DT_ObjectHandle object) { delete object; }

void DT_SetMatrixf(DT_ObjectHandle object, const float m[16]) {
    if (object == nullptr || m == nullptr) return;
    for (int axis = 0; axis < 3; ++axis) {
        for (int r = 0; r < 3; ++r) object->axes[r][axis] = m[4 * axis + r];
    }
    for (int r = 0; r < 3; ++r) object->t[r] = m[12 + r];
}

void DT_SetPosition(DT_ObjectHandle object, const DT_Vector3 point) {
    if (object == nullptr || point == nullptr) return;
    for (int r = 0; r < 3; ++r) object->t[r] = point[r];
}

bool DT_GetPenDepth(DT_ObjectHandle a, DT_ObjectHandle b, DT_Vector3 pointA, DT_Vector3 pointB) {
    Contact c;
    if (!Penetrate(a, b, &c)) return false;
    // Keep the two points apart even when float rounding of a far-away,
    // shallow contact would merge them.
    const double scale = std::max({1.0, std::fabs(c.pos.x), std::fabs(c.pos.y), std::fabs(c.pos.z)});
    const double half = 0.5 * std::max(c.depth, scale * 0x1p-14);
    const Vec pa = c.pos - half * c.push;
    const Vec pb = c.pos + half * c.push;
    if (pointA != nullptr) {
        pointA[0] = static_cast<float>(pa.x);
        pointA[1] = static_cast<float>(pa.y);
        pointA[2] = static_cast<float>(pa.z);
    }
    if (pointB != nullptr) {
        pointB[0] = static_cast<float>(pb.x);
        pointB[1] = static_cast<float>(pb.y);
        pointB[2] = static_cast<float>(pb.z);
    }
    return true;
}

bool DT_GetCommonPoint(DT_ObjectHandle a, DT_ObjectHandle b, DT_Vector3 point) {
    Contact c;
    if (!Penetrate(a, b, &c)) return false;
    if (point != nullptr) {
        point[0] = static_cast<float>(c.pos.x);
        point[1] = static_cast<float>(c.pos.y);
        point[2] = static_cast<float>(c.pos.z);
    }
    return true;
}
