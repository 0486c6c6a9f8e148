// The Cal3D writer of the generated characters: its rotation convention,
// what it refuses, and files that real Cal3D reads back as written.
#include "Cal3dWriter.h"
#include "Output.h"
#include "ScratchDir.h"

#include <cal3d/cal3d.h>
#include <cal3d/coretrack.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using datagen::CalCompose;
using datagen::CalInfluence;
using datagen::CalMeshBuilder;
using datagen::CalPose;
using datagen::CalRotation;
using datagen::CalSkeletonBuilder;
using datagen::DatagenError;

constexpr float kPi = 3.14159265f;

// Cal3D ships no type information for the sanitizer's dynamic-type check,
// so the calls on its polymorphic classes stay in these unchecked helpers.
__attribute__((no_sanitize("vptr"))) CalCoreSubmesh* Submesh(CalCoreModel& core, int meshId) {
    CalCoreMesh* mesh = core.getCoreMesh(meshId);
    return mesh && mesh->getCoreSubmeshCount() == 1 ? mesh->getCoreSubmesh(0) : nullptr;
}

// Cal3D 0.11 never frees the tracks of a core animation; the test does.
__attribute__((no_sanitize("vptr"))) void FreeTracks(CalCoreModel& core) {
    for (int id = 0; id < core.getCoreAnimationCount(); ++id) {
        for (CalCoreTrack* track : core.getCoreAnimation(id)->getListCoreTrack()) {
            track->destroy();
            delete track;
        }
        core.getCoreAnimation(id)->getListCoreTrack().clear();
    }
}

__attribute__((no_sanitize("vptr"))) void Play(CalModel& model, int id, float time) {
    model.getMixer()->blendCycle(id, 1.0f, 0.0f);
    model.getMixer()->updateAnimation(0.0f);
    model.getMixer()->updateAnimation(time);
    model.getMixer()->updateSkeleton();
}

void ExpectNear(const CalVector& v, float x, float y, float z, float eps = 1e-4f) {
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
}

TEST(CalRotation, TurnsRightHandedTheWayCalVectorsAreRotated) {
    CalVector down(0, 0, -1);
    down *= CalRotation(CalVector(1, 0, 0), kPi / 6);
    ExpectNear(down, 0, 0.5f, -0.8660254f);  // +30 degrees about +X takes -Z towards +Y
    CalVector x(2, 0, 0);
    x *= CalRotation(CalVector(0, 0, 5), kPi / 2);  // the axis need not be unit length
    ExpectNear(x, 0, 2, 0);
    EXPECT_THROW(CalRotation(CalVector(0, 0, 0), 1.0f), DatagenError);
}

TEST(CalRotation, ComposesFirstThenSecond) {
    const CalQuaternion first = CalRotation(CalVector(0, 0, 1), kPi / 2);
    const CalQuaternion second = CalRotation(CalVector(1, 0, 0), kPi / 2);
    CalVector stepwise(1, 0, 0);
    stepwise *= first;   // -> +Y
    stepwise *= second;  // -> +Z
    ExpectNear(stepwise, 0, 0, 1);
    CalVector once(1, 0, 0);
    once *= CalCompose(first, second);
    ExpectNear(once, 0, 0, 1);
}

TEST(CalMeshBuilder, WindsTrianglesCounterClockwiseAboutTheirNormals) {
    CalMeshBuilder mesh;
    const std::vector<CalInfluence> bone = {{0, 1}};
    const int a = mesh.AddVertex(CalVector(0, 0, 0), CalVector(0, 0, -1), 0, 0, bone);
    const int b = mesh.AddVertex(CalVector(1, 0, 0), CalVector(0, 0, -1), 0, 0, bone);
    const int c = mesh.AddVertex(CalVector(0, 1, 0), CalVector(0, 0, -1), 0, 0, bone);
    mesh.AddTriangle(a, b, c);  // counter-clockwise about +Z: turned over
    datagen_test::ScratchDir dir;
    CalSkeletonBuilder skeleton;
    skeleton.AddBone("root", -1, CalVector(0, 0, 0));
    skeleton.Save(dir / "s.xsf");
    mesh.Save(dir / "m.xmf", skeleton);
    CalCoreModel core("winding");
    ASSERT_TRUE(core.loadCoreSkeleton((dir / "s.xsf").string()));
    CalCoreSubmesh* submesh = Submesh(core, core.loadCoreMesh((dir / "m.xmf").string()));
    ASSERT_NE(submesh, nullptr);
    ASSERT_EQ(submesh->getFaceCount(), 1);
    const auto& face = submesh->getVectorFace()[0];
    EXPECT_EQ(face.vertexId[0], a);
    EXPECT_EQ(face.vertexId[1], c);
    EXPECT_EQ(face.vertexId[2], b);
}

TEST(CalMeshBuilder, RefusesBadInfluencesAndLeavesNoFileBehind) {
    CalMeshBuilder mesh;
    EXPECT_THROW(mesh.AddVertex(CalVector(0, 0, 0), CalVector(0, 0, 1), 0, 0, {}), DatagenError);
    EXPECT_THROW(mesh.AddVertex(CalVector(0, 0, 0), CalVector(0, 0, 1), 0, 0, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}),
                 DatagenError);
    EXPECT_THROW(mesh.AddVertex(CalVector(0, 0, 0), CalVector(0, 0, 1), 0, 0, {{0, 0}}), DatagenError);
    EXPECT_THROW(mesh.AddTriangle(0, 1, 2), DatagenError);
    for (int i = 0; i < 3; ++i) {
        mesh.AddVertex(CalVector(static_cast<float>(i), static_cast<float>(i * i), 0), CalVector(0, 0, 1), 0, 0,
                       {{i == 2 ? 7 : 0, 1}});
    }
    mesh.AddTriangle(0, 1, 2);
    CalSkeletonBuilder skeleton;
    skeleton.AddBone("root", -1, CalVector(0, 0, 0));
    EXPECT_THROW(skeleton.AddBone("orphan", 3, CalVector(0, 0, 0)), DatagenError);
    datagen_test::ScratchDir dir;
    EXPECT_THROW(mesh.Save(dir / "m.xmf", skeleton), DatagenError);  // bone 7 does not exist
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST(CalWriter, WritesASkinnedModelThatCal3DPosesAsAuthored) {
    // Two bones: a root one unit up and a child one unit above it, whose
    // animation turns it a quarter about +X over one second.
    CalSkeletonBuilder skeleton;
    const int root = skeleton.AddBone("root", -1, CalVector(0, 0, 1));
    const int tip = skeleton.AddBone("tip", root, CalVector(0, 0, 1));
    ExpectNear(skeleton.RestPosition(tip), 0, 0, 2);
    CalMeshBuilder mesh;
    const int top = mesh.AddVertex(CalVector(0, 0, 3), CalVector(0, 0, 1), 0.25f, 0.75f, {{tip, 3}, {root, 1}});
    const int left = mesh.AddVertex(CalVector(1, 0, 0), CalVector(0, 0, 1), 0, 0, {{root, 1}});
    const int right = mesh.AddVertex(CalVector(0, 1, 0), CalVector(0, 0, 1), 0, 0, {{root, 1}});
    mesh.AddTriangle(top, left, right);
    datagen_test::ScratchDir dir;
    skeleton.Save(dir / "s.xsf");
    mesh.Save(dir / "m.xmf", skeleton);
    datagen::SaveCalAnimation(dir / "a.xaf", skeleton, 1.0f, 4, [&](CalPose& pose, float t) {
        pose.Rotate(tip, CalVector(1, 0, 0), kPi / 2 * t);
    });

    CalLoader::setLoadingMode(0);
    CalCoreModel core("test");
    ASSERT_TRUE(core.loadCoreSkeleton((dir / "s.xsf").string()));
    const int animation = core.loadCoreAnimation((dir / "a.xaf").string());
    const int meshId = core.loadCoreMesh((dir / "m.xmf").string());
    ASSERT_EQ(animation, 0);
    ASSERT_EQ(meshId, 0);
    CalCoreSubmesh* submesh = Submesh(core, meshId);
    ASSERT_NE(submesh, nullptr);
    ASSERT_EQ(submesh->getVertexCount(), 3);
    const auto& influences = submesh->getVectorVertex()[static_cast<size_t>(top)].vectorInfluence;
    ASSERT_EQ(influences.size(), 2u);
    EXPECT_NEAR(influences[0].weight, 0.75f, 1e-6f);  // weights scaled to sum 1
    EXPECT_NEAR(submesh->getVectorVectorTextureCoordinate()[0][static_cast<size_t>(top)].v, 0.75f, 1e-6f);

    CalModel model(&core);
    model.attachMesh(meshId);
    Play(model, animation, 0.5f);
    CalBone* bone = model.getSkeleton()->getBone(tip);
    ExpectNear(bone->getTranslationAbsolute(), 0, 0, 2);
    // Half way: the tip bone turned 45 degrees, so a point one unit above
    // its joint leans towards +Y.
    CalVector above(0, 0, 3);
    above *= bone->getTransformMatrix();
    above += bone->getTranslationBoneSpace();
    ExpectNear(above, 0, -std::sin(kPi / 4), 2 + std::cos(kPi / 4), 1e-3f);
    FreeTracks(core);
}

}  // namespace
