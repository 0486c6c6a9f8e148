/*
 * Helpers the XML-loaded managers share: turning a transform attribute into a matrix, reading a
 * material element, and the visibility test that decides whether a filed object is drawn.
 */
#include "world/objects/ObjectManager.h"

#include "engine/camera/Frustum.h"
#include "engine/math/MathUtil.h"
#include "world/objects/IsObjectInView.h"
#include "world/objects/Object.h"

#include <cstdio>

D3DXMATRIX ParseTransform(const std::string& text) {
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    float v[12];
    for (int i = 0; i < 12; ++i) {
        // Seeds the twelve slots from the identity so unread numbers keep identity values; i / 3
        // is the row and i % 3 the column, e.g. v[9] lands in m._41.
        v[i] = m.m[i / 3][i % 3];
    }
    std::sscanf(text.c_str(), "%f %f %f %f %f %f %f %f %f %f %f %f", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6],
                &v[7], &v[8], &v[9], &v[10], &v[11]);
    for (int i = 0; i < 12; ++i) {
        m.m[i / 3][i % 3] = v[i];
    }
    return m;
}

D3DXMATRIX ReadTransform(XMLAttributes& attributes) {
    auto found = attributes.find("transform");
    if (found == attributes.end()) {
        return IdentityMatrix();
    }
    return ParseTransform(found->second);
}

void ReadMaterial(Object& object, XMLAttributes& attributes, const char* textureAttribute) {
    object.AddMaterial(GetStringAttribute(attributes, textureAttribute, ""), GetStringAttribute(attributes, "shader", ""),
                       GetStringAttribute(attributes, "technique", ""));
}

bool IsObjectVisible(const Object& object) {
    D3DXVECTOR3 centre;
    float radius = 0;
    // Short-circuits: the frustum tests run only when a bounding sphere was found, so centre and
    // radius are never read unset.
    return ObjectBoundingSphere(object, centre, radius) && IsSphereInFrustum(centre, radius) &&
           IsSphereOutsidePlanetFrustum(centre, radius);
}

void RenderIfVisible(Object& object) {
    if (IsObjectVisible(object)) {
        object.Render();
    }
}
