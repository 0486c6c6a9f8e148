// The generated player and arachnid, loaded by real Cal3D the way the game
// loads them: they stand up, hold what the game's mesh and skinning code
// requires, list their animations in id order, and really move.
#include "AnimationTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

using animtest::BoundsOf;
using animtest::CalData;
using animtest::Joint;
using animtest::PoseCycle;
using animtest::Skinned;

namespace {

// One parameter set per generated model. Position i in animations is the id the loader must give
// that clip. Only the clips in cycles are held to the seamless-loop check. The rest-pose top is
// checked against height within 0.1.
struct Character {
    const char* name;
    std::vector<std::string> animations;  // in id order
    std::vector<std::string> cycles;      // the ones that loop
    float height;                         // of the rest pose, roughly
};

// gtest looks this overload up for the parameter type, so a failing case is labelled with the
// character's name rather than with the bytes of the struct.
void PrintTo(const Character& c, std::ostream* os) { *os << c.name; }

// Eleven clips, ids 0 to 10. The first six loop. kick, prepare_jump, finish_jump, hit and burn are
// left out of cycles, so their last key may differ from their first.
const Character kPlayer{"player",
                        {"idle", "walk", "jog", "jumping", "thrown", "transition", "kick", "prepare_jump",
                         "finish_jump", "hit", "burn"},
                        {"idle", "walk", "jog", "jumping", "thrown", "transition"},
                        2.76f};
// Twelve clips, ids 0 to 11. attack_failed and foolished are the two not listed as cycles.
const Character kArachnid{"arachnid",
                          {"emerge", "idle", "walk", "together", "scared", "prepare_attack", "fly_downwards",
                           "fly_upwards", "attack_ok", "enemy_victory", "attack_failed", "foolished"},
                          {"emerge", "idle", "walk", "together", "scared", "prepare_attack", "fly_downwards",
                           "fly_upwards", "attack_ok", "enemy_victory"},
                          0.5f};
// The other two kinds: the same skeleton, clips and gait at another size.
const Character kArachnidBueno{"arachnid_bueno", kArachnid.animations, kArachnid.cycles, 0.5f * 0.9f};
// The scaled kinds keep the arachnid's clip list and id order. Only the expected height changes:
// bueno 0.5 × 0.9 = 0.45 and feo 0.5 × 1.25 = 0.625.
const Character kArachnidFeo{"arachnid_feo", kArachnid.animations, kArachnid.cycles, 0.5f * 1.25f};

class GeneratedCharacter : public ::testing::TestWithParam<Character> {};

TEST_P(GeneratedCharacter, AnimationIdsFollowTheLoadOrderWithTheStartingCycleFirst) {
    CalData cal;
    const Character& c = GetParam();
    CalCoreModelEntry* entry = cal.Entry(c.name);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->skeletonLoaded);
    // The size check comes first. With equal sizes and every expected name found once, the map can
    // hold no other name.
    ASSERT_EQ(entry->animationIds.size(), c.animations.size());
    for (size_t i = 0; i < c.animations.size(); ++i) {
        // Count is asserted before at(), because at() would throw for a missing name instead of
        // failing the test cleanly.
        ASSERT_EQ(entry->animationIds.count(c.animations[i]), 1u) << c.animations[i];
        EXPECT_EQ(entry->animationIds.at(c.animations[i]), static_cast<int>(i)) << c.animations[i];
    }
    // The core model's own count must match as well, so no clip is loaded without an entry in the
    // name map.
    EXPECT_EQ(entry->coreModel->getCoreAnimationCount(), static_cast<int>(c.animations.size()));
}

TEST_P(GeneratedCharacter, StandsAlongPlusYFacingPlusZOnceLoadedWhileTheRawMeshStandsAlongZ) {
    CalData cal;
    const Character& c = GetParam();
    CalCoreModelEntry* entry = cal.Entry(c.name);
    ASSERT_NE(entry, nullptr);
    CalModelInstance* instance = NewCalModelInstance(entry);
    ASSERT_NE(instance, nullptr);
    // Advancing by zero applies the starting pose before the vertices are read, so the skinned
    // bounds describe the standing figure.
    instance->model->update(0);

    const auto skinned = BoundsOf(Skinned(instance->model, instance->meshId));
    EXPECT_NEAR(skinned.min.y, 0.0f, 0.02f);  // feet on the origin
    EXPECT_NEAR(skinned.max.y, c.height, 0.1f);
    // The width is capped relative to height. For the player that is 1.8 × 2.76 + 0.5 ≈ 5.47, and
    // for the arachnid it is 1.4.
    EXPECT_LT(skinned.max.x - skinned.min.x, 1.8f * c.height + 0.5f);
    // The face looks to +Z: the head reaches further forward than back.
    const int head = animtest::BoneId(instance->model, "head");
    const auto& vertices = animtest::FirstSubmesh(entry->CoreMesh())->getVectorVertex();
    const auto placed = Skinned(instance->model, instance->meshId);
    std::vector<CalVector> onHead;
    for (size_t i = 0; i < vertices.size(); ++i) {
        // A vertex counts as head only when its first influence is the head bone. Core vertex i is
        // paired with skinned position i, so both lists must keep the same order.
        if (vertices[i].vectorInfluence[0].boneId == head) onHead.push_back(placed[i]);
    }
    ASSERT_FALSE(onHead.empty());
    const auto headBounds = BoundsOf(onHead);
    // The head must reach at least 0.03 further along +Z than along -Z. For example, a back at
    // -0.1 needs a front beyond 0.13.
    EXPECT_GT(headBounds.max.z, -headBounds.min.z + 0.03f);

    // The loader turns the skeleton only: the core mesh keeps its Z-up
    // authoring, which the mesh cache's bounds have to undo.
    std::vector<CalVector> raw;
    for (const auto& v : animtest::FirstSubmesh(entry->CoreMesh())->getVectorVertex()) raw.push_back(v.position);
    const auto rawBounds = BoundsOf(raw);
    EXPECT_NEAR(rawBounds.max.z, skinned.max.y, 1e-3f);
    EXPECT_NEAR(rawBounds.min.z, skinned.min.y, 1e-3f);
    // The core vertices are compared untransformed. Raw +Z must give the skinned top and bottom,
    // and raw -Y the skinned front, each within 1e-3, so the mesh data stays in its authored
    // frame.
    EXPECT_NEAR(-rawBounds.min.y, skinned.max.z, 1e-3f);
    delete instance;
}

TEST_P(GeneratedCharacter, MeshHoldsWhatTheSkinnedDrawNeeds) {
    CalData cal;
    CalCoreModelEntry* entry = cal.Entry(GetParam().name);
    ASSERT_NE(entry, nullptr);
    ASSERT_GE(entry->meshId, 0);
    const int bones = animtest::BoneCount(entry->coreModel);
    // The skeleton is capped at 40 bones.
    EXPECT_LE(bones, 40);
    CalCoreMesh* mesh = entry->CoreMesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(animtest::SubmeshCount(mesh), 1);
    CalCoreSubmesh* submesh = animtest::FirstSubmesh(mesh);
    const auto& vertices = submesh->getVectorVertex();
    ASSERT_FALSE(vertices.empty());
    // The vertex count must stay below 65536, so every vertex index fits in 16 bits.
    EXPECT_LT(vertices.size(), 65536u);
    ASSERT_GE(submesh->getVectorVectorTextureCoordinate().size(), 1u);
    // The first texture-coordinate set must hold exactly one entry per vertex.
    EXPECT_EQ(submesh->getVectorVectorTextureCoordinate()[0].size(), vertices.size());
    for (const auto& v : vertices) {
        ASSERT_GE(v.vectorInfluence.size(), 1u);
        ASSERT_LE(v.vectorInfluence.size(), 4u);
        float total = 0;
        for (const auto& influence : v.vectorInfluence) {
            ASSERT_GE(influence.boneId, 0);
            ASSERT_LT(influence.boneId, bones);
            total += influence.weight;
        }
        // Each vertex has one to four influences, every bone id lies in [0, bones), and the
        // weights sum to 1 within 1e-4.
        EXPECT_NEAR(total, 1.0f, 1e-4f);
    }
    // Every face is wound counter-clockwise seen from where its normals
    // point, so the loader keeps the winding as written.
    for (const auto& face : submesh->getVectorFace()) {
        const CalVector& a = vertices[face.vertexId[0]].position;
        const CalVector& b = vertices[face.vertexId[1]].position;
        const CalVector& d = vertices[face.vertexId[2]].position;
        // The three vertex normals are summed to give the side the face looks to.
        const CalVector n = vertices[face.vertexId[0]].normal + vertices[face.vertexId[1]].normal +
                            vertices[face.vertexId[2]].normal;
        // In Cal3D, % is the cross product and * between vectors is the dot product. A positive
        // result means the edges turn counter-clockwise as seen from the summed normal.
        ASSERT_GT(((b - a) % (d - a)) * n, 0.0f);
    }
}

TEST_P(GeneratedCharacter, EveryAnimationCanPlayAndEveryCycleLoopsSmoothly) {
    CalData cal;
    const Character& c = GetParam();
    CalCoreModelEntry* entry = cal.Entry(c.name);
    ASSERT_NE(entry, nullptr);
    // The cycle names are copied into a set so that membership is a single lookup per clip.
    const std::set<std::string> cycles(c.cycles.begin(), c.cycles.end());
    for (const auto& [name, id] : entry->animationIds) {
        // Every clip in the map must have a positive duration and at least one track, and each
        // track needs at least one key.
        EXPECT_GT(animtest::Duration(entry->coreModel, id), 0.0f) << name;
        const std::vector<animtest::Track> tracks = animtest::Tracks(entry->coreModel, id);
        ASSERT_GE(tracks.size(), 1u) << name;
        for (const animtest::Track& track : tracks) {
            ASSERT_GE(track.keys, 1) << name;
            if (cycles.count(name)) {
                // The last key repeats the first, so the loop has no jump.
                const CalQuaternion& q0 = track.firstRotation;
                const CalQuaternion& q1 = track.lastRotation;
                // q and -q are the same rotation, so the sign of the dot product is dropped. |dot|
                // > 0.9999 bounds the angle between them to about 2·acos(0.9999) ≈ 0.028 rad,
                // roughly 1.6 degrees.
                const float dot = q0.x * q1.x + q0.y * q1.y + q0.z * q1.z + q0.w * q1.w;
                EXPECT_GT(std::fabs(dot), 0.9999f) << name << " bone " << track.bone;
                // The first and last translation of each looping track must be within 1e-4 of each
                // other.
                EXPECT_LT((track.firstTranslation - track.lastTranslation).length(), 1e-4f) << name;
            }
        }
    }
}

// The lambda names each instance after its character, for example
// Characters/GeneratedCharacter.MeshHoldsWhatTheSkinnedDrawNeeds/player.
INSTANTIATE_TEST_SUITE_P(Characters, GeneratedCharacter,
                         ::testing::Values(kPlayer, kArachnid, kArachnidBueno, kArachnidFeo),
                         [](const auto& info) { return std::string(info.param.name); });

struct PlayerModel {
    // The initialisers run in declaration order: cal, then entry from cal, then instance from
    // entry. Reordering the member declarations would hand the later ones uninitialised inputs.
    PlayerModel() : entry(cal.Entry("player")), instance(NewCalModelInstance(entry)) {}
    // The instance is deleted in the destructor body, which runs before the members are destroyed,
    // so it goes before the CalData it was built from.
    ~PlayerModel() { delete instance; }
    CalModel* Model() { return instance->model; }
    // at() throws for a name the player does not have.
    int Id(const char* name) { return entry->animationIds.at(name); }

    CalData cal;
    CalCoreModelEntry* entry;
    CalModelInstance* instance;
};

// Forward is +Z; the left side is +X.
TEST(GeneratedPlayer, WalkingSwingsTheLegsInTurnWithTheArmsAgainstThem) {
    // stride[0] holds the walk's left-foot lead at a quarter cycle, and stride[1] holds the jog's.
    float stride[2] = {0, 0};
    const char* cycles[2] = {"walk", "jog"};
    for (int k = 0; k < 2; ++k) {
        // A new player on each pass means the jog does not start from the walk's mixer state.
        PlayerModel player;
        ASSERT_NE(player.instance, nullptr);
        CalModel* model = player.Model();
        const float d = animtest::Duration(player.entry->coreModel, player.Id(cycles[k]));
        PoseCycle(model, player.Id(cycles[k]), d * 0.25f);
        // Forward is +Z, so a positive difference means the left foot is ahead.
        const float leftAhead = Joint(model, "l_foot").z - Joint(model, "r_foot").z;
        const float leftHandAhead = Joint(model, "l_hand").z - Joint(model, "r_hand").z;
        EXPECT_GT(leftAhead, 0.2f) << cycles[k];
        // At a quarter cycle the left foot leads by over 0.2 while the left hand trails the right
        // hand by over 0.1.
        EXPECT_LT(leftHandAhead, -0.1f) << cycles[k];
        // A further half cycle brings the clip to three quarters, where both signs must have
        // flipped.
        animtest::Advance(model, d * 0.5f);
        EXPECT_LT(Joint(model, "l_foot").z - Joint(model, "r_foot").z, -0.2f) << cycles[k];
        EXPECT_GT(Joint(model, "l_hand").z - Joint(model, "r_hand").z, 0.1f) << cycles[k];
        stride[k] = leftAhead;
    }
    // The jog's lead must beat the walk's by 30%. For example, a walk lead of 0.3 needs a jog lead
    // above 0.39.
    EXPECT_GT(stride[1], stride[0] * 1.3f);  // jogging strides out further
}

TEST(GeneratedPlayer, TheKickLiftsTheRightFootUpInFrontInsideTheKickWindow) {
    PlayerModel player;
    ASSERT_NE(player.instance, nullptr);
    CalModel* model = player.Model();
    const int kick = player.Id("kick");
    // Long enough that its state outlasts the 0.1-0.15 s hit window at
    // twice the speed.
    EXPECT_GE(animtest::Duration(player.entry->coreModel, kick), 0.4f);
    animtest::BlendCycle(model, player.Id("idle"), 1.0f, 0.0f);
    animtest::Advance(model, 0.0f);
    // The rest reference is the right foot under a full-weight idle blend, advanced by zero.
    const CalVector rest = Joint(model, "r_foot");
    // At twice the speed the window is 0.2 to 0.3 s of the clip.
    for (float t : {0.2f, 0.25f, 0.3f}) {
        // Each sample builds its own model from the core model, so every kick starts at clip time
        // 0.
        CalModel fresh(player.entry->coreModel);
        animtest::ExecuteAction(&fresh, kick, 0.0f, 0.0f);
        animtest::Advance(&fresh, 0.0f);
        animtest::Advance(&fresh, t);
        const CalVector foot = Joint(&fresh, "r_foot");
        EXPECT_GT(foot.y, rest.y + 0.5f) << t;
        EXPECT_GT(foot.z, rest.z + 0.4f) << t;
        // The right foot must be over 0.5 above rest and over 0.4 ahead, while the left foot stays
        // within 0.1 of the rest height.
        EXPECT_LT(std::fabs(Joint(&fresh, "l_foot").y - rest.y), 0.1f) << t;  // the other foot stays down
    }
}

TEST(GeneratedArachnid, WalkingLiftsTheLegsInTwoAlternatingGroups) {
    CalData cal;
    CalCoreModelEntry* entry = cal.Entry("arachnid");
    ASSERT_NE(entry, nullptr);
    const int walk = entry->animationIds.at("walk");
    const float d = animtest::Duration(entry->coreModel, walk);
    // A fresh model is posed for each call. Legs are named l_leg0..3 and r_leg0..3, and a leg
    // counts as lifted when its _lower joint is more than 0.15 above body.
    auto lifted = [&](float t) {
        CalModel model(entry->coreModel);
        PoseCycle(&model, walk, t);
        std::set<std::string> up;
        for (const char* side : {"l", "r"}) {
            for (int i = 0; i < 4; ++i) {
                const std::string leg = std::string(side) + "_leg" + std::to_string(i);
                // The knee stands higher above the body when the leg is lifted.
                if (Joint(&model, (leg + "_lower").c_str()).y - Joint(&model, "body").y > 0.15f) up.insert(leg);
            }
        }
        return up;
    };
    const std::set<std::string> first = lifted(0.01f);
    // The two samples are half a cycle apart, each 0.01 after its mark.
    const std::set<std::string> second = lifted(d * 0.5f + 0.01f);
    EXPECT_EQ(first.size(), 4u);
    EXPECT_EQ(second.size(), 4u);
    // Four legs are up at each sample and none is up at both, so the two groups split all eight
    // legs.
    for (const std::string& leg : first) EXPECT_EQ(second.count(leg), 0u) << leg;
    // Neighbours alternate: the front-left and the second-right lift together.
    EXPECT_EQ(first.count("l_leg0"), first.count("r_leg1"));
    // l_leg0 must match r_leg1 and differ from r_leg0, which fixes the pattern: each leg
    // alternates with the leg beside it and with the one opposite it.
    EXPECT_NE(first.count("l_leg0"), first.count("r_leg0"));
}

}  // namespace
