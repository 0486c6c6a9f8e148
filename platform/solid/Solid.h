// The collision calls the game makes: convex shapes, objects that place a
// shape in the world, and two pair queries (overlap with a push direction,
// plain overlap). Backed by libccd.
#pragma once

typedef float DT_Scalar;
typedef DT_Scalar DT_Vector3[3];

struct DtShape;
struct DtObject;
typedef DtShape* DT_ShapeHandle;
typedef DtObject* DT_ObjectHandle; // null means "no object"

// Convex shapes centred on their local origin. Sizes are taken as absolute
// values; a non-finite size gives a null shape. There is no margin.
// Box: full side lengths along local X, Y and Z.
DT_ShapeHandle DT_NewBox(DT_Scalar x, DT_Scalar y, DT_Scalar z);
// Cylinder: axis along local Y, from -height/2 to +height/2.
DT_ShapeHandle DT_NewCylinder(DT_Scalar radius, DT_Scalar height);
// Cone: axis along local Y, centred on its half height like the cylinder;
// we put the apex up, at +height/2, and the base disc of the given radius at
// -height/2.
DT_ShapeHandle DT_NewCone(DT_Scalar radius, DT_Scalar height);
DT_ShapeHandle DT_NewSphere(DT_Scalar radius);
// Objects made from the shape keep their own copy of it, so deleting a shape
// never invalidates an object. Deleting null does nothing.
void DT_DeleteShape(DT_ShapeHandle shape);

// A placed instance of a shape; client is stored for the caller. Starts at
// the origin with the identity orientation. A null shape gives a null object.
DT_ObjectHandle DT_CreateObject(void* client, DT_ShapeHandle shape);
void DT_DestroyObject(DT_ObjectHandle object); // null is harmless

// Places the object by a row-vector world matrix in memory order: floats 0-2
// are the image of local X, 4-6 of local Y, 8-10 of local Z, 12-14 the
// translation. The 3x3 is applied as a general linear map (scale and shear
// included). Null object or matrix: nothing happens.
void DT_SetMatrixf(DT_ObjectHandle object, const float m[16]);
// Replaces the translation only; the 3x3 stays.
void DT_SetPosition(DT_ObjectHandle object, const DT_Vector3 point);

// True when the two placed shapes overlap (shapes that merely touch, or
// overlap by less than a millionth of a unit, do not). Then pointA lies on or
// in a, pointB on or in b, pointA != pointB, and pointB - pointA is the
// shortest move of a that leaves it just touching b: its direction is the
// way a must go, its length the penetration depth (raised to a small floor
// where float rounding would otherwise merge the two points). Null handles,
// the same object twice or a non-finite pose give false. Either point may be
// null.
bool DT_GetPenDepth(DT_ObjectHandle a, DT_ObjectHandle b, DT_Vector3 pointA, DT_Vector3 pointB);
// True exactly when DT_GetPenDepth would be; point is then set to the
// contact point, midway between the two deepest points.
bool DT_GetCommonPoint(DT_ObjectHandle a, DT_ObjectHandle b, DT_Vector3 point);
