// Whether an object is in view: its mesh's sphere carried by the whole
// transform, so an object standing at any orientation is judged where its
// mesh really is.
#include "engine/camera/Camera.h"
#include "engine/camera/Frustum.h"
#include "engine/render/Mesh.h"
#include "world/objects/IsObjectInView.h"
#include "world/objects/Object.h"

#include <gtest/gtest.h>

namespace {

// Bounds only: a feet-origin mesh 4 tall, its sphere centre 2 above its origin.
class Bounds : public CoreMesh<CUSTOMVERTEX_TEXTURE_STRUCT> {
public:
    Bounds() : CoreMesh(0, 0) {
        sphereCentre = D3DXVECTOR3(0, 2, 0);
        sphereRadius = 2;
    }
};

class ObjectInView : public testing::Test {
protected:
    // Looking down -Z from (0, -12, 20) at (0, -12, 0): a narrow view
    // around y = -12.
    ObjectInView() {
        camera.SetLookAt(D3DXVECTOR3(0, -12, 20), D3DXVECTOR3(0, -12, 0));
        D3DXMatrixPerspectiveFovRH(&camera.projection, 0.3f, 1.0f, 1.0f, 100.0f);
        currentCamera = &camera;
        ExtractFrustumPlanes();
    }
    ~ObjectInView() override { currentCamera = nullptr; }
    Camera camera;
    Bounds mesh;
};

TEST_F(ObjectInView, AnUpsideDownObjectIsSeenWhereItsMeshHangs) {
    // Its feet at y = -8, the mesh reaching down to y = -12: in view, though
    // feet + untransformed centre (y = -6) would be out of it.
    Object object;
    object.SetTransform(D3DXMATRIX(1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, -8, 0, 1));
    object.mesh = &mesh;
    EXPECT_TRUE(IsObjectInView(object));
    D3DXVECTOR3 centre;
    float radius = 0;
    ASSERT_TRUE(ObjectBoundingSphere(object, centre, radius));
    EXPECT_NEAR(centre.y, -10, 1e-5);
    EXPECT_NEAR(radius, 2, 1e-5);
}

TEST_F(ObjectInView, AnUprightObjectAboveTheViewIsNot) {
    Object object;
    object.SetPosition(D3DXVECTOR3(0, -6, 0));
    object.mesh = &mesh;
    EXPECT_FALSE(IsObjectInView(object));
}

TEST_F(ObjectInView, AScaledObjectReachesFurther) {
    // Three times the size, feet at y = -9.5: the centre is at -3.5 and the
    // sphere reaches down into the view; at the mesh's own radius it would not.
    Object object;
    D3DXMATRIX m;
    D3DXMatrixScaling(&m, 3, 3, 3);
    m._42 = -9.5f;
    object.SetTransform(m);
    object.mesh = &mesh;
    D3DXVECTOR3 centre;
    float radius = 0;
    ASSERT_TRUE(ObjectBoundingSphere(object, centre, radius));
    EXPECT_NEAR(centre.y, -3.5f, 1e-5);
    EXPECT_NEAR(radius, 6, 1e-5);
    EXPECT_TRUE(IsObjectInView(object));
    EXPECT_FALSE(IsSphereInFrustum(centre, mesh.sphereRadius));
}

TEST_F(ObjectInView, AnObjectWithoutAMeshIsNot) {
    Object object;
    object.SetPosition(D3DXVECTOR3(0, -12, 0));
    EXPECT_FALSE(IsObjectInView(object));
    D3DXVECTOR3 centre;
    float radius = 0;
    EXPECT_FALSE(ObjectBoundingSphere(object, centre, radius));
}

}  // namespace
