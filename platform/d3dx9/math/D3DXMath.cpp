/*
 * Implements the D3DX value types (2-, 3- and 4-component vectors, quaternions, 4 x 4 matrices,
 * planes) and free functions that build, combine and apply them. Matrices are row-major and act on
 * row vectors from the left, v * M, so translation sits in the fourth row and M1 * M2 applies M1
 * first. The pointer constructors read 2, 3, 4 or 16 floats and give all zeros for a null pointer.
 * Each free function returns its `out` argument, and the ones that also read inputs build the
 * result in a local before storing it, so `out` may be one of those inputs.
 */
#include "platform/d3dx9/math/D3DXMath.h"

#include <cmath>

// --- D3DXVECTOR2 -----------------------------------------------------------

D3DXVECTOR2::D3DXVECTOR2(const float* p) : x(p ? p[0] : 0.0f), y(p ? p[1] : 0.0f) {}

// Compound operators change the vector in place and return it for chaining; dividing by zero is
// not checked and gives infinities or NaN under IEEE float rules.
D3DXVECTOR2& D3DXVECTOR2::operator+=(const D3DXVECTOR2& v) { x += v.x; y += v.y; return *this; }
D3DXVECTOR2& D3DXVECTOR2::operator-=(const D3DXVECTOR2& v) { x -= v.x; y -= v.y; return *this; }
D3DXVECTOR2& D3DXVECTOR2::operator*=(float s) { x *= s; y *= s; return *this; }
D3DXVECTOR2& D3DXVECTOR2::operator/=(float s) { x /= s; y /= s; return *this; }

D3DXVECTOR2 D3DXVECTOR2::operator+(const D3DXVECTOR2& v) const { return D3DXVECTOR2(x + v.x, y + v.y); }
D3DXVECTOR2 D3DXVECTOR2::operator-(const D3DXVECTOR2& v) const { return D3DXVECTOR2(x - v.x, y - v.y); }
D3DXVECTOR2 D3DXVECTOR2::operator*(float s) const { return D3DXVECTOR2(x * s, y * s); }
D3DXVECTOR2 D3DXVECTOR2::operator/(float s) const { return D3DXVECTOR2(x / s, y / s); }

// Exact float comparison with no tolerance: -0 equals 0, and a vector holding NaN is unequal even
// to itself.
bool D3DXVECTOR2::operator==(const D3DXVECTOR2& v) const { return x == v.x && y == v.y; }
bool D3DXVECTOR2::operator!=(const D3DXVECTOR2& v) const { return !(*this == v); }

// Scalar on the left forwards to the member operator, so 2 * v and v * 2 give the same vector.
D3DXVECTOR2 operator*(float s, const D3DXVECTOR2& v) { return v * s; }

// --- D3DXVECTOR3 -----------------------------------------------------------

D3DXVECTOR3::D3DXVECTOR3(const float* p)
    : x(p ? p[0] : 0.0f), y(p ? p[1] : 0.0f), z(p ? p[2] : 0.0f) {}

D3DXVECTOR3& D3DXVECTOR3::operator+=(const D3DXVECTOR3& v) { x += v.x; y += v.y; z += v.z; return *this; }
D3DXVECTOR3& D3DXVECTOR3::operator-=(const D3DXVECTOR3& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
D3DXVECTOR3& D3DXVECTOR3::operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
D3DXVECTOR3& D3DXVECTOR3::operator/=(float s) { x /= s; y /= s; z /= s; return *this; }

D3DXVECTOR3 D3DXVECTOR3::operator+(const D3DXVECTOR3& v) const { return D3DXVECTOR3(x + v.x, y + v.y, z + v.z); }
D3DXVECTOR3 D3DXVECTOR3::operator-(const D3DXVECTOR3& v) const { return D3DXVECTOR3(x - v.x, y - v.y, z - v.z); }
D3DXVECTOR3 D3DXVECTOR3::operator*(float s) const { return D3DXVECTOR3(x * s, y * s, z * s); }
D3DXVECTOR3 D3DXVECTOR3::operator/(float s) const { return D3DXVECTOR3(x / s, y / s, z / s); }

bool D3DXVECTOR3::operator==(const D3DXVECTOR3& v) const { return x == v.x && y == v.y && z == v.z; }
bool D3DXVECTOR3::operator!=(const D3DXVECTOR3& v) const { return !(*this == v); }

D3DXVECTOR3 operator*(float s, const D3DXVECTOR3& v) { return v * s; }

// --- D3DXVECTOR4 -----------------------------------------------------------

D3DXVECTOR4::D3DXVECTOR4(const float* p)
    : x(p ? p[0] : 0.0f), y(p ? p[1] : 0.0f), z(p ? p[2] : 0.0f), w(p ? p[3] : 0.0f) {}

D3DXVECTOR4& D3DXVECTOR4::operator+=(const D3DXVECTOR4& v) { x += v.x; y += v.y; z += v.z; w += v.w; return *this; }
D3DXVECTOR4& D3DXVECTOR4::operator-=(const D3DXVECTOR4& v) { x -= v.x; y -= v.y; z -= v.z; w -= v.w; return *this; }
D3DXVECTOR4& D3DXVECTOR4::operator*=(float s) { x *= s; y *= s; z *= s; w *= s; return *this; }
D3DXVECTOR4& D3DXVECTOR4::operator/=(float s) { x /= s; y /= s; z /= s; w /= s; return *this; }

D3DXVECTOR4 D3DXVECTOR4::operator+(const D3DXVECTOR4& v) const { return D3DXVECTOR4(x + v.x, y + v.y, z + v.z, w + v.w); }
D3DXVECTOR4 D3DXVECTOR4::operator-(const D3DXVECTOR4& v) const { return D3DXVECTOR4(x - v.x, y - v.y, z - v.z, w - v.w); }
D3DXVECTOR4 D3DXVECTOR4::operator*(float s) const { return D3DXVECTOR4(x * s, y * s, z * s, w * s); }
D3DXVECTOR4 D3DXVECTOR4::operator/(float s) const { return D3DXVECTOR4(x / s, y / s, z / s, w / s); }

bool D3DXVECTOR4::operator==(const D3DXVECTOR4& v) const { return x == v.x && y == v.y && z == v.z && w == v.w; }
bool D3DXVECTOR4::operator!=(const D3DXVECTOR4& v) const { return !(*this == v); }

D3DXVECTOR4 operator*(float s, const D3DXVECTOR4& v) { return v * s; }

// --- D3DXQUATERNION --------------------------------------------------------

D3DXQUATERNION::D3DXQUATERNION(const float* p)
    : x(p ? p[0] : 0.0f), y(p ? p[1] : 0.0f), z(p ? p[2] : 0.0f), w(p ? p[3] : 0.0f) {}

D3DXQUATERNION& D3DXQUATERNION::operator+=(const D3DXQUATERNION& q) { x += q.x; y += q.y; z += q.z; w += q.w; return *this; }
D3DXQUATERNION& D3DXQUATERNION::operator-=(const D3DXQUATERNION& q) { x -= q.x; y -= q.y; z -= q.z; w -= q.w; return *this; }
D3DXQUATERNION& D3DXQUATERNION::operator*=(float s) { x *= s; y *= s; z *= s; w *= s; return *this; }
D3DXQUATERNION& D3DXQUATERNION::operator/=(float s) { x /= s; y /= s; z /= s; w /= s; return *this; }

D3DXQUATERNION D3DXQUATERNION::operator+(const D3DXQUATERNION& q) const { return D3DXQUATERNION(x + q.x, y + q.y, z + q.z, w + q.w); }
D3DXQUATERNION D3DXQUATERNION::operator-(const D3DXQUATERNION& q) const { return D3DXQUATERNION(x - q.x, y - q.y, z - q.z, w - q.w); }
D3DXQUATERNION D3DXQUATERNION::operator*(float s) const { return D3DXQUATERNION(x * s, y * s, z * s, w * s); }
D3DXQUATERNION D3DXQUATERNION::operator/(float s) const { return D3DXQUATERNION(x / s, y / s, z / s, w / s); }

bool D3DXQUATERNION::operator==(const D3DXQUATERNION& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
bool D3DXQUATERNION::operator!=(const D3DXQUATERNION& q) const { return !(*this == q); }

D3DXQUATERNION operator*(float s, const D3DXQUATERNION& q) { return q * s; }

// --- D3DXMATRIX ------------------------------------------------------------

D3DXMATRIX::D3DXMATRIX() : m{} {}

// Arguments go in row order: m12 is row 1, column 2, which the _12 accessor and m[0][1] both name.
D3DXMATRIX::D3DXMATRIX(float m11, float m12, float m13, float m14,
                       float m21, float m22, float m23, float m24,
                       float m31, float m32, float m33, float m34,
                       float m41, float m42, float m43, float m44)
    : m{{m11, m12, m13, m14}, {m21, m22, m23, m24}, {m31, m32, m33, m34}, {m41, m42, m43, m44}} {}

// The pointer is read as 16 floats row by row, so p[4] lands in m[1][0]; a null pointer leaves the
// zero matrix from the initializer.
D3DXMATRIX::D3DXMATRIX(const float* p) : m{} {
    if (p) {
        for (int i = 0; i < 16; ++i) m[i / 4][i % 4] = p[i];
    }
}

// Passing `this` as both output and left operand relies on D3DXMatrixMultiply summing into a local
// matrix before the store; the result is this * other, with this applied first.
D3DXMATRIX& D3DXMATRIX::operator*=(const D3DXMATRIX& other) {
    D3DXMatrixMultiply(this, this, &other);
    return *this;
}

D3DXMATRIX& D3DXMATRIX::operator+=(const D3DXMATRIX& other) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m[r][c] += other.m[r][c];
    return *this;
}

D3DXMATRIX& D3DXMATRIX::operator-=(const D3DXMATRIX& other) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m[r][c] -= other.m[r][c];
    return *this;
}

D3DXMATRIX& D3DXMATRIX::operator*=(float s) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m[r][c] *= s;
    return *this;
}

D3DXMATRIX& D3DXMATRIX::operator/=(float s) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m[r][c] /= s;
    return *this;
}

// Negation scales every element by -1 through operator*.
D3DXMATRIX D3DXMATRIX::operator-() const { return *this * -1.0f; }

D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& other) const {
    D3DXMATRIX out;
    D3DXMatrixMultiply(&out, this, &other);
    return out;
}

D3DXMATRIX D3DXMATRIX::operator+(const D3DXMATRIX& other) const { D3DXMATRIX out(*this); return out += other; }
D3DXMATRIX D3DXMATRIX::operator-(const D3DXMATRIX& other) const { D3DXMATRIX out(*this); return out -= other; }
D3DXMATRIX D3DXMATRIX::operator*(float s) const { D3DXMATRIX out(*this); return out *= s; }
D3DXMATRIX D3DXMATRIX::operator/(float s) const { D3DXMATRIX out(*this); return out /= s; }

// Exact element comparison, as for the vectors; two matrices that differ only by rounding compare
// unequal.
bool D3DXMATRIX::operator==(const D3DXMATRIX& other) const {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (m[r][c] != other.m[r][c]) return false;
    return true;
}

bool D3DXMATRIX::operator!=(const D3DXMATRIX& other) const { return !(*this == other); }

// Scalar on the left forwards to the member operator.
D3DXMATRIX operator*(float s, const D3DXMATRIX& mat) { return mat * s; }

// --- D3DXPLANE -------------------------------------------------------------

D3DXPLANE::D3DXPLANE(const float* p)
    : a(p ? p[0] : 0.0f), b(p ? p[1] : 0.0f), c(p ? p[2] : 0.0f), d(p ? p[3] : 0.0f) {}

// Exact comparison of all four coefficients, so the same plane scaled by 2 compares unequal.
bool D3DXPLANE::operator==(const D3DXPLANE& p) const { return a == p.a && b == p.b && c == p.c && d == p.d; }
bool D3DXPLANE::operator!=(const D3DXPLANE& p) const { return !(*this == p); }

// --- Vector functions ------------------------------------------------------

float D3DXVec3LengthSq(const D3DXVECTOR3* v) { return v->x * v->x + v->y * v->y + v->z * v->z; }

// Square root of the dot product of v with itself.
float D3DXVec3Length(const D3DXVECTOR3* v) { return std::sqrt(D3DXVec3LengthSq(v)); }

float D3DXVec3Dot(const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
    return a->x * b->x + a->y * b->y + a->z * b->z;
}

// Right-hand rule with a temporary, so out may alias a or b; example: (1,0,0) x (0,1,0) gives
// (0,0,1).
D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
    const D3DXVECTOR3 r(a->y * b->z - a->z * b->y,
                        a->z * b->x - a->x * b->z,
                        a->x * b->y - a->y * b->x);
    *out = r;
    return out;
}

// A zero-length input gives the zero vector instead of NaN, and callers below test for that
// all-zero result to spot a degenerate axis.
D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v) {
    const float length = D3DXVec3Length(v);
    if (length > 0.0f) {
        const float inv = 1.0f / length;
        *out = D3DXVECTOR3(v->x * inv, v->y * inv, v->z * inv);
    } else {
        *out = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    }
    return out;
}

// t = 0 gives a and t = 1 gives b; values outside [0, 1] extrapolate along the line instead of
// clamping.
D3DXVECTOR3* D3DXVec3Lerp(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b, float t) {
    *out = D3DXVECTOR3(a->x + t * (b->x - a->x),
                       a->y + t * (b->y - a->y),
                       a->z + t * (b->z - a->z));
    return out;
}

// Row vector times matrix: output component j is the dot product of v with column j of m.
D3DXVECTOR4* D3DXVec4Transform(D3DXVECTOR4* out, const D3DXVECTOR4* v, const D3DXMATRIX* m) {
    const D3DXVECTOR4 r(v->x * m->_11 + v->y * m->_21 + v->z * m->_31 + v->w * m->_41,
                        v->x * m->_12 + v->y * m->_22 + v->z * m->_32 + v->w * m->_42,
                        v->x * m->_13 + v->y * m->_23 + v->z * m->_33 + v->w * m->_43,
                        v->x * m->_14 + v->y * m->_24 + v->z * m->_34 + v->w * m->_44);
    *out = r;
    return out;
}

// Using w = 1 makes the fourth row, the translation, take effect, unlike D3DXVec3TransformNormal.
D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
    const D3DXVECTOR4 point(*v, 1.0f);
    return D3DXVec4Transform(out, &point, m);
}

// Divides by the resulting w for projection matrices; affine matrices leave w at 1, so the point
// comes through unchanged in scale, while w = 0 gives infinities or NaN.
D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
    D3DXVECTOR4 r;
    D3DXVec3Transform(&r, v, m);
    *out = D3DXVECTOR3(r.x / r.w, r.y / r.w, r.z / r.w);
    return out;
}

// Only the upper 3 x 3 is applied, so translation is ignored; the result is not renormalized, so a
// scaling matrix changes its length.
D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
    const D3DXVECTOR3 r(v->x * m->_11 + v->y * m->_21 + v->z * m->_31,
                        v->x * m->_12 + v->y * m->_22 + v->z * m->_32,
                        v->x * m->_13 + v->y * m->_23 + v->z * m->_33);
    *out = r;
    return out;
}

// --- Matrix functions ------------------------------------------------------

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out) {
    *out = D3DXMATRIX(1.0f, 0.0f, 0.0f, 0.0f,
                      0.0f, 1.0f, 0.0f, 0.0f,
                      0.0f, 0.0f, 1.0f, 0.0f,
                      0.0f, 0.0f, 0.0f, 1.0f);
    return out;
}

// Element (i, j) is row i of a dotted with column j of b, so v * (a * b) equals (v * a) * b: a
// acts first.
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b) {
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a->m[i][0] * b->m[0][j] + a->m[i][1] * b->m[1][j] +
                        a->m[i][2] * b->m[2][j] + a->m[i][3] * b->m[3][j];
    *out = r;
    return out;
}

// Built into a local so an in-place transpose reads original elements rather than already swapped
// ones.
D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m) {
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = m->m[j][i];
    *out = r;
    return out;
}

// The input is copied into doubles first, so out may equal m, and on failure out is left
// untouched.
D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m) {
    // Cofactor expansion in double through the 2 x 2 minors of the top and
    // bottom row pairs.
    double a[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) a[i][j] = m->m[i][j];

    const double s0 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
    const double s1 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
    const double s2 = a[0][0] * a[1][3] - a[1][0] * a[0][3];
    const double s3 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
    const double s4 = a[0][1] * a[1][3] - a[1][1] * a[0][3];
    const double s5 = a[0][2] * a[1][3] - a[1][2] * a[0][3];

    const double c5 = a[2][2] * a[3][3] - a[3][2] * a[2][3];
    const double c4 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
    const double c3 = a[2][1] * a[3][2] - a[3][1] * a[2][2];
    const double c2 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
    const double c1 = a[2][0] * a[3][2] - a[3][0] * a[2][2];
    const double c0 = a[2][0] * a[3][1] - a[3][0] * a[2][1];

    // Laplace expansion by the first two rows: each 2 x 2 minor of rows 0 and 1 times the
    // complementary minor of rows 2 and 3, with alternating signs.
    const double det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    // The determinant is reported even when the matrix then turns out singular and nullptr is
    // returned.
    if (determinant) *determinant = static_cast<float>(det);

    // Singular within the precision of the sum above: |det| can be at most the
    // product of the row lengths, and rounding leaves noise far below that.
    double rowProduct = 1.0;
    for (int i = 0; i < 4; ++i)
        rowProduct *= std::sqrt(a[i][0] * a[i][0] + a[i][1] * a[i][1] +
                                a[i][2] * a[i][2] + a[i][3] * a[i][3]);
    // Example: identity has unit rows, so the bound is 1e-12 and det 1 passes; uniform scale 0.001
    // gives rows of length 0.001, product 1e-12, det 1e-12 against a bound of 1e-24, so small but
    // sound matrices are not rejected.
    if (!std::isfinite(det) || std::fabs(det) <= 1e-12 * rowProduct) return nullptr;

    // Each entry below is the cofactor of the transposed position, built from the same twelve
    // minors, divided by det: the adjugate over the determinant.
    const double inv = 1.0 / det;
    const double r[4][4] = {
        {(a[1][1] * c5 - a[1][2] * c4 + a[1][3] * c3) * inv,
         (-a[0][1] * c5 + a[0][2] * c4 - a[0][3] * c3) * inv,
         (a[3][1] * s5 - a[3][2] * s4 + a[3][3] * s3) * inv,
         (-a[2][1] * s5 + a[2][2] * s4 - a[2][3] * s3) * inv},
        {(-a[1][0] * c5 + a[1][2] * c2 - a[1][3] * c1) * inv,
         (a[0][0] * c5 - a[0][2] * c2 + a[0][3] * c1) * inv,
         (-a[3][0] * s5 + a[3][2] * s2 - a[3][3] * s1) * inv,
         (a[2][0] * s5 - a[2][2] * s2 + a[2][3] * s1) * inv},
        {(a[1][0] * c4 - a[1][1] * c2 + a[1][3] * c0) * inv,
         (-a[0][0] * c4 + a[0][1] * c2 - a[0][3] * c0) * inv,
         (a[3][0] * s4 - a[3][1] * s2 + a[3][3] * s0) * inv,
         (-a[2][0] * s4 + a[2][1] * s2 - a[2][3] * s0) * inv},
        {(-a[1][0] * c3 + a[1][1] * c1 - a[1][2] * c0) * inv,
         (a[0][0] * c3 - a[0][1] * c1 + a[0][2] * c0) * inv,
         (-a[3][0] * s3 + a[3][1] * s1 - a[3][2] * s0) * inv,
         (a[2][0] * s3 - a[2][1] * s1 + a[2][2] * s0) * inv},
    };
    // Narrowed back to float only after every entry is computed.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) out->m[i][j] = static_cast<float>(r[i][j]);
    return out;
}

// The offset goes in the fourth row, so (0,0,0,1) * M gives (x, y, z, 1).
D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z) {
    D3DXMatrixIdentity(out);
    out->_41 = x;
    out->_42 = y;
    out->_43 = z;
    return out;
}

// Scale factors go on the diagonal; a zero factor makes the matrix singular for D3DXMatrixInverse.
D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz) {
    D3DXMatrixIdentity(out);
    out->_11 = sx;
    out->_22 = sy;
    out->_33 = sz;
    return out;
}

// Angle in radians, since std::cos and std::sin take radians; example: at pi/2, (0,1,0) * M gives
// (0,0,1), so +y turns toward +z.
D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    D3DXMatrixIdentity(out);
    out->_22 = c;  out->_23 = s;
    out->_32 = -s; out->_33 = c;
    return out;
}

// Example: at pi/2, (0,0,1) * M gives (1,0,0) and (1,0,0) gives (0,0,-1), so +z turns toward +x.
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    D3DXMatrixIdentity(out);
    out->_11 = c; out->_13 = -s;
    out->_31 = s; out->_33 = c;
    return out;
}

// Example: at pi/2, (1,0,0) * M gives (0,1,0), so +x turns toward +y.
D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    D3DXMatrixIdentity(out);
    out->_11 = c;  out->_12 = s;
    out->_21 = -s; out->_22 = c;
    return out;
}

// The axis is normalized first, and an all-zero axis gives identity; with axis (0,0,1) the formula
// reduces to m11 = c, m12 = s, m21 = -s, m22 = c, matching D3DXMatrixRotationZ.
D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* out, const D3DXVECTOR3* axis, float angle) {
    D3DXVECTOR3 n;
    D3DXVec3Normalize(&n, axis);
    if (n.x == 0.0f && n.y == 0.0f && n.z == 0.0f) return D3DXMatrixIdentity(out);

    const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    *out = D3DXMATRIX(t * n.x * n.x + c,       t * n.x * n.y + s * n.z, t * n.x * n.z - s * n.y, 0.0f,
                      t * n.x * n.y - s * n.z, t * n.y * n.y + c,       t * n.y * n.z + s * n.x, 0.0f,
                      t * n.x * n.z + s * n.y, t * n.y * n.z - s * n.x, t * n.z * n.z + c,       0.0f,
                      0.0f,                    0.0f,                    0.0f,                    1.0f);
    return out;
}

// The quaternion is used as given and not normalized; example: (0, 0, sin(a/2), cos(a/2)) gives
// m11 = cos a and m12 = sin a, matching D3DXMatrixRotationZ(a).
D3DXMATRIX* D3DXMatrixRotationQuaternion(D3DXMATRIX* out, const D3DXQUATERNION* q) {
    const float x = q->x, y = q->y, z = q->z, w = q->w;
    *out = D3DXMATRIX(1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + z * w),        2.0f * (x * z - y * w),        0.0f,
                      2.0f * (x * y - z * w),        1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + x * w),        0.0f,
                      2.0f * (x * z + y * w),        2.0f * (y * z - x * w),        1.0f - 2.0f * (x * x + y * y), 0.0f,
                      0.0f,                          0.0f,                          0.0f,                          1.0f);
    return out;
}

// zAxis points from the target back to the eye, so the camera looks down -z; example: eye (0,0,5),
// at the origin, up (0,1,0) gives x, y, z axes equal to the world axes and a fourth row of
// (0,0,-5), taking the eye to the origin.
D3DXMATRIX* D3DXMatrixLookAtRH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up) {
    const D3DXVECTOR3 back = *eye - *at;
    D3DXVECTOR3 zAxis, xAxis, yAxis;
    D3DXVec3Normalize(&zAxis, &back);
    // If up is parallel to the view direction the cross product is zero, Normalize leaves xAxis
    // zero, and yAxis then comes out zero too.
    D3DXVec3Cross(&xAxis, up, &zAxis);
    D3DXVec3Normalize(&xAxis, &xAxis);
    D3DXVec3Cross(&yAxis, &zAxis, &xAxis);

    *out = D3DXMATRIX(xAxis.x, yAxis.x, zAxis.x, 0.0f,
                      xAxis.y, yAxis.y, zAxis.y, 0.0f,
                      xAxis.z, yAxis.z, zAxis.z, 0.0f,
                      -D3DXVec3Dot(&xAxis, eye), -D3DXVec3Dot(&yAxis, eye), -D3DXVec3Dot(&zAxis, eye), 1.0f);
    return out;
}

// fovY is the full vertical angle in radians; the -1 puts -z into w, and the depth terms map view
// z = -zNear to depth 0 and z = -zFar to 1 after the divide by w.
D3DXMATRIX* D3DXMatrixPerspectiveFovRH(D3DXMATRIX* out, float fovY, float aspect, float zNear,
                                       float zFar) {
    const float yScale = 1.0f / std::tan(fovY * 0.5f);
    const float xScale = yScale / aspect;
    // Example check: at z = -zFar, clip z = depth * (zNear - zFar) = zFar and w = zFar, so depth
    // is 1.
    const float depth = zFar / (zNear - zFar);
    *out = D3DXMATRIX(xScale, 0.0f,   0.0f,          0.0f,
                      0.0f,   yScale, 0.0f,          0.0f,
                      0.0f,   0.0f,   depth,         -1.0f,
                      0.0f,   0.0f,   zNear * depth, 0.0f);
    return out;
}

// Maps x from [l, r] and y from [b, t] onto [-1, 1], and view z from -zNear to 0 and -zFar to 1;
// example: x = l gives (2l - l - r) / (r - l) = -1.
D3DXMATRIX* D3DXMatrixOrthoOffCenterRH(D3DXMATRIX* out, float l, float r, float b, float t,
                                       float zNear, float zFar) {
    *out = D3DXMATRIX(2.0f / (r - l),    0.0f,              0.0f,                   0.0f,
                      0.0f,              2.0f / (t - b),    0.0f,                   0.0f,
                      0.0f,              0.0f,              1.0f / (zNear - zFar),  0.0f,
                      (l + r) / (l - r), (t + b) / (b - t), zNear / (zNear - zFar), 1.0f);
    return out;
}

// --- Quaternion functions --------------------------------------------------

D3DXQUATERNION* D3DXQuaternionIdentity(D3DXQUATERNION* out) {
    *out = D3DXQUATERNION(0.0f, 0.0f, 0.0f, 1.0f);
    return out;
}

// With this order, the matrix of the product equals the matrix of a times the matrix of b, so a is
// applied first, as in D3DXMatrixMultiply.
D3DXQUATERNION* D3DXQuaternionMultiply(D3DXQUATERNION* out, const D3DXQUATERNION* a,
                                       const D3DXQUATERNION* b) {
    // Hamilton product b * a.
    const D3DXQUATERNION r(b->w * a->x + b->x * a->w + b->y * a->z - b->z * a->y,
                           b->w * a->y - b->x * a->z + b->y * a->w + b->z * a->x,
                           b->w * a->z + b->x * a->y - b->y * a->x + b->z * a->w,
                           b->w * a->w - b->x * a->x - b->y * a->y - b->z * a->z);
    *out = r;
    return out;
}

// Conjugate divided by the squared norm, so a unit quaternion just has x, y, z negated; the zero
// quaternion gives zero rather than infinities.
D3DXQUATERNION* D3DXQuaternionInverse(D3DXQUATERNION* out, const D3DXQUATERNION* q) {
    const float normSq = q->x * q->x + q->y * q->y + q->z * q->z + q->w * q->w;
    if (normSq > 0.0f) {
        const float inv = 1.0f / normSq;
        *out = D3DXQUATERNION(-q->x * inv, -q->y * inv, -q->z * inv, q->w * inv);
    } else {
        *out = D3DXQUATERNION(0.0f, 0.0f, 0.0f, 0.0f);
    }
    return out;
}

// A zero quaternion gives zero rather than NaN.
D3DXQUATERNION* D3DXQuaternionNormalize(D3DXQUATERNION* out, const D3DXQUATERNION* q) {
    const float length = std::sqrt(q->x * q->x + q->y * q->y + q->z * q->z + q->w * q->w);
    if (length > 0.0f) {
        const float inv = 1.0f / length;
        *out = D3DXQUATERNION(q->x * inv, q->y * inv, q->z * inv, q->w * inv);
    } else {
        *out = D3DXQUATERNION(0.0f, 0.0f, 0.0f, 0.0f);
    }
    return out;
}

// Uses the half angle, so angle 2 pi gives w = -1, the same rotation as identity with the opposite
// sign.
D3DXQUATERNION* D3DXQuaternionRotationAxis(D3DXQUATERNION* out, const D3DXVECTOR3* axis, float angle) {
    D3DXVECTOR3 n;
    D3DXVec3Normalize(&n, axis);
    if (n.x == 0.0f && n.y == 0.0f && n.z == 0.0f) return D3DXQuaternionIdentity(out);

    const float s = std::sin(angle * 0.5f);
    *out = D3DXQUATERNION(n.x * s, n.y * s, n.z * s, std::cos(angle * 0.5f));
    return out;
}

D3DXQUATERNION* D3DXQuaternionRotationMatrix(D3DXQUATERNION* out, const D3DXMATRIX* m) {
    // Rows of the upper 3 x 3 with any scale taken out.
    float r[3][3];
    for (int i = 0; i < 3; ++i) {
        const float len = std::sqrt(m->m[i][0] * m->m[i][0] + m->m[i][1] * m->m[i][1] +
                                    m->m[i][2] * m->m[i][2]);
        // A zero row stays zero instead of dividing by zero.
        const float inv = len > 0.0f ? 1.0f / len : 0.0f;
        for (int j = 0; j < 3; ++j) r[i][j] = m->m[i][j] * inv;
    }

    // Start from the largest of w, x, y, z to keep the division well away
    // from zero.
    D3DXQUATERNION q;
    const float trace = r[0][0] + r[1][1] + r[2][2];
    // Example: the identity has trace 3, so s = 2 * sqrt(4) = 4, w = 1 and x, y, z come out 0.
    if (trace > 0.0f) {
        const float s = 2.0f * std::sqrt(trace + 1.0f);  // 4w
        q.w = 0.25f * s;
        q.x = (r[1][2] - r[2][1]) / s;
        q.y = (r[2][0] - r[0][2]) / s;
        q.z = (r[0][1] - r[1][0]) / s;
    } else if (r[0][0] >= r[1][1] && r[0][0] >= r[2][2]) {
        const float s = 2.0f * std::sqrt(std::fmax(1.0f + r[0][0] - r[1][1] - r[2][2], 0.0f));  // 4x
        // s can only be zero here when the clamped sum is zero, with no component large enough to
        // divide by, so identity is returned.
        if (s == 0.0f) return D3DXQuaternionIdentity(out);
        q.x = 0.25f * s;
        q.y = (r[0][1] + r[1][0]) / s;
        q.z = (r[0][2] + r[2][0]) / s;
        q.w = (r[1][2] - r[2][1]) / s;
    } else if (r[1][1] >= r[2][2]) {
        const float s = 2.0f * std::sqrt(std::fmax(1.0f + r[1][1] - r[0][0] - r[2][2], 0.0f));  // 4y
        if (s == 0.0f) return D3DXQuaternionIdentity(out);
        q.y = 0.25f * s;
        q.x = (r[0][1] + r[1][0]) / s;
        q.z = (r[1][2] + r[2][1]) / s;
        q.w = (r[2][0] - r[0][2]) / s;
    } else {
        const float s = 2.0f * std::sqrt(std::fmax(1.0f + r[2][2] - r[0][0] - r[1][1], 0.0f));  // 4z
        if (s == 0.0f) return D3DXQuaternionIdentity(out);
        q.z = 0.25f * s;
        q.x = (r[0][2] + r[2][0]) / s;
        q.y = (r[1][2] + r[2][1]) / s;
        q.w = (r[0][1] - r[1][0]) / s;
    }
    // Renormalizing removes rounding left by the divisions and the rescaled rows.
    return D3DXQuaternionNormalize(out, &q);
}

D3DXQUATERNION* D3DXQuaternionSlerp(D3DXQUATERNION* out, const D3DXQUATERNION* a,
                                    const D3DXQUATERNION* b, float t) {
    float cosine = a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
    float sign = 1.0f;
    // q and -q give the same rotation, so flipping the sign of b's weight makes the blend take the
    // shorter arc.
    if (cosine < 0.0f) {
        cosine = -cosine;
        sign = -1.0f;
    }

    float wa, wb;
    // In this branch the blend is linear and the result is not renormalized, so its length can
    // fall slightly below 1.
    if (cosine > 0.9999f) {
        // Nearly the same rotation: the arc is too short for the sine ratio.
        wa = 1.0f - t;
        wb = t;
    } else {
        // Example: a = identity and b = 90 degrees about z give cosine 0.7071 and angle pi/4; at t
        // = 0.5 both weights are 0.5412, giving w = 0.9239 and z = 0.3827, a 45 degree turn.
        const float angle = std::acos(cosine);
        const float inv = 1.0f / std::sin(angle);
        wa = std::sin((1.0f - t) * angle) * inv;
        wb = std::sin(t * angle) * inv;
    }
    wb *= sign;
    *out = D3DXQUATERNION(wa * a->x + wb * b->x, wa * a->y + wb * b->y,
                          wa * a->z + wb * b->z, wa * a->w + wb * b->w);
    return out;
}

// --- Plane functions -------------------------------------------------------

D3DXPLANE* D3DXPlaneNormalize(D3DXPLANE* out, const D3DXPLANE* p) {
    // All four coefficients are divided by the normal's length, so afterwards D3DXPlaneDotCoord
    // gives a true signed distance; a zero normal gives the zero plane.
    const float length = std::sqrt(p->a * p->a + p->b * p->b + p->c * p->c);
    if (length > 0.0f) {
        const float inv = 1.0f / length;
        *out = D3DXPLANE(p->a * inv, p->b * inv, p->c * inv, p->d * inv);
    } else {
        *out = D3DXPLANE(0.0f, 0.0f, 0.0f, 0.0f);
    }
    return out;
}

float D3DXPlaneDotCoord(const D3DXPLANE* p, const D3DXVECTOR3* v) {
    // Positive on the side the normal points to; example: plane (0,1,0,-2), the plane y = 2, and
    // point (0,5,0) give 3.
    return p->a * v->x + p->b * v->y + p->c * v->z + p->d;
}
