// The Cal3D writer of the generated characters: its rotation convention,
// what it refuses, files that real Cal3D reads back as written, and binary
// files that Cal3D reads as the XML ones.
#include "Cal3dWriter.h"
#include "CharacterShapes.h"
#include "Output.h"
#include "ScratchDir.h"
#include "Vector3.h"

#include <cal3d/cal3d.h>
#include <cal3d/corekeyframe.h>
#include <cal3d/coretrack.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {

using datagen::CalCompose;
using datagen::CalInfluence;
using datagen::CalMeshBuilder;
using datagen::CalPose;
using datagen::CalRotation;
using datagen::CalSkeletonBuilder;
using datagen::DatagenError;

using datagen_test::kPi;

// Cal3D ships no type information for the sanitizer's dynamic-type check,
// so the calls on its polymorphic classes stay in these unchecked helpers.
__attribute__((no_sanitize("vptr"))) CalCoreSubmesh* Submesh(CalCoreModel& core, int meshId) {
    // The helper answers null both when no mesh has that id and when the mesh holds other than
    // exactly one submesh, so a caller's single ASSERT_NE covers a failed load as well as an
    // unexpected split.
    CalCoreMesh* mesh = core.getCoreMesh(meshId);
    return mesh && mesh->getCoreSubmeshCount() == 1 ? mesh->getCoreSubmesh(0) : nullptr;
}

// Cal3D 0.11 never frees the tracks of a core animation; the test does.
__attribute__((no_sanitize("vptr"))) void FreeTracks(CalCoreModel& core) {
    // Every track of every core animation is destroyed and deleted, and the list is then cleared
    // so it keeps no pointers to freed tracks; tests call this last, while the core model still
    // lives.
    for (int id = 0; id < core.getCoreAnimationCount(); ++id) {
        for (CalCoreTrack* track : core.getCoreAnimation(id)->getListCoreTrack()) {
            track->destroy();
            delete track;
        }
        core.getCoreAnimation(id)->getListCoreTrack().clear();
    }
}

// The cycle is blended in at full weight with no delay, updated by zero and then by `time`;
// updateSkeleton then recomputes the bones so their transforms show the pose at that time.
__attribute__((no_sanitize("vptr"))) void Play(CalModel& model, int id, float time) {
    model.getMixer()->blendCycle(id, 1.0f, 0.0f);
    model.getMixer()->updateAnimation(0.0f);
    model.getMixer()->updateAnimation(time);
    model.getMixer()->updateSkeleton();
}

// Each component is compared on its own; the default 1e-4 leaves room for float trigonometry.
void ExpectNear(const CalVector& v, float x, float y, float z, float eps = 1e-4f) {
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
}

// Beyond the traced case: (2,0,0) turned a quarter about a length-5 Z axis lands on (0,2,0), so
// the length is kept and the axis is normalised; a zero axis has no direction and is refused.
TEST(CalRotation, TurnsRightHandedTheWayCalVectorsAreRotated) {
    CalVector down(0, 0, -1);
    down *= CalRotation(CalVector(1, 0, 0), kPi / 6);
    ExpectNear(down, 0, 0.5f, -0.8660254f);  // +30 degrees about +X takes -Z towards +Y
    CalVector x(2, 0, 0);
    x *= CalRotation(CalVector(0, 0, 5), kPi / 2);  // the axis need not be unit length
    ExpectNear(x, 0, 2, 0);
    EXPECT_THROW(CalRotation(CalVector(0, 0, 0), 1.0f), DatagenError);
}

// Quarter turns: (1,0,0) goes to +Y about Z, then +Y goes to +Z about X, so CalCompose(first,
// second) must give the same (0,0,1) in one step.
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

// With a=(0,0,0), b=(1,0,0), c=(0,1,0), the order a,b,c runs counter-clockwise seen from +Z, but
// the normals point along -Z, so the writer must store the face as a,c,b.
TEST(CalMeshBuilder, WindsTrianglesCounterClockwiseAboutTheirNormals) {
    CalMeshBuilder mesh;
    const std::vector<CalInfluence> bone = {{0, 1}};
    const int a = mesh.AddVertex(CalVector(0, 0, 0), CalVector(0, 0, -1), 0, 0, bone);
    const int b = mesh.AddVertex(CalVector(1, 0, 0), CalVector(0, 0, -1), 0, 0, bone);
    const int c = mesh.AddVertex(CalVector(0, 1, 0), CalVector(0, 0, -1), 0, 0, bone);
    mesh.AddTriangle(a, b, c);  // counter-clockwise about +Z: turned over
    ScratchDir dir;
    CalSkeletonBuilder skeleton;
    skeleton.AddBone("root", -1, CalVector(0, 0, 0));
    skeleton.Save(dir / "s.xsf");
    mesh.Save(dir / "m.xmf", skeleton);
    CalCoreModel core("winding");
    ASSERT_TRUE(core.loadCoreSkeleton((dir / "s.xsf").string()));
    // The id that loadCoreMesh returns is passed straight on; a failed load gives a null submesh
    // here.
    CalCoreSubmesh* submesh = Submesh(core, core.loadCoreMesh((dir / "m.xmf").string()));
    ASSERT_NE(submesh, nullptr);
    ASSERT_EQ(submesh->getFaceCount(), 1);
    const auto& face = submesh->getVectorFace()[0];
    EXPECT_EQ(face.vertexId[0], a);
    EXPECT_EQ(face.vertexId[1], c);
    EXPECT_EQ(face.vertexId[2], b);
}

// Refused in turn: a vertex with no influences, one with five, one whose only weight is zero, and
// a triangle naming vertices that do not exist.
TEST(CalMeshBuilder, RefusesBadInfluencesAndLeavesNoFileBehind) {
    CalMeshBuilder mesh;
    EXPECT_THROW(mesh.AddVertex(CalVector(0, 0, 0), CalVector(0, 0, 1), 0, 0, {}), DatagenError);
    EXPECT_THROW(mesh.AddVertex(CalVector(0, 0, 0), CalVector(0, 0, 1), 0, 0, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}),
                 DatagenError);
    EXPECT_THROW(mesh.AddVertex(CalVector(0, 0, 0), CalVector(0, 0, 1), 0, 0, {{0, 0}}), DatagenError);
    EXPECT_THROW(mesh.AddTriangle(0, 1, 2), DatagenError);
    // Three valid vertices, the third bound to bone 7, which the one-bone skeleton below lacks;
    // the failure shows only when the mesh is saved against that skeleton.
    for (int i = 0; i < 3; ++i) {
        mesh.AddVertex(CalVector(static_cast<float>(i), static_cast<float>(i * i), 0), CalVector(0, 0, 1), 0, 0,
                       {{i == 2 ? 7 : 0, 1}});
    }
    mesh.AddTriangle(0, 1, 2);
    CalSkeletonBuilder skeleton;
    skeleton.AddBone("root", -1, CalVector(0, 0, 0));
    // Bone 3 cannot be a parent while the skeleton holds only bone 0.
    EXPECT_THROW(skeleton.AddBone("orphan", 3, CalVector(0, 0, 0)), DatagenError);
    ScratchDir dir;
    EXPECT_THROW(mesh.Save(dir / "m.xmf", skeleton), DatagenError);  // bone 7 does not exist
    EXPECT_THROW(mesh.Save(dir / "m.cmf", skeleton), DatagenError);
    // Endings Cal3D would read with another loader than the one written for.
    EXPECT_THROW(skeleton.Save(dir / "s.xmf"), DatagenError);
    EXPECT_THROW(skeleton.Save(dir / "s"), DatagenError);
    EXPECT_THROW(mesh.Save(dir / "m.csf", skeleton), DatagenError);
    EXPECT_THROW(datagen::SaveCalAnimation(dir / "a.CAF", skeleton, 1.0f, 2, [](CalPose&, float) {}), DatagenError);
    // No failed save, whether for a bad bone or a bad ending, leaves any file in the scratch
    // directory.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

// The endings of one format: skeleton, mesh, animation.
struct CalEndings {
    const char* name;
    const char* skeleton;
    const char* mesh;
    const char* animation;
};

// Lets gtest print a parameter by its name rather than as raw bytes.
void PrintTo(const CalEndings& e, std::ostream* out) { *out << e.name; }

const CalEndings kXml{"Xml", ".xsf", ".xmf", ".xaf"};
const CalEndings kBinary{"Binary", ".csf", ".cmf", ".caf"};

// Each test below runs once per ending set, so the XML and binary writers face the same checks.
class CalWriter : public testing::TestWithParam<CalEndings> {};

// Worked numbers: the root sits at (0,0,1) and the tip one unit above it at (0,0,2); the top
// vertex weighs tip 3 and root 1, so the stored weights become 0.75 and 0.25; the tip turns π/2·t,
// which is 45 degrees at t = 0.5.
TEST_P(CalWriter, WritesASkinnedModelThatCal3DPosesAsAuthored) {
    const CalEndings& format = GetParam();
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
    ScratchDir dir;
    const std::string s = (dir / "s").string() + format.skeleton;
    const std::string m = (dir / "m").string() + format.mesh;
    const std::string a = (dir / "a").string() + format.animation;
    skeleton.Save(s);
    mesh.Save(m, skeleton);
    datagen::SaveCalAnimation(a, skeleton, 1.0f, 4, [&](CalPose& pose, float t) {
        pose.Rotate(tip, CalVector(1, 0, 0), kPi / 2 * t);
    });

    // The loading mode is global to Cal3D and CalBinaryFiles sets it too, so it is reset here to
    // load the files as written.
    CalLoader::setLoadingMode(0);
    CalCoreModel core("test");
    ASSERT_TRUE(core.loadCoreSkeleton(s));
    const int animation = core.loadCoreAnimation(a);
    const int meshId = core.loadCoreMesh(m);
    // In a fresh core model the first animation and the first mesh loaded both get id 0.
    ASSERT_EQ(animation, 0);
    ASSERT_EQ(meshId, 0);
    CalCoreSubmesh* submesh = Submesh(core, meshId);
    ASSERT_NE(submesh, nullptr);
    ASSERT_EQ(submesh->getVertexCount(), 3);
    // The tip influence comes first with 3 of the total 4, hence 0.75; the v coordinate is the top
    // vertex's 0.75 passed to AddVertex.
    const auto& influences = submesh->getVectorVertex()[static_cast<size_t>(top)].vectorInfluence;
    ASSERT_EQ(influences.size(), 2u);
    EXPECT_NEAR(influences[0].weight, 0.75f, 1e-6f);  // weights scaled to sum 1
    EXPECT_NEAR(submesh->getVectorVectorTextureCoordinate()[0][static_cast<size_t>(top)].v, 0.75f, 1e-6f);

    CalModel model(&core);
    model.attachMesh(meshId);
    Play(model, animation, 0.5f);
    CalBone* bone = model.getSkeleton()->getBone(tip);
    // A bone turning about its own joint leaves that joint where it was, at the rest position
    // (0,0,2).
    ExpectNear(bone->getTranslationAbsolute(), 0, 0, 2);
    // Half way: the tip bone turned 45 degrees, so a point one unit above
    // its joint leans towards +Y.
    CalVector above(0, 0, 3);
    // The bone's transform matrix and then its bone-space translation carry a rest-pose point into
    // the posed model; (0,0,3) is one unit above the joint, so after 45 degrees about +X the
    // expected point is about (0, -0.707, 2.707).
    above *= bone->getTransformMatrix();
    above += bone->getTranslationBoneSpace();
    ExpectNear(above, 0, -std::sin(kPi / 4), 2 + std::cos(kPi / 4), 1e-3f);
    // The animation's tracks are freed while the core model is still alive.
    FreeTracks(core);
}

// Cases are named by the ending set, as in
// Formats/CalWriter.WritesASkinnedModelThatCal3DPosesAsAuthored/Xml.
INSTANTIATE_TEST_SUITE_P(Formats, CalWriter, testing::Values(kXml, kBinary),
                         [](const testing::TestParamInfo<CalEndings>& info) { return std::string(info.param.name); });

// A character as the generators make them: two roots, a chain, tubes
// blended between bones, an ellipsoid and a box; an animation that turns
// and shifts bones. Saved in the endings given, loaded into a core model.
struct LoadedCharacter {
    // The core model is held by pointer so the struct can be returned by value; the ids stay -1
    // unless loading succeeds.
    std::unique_ptr<CalCoreModel> core = std::make_unique<CalCoreModel>("character");
    int animation = -1;
    int mesh = -1;
};

__attribute__((no_sanitize("vptr"))) LoadedCharacter SaveAndLoadCharacter(const std::filesystem::path& dir,
                                                                           const CalEndings& format) {
    CalSkeletonBuilder skeleton;
    const int hips = skeleton.AddBone("hips", -1, CalVector(0, 0, 1));
    const int spine = skeleton.AddBone("spine", hips, CalVector(0, 0.1f, 0.6f));
    const int head = skeleton.AddBone("head", spine, CalVector(0.05f, 0, 0.45f));
    const int prop = skeleton.AddBone("prop", -1, CalVector(0.7f, -0.3f, 0.2f));
    CalMeshBuilder mesh;
    const datagen::UvRect uv = datagen::PixelRect(64, 8, 4, 40, 24);
    // The middle and upper rings blend two bones each, so the saved weights must be normalised per
    // vertex.
    datagen::AddTube(mesh,
                     {{CalVector(0, 0, 1), 0.3f, 0.25f, {{hips, 1}}},
                      {CalVector(0, 0.05f, 1.3f), 0.28f, 0.22f, {{hips, 1}, {spine, 1}}},
                      {CalVector(0, 0.1f, 1.6f), 0.25f, 0.2f, {{spine, 3}, {hips, 1}}}},
                     9, uv, true, false);
    // Four influences on each vertex of the ellipsoid.
    datagen::AddEllipsoid(mesh, CalVector(0.05f, 0.1f, 2.1f), CalVector(0.2f, 0.22f, 0.25f), 8, 6, uv,
                          {{head, 2}, {spine, 1}, {hips, 1}, {prop, 1}});
    datagen::AddBox(mesh, CalVector(0.7f, -0.3f, 0.2f), CalVector(0.1f, 0.15f, 0.2f), uv, {{prop, 1}});
    const std::string name = (dir / "character").string();
    skeleton.Save(name + format.skeleton);
    mesh.Save(name + format.mesh, skeleton);
    // Over the 1.3 s the spine swings through one whole sine period, the head turns steadily up to
    // 0.39 rad, the hips rise up to 0.065 and the prop's vertical shift grows with t squared, so
    // the keys differ in both rotation and translation.
    datagen::SaveCalAnimation(name + format.animation, skeleton, 1.3f, 13, [&](CalPose& pose, float t) {
        pose.Rotate(spine, CalVector(1, 0, 0), 0.4f * std::sin(t * 2 * kPi / 1.3f));
        pose.Rotate(head, CalVector(0, 0, 1), 0.3f * t);
        pose.Shift(hips, CalVector(0, 0, 0.05f * t));
        pose.Shift(prop, CalVector(0.01f, -0.02f, 0.03f * t * t));
    });
    LoadedCharacter loaded;
    // The animation and mesh are only loaded once the skeleton has loaded; otherwise both ids stay
    // -1 and the caller's ASSERT_EQ against 0 fails.
    if (loaded.core->loadCoreSkeleton(name + format.skeleton)) {
        loaded.animation = loaded.core->loadCoreAnimation(name + format.animation);
        loaded.mesh = loaded.core->loadCoreMesh(name + format.mesh);
    }
    return loaded;
}

// Equal up to the XML's seven significant digits.
void ExpectClose(float binary, float xml) { EXPECT_NEAR(binary, xml, 2e-6f * std::max(1.0f, std::fabs(xml))); }

// Each component is held to the XML's precision on its own.
void ExpectClose(const CalVector& binary, const CalVector& xml) {
    ExpectClose(binary.x, xml.x);
    ExpectClose(binary.y, xml.y);
    ExpectClose(binary.z, xml.z);
}

void ExpectClose(const CalQuaternion& binary, const CalQuaternion& xml) {
    ExpectClose(binary.x, xml.x);
    ExpectClose(binary.y, xml.y);
    ExpectClose(binary.z, xml.z);
    ExpectClose(binary.w, xml.w);
}

// Bones are compared in index order, including the absolute and bone-space transforms Cal3D
// derives at load, so a difference in the stored rest pose shows up in each of them.
__attribute__((no_sanitize("vptr"))) void ExpectSameSkeleton(CalCoreSkeleton* binary, CalCoreSkeleton* xml) {
    ASSERT_EQ(binary->getVectorCoreBone().size(), xml->getVectorCoreBone().size());
    EXPECT_EQ(binary->getVectorRootCoreBoneId(), xml->getVectorRootCoreBoneId());
    for (size_t i = 0; i < xml->getVectorCoreBone().size(); ++i) {
        SCOPED_TRACE("bone " + std::to_string(i));
        CalCoreBone* b = binary->getVectorCoreBone()[i];
        CalCoreBone* x = xml->getVectorCoreBone()[i];
        EXPECT_EQ(b->getName(), x->getName());
        EXPECT_EQ(b->getParentId(), x->getParentId());
        EXPECT_EQ(b->getListChildId(), x->getListChildId());
        ExpectClose(b->getTranslation(), x->getTranslation());
        ExpectClose(b->getRotation(), x->getRotation());
        ExpectClose(b->getTranslationBoneSpace(), x->getTranslationBoneSpace());
        ExpectClose(b->getRotationBoneSpace(), x->getRotationBoneSpace());
        ExpectClose(b->getTranslationAbsolute(), x->getTranslationAbsolute());
        ExpectClose(b->getRotationAbsolute(), x->getRotationAbsolute());
    }
}

// The track lists are walked in step; the count assertion above keeps the binary iterator within
// its list.
__attribute__((no_sanitize("vptr"))) void ExpectSameAnimation(CalCoreAnimation* binary, CalCoreAnimation* xml) {
    ExpectClose(binary->getDuration(), xml->getDuration());
    ASSERT_EQ(binary->getTrackCount(), xml->getTrackCount());
    auto b = binary->getListCoreTrack().begin();
    for (CalCoreTrack* x : xml->getListCoreTrack()) {
        SCOPED_TRACE("track of bone " + std::to_string(x->getCoreBoneId()));
        EXPECT_EQ((*b)->getCoreBoneId(), x->getCoreBoneId());
        ASSERT_EQ((*b)->getCoreKeyframeCount(), x->getCoreKeyframeCount());
        for (int k = 0; k < x->getCoreKeyframeCount(); ++k) {
            ExpectClose((*b)->getCoreKeyframe(k)->getTime(), x->getCoreKeyframe(k)->getTime());
            ExpectClose((*b)->getCoreKeyframe(k)->getTranslation(), x->getCoreKeyframe(k)->getTranslation());
            ExpectClose((*b)->getCoreKeyframe(k)->getRotation(), x->getCoreKeyframe(k)->getRotation());
        }
        ++b;
    }
}

// Each side must hold exactly one submesh with one set of texture coordinates before vertices,
// influences and faces are compared one by one.
__attribute__((no_sanitize("vptr"))) void ExpectSameMesh(CalCoreMesh* binary, CalCoreMesh* xml) {
    ASSERT_EQ(binary->getCoreSubmeshCount(), 1);
    ASSERT_EQ(xml->getCoreSubmeshCount(), 1);
    CalCoreSubmesh* b = binary->getCoreSubmesh(0);
    CalCoreSubmesh* x = xml->getCoreSubmesh(0);
    EXPECT_EQ(b->getCoreMaterialThreadId(), x->getCoreMaterialThreadId());
    EXPECT_EQ(b->getLodCount(), x->getLodCount());
    EXPECT_EQ(b->getSpringCount(), x->getSpringCount());
    ASSERT_EQ(b->getVertexCount(), x->getVertexCount());
    ASSERT_EQ(b->getVectorVectorTextureCoordinate().size(), 1u);
    ASSERT_EQ(x->getVectorVectorTextureCoordinate().size(), 1u);
    for (size_t i = 0; i < x->getVectorVertex().size(); ++i) {
        SCOPED_TRACE("vertex " + std::to_string(i));
        const CalCoreSubmesh::Vertex& bv = b->getVectorVertex()[i];
        const CalCoreSubmesh::Vertex& xv = x->getVectorVertex()[i];
        ExpectClose(bv.position, xv.position);
        ExpectClose(bv.normal, xv.normal);
        EXPECT_EQ(bv.collapseId, xv.collapseId);
        EXPECT_EQ(bv.faceCollapseCount, xv.faceCollapseCount);
        ASSERT_EQ(bv.vectorInfluence.size(), xv.vectorInfluence.size());
        for (size_t j = 0; j < xv.vectorInfluence.size(); ++j) {
            EXPECT_EQ(bv.vectorInfluence[j].boneId, xv.vectorInfluence[j].boneId);
            ExpectClose(bv.vectorInfluence[j].weight, xv.vectorInfluence[j].weight);
        }
        ExpectClose(b->getVectorVectorTextureCoordinate()[0][i].u, x->getVectorVectorTextureCoordinate()[0][i].u);
        ExpectClose(b->getVectorVectorTextureCoordinate()[0][i].v, x->getVectorVectorTextureCoordinate()[0][i].v);
    }
    ASSERT_EQ(b->getFaceCount(), x->getFaceCount());
    for (size_t f = 0; f < x->getVectorFace().size(); ++f) {
        for (int k = 0; k < 3; ++k) EXPECT_EQ(b->getVectorFace()[f].vertexId[k], x->getVectorFace()[f].vertexId[k]);
    }
}

// In Cal3D's own rest pose and with the game's quarter turn about X, which
// the loaders apply as they read.
class CalBinaryFiles : public testing::TestWithParam<int> {};

// Both characters load under the same mode, so the comparison also covers the turn applied while
// reading; the mode is then reset to 0 so that later tests load as written.
TEST_P(CalBinaryFiles, LoadAsTheXmlOnesOfTheSameModel) {
    CalLoader::setLoadingMode(GetParam());
    ScratchDir dir;
    std::filesystem::create_directories(dir / "binary");
    std::filesystem::create_directories(dir / "xml");
    LoadedCharacter binary = SaveAndLoadCharacter(dir / "binary", kBinary);
    LoadedCharacter xml = SaveAndLoadCharacter(dir / "xml", kXml);
    CalLoader::setLoadingMode(0);
    ASSERT_EQ(xml.animation, 0);
    ASSERT_EQ(xml.mesh, 0);
    ASSERT_EQ(binary.animation, 0);
    ASSERT_EQ(binary.mesh, 0);
    // Smaller too: numbers as four bytes each instead of text.
    EXPECT_LT(std::filesystem::file_size(dir / "binary" / "character.cmf"),
              std::filesystem::file_size(dir / "xml" / "character.xmf") / 2);
    ExpectSameSkeleton(binary.core->getCoreSkeleton(), xml.core->getCoreSkeleton());
    ExpectSameAnimation(binary.core->getCoreAnimation(0), xml.core->getCoreAnimation(0));
    ExpectSameMesh(binary.core->getCoreMesh(0), xml.core->getCoreMesh(0));
    FreeTracks(*binary.core);
    FreeTracks(*xml.core);
}

// Runs once with no loader flags and once with the X-axis turn.
INSTANTIATE_TEST_SUITE_P(LoadingModes, CalBinaryFiles, testing::Values(0, LOADER_ROTATE_X_AXIS),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(info.param ? "TurnedAboutX" : "AsAuthored");
                         });

}  // namespace
