// cal_core_models.xml read with real Cal3D on the generated files: ids,
// repeated names, nesting, missing files and what an object's own model is
// made of.
#include "AnimationTestKit.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using animtest::CalData;

namespace {

std::string File(const std::string& body) { return "<?xml version=\"1.0\"?>\n<models>\n" + body + "</models>\n"; }

TEST(CalCoreModelFactory, FailedAnimationsMapToMinusOneAndTakeNoIdAndALaterNameWins) {
    CalData cal(File(R"(<core_model name="hero">
  <skeleton filename="player.xsf"/>
  <animation name="idle" filename="player_idle.xaf"/>
  <animation name="missing" filename="no_such.xaf"/>
  <animation name="walk" filename="player_walk.xaf"/>
  <animation name="idle" filename="player_jog.xaf"/>
  <mesh filename="player.xmf"/>
</core_model>)"));
    CalCoreModelEntry* entry = cal.Entry("hero");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->animationIds.at("missing"), -1);
    EXPECT_EQ(entry->animationIds.at("walk"), 1);  // the failure consumed no id
    EXPECT_EQ(entry->animationIds.at("idle"), 2);  // the repeated name keeps the later id
    EXPECT_EQ(entry->coreModel->getCoreAnimationCount(), 3);
    EXPECT_EQ(entry->meshId, 0);
    EXPECT_NE(entry->CoreMesh(), nullptr);
    EXPECT_EQ(CalCoreModelFactory::Instance()->Find("nobody"), nullptr);
    EXPECT_EQ(CalCoreModelFactory::Instance()->Find(nullptr), nullptr);
}

TEST(CalCoreModelFactory, ANestedCoreModelIsIgnoredAndItsChildrenFillTheOuterOne) {
    CalData cal(File(R"(<core_model name="outer">
  <skeleton filename="player.xsf"/>
  <core_model name="inner">
    <animation name="kick" filename="player_kick.xaf"/>
  </core_model>
  <animation name="after" filename="player_walk.xaf"/>
</core_model>)"));
    CalCoreModelEntry* outer = cal.Entry("outer");
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(cal.Entry("inner"), nullptr);
    EXPECT_EQ(outer->animationIds.at("kick"), 0);
    // The inner end tag closed the outer entry.
    EXPECT_EQ(outer->animationIds.count("after"), 0u);
}

TEST(CalCoreModelFactory, ARepeatedModelNameTakesThePlaceOfTheEarlierOne) {
    // The earlier entry is freed when it is replaced (the leak checker of
    // the sanitizer build sees it otherwise).
    CalData cal(File(R"(<core_model name="twice"><skeleton filename="player.xsf"/>
  <animation name="first" filename="player_idle.xaf"/></core_model>
<core_model name="twice"><skeleton filename="arachnid.xsf"/>
  <animation name="second" filename="arachnid_walk.xaf"/></core_model>)"));
    CalCoreModelEntry* entry = cal.Entry("twice");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->animationIds.count("first"), 0u);
    EXPECT_EQ(entry->animationIds.at("second"), 0);
}

TEST(CalCoreModelFactory, ModelsWithoutAUsableMeshGiveNoCoreMesh) {
    CalData cal(File(R"(<core_model name="bare"><skeleton filename="player.xsf"/></core_model>
<core_model name="broken"><skeleton filename="player.xsf"/><mesh filename="no_such.xmf"/></core_model>)"));
    CalCoreModelEntry* bare = cal.Entry("bare");
    CalCoreModelEntry* broken = cal.Entry("broken");
    ASSERT_NE(bare, nullptr);
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(bare->meshId, 0);
    EXPECT_EQ(broken->meshId, -1);
    for (CalCoreModelEntry* entry : {bare, broken}) {
        EXPECT_EQ(entry->CoreMesh(), nullptr);
        CalModelInstance* instance = NewCalModelInstance(entry);
        ASSERT_NE(instance, nullptr);  // the skeleton is there: a model, with nothing to draw
        EXPECT_EQ(AttachedCoreMesh(instance), nullptr);
        delete instance;
    }
}

TEST(CalCoreModelFactory, AModelWhoseSkeletonFailedGetsNoObjectModel) {
    CalData cal(File(R"(<core_model name="boneless"><skeleton filename="no_such.xsf"/>
  <animation name="idle" filename="player_idle.xaf"/><mesh filename="player.xmf"/></core_model>)"));
    CalCoreModelEntry* entry = cal.Entry("boneless");
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->skeletonLoaded);
    EXPECT_EQ(entry->animationIds.at("idle"), -1);  // Cal3D needs the skeleton first
    EXPECT_EQ(NewCalModelInstance(entry), nullptr);
    EXPECT_EQ(NewCalModelInstance(nullptr), nullptr);
    EXPECT_EQ(AttachedCoreMesh(nullptr), nullptr);
}

// A three-bone skeleton file: the root (0) with two children (1, 2).
std::string ThreeBones(int leftParent, const std::string& rootChildren, const std::string& declaration = "") {
    auto bone = [](int id, int parent, const std::string& children) {
        size_t childCount = 0;
        for (size_t at = children.find("<CHILDID>"); at != std::string::npos; at = children.find("<CHILDID>", at + 1)) {
            ++childCount;
        }
        return "<BONE ID=\"" + std::to_string(id) + "\" NAME=\"b" + std::to_string(id) + "\" NUMCHILDS=\"" +
               std::to_string(childCount) + "\"><TRANSLATION>0 0 1</TRANSLATION><ROTATION>0 0 0 1</ROTATION>"
               "<LOCALTRANSLATION>0 0 -1</LOCALTRANSLATION><LOCALROTATION>0 0 0 1</LOCALROTATION><PARENTID>" +
               std::to_string(parent) + "</PARENTID>" + children + "</BONE>\n";
    };
    return declaration + "<SKELETON VERSION=\"1100\" NUMBONES=\"3\">\n" + bone(0, -1, rootChildren) +
           bone(1, leftParent, "") + bone(2, 0, "") + "</SKELETON>\n";
}

TEST(CalCoreModelFactory, ASkeletonWhoseBoneLinksNameNoBoneOfItIsRefusedBeforeCal3DFollowsThem) {
    const std::string children = "<CHILDID>1</CHILDID><CHILDID>2</CHILDID>";
    struct Case {
        const char* what;
        std::string file;
        bool loads;
    };
    const Case cases[] = {
        {"sound", ThreeBones(0, children), true},
        {"sound, after a declaration", ThreeBones(0, children, "<?xml version=\"1.0\"?>\n"), true},
        {"a parent past the last bone", ThreeBones(5, children), false},
        {"a parent below -1", ThreeBones(-2, children), false},
        {"its own parent", ThreeBones(1, children), false},
        {"a child past the last bone", ThreeBones(0, children + "<CHILDID>3</CHILDID>"), false},
        {"a child whose parent is another bone", ThreeBones(2, children), false},
        {"not well-formed", ThreeBones(0, children).substr(0, 200), false},
        {"a declaration without its end", ThreeBones(0, children, "<?xml "), false},
        {"a declaration the parser refuses", ThreeBones(0, children, "<?xml a=\"?>\"?>"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CalData cal(File(R"(<core_model name="links"><skeleton filename="links.xsf"/>
  <mesh filename="player.xmf"/></core_model>)"));
        cal.data.Write("cal", "links.xsf", c.file);
        cal.data.CopyBuilt("cal", "cal", "player.xmf");
        cal.data.WriteLocation();
        CalCoreModelEntry* entry = cal.Entry("links");
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->skeletonLoaded, c.loads);
        CalModelInstance* instance = NewCalModelInstance(entry);
        EXPECT_EQ(instance != nullptr, c.loads);
        delete instance;
    }
}

std::string BuiltCalFile(const std::string& name) {
    std::ifstream in(TestData::BuiltData() / "cal" / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The first `from` in the text replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The text without its first element of that name.
std::string WithoutFirst(const std::string& text, const std::string& name) {
    const size_t from = text.find("<" + name + ">");
    const size_t to = text.find("</" + name + ">", from);
    EXPECT_TRUE(from != std::string::npos && to != std::string::npos) << name;
    return from == std::string::npos || to == std::string::npos
               ? text
               : text.substr(0, from) + text.substr(to + name.size() + 3);
}

TEST(CalCoreModelFactory, FilesThatCal3DWouldReadWithoutTheirNumbersOrTextFailToLoad) {
    const std::string skeleton = BuiltCalFile("player.xsf");
    const std::string animation = BuiltCalFile("player_idle.xaf");
    const std::string mesh = BuiltCalFile("player.xmf");
    ASSERT_FALSE(skeleton.empty() || animation.empty() || mesh.empty());
    struct Case {
        const char* what;
        std::string skeleton, animation, mesh;
        bool skeletonLoads, animationLoads, meshLoads;
    };
    const Case cases[] = {
        {"as built", skeleton, animation, mesh, true, true, true},
        {"a bone without its child count", Replaced(skeleton, " NUMCHILDS=", " NUMKIDS="), animation, mesh, false,
         false, false},
        {"a bone without its name", Replaced(skeleton, " NAME=", " NAMG="), animation, mesh, false, false, false},
        {"a bone without its local rotation", WithoutFirst(skeleton, "LOCALROTATION"), animation, mesh, false, false,
         false},
        {"more bones declared than held", Replaced(skeleton, "NUMBONES=\"", "NUMBONES=\"1"), animation, mesh, false,
         false, false},
        {"a vertex without its normal", skeleton, animation, WithoutFirst(mesh, "NORM"), true, true, false},
        {"a key frame without its time", skeleton, Replaced(animation, " TIME=", " TME="), mesh, true, false, true},
        {"a track count broken into the next tag", skeleton,
         Replaced(animation, " NUMTRACKS=\"", " NUMTRACKS=<TRACK \""), mesh, true, false, true},
        {"a negative vertex count", skeleton, animation, Replaced(mesh, "NUMVERTICES=\"", "NUMVERTICES=\"-"), true,
         true, false},
        {"more faces than the file could hold", skeleton, animation,
         Replaced(mesh, "NUMFACES=\"", "NUMFACES=\"99999999"), true, true, false},
        {"a position without its numbers", skeleton, animation,
         Replaced(mesh, "<POS>", "<POS></POS><UNUSED>"), true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CalData cal(File(R"(<core_model name="checked"><skeleton filename="s.xsf"/>
  <animation name="idle" filename="a.xaf"/><mesh filename="m.xmf"/></core_model>)"));
        cal.data.Write("cal", "s.xsf", c.skeleton);
        cal.data.Write("cal", "a.xaf", c.animation);
        cal.data.Write("cal", "m.xmf", c.mesh);
        cal.data.WriteLocation();
        CalCoreModelEntry* entry = cal.Entry("checked");
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->skeletonLoaded, c.skeletonLoads);
        EXPECT_EQ(entry->animationIds.at("idle") == 0, c.animationLoads);
        EXPECT_EQ(entry->meshId == 0, c.meshLoads);
    }
}

TEST(CalCoreModelFactory, AnObjectModelSharesTheEntrysIdsAndHasItsMeshAttached) {
    CalData cal;  // the game's own file
    CalCoreModelEntry* entry = cal.Entry("player");
    ASSERT_NE(entry, nullptr);
    CalModelInstance* instance = NewCalModelInstance(entry);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->animationIds, &entry->animationIds);
    EXPECT_EQ(instance->meshId, entry->meshId);
    EXPECT_EQ(instance->model->getCoreModel(), entry->coreModel);
    EXPECT_EQ(instance->model->getVectorMesh().size(), 1u);
    EXPECT_EQ(AttachedCoreMesh(instance), entry->CoreMesh());
    delete instance;
}

CAL3D_CALLS bool BlendAndUpdate(CalModel* model, const std::vector<int>& ids) {
    for (int id : ids) {
        if (!model->getMixer()->blendCycle(id, 1.0f, 0.0f)) {
            return false;
        }
    }
    model->update(0.5f);
    return true;
}

// An animation file whose tracks move the given bones, one key each.
std::string AnimationOfBones(const std::vector<int>& bones) {
    std::string text = "<ANIMATION VERSION=\"1100\" DURATION=\"1\" NUMTRACKS=\"" + std::to_string(bones.size()) + "\">\n";
    for (int bone : bones) {
        text += "<TRACK BONEID=\"" + std::to_string(bone) +
                "\" NUMKEYFRAMES=\"1\"><KEYFRAME TIME=\"0\"><TRANSLATION>0 0 0</TRANSLATION>"
                "<ROTATION>0 0 0 1</ROTATION></KEYFRAME></TRACK>\n";
    }
    return text + "</ANIMATION>\n";
}

// The loader (turning the root bones) and the mixer index the skeleton's
// bones by the tracks' bone ids: an animation of another figure, or one whose
// skeleton was replaced by a smaller one, would reach bones that do not
// exist.
TEST(CalCoreModelFactory, AnAnimationOfBonesTheSkeletonLacksIsNotLoaded) {
    CalData cal(File(R"(<core_model name="hero">
  <skeleton filename="player.xsf"/>
  <animation name="scared" filename="arachnid_scared.xaf"/>
  <animation name="one_past" filename="one_past.xaf"/>
  <animation name="negative" filename="negative.xaf"/>
  <animation name="last_bone" filename="last_bone.xaf"/>
  <animation name="idle" filename="player_idle.xaf"/>
  <mesh filename="player.xmf"/>
</core_model>
<core_model name="swapped">
  <skeleton filename="arachnid.xsf"/>
  <animation name="walk" filename="arachnid_walk.xaf"/>
  <animation name="small" filename="last_bone.xaf"/>
  <skeleton filename="player.xsf"/>
</core_model>)"));
    for (const char* name : {"player.xsf", "player.xmf", "player_idle.xaf", "arachnid.xsf", "arachnid_walk.xaf",
                             "arachnid_scared.xaf"}) {
        cal.data.CopyBuilt("cal", "cal", name);
    }
    CalCoreModel probe("probe");
    ASSERT_TRUE(probe.loadCoreSkeleton((TestData::BuiltData() / "cal" / "player.xsf").string()));
    const int bones = animtest::BoneCount(&probe);
    ASSERT_TRUE(probe.loadCoreSkeleton((TestData::BuiltData() / "cal" / "arachnid.xsf").string()));
    ASSERT_GT(animtest::BoneCount(&probe), bones);  // the arachnid's animations move bones the player lacks
    cal.data.Write("cal", "one_past.xaf", AnimationOfBones({0, bones}));
    cal.data.Write("cal", "last_bone.xaf", AnimationOfBones({0, bones - 1}));
    cal.data.Write("cal", "negative.xaf", AnimationOfBones({-1, 0}));
    cal.data.WriteLocation();

    CalCoreModelEntry* hero = cal.Entry("hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->animationIds.at("scared"), -1);
    EXPECT_EQ(hero->animationIds.at("one_past"), -1);
    EXPECT_EQ(hero->animationIds.at("negative"), -1);
    EXPECT_EQ(hero->animationIds.at("last_bone"), 0);  // the refused ones took no id
    EXPECT_EQ(hero->animationIds.at("idle"), 1);
    EXPECT_EQ(hero->coreModel->getCoreAnimationCount(), 2);
    CalCoreModelEntry* swapped = cal.Entry("swapped");
    ASSERT_NE(swapped, nullptr);
    EXPECT_EQ(swapped->animationIds.at("walk"), -1);
    EXPECT_EQ(swapped->animationIds.at("small"), 1);

    // What is left plays on an object's model.
    CalModelInstance* instance = NewCalModelInstance(hero);
    ASSERT_NE(instance, nullptr);
    EXPECT_TRUE(BlendAndUpdate(instance->model, {hero->animationIds.at("idle"), hero->animationIds.at("last_bone")}));
    delete instance;
}

TEST(CalCoreModelFactory, AMissingFileLeavesTheFactoryEmpty) {
    CalData cal;
    cal.data.OwnFolder("xml");  // an empty folder of the test's own
    cal.data.WriteLocation();
    EXPECT_EQ(cal.Entry("player"), nullptr);
}

}  // namespace
