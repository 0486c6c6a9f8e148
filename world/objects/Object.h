// Every placed thing of the world: a mesh with its owned materials at a
// world transform (row vectors: right, up, front, position).
#pragma once

#include "engine/render/Material.h"
#include "platform/d3dx9/math/D3DXMath.h"

#include <string>
#include <vector>

class IMesh;

class Object {
public:
    Object();
    Object(const Object& other);
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // Material i draws subset i of the mesh; nothing without a mesh.
    virtual void Render();
    virtual void SetTransform(const D3DXMATRIX& m);
    virtual void SetPosition(const D3DXVECTOR3& p);
    // Rotation about Y by the yaw, then about X by the pitch, at the
    // current position.
    virtual void SetRotation(float yaw, float pitch);

    void AddMaterial(const std::string& textureName, const std::string& shaderFile, const std::string& technique);
    void ReloadEffects();
    // The assignment form of the copy: own materials go first.
    void CopyFields(const Object& prototype);

    D3DXVECTOR3 position{0, 0, 0};
    D3DXVECTOR3 front{1, 0, 0};
    D3DXVECTOR3 right{0, 1, 0};
    D3DXVECTOR3 up{0, 0, 1};
    D3DXMATRIX world;
    Object* parent = nullptr;  // whose world matrix localTransform is relative to
    D3DXMATRIX localTransform;
    IMesh* mesh = nullptr;
    std::vector<Material*> materials;
    bool visible = true;
    // Order of creation (copies get their own), for orders that must not
    // depend on addresses.
    unsigned long long serial;
};

// Told of every object that is being deleted, from Object's destructor, so
// that what still points at it lets go (the particle emitters it owns).
// None by default.
using ObjectDeletedHook = void (*)(Object* dying);
void SetObjectDeletedHook(ObjectDeletedHook hook);

// A new material on an already loaded texture, appended to the object.
void AddTextureMaterial(Object& object, IDirect3DTexture9* texture, const std::string& effectFile,
                        const std::string& technique);
