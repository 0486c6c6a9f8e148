// The view frustum and the planet frustum on tables of spheres, and the
// culling sphere of a transformed mesh.
#include "engine/camera/Camera.h"
#include "engine/camera/Frustum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace {

// The game's camera: eye (0, 0, 31) looking at the origin, pi/4, 4:3, 1..3500.
class Frustum : public testing::Test {
protected:
    // Builds the camera the suite checks against: the eye is on +z looking down -z with y up, so
    // the origin lies 31 ahead. currentCamera is pointed at this camera before
    // ExtractFrustumPlanes runs, just as the edge test below does with its own camera, so the
    // planes come from this view.
    Frustum() {
        camera.up = D3DXVECTOR3(0, 1, 0);
        camera.SetLookAt(D3DXVECTOR3(0, 0, 31), D3DXVECTOR3(0, 0, 0));
        D3DXMatrixPerspectiveFovRH(&camera.projection, D3DX_PI / 4, 4.0f / 3.0f, 1.0f, camera.farDistance);
        currentCamera = &camera;
        ExtractFrustumPlanes();
    }
    // Clears both globals the tests set, so no later test reads a pointer to this fixture's
    // destroyed camera or a planet callback installed by one of these tests.
    ~Frustum() override {
        currentCamera = nullptr;
        SetFrustumPlanet(nullptr);
    }
    Camera camera;
};

TEST_F(Frustum, PlanesAreUnitAndFaceInwards) {
    const D3DXVECTOR3 inside(0, 0, 0);
    for (const D3DXPLANE& p : frustumPlanes) {
        // A unit normal makes D3DXPlaneDotCoord a true distance, which the near and far checks
        // below rely on.
        EXPECT_NEAR(std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c), 1, 1e-5);
        EXPECT_GT(D3DXPlaneDotCoord(&p, &inside), 0);
    }
    // The near plane lies 1 in front of the eye, the far plane 3500.
    EXPECT_NEAR(D3DXPlaneDotCoord(&frustumPlanes[5], &inside), 30, 1e-3);
    // The far plane sits 3500 from the eye, at z = 31 - 3500, so the origin is 3500 - 31 = 3469
    // inside it.
    EXPECT_NEAR(D3DXPlaneDotCoord(&frustumPlanes[4], &inside), 3469, 1);
    // The right plane's normal points left (-x), the top plane's down.
    EXPECT_LT(frustumPlanes[0].a, 0);
    EXPECT_GT(frustumPlanes[1].a, 0);
    EXPECT_GT(frustumPlanes[2].b, 0);
    EXPECT_LT(frustumPlanes[3].b, 0);
}

// One row of a sphere table. inView is the expected result of whichever test the table feeds, so
// in the planet table it means the sphere is not hidden.
struct SphereCase {
    const char* name;
    D3DXVECTOR3 centre;
    float radius;
    bool inView;
};

// Lets gtest print a failing parameter as its name rather than as raw bytes.
std::ostream& operator<<(std::ostream& out, const SphereCase& c) { return out << c.name; }

class FrustumSpheres : public Frustum, public testing::WithParamInterface<SphereCase> {};

TEST_P(FrustumSpheres, AreInViewUnlessWhollyOutsideOnePlane) {
    const SphereCase& c = GetParam();
    // Traced for off_to_the_right: the right plane leans about 29 degrees from the z axis (tan =
    // 17.12 / 31). The centre at x = 19 therefore lies (19 - 17.12) * cos 29 = 1.65 outside it,
    // more than the radius 1. At x = 18 it lies 0.77 outside, so the sphere still reaches in. The
    // rows above and below work the same way with 22.5 degrees, giving 1.53 and 0.61.
    EXPECT_EQ(IsSphereInFrustum(c.centre, c.radius), c.inView);
}

// At the origin (31 from the eye) the view reaches y = 31 tan(pi/8) = 12.84
// and x = 17.12.
INSTANTIATE_TEST_SUITE_P(
    Table, FrustumSpheres,
    testing::Values(SphereCase{"centre", {0, 0, 0}, 1, true}, SphereCase{"behind_the_eye", {0, 0, 40}, 1, false},
                    SphereCase{"between_eye_and_near_plane", {0, 0, 30.5f}, 0.1f, false},
                    SphereCase{"overlapping_the_near_plane", {0, 0, 30.5f}, 1, true},
                    SphereCase{"just_past_the_near_plane", {0, 0, 29.5f}, 0.1f, true},
                    SphereCase{"beyond_the_far_plane", {0, 0, 31 - 3500 - 5}, 1, false},
                    SphereCase{"overlapping_the_far_plane", {0, 0, 31 - 3500 - 1}, 2, true},
                    SphereCase{"off_to_the_right", {19, 0, 0}, 1, false},
                    SphereCase{"reaching_in_from_the_right", {18, 0, 0}, 1, true},
                    SphereCase{"off_to_the_left", {-19, 0, 0}, 1, false},
                    SphereCase{"above", {0, 14.5f, 0}, 1, false},
                    SphereCase{"reaching_down_into_view", {0, 13.5f, 0}, 1, true},
                    SphereCase{"below", {0, -14.5f, 0}, 1, false},
                    SphereCase{"big_sphere_around_the_eye", {0, 0, 31}, 50, true}),
    [](const testing::TestParamInfo<SphereCase>& info) { return std::string(info.param.name); });

// A plain test with no fixture, so it sets and clears currentCamera itself.
TEST(FrustumEdge, ASphereOfRadiusZeroOnASidePlaneIsOutside) {
    // Under the orthogonal camera the right plane is exactly x = 1.
    currentCamera = &orthogonalCamera;
    ExtractFrustumPlanes();
    // A centre exactly on the plane with radius 0 is culled, so the test is strict: a sphere
    // counts only when its signed distance exceeds minus its radius on every plane.
    EXPECT_FALSE(IsSphereInFrustum(D3DXVECTOR3(1, 0, -0.5f), 0));
    EXPECT_TRUE(IsSphereInFrustum(D3DXVECTOR3(1, 0, -0.5f), 0.01f));
    EXPECT_TRUE(IsSphereInFrustum(D3DXVECTOR3(0.99f, 0, -0.5f), 0));
    currentCamera = nullptr;
}

// The planet frustum ------------------------------------------------------

TEST_F(Frustum, ThePlanetProjectionFitsThePlanetOutline) {
    D3DXMATRIX p;
    ASSERT_TRUE(BuildPlanetFrustumProjection(&p, D3DXVECTOR3(0, 0, 0), 10));
    // The half angle's tangent is (R / sqrt 2) / d.
    const float cotangent = 31 / (10 / std::sqrt(2.0f));
    // Both axes use the same cotangent, 31 / 7.071 = 4.384, because the region is the square
    // inscribed in the outline circle, with half side R / sqrt 2 = 7.071, rather than a 4:3 view.
    EXPECT_NEAR(p._11, cotangent, 1e-4);
    EXPECT_NEAR(p._22, cotangent, 1e-4);
    // The near plane is at the planet centre, zn = 31, and zf = d + R + far = 3541. So _33 = 3541
    // / (31 - 3541) = -1.0088 and _43 = 31 * _33 = -31.27.
    const float zf = 31 + 10 + 3500;
    EXPECT_NEAR(p._33, zf / (31 - zf), 1e-5);
    EXPECT_NEAR(p._43, 31 * zf / (31 - zf), 1e-2);
}

// Reuses SphereCase. Here inView is the expected result of IsSphereOutsidePlanetFrustum, so true
// means the planet does not hide the sphere.
class PlanetSpheres : public Frustum, public testing::WithParamInterface<SphereCase> {};

// Planet of radius 10 at the origin seen from (0, 0, 31): the hidden region
// lies behind z = 0 and within the square that touches the outline.
TEST_P(PlanetSpheres, AreHiddenOnlyWhollyInsideTheRegionBehindThePlanet) {
    const SphereCase& c = GetParam();
    // The planes are rebuilt for every row from the fixture's camera and a planet of radius 10 at
    // the origin.
    ExtractPlanetFrustumPlanes(D3DXVECTOR3(0, 0, 0), 10);
    EXPECT_EQ(IsSphereOutsidePlanetFrustum(c.centre, c.radius), c.inView);
}

// At z = 0 the hidden square has half side 7.07, and it grows with distance from the eye. At z =
// -2 it is 7.07 * 33 / 31 = 7.53, so the sphere at y = 8 with radius 0.5 reaches down to 7.5, is
// only partly inside and is not hidden. At z = -8 the half side is 8.9, which holds the off-centre
// sphere. The far plane lies at z = 31 - 3541 = -3510, so z = -4000 is past it.
INSTANTIATE_TEST_SUITE_P(
    Table, PlanetSpheres,
    testing::Values(SphereCase{"far_side_within_the_outline", {0, 0, -5}, 1, false},
                    SphereCase{"far_side_off_centre", {3, -3, -8}, 1, false},
                    SphereCase{"near_side", {0, 0, 5}, 1, true},
                    SphereCase{"straddling_the_centre_plane", {0, 0, -0.5f}, 1, true},
                    SphereCase{"far_side_beyond_the_outline", {0, 8, -2}, 0.5f, true},
                    SphereCase{"too_big_to_hide", {0, 0, -12}, 20, true},
                    SphereCase{"beyond_the_far_plane", {0, 0, -4000}, 1, true},
                    SphereCase{"beside_the_planet", {20, 0, -5}, 1, true}),
    [](const testing::TestParamInfo<SphereCase>& info) { return std::string(info.param.name); });

TEST_F(Frustum, APlanetHidesNothingWhenTheEyeIsNotOutsideIt) {
    const D3DXVECTOR3 farSide(0, 0, -5);
    ExtractPlanetFrustumPlanes(D3DXVECTOR3(0, 0, 0), 10);
    // Baseline: with the eye 31 from a planet of radius 10 this sphere is hidden, so the true
    // results in the loop come from the failed setups and not from the sphere.
    ASSERT_FALSE(IsSphereOutsidePlanetFrustum(farSide, 1));
    // A planet of radius 40 holds the eye; one at the eye is degenerate.
    for (const auto& [centre, radius] : {std::pair{D3DXVECTOR3(0, 0, 0), 40.0f}, std::pair{D3DXVECTOR3(0, 0, 31), 10.0f},
                                         std::pair{D3DXVECTOR3(0, 0, 0), 31.0f}}) {
        // Radius 40 puts the eye inside the planet, a centre at the eye gives distance 0, and
        // radius 31 puts the eye on the surface. Each counts as not outside, and the extracted
        // planes then hide nothing.
        ExtractPlanetFrustumPlanes(centre, radius);
        EXPECT_TRUE(IsSphereOutsidePlanetFrustum(farSide, 1));
        D3DXMATRIX p;
        // The build reports failure for the same three setups, yet all 16 entries must come out
        // finite, the zero distance included.
        EXPECT_FALSE(BuildPlanetFrustumProjection(&p, centre, radius));
        for (int i = 0; i < 16; ++i) {
            EXPECT_TRUE(std::isfinite(p.m[i / 4][i % 4]));
        }
    }
}

TEST_F(Frustum, TheInstalledPlanetIsUsedAndNoPlanetHidesNothing) {
    const D3DXVECTOR3 farSide(0, 0, -5);
    // With no arguments the planet comes from the installed callback. The fixture's destructor
    // left none installed, so nothing is hidden.
    ExtractPlanetFrustumPlanes();
    EXPECT_TRUE(IsSphereOutsidePlanetFrustum(farSide, 1));

    // The callback fills in centre and radius and returns true when there is a planet. Both
    // ExtractPlanetFrustumPlanes() and BuildPlanetFrustumProjection() with no arguments read it.
    SetFrustumPlanet([](D3DXVECTOR3& centre, float& radius) {
        centre = D3DXVECTOR3(0, 0, 0);
        radius = 10;
        return true;
    });
    ExtractPlanetFrustumPlanes();
    EXPECT_FALSE(IsSphereOutsidePlanetFrustum(farSide, 1));
    D3DXMATRIX p;
    EXPECT_TRUE(BuildPlanetFrustumProjection(&p));

    // A callback that returns false counts the same as having no callback: nothing is hidden.
    SetFrustumPlanet([](D3DXVECTOR3&, float&) { return false; });
    ExtractPlanetFrustumPlanes();
    EXPECT_TRUE(IsSphereOutsidePlanetFrustum(farSide, 1));
}

// Opened, nothing is culled: a sphere behind the eye, one beyond the far
// plane and one hidden behind the planet. Restored, the same planes as
// before, even after a second Open.
TEST_F(Frustum, OpenedEverythingIsInViewAndRestoringGivesThePlanesBack) {
    // Both plane sets are filled before they are copied, so the restore is compared with real
    // planes.
    ExtractPlanetFrustumPlanes(D3DXVECTOR3(0, 0, 0), 10);
    D3DXPLANE view[6], planet[6];
    std::copy(std::begin(frustumPlanes), std::end(frustumPlanes), view);
    std::copy(std::begin(planetFrustumPlanes), std::end(planetFrustumPlanes), planet);
    const D3DXVECTOR3 behindTheEye(0, 0, 40), beyondFar(0, 0, -4000), hidden(0, 0, -5);
    ASSERT_FALSE(IsSphereInFrustum(behindTheEye, 1));
    ASSERT_FALSE(IsSphereOutsidePlanetFrustum(hidden, 1));

    // Opened twice before a single restore: the second open must not replace the saved planes with
    // the opened ones, or the restore below would hand back open planes.
    OpenFrustums();
    OpenFrustums();
    EXPECT_TRUE(IsSphereInFrustum(behindTheEye, 1));
    EXPECT_TRUE(IsSphereInFrustum(beyondFar, 0));
    // Even a point a million units out on every axis, with radius 0, passes, so no plane is left
    // that could cull anything.
    EXPECT_TRUE(IsSphereInFrustum(D3DXVECTOR3(1e6f, -1e6f, 1e6f), 0));
    EXPECT_TRUE(IsSphereOutsidePlanetFrustum(hidden, 1));
    RestoreFrustums();

    EXPECT_FALSE(IsSphereInFrustum(behindTheEye, 1));
    EXPECT_FALSE(IsSphereInFrustum(beyondFar, 1));
    EXPECT_FALSE(IsSphereOutsidePlanetFrustum(hidden, 1));
    for (int i = 0; i < 6; ++i) {
        // memcmp demands the very same bits, not planes that match within a tolerance.
        EXPECT_EQ(std::memcmp(&view[i], &frustumPlanes[i], sizeof(D3DXPLANE)), 0) << i;
        EXPECT_EQ(std::memcmp(&planet[i], &planetFrustumPlanes[i], sizeof(D3DXPLANE)), 0) << i;
    }
    // A restore without an open changes nothing.
    RestoreFrustums();
    // The earlier restore already put the saved planes back, and a second restore must not alter
    // them.
    EXPECT_FALSE(IsSphereInFrustum(behindTheEye, 1));
}

TEST_F(Frustum, APlanetStraightAlongTheCameraUpHidesNothing) {
    // With up along +z and the view along +y, the planet centre lies straight below the eye along
    // -up, so the direction to the planet is parallel to the camera's up vector.
    camera.up = D3DXVECTOR3(0, 0, 1);
    camera.SetLookAt(D3DXVECTOR3(0, 0, 31), D3DXVECTOR3(0, 10, 31));
    // SetLookAt derives cameraUp, which must stay +z for the planet to lie on the up axis.
    ASSERT_NEAR(camera.cameraUp.z, 1, 1e-5);
    ExtractPlanetFrustumPlanes(D3DXVECTOR3(0, 0, 0), 10);
    EXPECT_TRUE(IsSphereOutsidePlanetFrustum(D3DXVECTOR3(0, 0, -5), 1));
    for (const D3DXPLANE& p : planetFrustumPlanes) {
        // Even in this degenerate setup, every plane coefficient must stay finite.
        EXPECT_TRUE(std::isfinite(p.a) && std::isfinite(p.b) && std::isfinite(p.c) && std::isfinite(p.d));
    }
}

// Culling spheres -----------------------------------------------------------

struct TransformCase {
    // One world matrix with the world centre and radius expected for the fixed local sphere.
    const char* name;
    D3DXMATRIX world;
    D3DXVECTOR3 centre;
    float radius;
};

std::ostream& operator<<(std::ostream& out, const TransformCase& c) { return out << c.name; }

D3DXMATRIX Translation(float x, float y, float z) {
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, y, z);
    return m;
}

// Row-vector convention: the local point (0, 2, 0) goes to 2 times the up row (0, -1, 0) plus the
// position row, so at (0, -10, 0) the centre lands at (0, -12, 0).
D3DXMATRIX UpsideDownAt(float x, float y, float z) {
    // Rows right, up, front, position: standing on its head.
    return D3DXMATRIX(1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, x, y, z, 1);
}

D3DXMATRIX Scaled(float sx, float sy, float sz) {
    D3DXMATRIX m;
    D3DXMatrixScaling(&m, sx, sy, sz);
    return m;
}

class CullingSphere : public testing::TestWithParam<TransformCase> {};

// A feet-origin mesh: centre 2 above its origin, radius 2.
TEST_P(CullingSphere, FollowsTheWholeTransform) {
    const TransformCase& c = GetParam();
    D3DXVECTOR3 centre;
    float radius = 0;
    // The local sphere is centre (0, 2, 0) with radius 2; the world sphere comes back through the
    // two out parameters.
    TransformBoundingSphere(D3DXVECTOR3(0, 2, 0), 2, c.world, centre, radius);
    EXPECT_NEAR(centre.x, c.centre.x, 1e-5);
    EXPECT_NEAR(centre.y, c.centre.y, 1e-5);
    EXPECT_NEAR(centre.z, c.centre.z, 1e-5);
    EXPECT_NEAR(radius, c.radius, 1e-5);
}

// Scaling moves the centre by the y scale and grows the radius by the largest axis scale.
// Stretched by (1, 3, 0.5), the centre goes to 2 * 3 = 6 and the radius to 2 * 3 = 6. Squashed by
// (0.5, 0.25, 0.5), the centre goes to 0.5 and the radius to 2 * 0.5 = 1, since the x and z scales
// exceed the y scale of 0.25.
INSTANTIATE_TEST_SUITE_P(
    Table, CullingSphere,
    testing::Values(TransformCase{"identity", Translation(0, 0, 0), {0, 2, 0}, 2},
                    TransformCase{"moved", Translation(5, 0, -1), {5, 2, -1}, 2},
                    TransformCase{"upside_down", UpsideDownAt(0, -10, 0), {0, -12, 0}, 2},
                    TransformCase{"stretched", Scaled(1, 3, 0.5f), {0, 6, 0}, 6},
                    TransformCase{"squashed", Scaled(0.5f, 0.25f, 0.5f), {0, 0.5f, 0}, 1}),
    [](const testing::TestParamInfo<TransformCase>& info) { return std::string(info.param.name); });

}  // namespace
