/*
 * Implements the base placed object. A file-wide counter gives every new or copied object its
 * serial, and the destructor tells the optional deleted hook before freeing the owned materials.
 * The setters keep the world matrix and the four row vectors in step. Copies share the mesh and
 * parent pointers but get their own material list from CopyMaterials.
 */
#include "world/objects/Object.h"

#include "engine/math/MathUtil.h"
#include "engine/render/EffectCache.h"
#include "engine/render/Mesh.h"

namespace {
// Counts every construction, copies included; the pre-increment makes the first serial 1, so no
// object ever has serial 0.
unsigned long long objectsMade = 0;
}  // namespace

Object::Object() : world(IdentityMatrix()), localTransform(IdentityMatrix()), serial(++objectsMade) {}

Object::Object(const Object& other)
    : position(other.position),
      front(other.front),
      right(other.right),
      up(other.up),
      world(other.world),
      parent(other.parent),
      localTransform(other.localTransform),
      mesh(other.mesh),
      materials(CopyMaterials(other.materials)),
      visible(other.visible),
      serial(++objectsMade) {}

namespace {
// One process-wide hook: setting another replaces it, and nullptr turns it off.
ObjectDeletedHook objectDeletedHook = nullptr;
}  // namespace

void SetObjectDeletedHook(ObjectDeletedHook hook) { objectDeletedHook = hook; }

// This is the base destructor, so any derived part has already been destroyed when the hook runs,
// while the materials are still in place.
Object::~Object() {
    if (objectDeletedHook) {
        objectDeletedHook(this);
    }
    DeleteMaterials(materials);
}

void Object::CopyFields(const Object& prototype) {
    // Self-copy must return early, or the own materials would be deleted and then copied from the
    // same freed list.
    if (&prototype == this) {
        return;
    }
    DeleteMaterials(materials);
    position = prototype.position;
    front = prototype.front;
    right = prototype.right;
    up = prototype.up;
    world = prototype.world;
    parent = prototype.parent;
    localTransform = prototype.localTransform;
    mesh = prototype.mesh;
    materials = CopyMaterials(prototype.materials);
    visible = prototype.visible;
}

void Object::Render() {
    if (!mesh) {
        return;
    }
    for (size_t i = 0; i < materials.size(); ++i) {
        DrawThroughMaterial(*materials[i], *mesh, static_cast<unsigned>(i), world);
    }
}

// Row 1 becomes right, row 2 up, row 3 front and row 4 position; m's fourth column goes into world
// unchanged.
void Object::SetTransform(const D3DXMATRIX& m) {
    world = m;
    right = D3DXVECTOR3(m._11, m._12, m._13);
    up = D3DXVECTOR3(m._21, m._22, m._23);
    front = D3DXVECTOR3(m._31, m._32, m._33);
    position = D3DXVECTOR3(m._41, m._42, m._43);
}

// Only the translation row changes, so right, up and front stay as they were.
void Object::SetPosition(const D3DXVECTOR3& p) {
    position = p;
    world._41 = p.x;
    world._42 = p.y;
    world._43 = p.z;
}

void Object::SetRotation(float yaw, float pitch) {
    D3DXMATRIX aboutY;
    D3DXMATRIX aboutX;
    D3DXMatrixRotationY(&aboutY, yaw);
    D3DXMatrixRotationX(&aboutX, pitch);
    D3DXMATRIX m = aboutY * aboutX;
    m._41 = position.x;
    m._42 = position.y;
    m._43 = position.z;
    // Calls Object's own SetTransform, not an override, so a subclass that hooks SetTransform is
    // passed over here.
    Object::SetTransform(m);
}

void Object::AddMaterial(const std::string& textureName, const std::string& shaderFile, const std::string& technique) {
    materials.push_back(new Material(technique, textureName, shaderFile));
}

void Object::ReloadEffects() {
    // Objects without a mesh keep their effects unchanged; Render draws nothing for them anyway.
    if (!mesh) {
        return;
    }
    for (Material* material : materials) {
        // A material whose texture failed stays without an effect.
        if (!material->textureLayers.empty()) {
            material->effect = EffectCache::Instance()->Reload(material->effectFile);
        }
    }
}

// Material's constructor takes texture, effect file, technique here, a different order from
// AddMaterial's call, so the two forms are not interchangeable.
void AddTextureMaterial(Object& object, IDirect3DTexture9* texture, const std::string& effectFile,
                        const std::string& technique) {
    object.materials.push_back(new Material(texture, effectFile, technique));
}
