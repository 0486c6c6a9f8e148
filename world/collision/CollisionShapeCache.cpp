/*
 * Builds collision shapes from a mesh's bounding box or sphere and keeps them by name. GetOrCreate
 * maps a kind number to a maker and scale and files the result; Store files records made
 * elsewhere; the destructor frees every filed record through DeleteCollisionShape. All the makers
 * share ExtentsOf and Record, which pair a library shape handle with its offset.
 */
#include "world/collision/CollisionShapeCache.h"

#include "engine/render/Mesh.h"

#include <algorithm>

namespace {

struct Extents {
    float halfX, halfZ, height, sizeX, sizeZ;
};

// The box is axis-aligned in mesh space, and y is taken as the height axis.
Extents ExtentsOf(const IMesh& mesh) {
    Extents e;
    e.sizeX = mesh.boxMax.x - mesh.boxMin.x;
    e.sizeZ = mesh.boxMax.z - mesh.boxMin.z;
    e.halfX = e.sizeX / 2;
    e.halfZ = e.sizeZ / 2;
    e.height = mesh.boxMax.y - mesh.boxMin.y;
    return e;
}

// A null handle from the library gives a null record, so a failed creation files nothing.
CollisionShape* Record(DT_ShapeHandle shape, float offset) {
    if (!shape) {
        return nullptr;
    }
    return new CollisionShape{shape, offset};
}

}  // namespace

CollisionShapeCache::~CollisionShapeCache() {
    for (auto& [name, shape] : shapes) {
        DeleteCollisionShape(shape);
    }
    shapes.clear();
}

CollisionShape* CollisionShapeCache::Find(const std::string& name) const {
    auto found = shapes.find(name);
    return found == shapes.end() ? nullptr : found->second;
}

CollisionShape* CollisionShapeCache::GetOrCreate(const std::string& name, IMesh* mesh, int kind, bool storeOffset) {
    // The first request for a name wins; a later kind or mesh is ignored for that name.
    if (CollisionShape* existing = Find(name)) {
        return existing;
    }
    CollisionShape* made = nullptr;
    switch (kind) {
        case 0:
        case 1: made = MakeCylinderShape(mesh, storeOffset, 1.2f); break;
        case 2:
        case 3: made = MakeBoxShape(mesh, storeOffset, 2.0f); break;
        case 4: made = MakeCylinderShape(mesh, storeOffset, 0.7f); break;
        case 5:
        case 9: made = MakeSphereShape(mesh, storeOffset, 1.0f); break;
        case 6: made = MakeBoxShape(mesh, storeOffset, 1.0f); break;
        case 7: made = MakeConeShape(mesh, storeOffset); break;
        case 8: made = MakeCylinderShape(mesh, storeOffset, 1.0f); break;
        default: break;
    }
    if (made) {
        shapes[name] = made;
    }
    return made;
}

CollisionShape* CollisionShapeCache::Store(const std::string& name, CollisionShape* shape) {
    if (!shape) {
        return Find(name);
    }
    auto [at, inserted] = shapes.emplace(name, shape);
    // Offering the pointer that is already filed does not free it; it is simply returned. Only a
    // different record for a taken name is freed.
    if (!inserted && at->second != shape) {
        DeleteCollisionShape(shape);
    }
    return at->second;
}

int ShapeKindFromName(const std::string& word) {
    if (word == "box") return 6;
    if (word == "cylinder") return 8;
    if (word == "sphere") return 9;
    if (word == "cone") return 7;
    // Unknown words fall back to kind 6, a box at scale 1.
    return 6;
}

CollisionShape* MakeCylinderShape(IMesh* mesh, bool storeOffset, float factor) {
    if (!mesh) {
        return nullptr;
    }
    const Extents e = ExtentsOf(*mesh);
    // Example: a box with x from -1 to 1 and z from -0.5 to 0.5 gives halfX 1 and halfZ 0.5, so
    // kind 0 gets a radius of 1.2 × 1 = 1.2.
    return Record(DT_NewCylinder(factor * std::max(e.halfZ, e.halfX), e.height), storeOffset ? e.height / 2 : 0.0f);
}

CollisionShape* MakeConeShape(IMesh* mesh, bool storeOffset) {
    if (!mesh) {
        return nullptr;
    }
    const Extents e = ExtentsOf(*mesh);
    return Record(DT_NewCone(std::max(e.halfZ, e.halfX), e.height), storeOffset ? e.height / 2 : 0.0f);
}

CollisionShape* MakeSphereShape(IMesh* mesh, bool storeOffset, float factor) {
    if (!mesh) {
        return nullptr;
    }
    return Record(DT_NewSphere(factor * mesh->sphereRadius), storeOffset ? mesh->sphereRadius : 0.0f);
}

CollisionShape* MakeBoxShape(IMesh* mesh, bool storeOffset, float factor) {
    if (!mesh) {
        return nullptr;
    }
    const Extents e = ExtentsOf(*mesh);
    // The box uses full extents, not halves, and its offset is the full height.
    return Record(DT_NewBox(factor * e.sizeX, factor * e.height, factor * e.sizeZ), storeOffset ? e.height : 0.0f);
}

void DeleteCollisionShape(CollisionShape* shape) {
    if (!shape) {
        return;
    }
    // The library handle is freed before the record that holds it.
    DT_DeleteShape(shape->shape);
    delete shape;
}
