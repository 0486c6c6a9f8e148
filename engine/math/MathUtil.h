#pragma once
// Small vector and quaternion helpers shared by the whole game: view
// directions and yaw/pitch angles, distances, normalisation, linear
// remapping and the blends of the key-frame animations. Angles are radians.
// Out arguments may be the same objects as the inputs.

#include "platform/d3dx9/math/D3DXMath.h"

// Yaw 0 and pitch 0 look along +Z; positive yaw turns towards +X, positive
// pitch looks down (-Y): dir := (sin yaw cos pitch, -sin pitch, cos yaw cos pitch).
void DirectionFromAngles(D3DXVECTOR3& dir, float yaw, float pitch);

// The inverse of DirectionFromAngles for any non-vertical direction of any
// length: yaw := atan2(x, z), pitch := -atan2(y, sqrt(x^2 + z^2)).
void AnglesFromDirection(const D3DXVECTOR3& dir, float& yaw, float& pitch);

// The identity matrix, as a value.
D3DXMATRIX IdentityMatrix();

// A view from eye towards at exists with this up axis: the two points
// differ and up does not lie along the line of sight.
bool CanLookAt(const D3DXVECTOR3& eye, const D3DXVECTOR3& at, const D3DXVECTOR3& up);

// Squared distance from a to b.
float DistanceSquared(const D3DXVECTOR3& a, const D3DXVECTOR3& b);

// Value forms of the D3DX vector operations, with their exact arithmetic:
// v scaled to unit length (the zero vector stays zero), a x b, a . b, |v|
// and |a - b|.
D3DXVECTOR3 Unit(const D3DXVECTOR3& v);
D3DXVECTOR3 Cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b);
float Dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b);
float Length(const D3DXVECTOR3& v);
float Distance(const D3DXVECTOR3& a, const D3DXVECTOR3& b);
// The angle in [0, pi] between two unit vectors: acos of their dot product,
// held within [-1, 1] so that rounding never leaves acos's domain.
float AngleBetween(const D3DXVECTOR3& a, const D3DXVECTOR3& b);

// dst := src scaled to unit length; the zero vector gives the zero vector.
void Normalize(const D3DXVECTOR3& src, D3DXVECTOR3& dst);

// Maps value linearly from inMin..inMax onto outMin..outMax; a result of
// magnitude below 0.0001 becomes 0. An empty input range (inMin = inMax)
// gives outMin.
void Remap(float& r, float value, float outMin, float outMax, float inMin, float inMax);

// Remap of both components with the same ranges.
void Remap2(float r[2], const float v[2], float outMin, float outMax, float inMin, float inMax);

// r := a (1 - t) + b t.
void LerpVector(const D3DXVECTOR3& a, D3DXVECTOR3& r, const D3DXVECTOR3& b, float t);

// r := b t + a (1 - t) when a . b > 0, else b t - a (1 - t), which keeps the
// blend on the shorter arc. The result is not normalised.
void LerpQuaternion(const D3DXQUATERNION& a, const D3DXQUATERNION& b, D3DXQUATERNION& r, float t);

// r := v rotated by q, the rotation D3DXMatrixRotationQuaternion(q) gives.
// q need not be unit length; the zero quaternion gives the zero vector.
void RotateByQuaternion(const D3DXQUATERNION& q, const D3DXVECTOR3& v, D3DXVECTOR3& r);
