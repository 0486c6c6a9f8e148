// Collision shapes made from a mesh's bounds and shared by name: the first
// object that asks for a name makes the shape from its own mesh, every later
// one gets the same record. Each record also keeps how far the shape's
// centre lies above an object's origin (its feet) along the object's up axis.
#pragma once

#include "engine/app/Singleton.h"
#include "platform/solid/Solid.h"

#include <map>
#include <string>

class IMesh;

struct CollisionShape {
    DT_ShapeHandle shape = nullptr;
    float offset = 0;  // 0 when the maker was asked not to store one
};

// Shape kinds, with the maker and scale each selects:
//   0, 1 cylinder x1.2   2, 3 box x2   4 cylinder x0.7   5, 9 sphere x1
//   6 box x1   7 cone   8 cylinder x1   anything else: no shape.
class CollisionShapeCache : public Singleton<CollisionShapeCache> {
public:
    // Deletes every shape (DT_DeleteShape) and record.
    ~CollisionShapeCache();

    // The record filed under the name, whatever kind and mesh are asked for;
    // else a new one made from the mesh by the kind's maker and filed. Null,
    // with nothing filed, for an unknown kind or a null mesh (so a later
    // object with a mesh can still make the shape).
    CollisionShape* GetOrCreate(const std::string& name, IMesh* mesh, int kind, bool storeOffset);
    CollisionShape* Find(const std::string& name) const;
    // Files a record made by a maker called directly and returns it. A name
    // already filed keeps its record (objects may be using it): the offered
    // one is freed and the filed one returned.
    CollisionShape* Store(const std::string& name, CollisionShape* shape);
    size_t Size() const { return shapes.size(); }

private:
    friend class Singleton<CollisionShapeCache>;
    CollisionShapeCache() = default;
    std::map<std::string, CollisionShape*> shapes;
};

// "box" 6, "cylinder" 8, "sphere" 9, "cone" 7, any other word 6 (exact,
// case-sensitive comparison).
int ShapeKindFromName(const std::string& word);

// The makers, each a new record the caller owns (or files with Store); null
// for a null mesh. With the mesh's box (min, max), half x = (max.x - min.x)/2,
// half z = (max.z - min.z)/2 and height = max.y - min.y, taken as stored
// (a box whose min lies above its max gives negative halves):
//   cylinder: radius factor x max(half z, half x), the height; offset height/2
//   cone:     radius max(half z, half x), the height;          offset height/2
//   sphere:   radius factor x the mesh's sphere radius;        offset that radius
//   box:      factor x each full extent;                       offset the height
CollisionShape* MakeCylinderShape(IMesh* mesh, bool storeOffset, float factor);
CollisionShape* MakeSphereShape(IMesh* mesh, bool storeOffset, float factor);
CollisionShape* MakeBoxShape(IMesh* mesh, bool storeOffset, float factor);
CollisionShape* MakeConeShape(IMesh* mesh, bool storeOffset);
// Frees a record and its shape.
void DeleteCollisionShape(CollisionShape* shape);
