// Skinned meshes from Cal3D core meshes made here: submesh choice, reversed
// faces, influences, rejected input, the turned bounds against the loader's
// turned skeleton, and the bone palette drawn through skinning_tech.
#include "engine/camera/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshCache.h"
#include "platform/harness/Harness.h"
#include "render/RenderTestKit.h"
#include "support/TestData.h"

#include <cal3d/cal3d.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>

namespace {

using SkinnedVertex = CUSTOMVERTEX_CAL3D_NORMAL_TAN_TEXTURE_STRUCT;

// One vertex for Submesh: its position and the weights it passes to Cal3D as influences.
struct CalCorner {
    float x, y, z;
    std::vector<std::pair<int, float>> influences;  // bone id, weight
};

// A submesh of these corners (normal +z, uv from x and y) and faces;
// `coordinates` texture coordinates in map 0 (-1: one per corner, 0: no map).
CalCoreSubmesh* Submesh(const std::vector<CalCorner>& corners, const std::vector<std::array<int, 3>>& faces,
                        int coordinates = -1) {
    auto* submesh = new CalCoreSubmesh;
    // -1 gives every corner a coordinate; 1 gives one only to corner 0, which
    // MissingTextureCoordinatesReadAsZero relies on. reserve then sizes one texture map when count
    // is positive and none when it is 0.
    const int count = coordinates < 0 ? static_cast<int>(corners.size()) : coordinates;
    submesh->reserve(static_cast<int>(corners.size()), count > 0 ? 1 : 0, static_cast<int>(faces.size()), 0);
    for (size_t i = 0; i < corners.size(); ++i) {
        CalCoreSubmesh::Vertex v;
        v.position = CalVector(corners[i].x, corners[i].y, corners[i].z);
        v.normal = CalVector(0, 0, 1);
        v.collapseId = -1;
        v.faceCollapseCount = 0;
        for (const auto& [bone, weight] : corners[i].influences) {
            CalCoreSubmesh::Influence influence;
            influence.boneId = bone;
            influence.weight = weight;
            v.vectorInfluence.push_back(influence);
        }
        submesh->setVertex(static_cast<int>(i), v);
        if (static_cast<int>(i) < count) {
            // u = x/2 + 1/2 and v = 1/2 − y/2, so corner (0, 2) gets (0.5, -0.5), as the first
            // test expects.
            CalCoreSubmesh::TextureCoordinate uv{corners[i].x * 0.5f + 0.5f, 0.5f - corners[i].y * 0.5f};
            submesh->setTextureCoordinate(static_cast<int>(i), 0, uv);
        }
    }
    for (size_t f = 0; f < faces.size(); ++f) {
        CalCoreSubmesh::Face face;
        for (int k = 0; k < 3; ++k) face.vertexId[k] = faces[f][static_cast<size_t>(k)];
        submesh->setFace(static_cast<int>(f), face);
    }
    return submesh;
}

// Cal3D exports no type information for the sanitizer's dynamic-type check,
// so every call on its classes stays in these unchecked helpers.
#define CAL3D_CALLS __attribute__((no_sanitize("vptr")))

// The submeshes go into a new core mesh whose CalCoreMeshPtr holder is allocated on the heap;
// DropCoreMesh deletes that holder.
CAL3D_CALLS CalCoreMeshPtr* NewCoreMesh(const std::vector<CalCoreSubmesh*>& submeshes) {
    auto* mesh = new CalCoreMeshPtr(new CalCoreMesh);
    for (CalCoreSubmesh* s : submeshes) (*mesh)->addCoreSubmesh(s);
    return mesh;
}

CAL3D_CALLS void DropCoreMesh(CalCoreMeshPtr* mesh) { delete mesh; }

// A core mesh of these submeshes, held for the test.
class Mesh {
public:
    // Mesh holds the heap holder for its lifetime and cannot be copied, so the holder is deleted
    // exactly once.
    explicit Mesh(const std::vector<CalCoreSubmesh*>& submeshes) : mesh(NewCoreMesh(submeshes)) {}
    ~Mesh() { DropCoreMesh(mesh); }
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;
    CalCoreMesh* get() const { return mesh->get(); }

private:
    CalCoreMeshPtr* mesh;
};

// A 2 x 2 square about the origin, each corner wholly on `bone`.
CalCoreSubmesh* Square(int bone = 0) {
    // Corners (-1, -1), (-1, 1), (1, -1) and (1, 1) at indices 0 to 3; faces (2, 1, 0) and (2, 3,
    // 1) cover the square.
    return Submesh({{-1, -1, 0, {{bone, 1}}}, {-1, 1, 0, {{bone, 1}}}, {1, -1, 0, {{bone, 1}}}, {1, 1, 0, {{bone, 1}}}},
                   {{{2, 1, 0}}, {{2, 3, 1}}});
}

class CalMesh : public testing::Test {
protected:
    // Made afresh for each test; every test stops on ready first.
    RenderDevice device;
};

// The face (0, 1, 2) is stored as (2, 1, 0); influences fill the four slots in their given order
// with zeros after them, and a vertex with no influences gets all-zero weights.
TEST_F(CalMesh, OneSubmeshBuildsWithFacesReversedAndInfluencesKept) {
    ASSERT_TRUE(device.ready);
    Mesh core({Submesh({{0, 0, 0, {{3, 0.75f}, {7, 0.25f}}}, {0, 2, 1, {{1, 1}}}, {3, 0, -2, {}}},
                                        {{{0, 1, 2}}})});
    IMesh* mesh = BuildCalMesh(core.get());
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->vertexCount, 3);
    EXPECT_EQ(mesh->faceCount, 1);
    EXPECT_EQ(BufferedIndices<SkinnedVertex>(mesh), (std::vector<unsigned short>{2, 1, 0}));
    std::vector<SkinnedVertex> v = BufferedVertices<SkinnedVertex>(mesh);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(std::vector<float>(v[0].weights, v[0].weights + 4), (std::vector<float>{0.75f, 0.25f, 0, 0}));
    EXPECT_EQ(std::vector<float>(v[0].boneIds, v[0].boneIds + 4), (std::vector<float>{3, 7, 0, 0}));
    EXPECT_EQ(std::vector<float>(v[2].weights, v[2].weights + 4), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(v[1].u, 0.5f);
    EXPECT_EQ(v[1].v, -0.5f);
    // The submesh sets only positions and normals, yet the tangent must come out unit length.
    EXPECT_NEAR(v[0].tx * v[0].tx + v[0].ty * v[0].ty + v[0].tz * v[0].tz, 1, 1e-5);
    // The box of the positions, not turned (only LoadCalMesh turns it).
    EXPECT_EQ(mesh->boxMin, D3DXVECTOR3(0, 0, -2));
    EXPECT_EQ(mesh->boxMax, D3DXVECTOR3(3, 2, 1));
    // The sphere centre is the middle of the box: ((0 + 3) / 2, (0 + 2) / 2, (-2 + 1) / 2) = (1.5,
    // 1, -0.5).
    EXPECT_EQ(mesh->sphereCentre, D3DXVECTOR3(1.5f, 1, -0.5f));
    delete mesh;
}

// The first submesh is the four-vertex square and the second a triangle; a count of three shows
// the build used the second.
TEST_F(CalMesh, TwoSubmeshesBuildFromTheSecond) {
    ASSERT_TRUE(device.ready);
    Mesh core({Square(), Submesh({{0, 0, 0, {{0, 1}}}, {0, 1, 0, {{0, 1}}}, {1, 0, 0, {{0, 1}}}},
                                                  {{{0, 1, 2}}})});
    IMesh* mesh = BuildCalMesh(core.get());
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->vertexCount, 3);
    delete mesh;
}

// Weights 0.1, 0.3, 0.05, 0.25 and 0.3 on bones 1 to 5: bone 3 at 0.05 is dropped, the rest are
// ordered strongest first with the tie keeping bone 2 before 5, and each is divided by their sum
// 0.95, so 0.3 becomes about 0.3158.
TEST_F(CalMesh, MoreThanFourInfluencesKeepTheStrongestFourScaledToOne) {
    ASSERT_TRUE(device.ready);
    Mesh core(
        {Submesh({{0, 0, 0, {{1, 0.1f}, {2, 0.3f}, {3, 0.05f}, {4, 0.25f}, {5, 0.3f}}}, {0, 1, 0, {{0, 1}}},
                       {1, 0, 0, {{0, 1}}}},
                 {{{0, 1, 2}}})});
    IMesh* mesh = BuildCalMesh(core.get());
    ASSERT_NE(mesh, nullptr);
    const SkinnedVertex v = BufferedVertices<SkinnedVertex>(mesh)[0];
    EXPECT_EQ(std::vector<float>(v.boneIds, v.boneIds + 4), (std::vector<float>{2, 5, 4, 1}));
    EXPECT_NEAR(v.weights[0], 0.3f / 0.95f, 1e-6);
    EXPECT_NEAR(v.weights[2], 0.25f / 0.95f, 1e-6);
    EXPECT_NEAR(v.weights[0] + v.weights[1] + v.weights[2] + v.weights[3], 1, 1e-6);
    delete mesh;
}

// Runs with no texture map (0) and with a map covering only corner 0 (1); either way corner 2
// reads (0, 0).
TEST_F(CalMesh, MissingTextureCoordinatesReadAsZero) {
    ASSERT_TRUE(device.ready);
    const std::vector<CalCorner> corners = {{0, 0, 0, {{0, 1}}}, {0, 1, 0, {{0, 1}}}, {1, 0, 0, {{0, 1}}}};
    for (int coordinates : {0, 1}) {
        Mesh core({Submesh(corners, {{{0, 1, 2}}}, coordinates)});
        IMesh* mesh = BuildCalMesh(core.get());
        ASSERT_NE(mesh, nullptr) << coordinates;
        std::vector<SkinnedVertex> v = BufferedVertices<SkinnedVertex>(mesh);
        EXPECT_EQ(v[2].u, 0);
        EXPECT_EQ(v[2].v, 0);
        delete mesh;
    }
}

// A row of input BuildCalMesh must turn down; name labels the generated test.
struct Rejected {
    const char* name;
    std::vector<CalCorner> corners;
    std::vector<std::array<int, 3>> faces;
};

std::ostream& operator<<(std::ostream& out, const Rejected& c) { return out << c.name; }

class RejectedCalMesh : public CalMesh, public testing::WithParamInterface<Rejected> {};

TEST_P(RejectedCalMesh, GivesNull) {
    ASSERT_TRUE(device.ready);
    Mesh core({Submesh(GetParam().corners, GetParam().faces)});
    EXPECT_EQ(BuildCalMesh(core.get()), nullptr);
}

// Bone 40 is one past a 40-bone palette (ids 0 to 39); face index 3 is one past three vertices.
INSTANTIATE_TEST_SUITE_P(
    Table, RejectedCalMesh,
    testing::Values(Rejected{"no_vertices", {}, {}},
                    Rejected{"bone_id_past_the_palette", {{0, 0, 0, {{40, 1}}}, {0, 1, 0, {}}, {1, 0, 0, {}}}, {{{0, 1, 2}}}},
                    Rejected{"negative_bone_id", {{0, 0, 0, {{-1, 1}}}, {0, 1, 0, {}}, {1, 0, 0, {}}}, {{{0, 1, 2}}}},
                    Rejected{"face_past_the_vertices", {{0, 0, 0, {}}, {0, 1, 0, {}}, {1, 0, 0, {}}}, {{{0, 1, 3}}}},
                    Rejected{"negative_face_id", {{0, 0, 0, {}}, {0, 1, 0, {}}, {1, 0, 0, {}}}, {{{0, -1, 2}}}}),
    [](const testing::TestParamInfo<Rejected>& info) { return std::string(info.param.name); });

// The cache is keyed by name alone: once "nobody" has failed, a good core mesh under that name
// still gives null, and once "somebody" is built, an empty core mesh under it still returns the
// shared mesh. Destroy runs at the end so later tests do not find these names.
TEST_F(CalMesh, NothingToBuildFromIsNullAndStaysCached) {
    ASSERT_TRUE(device.ready);
    EXPECT_EQ(BuildCalMesh(nullptr), nullptr);
    Mesh empty({});
    EXPECT_EQ(MeshCache::Instance()->LoadCalMesh("nobody", empty.get()), nullptr);
    Mesh good({Square()});
    EXPECT_EQ(MeshCache::Instance()->LoadCalMesh("nobody", good.get()), nullptr);
    IMesh* shared = MeshCache::Instance()->LoadCalMesh("somebody", good.get());
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(MeshCache::Instance()->LoadCalMesh("somebody", empty.get()), shared);
    MeshCache::Destroy();
}

TEST_F(CalMesh, LoadCalMeshTurnsTheBoundsOnly) {
    ASSERT_TRUE(device.ready);
    Mesh core({Submesh({{0, 0, 0, {{0, 1}}}, {1, 2, 3, {{0, 1}}}, {-1, 4, 1, {{0, 1}}}}, {{{0, 1, 2}}})});
    IMesh* mesh = MeshCache::Instance()->LoadCalMesh("turned", core.get());
    ASSERT_NE(mesh, nullptr);
    // (x, y, z) becomes (x, z, -y): the minimum (-1, 0, 0) gives (-1, 0, 0),
    // the maximum (1, 4, 3) gives (1, 3, -4).
    EXPECT_NEAR(mesh->boxMin.x, -1, 1e-6);
    EXPECT_NEAR(mesh->boxMin.y, 0, 1e-6);
    EXPECT_NEAR(mesh->boxMin.z, 0, 1e-6);
    EXPECT_NEAR(mesh->boxMax.x, 1, 1e-6);
    EXPECT_NEAR(mesh->boxMax.y, 3, 1e-6);
    // After turning, boxMax.z (-4) is below boxMin.z (0): the corners are turned without being
    // re-sorted, so users have to take min and max per axis.
    EXPECT_NEAR(mesh->boxMax.z, -4, 1e-6);
    // The sphere centre follows the turned box: y = (0 + 3) / 2 = 1.5 and z = (0 − 4) / 2 = -2.
    EXPECT_NEAR(mesh->sphereCentre.y, 1.5f, 1e-6);
    EXPECT_NEAR(mesh->sphereCentre.z, -2, 1e-6);
    // The vertices keep the file's frame.
    EXPECT_EQ(BufferedVertices<SkinnedVertex>(mesh)[1].z, 3);
    MeshCache::Destroy();
}

// A skeleton of `count` chained bones at rest, the first at `offset`.
CAL3D_CALLS CalCoreSkeletonPtr* NewSkeleton(int count, const CalVector& offset) {
    // Bone i's parent is i − 1 (−1 for the root), only the root carries the offset and every
    // rotation is identity, so at rest each bone of the chain sits at the offset; calculateState
    // then works out the absolute states.
    auto* held = new CalCoreSkeletonPtr(new CalCoreSkeleton);
    CalCoreSkeleton* skeleton = held->get();
    for (int i = 0; i < count; ++i) {
        auto* bone = new CalCoreBone("bone" + std::to_string(i));
        bone->setParentId(i - 1);
        bone->setTranslation(i == 0 ? offset : CalVector(0, 0, 0));
        bone->setRotation(CalQuaternion(0, 0, 0, 1));
        bone->setTranslationBoneSpace(CalVector(0, 0, 0));
        bone->setRotationBoneSpace(CalQuaternion(0, 0, 0, 1));
        bone->setCoreSkeleton(skeleton);
        const int id = skeleton->addCoreBone(bone);
        // addChildId makes the parent list the new bone, the other direction of the link
        // setParentId made.
        if (i > 0) skeleton->getCoreBone(i - 1)->addChildId(id);
    }
    skeleton->calculateState();
    return held;
}

// A model instance of a skeleton and a core mesh, its bones in their pose.
class Rig {
public:
    // The tests end each Rig in an inner scope before the skeleton and core mesh it was given are
    // dropped. attachMesh(0) attaches the only core mesh, and calculateState poses the instance's
    // bones.
    CAL3D_CALLS Rig(CalCoreSkeletonPtr* skeleton, CalCoreMesh* mesh) : coreModel("rig") {
        coreModel.setCoreSkeleton(skeleton->get());
        coreModel.addCoreMesh(mesh);
        model = new CalModel(&coreModel);
        model->attachMesh(0);
        model->getSkeleton()->calculateState();
    }
    CAL3D_CALLS ~Rig() { delete model; }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    // A point through bone i's palette rows, as the material uploads them.
    CAL3D_CALLS D3DXVECTOR3 Skin(int i, const D3DXVECTOR3& p) const {
        // Applies the bone's transform matrix by rows and adds its bone-space translation, so the
        // test can predict where the shader puts a vertex weighted wholly on bone i.
        CalBone* bone = model->getSkeleton()->getVectorBone()[static_cast<size_t>(i)];
        const CalMatrix& r = bone->getTransformMatrix();
        const CalVector& t = bone->getTranslationBoneSpace();
        return D3DXVECTOR3(r.dxdx * p.x + r.dxdy * p.y + r.dxdz * p.z + t.x,
                           r.dydx * p.x + r.dydy * p.y + r.dydz * p.z + t.y,
                           r.dzdx * p.x + r.dzdy * p.y + r.dzdz * p.z + t.z);
    }

    CalCoreModel coreModel;
    CalModel* model = nullptr;
};

// Saved and loaded back with the loader turning models about X.
CAL3D_CALLS CalCoreSkeletonPtr* TurnedByTheLoader(CalCoreSkeletonPtr* skeleton, const std::string& path) {
    // Returns null if saving fails; the loading mode is set only around the load and put back to 0
    // so later loads are not turned.
    if (!CalSaver::saveCoreSkeleton(path, skeleton->get())) return nullptr;
    CalLoader::setLoadingMode(LOADER_ROTATE_X_AXIS);
    auto* loaded = new CalCoreSkeletonPtr(CalLoader::loadCoreSkeleton(path));
    CalLoader::setLoadingMode(0);
    return loaded;
}

CAL3D_CALLS void DropSkeleton(CalCoreSkeletonPtr* skeleton) { delete skeleton; }

// The loaded skeleton skins (x, y, z) to (x, z, -y); each skinned corner must fall inside
// LoadCalMesh's turned box, taken per axis with min and max because the turned corners are not
// re-sorted.
TEST_F(CalMesh, TheTurnedBoxHoldsTheVerticesSkinnedByTheLoadersTurnedSkeleton) {
    ASSERT_TRUE(device.ready);
    TestData data;
    CalCoreSkeletonPtr* plain = NewSkeleton(1, CalVector(0, 0, 0));
    CalCoreSkeletonPtr* skeleton = TurnedByTheLoader(plain, (data.Root() / "turned.csf").string());
    // The plain skeleton is needed only to write the file and is dropped at once.
    DropSkeleton(plain);
    ASSERT_TRUE(skeleton && skeleton->get());
    const std::vector<CalCorner> corners = {
        {0, 0, 0, {{0, 1}}}, {1, 2, 3, {{0, 1}}}, {-1, 4, 1, {{0, 1}}}, {0.5f, -2, 0.25f, {{0, 1}}}};
    Mesh core({Submesh(corners, {{{0, 1, 2}}, {{0, 2, 3}}})});
    {
        Rig rig(skeleton, core.get());
        IMesh* mesh = MeshCache::Instance()->LoadCalMesh("turned", core.get());
        ASSERT_NE(mesh, nullptr);
        const D3DXVECTOR3 low(std::min(mesh->boxMin.x, mesh->boxMax.x), std::min(mesh->boxMin.y, mesh->boxMax.y),
                              std::min(mesh->boxMin.z, mesh->boxMax.z));
        const D3DXVECTOR3 high(std::max(mesh->boxMin.x, mesh->boxMax.x), std::max(mesh->boxMin.y, mesh->boxMax.y),
                               std::max(mesh->boxMin.z, mesh->boxMax.z));
        for (const CalCorner& c : corners) {
            const D3DXVECTOR3 p = rig.Skin(0, D3DXVECTOR3(c.x, c.y, c.z));
            EXPECT_NEAR(p.x, c.x, 1e-5);
            EXPECT_NEAR(p.y, c.z, 1e-5);
            EXPECT_NEAR(p.z, -c.y, 1e-5);
            EXPECT_TRUE(p.x >= low.x - 1e-5f && p.x <= high.x + 1e-5f && p.y >= low.y - 1e-5f &&
                        p.y <= high.y + 1e-5f && p.z >= low.z - 1e-5f && p.z <= high.z + 1e-5f)
                << p.x << " " << p.y << " " << p.z;
        }
        // Destroyed before the Rig leaves scope, so the cached mesh goes first, then the Rig, then
        // the skeleton.
        MeshCache::Destroy();
    }
    DropSkeleton(skeleton);
}

// SetBones is handed a CalModel, so the call sits in an unchecked helper like the other Cal3D
// calls.
CAL3D_CALLS void UploadBones(Material& material, const Rig& rig) { material.SetBones(rig.model); }

// The palette through the shader: a square on bone `bone` of a chain whose
// first bone stands at (offset, 0, 0), drawn from (0, 0, 6). Gives the
// middle of what was drawn on the centre row, in world units.
float SkinnedSquareCentreX(int bones, int bone, float offset) {
    // Writes a 2 × 2 texture with 230 in every channel and records the folder, so the Material
    // below finds white.png.
    TestData data;
    harness::Frame white;
    white.width = white.height = 2;
    white.rgba.assign(16, 230);
    harness::WritePng(white, data.OwnFolder("texture") + "white.png");
    data.WriteLocation();
    CalCoreSkeletonPtr* skeleton = NewSkeleton(bones, CalVector(offset, 0, 0));
    Mesh core({Square(bone)});
    harness::Frame frame;
    {
        Rig rig(skeleton, core.get());
        IMesh* mesh = MeshCache::Instance()->LoadCalMesh("square", core.get());
        Camera camera;
        camera.SetLookAt(D3DXVECTOR3(0, 0, 6), D3DXVECTOR3(0, 0, 0));
        // A 45-degree vertical field of view at 4:3 seen from z = 6: the half width visible on the
        // plane z = 0 is 6 × tan(pi/8) × 4/3, about 3.31 world units, the factor used at the end.
        D3DXMatrixPerspectiveFovRH(&camera.projection, D3DX_PI / 4, 4.0f / 3.0f, 1.0f, 100.0f);
        currentCamera = &camera;
        Material material("skinning_tech", "white.png", "shader.fx");
        EXPECT_TRUE(material.CanDraw());
        direct3DDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_ARGB(255, 0, 0, 0), 1.0f, 0);
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        UploadBones(material, rig);
        // With no mesh nothing is drawn, the centre row stays black, and the function returns 1e9,
        // which fails the caller's EXPECT_NEAR.
        if (mesh) DrawThroughMaterial(material, *mesh, 0, identity);
        currentCamera = nullptr;
        frame = harness::ReadBackBuffer(static_cast<int>(direct3DDevice->BackBufferWidth()),
                                        static_cast<int>(direct3DDevice->BackBufferHeight()));
        MeshCache::Destroy();
    }
    DropSkeleton(skeleton);
    harness::WritePng(frame, TestData::FramePath("skinned-" + std::to_string(bones) + "-" + std::to_string(bone) + ".png"));
    const int w = frame.width;
    const int h = frame.height;
    // The first and last lit pixels on the centre row; red above 40 tells the white square (230)
    // from the black clear.
    int first = -1, last = -1;
    for (int x = 0; x < w; ++x) {
        if (frame.R(x, h / 2) > 40) {
            if (first < 0) first = x;
            last = x;
        }
    }
    if (first < 0) return 1e9f;
    // Pixel centres sit at x + 0.5; the middle of the lit run maps onto -1 to 1, for example on a
    // width of 800, first 380 and last 419 give (399.5 + 0.5) / 800 × 2 − 1 = 0.
    const float ndc = (static_cast<float>(first + last) / 2.0f + 0.5f) / static_cast<float>(w) * 2 - 1;
    // The half width worked out above turns device units into world x on the plane z = 0, where
    // the square lies.
    return ndc * 6 * std::tan(D3DX_PI / 8) * 4.0f / 3.0f;
}

struct PaletteCase {
    const char* name;
    int bones;
    int bone;
    float offset;
};

std::ostream& operator<<(std::ostream& out, const PaletteCase& c) { return out << c.name; }

class BonePalette : public CalMesh, public testing::WithParamInterface<PaletteCase> {};

// Every bone after the root has a zero translation, so the whole chain stands at offset and the
// square's centre must land there within 0.1 whichever bone carries it.
TEST_P(BonePalette, MovesTheVerticesWithTheirBone) {
    ASSERT_TRUE(device.ready);
    const PaletteCase& c = GetParam();
    EXPECT_NEAR(SkinnedSquareCentreX(c.bones, c.bone, c.offset), c.offset, 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Table, BonePalette,
                         testing::Values(PaletteCase{"bone_at_rest", 1, 0, 0}, PaletteCase{"root_moved_right", 1, 0, 1.5f},
                                         PaletteCase{"last_bone_of_a_chain", 5, 4, -1.25f},
                                         PaletteCase{"bone_39_of_a_full_palette", 40, 39, 1}),
                         [](const testing::TestParamInfo<PaletteCase>& info) { return std::string(info.param.name); });

TEST_F(CalMesh, AnOversizedSkeletonUploadsOnlyThePalettesBones) {
    ASSERT_TRUE(device.ready);
    // 45 bones: the palette holds 40; the square is on bone 39.
    EXPECT_NEAR(SkinnedSquareCentreX(45, 39, 1), 1, 0.1f);
}

}  // namespace
