#include "states/ScreenIcon.h"

#include "engine/app/GameConfig.h"
#include "engine/math/MathUtil.h"
#include "engine/render/GridMeshCache.h"
#include "engine/render/Material.h"

#include <numbers>

void PlaceScreenIcon(Object& icon, const std::string& texture, float x, float y, float halfWidth, float halfHeight) {
    D3DXMATRIX m = IdentityMatrix();
    m._41 = x;
    m._42 = y;
    icon.SetTransform(m);
    // A new start of the game loads the screens again: the old material
    // holds the effect of the start before.
    DeleteMaterials(icon.materials);
    icon.AddMaterial(texture, "shader.fx", "dummy_tech");
    icon.mesh = GridMeshCache::Instance()->Get(halfWidth, halfHeight * gameConfig.aspectRatio, 2);
}

void TurnScreenIconHalfRound(Object& icon) {
    D3DXMATRIX m;
    D3DXMatrixRotationZ(&m, std::numbers::pi_v<float>);
    m._41 = icon.position.x;
    m._42 = icon.position.y;
    m._43 = icon.position.z;
    icon.SetTransform(m);
}
