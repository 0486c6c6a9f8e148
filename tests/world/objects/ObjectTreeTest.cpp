// The object tree without a device: collision objects following the
// transform, prototype copies (what is shared, what is owned anew), the
// controller clones by type name, and the order in which an object's parts
// go when it is destroyed.
#include "support/WorldTestKit.h"
#include "world/collision/CollisionShapeCache.h"
#include "world/objects/AnimatedObject.h"
#include "world/objects/IAIController.h"
#include "world/objects/IAnimationController.h"
#include "world/objects/IntelligentObject.h"
#include "world/objects/LeverObject.h"

#include <cal3d/coremesh.h>
#include <cal3d/coremodel.h>
#include <cal3d/coreskeleton.h>
#include <cal3d/model.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using worldtest::BoundsMesh;
using worldtest::Inside;
using worldtest::Near;
using worldtest::ReachesTo;
using worldtest::Rows;

// Each destructor of TestAnimation and TestBehaviour appends one line here, so a test can check
// which controllers went and in what order. SetUp clears it, so every test starts from an empty
// list.
std::vector<std::string> events;

// What the parts of an object saw of it when they went.
struct Watched {
    // Left null, the destructors record only the controller's name, as the copy tests expect. Set,
    // they read the owner's collision object, materials and animation controller at the moment the
    // controller dies.
    const IntelligentObject* owner = nullptr;
};

// The frame operations every animation controller has, doing nothing.
class StillAnimation : public IAnimationController {
public:
    void Update(AnimatedObject*, float) override {}
    // Both getters hand out pointers into the controller's own members, so they stay valid only
    // while the controller lives.
    D3DXVECTOR3* GetPosition() override { return &position; }
    D3DXQUATERNION* GetOrientation() override { return &orientation; }
    D3DXVECTOR3 position{0, 0, 0};
    // Starts at the identity quaternion (w = 1), so a controller that is never updated leaves the
    // orientation unturned.
    D3DXQUATERNION orientation{0, 0, 0, 1};
};

// Registered for cloning. The tuning field tells a clone apart from a fresh default: a copy must
// carry 42 over, while CopyAnimatedFrom must leave the prototype's 0.
class TestAnimation : public StillAnimation {
public:
    const std::string& TypeName() const override { return name; }
    // The record is "animation", followed by whether the owner still had a collision object and
    // materials at that moment. The destruction test expects "with collision, materials", which
    // pins the animation controller as going before both of them.
    ~TestAnimation() override {
        std::string seen = "animation";
        if (watched.owner) {
            seen += watched.owner->collisionObject ? " with collision" : " without collision";
            seen += watched.owner->materials.empty() ? ", no materials" : ", materials";
        }
        events.push_back(seen);
    }
    // Must match the key passed to RegisterClone below.
    // AnimationControllerClones::Knows("test_animation") checks that this pairing holds.
    static inline const std::string name = "test_animation";
    int tuning = 0;
    Watched watched;
};

// Registered under the name its TypeName gives.
const RegisterClone<TestAnimation, IAnimationController> registeredAnimation("test_animation");

// Never registered, so no clone can be made from its type name. A copy of its owner is left with a
// null animation controller.
class UnregisteredAnimation : public StillAnimation {
public:
    const std::string& TypeName() const override { return name; }
    static inline const std::string name = "unregistered_animation";
};

// Frame operations that do nothing beyond keeping the state.
class StillBehaviour : public IAIController {
public:
    void Update(IntelligentObject*, float) override {}
    int GetState() const override { return state; }
    void SetState(int value) override { state = value; }
    int state = 0;
};

// Registered under its TypeName. A clone must carry the state value over (19 in the copy test).
class TestBehaviour : public StillBehaviour {
public:
    const std::string& TypeName() const override { return name; }
    // The record is "ai", followed by whether the owner still held its animation controller and
    // collision object. The expected "ai with animation, collision" means the behaviour goes
    // before either of them.
    ~TestBehaviour() override {
        std::string seen = "ai";
        if (watched.owner) {
            seen += watched.owner->animationController ? " with animation" : " without animation";
            seen += watched.owner->collisionObject ? ", collision" : ", no collision";
        }
        events.push_back(seen);
    }
    static inline const std::string name = "test_behaviour";
    Watched watched;
};

// The key has to equal TestBehaviour::name. Otherwise the intelligent copy test would see a null
// aiController.
const RegisterClone<TestBehaviour, IAIController> registeredBehaviour("test_behaviour");

// The canon ball's behaviour is never copied with its owner.
class CanonBallLike : public StillBehaviour {
public:
    // No RegisterClone names this type. The copy test expects the owner's copy to get neither this
    // behaviour nor the prototype's cell.
    const std::string& TypeName() const override { return name; }
    static inline const std::string name = "canon_behaviour";
};

class ObjectTree : public testing::Test {
protected:
    // Clears the event log shared by every controller destructor, so each test's expectations see
    // only its own destructions.
    void SetUp() override { events.clear(); }
    // Empties the shape cache after every test, so the next test's GetOrCreate("body", ...) is not
    // served an entry left over from an earlier fixture's mesh.
    void TearDown() override { CollisionShapeCache::Destroy(); }

    // A collisionable object with the cache's cylinder of a 2 x 3 x 2 mesh
    // (radius 1.2 x 1, half height 1.5, offset 1.5) and its own collision
    // object.
    template <class T>
    void GiveCollision(T& object) {
        // The shape is fetched from the cache by the name "body". The object only points at it;
        // the cache, which TearDown destroys, keeps it.
        object.shape = CollisionShapeCache::Instance()->GetOrCreate("body", mesh.get(), 0, true);
        // ASSERT_NE returns only from this helper. The test goes on, but gtest has already marked
        // it failed.
        ASSERT_NE(object.shape, nullptr);
        // The collision object is created with the object itself as its client pointer and the
        // cached shape's solid handle. The copy tests check that this collision object is
        // duplicated, never shared.
        object.SetCollisionObject(DT_CreateObject(&object, object.shape->shape));
    }

    // Only the shader file and the technique are given, and the first argument stays null. The
    // tests compare only the technique of the material made here.
    static Material* BareMaterial(const char* technique) { return new Material(nullptr, "shader.fx", technique); }

    // Spans y 0 to 3 and ±1 in x and z, so an object's feet stand at its position and the shape's
    // centre sits 1.5 above them.
    std::unique_ptr<IMesh> mesh = BoundsMesh({-1, 0, -1}, {1, 3, 1}, 2);
};

// SetTransform takes the matrix rows in order: row 0 gives right, row 1 up, row 2 front and row 3
// the position. Until that first call, the constructor's axes hold.
TEST_F(ObjectTree, TheConstructorKeepsItsOwnAxesUntilTheFirstTransform) {
    Object object;
    EXPECT_EQ(object.front, D3DXVECTOR3(1, 0, 0));
    EXPECT_EQ(object.right, D3DXVECTOR3(0, 1, 0));
    EXPECT_EQ(object.up, D3DXVECTOR3(0, 0, 1));
    const D3DXMATRIX m = Rows({0, 0, 1}, {0, 1, 0}, {-1, 0, 0}, {1, 2, 3});
    object.SetTransform(m);
    EXPECT_EQ(object.right, D3DXVECTOR3(0, 0, 1));
    EXPECT_EQ(object.up, D3DXVECTOR3(0, 1, 0));
    EXPECT_EQ(object.front, D3DXVECTOR3(-1, 0, 0));
    EXPECT_EQ(object.position, D3DXVECTOR3(1, 2, 3));
    object.SetPosition({7, 8, 9});
    // SetPosition also writes the translation row of the world matrix, not only the position
    // field.
    EXPECT_EQ(object.world._41, 7.0f);
    EXPECT_EQ(object.world._43, 9.0f);
}

TEST_F(ObjectTree, TheCollisionObjectSitsTheShapeOffsetUpTheObjectsUpAxis) {
    CollisionableObject object;
    GiveCollision(object);
    // Up is world -X, right world +Y: the cylinder's axis lies along X.
    const D3DXVECTOR3 feet(10, 0, 0);
    object.SetTransform(Rows({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, feet));
    // The feet (10, 0, 0) plus the 1.5 offset along up (-1, 0, 0) put the centre at (8.5, 0, 0).
    const D3DXVECTOR3 centre = feet + D3DXVECTOR3(-1.5f, 0, 0);
    EXPECT_TRUE(ReachesTo(object.collisionObject, centre, {-1, 0, 0}, 1.5f)) << "half height along up";
    EXPECT_TRUE(ReachesTo(object.collisionObject, centre, {0, 1, 0}, 1.2f)) << "radius across";
    EXPECT_TRUE(ReachesTo(object.collisionObject, centre, {0, 0, 1}, 1.2f)) << "radius across";
    // SetPosition moves it along, keeping the orientation.
    object.SetPosition({0, 20, 0});
    // The new centre is (0, 20, 0) + (-1.5, 0, 0): the offset still runs along the unchanged up
    // axis.
    EXPECT_TRUE(ReachesTo(object.collisionObject, {-1.5f, 20, 0}, {1, 0, 0}, 1.5f));
    // The old centre at (8.5, 0, 0) is left empty, so the collision object really moved rather
    // than grew.
    EXPECT_FALSE(Inside(object.collisionObject, centre));
}

TEST_F(ObjectTree, SetRotationTurnsTheCollisionObjectToo) {
    CollisionableObject object;
    GiveCollision(object);
    object.SetTransform(Rows({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}));
    // About X by a quarter turn: up goes to +Z (or -Z), the axis with it.
    object.SetRotation(0, D3DX_PI / 2);
    // The centre is taken from the object's own up axis after the rotation, so the check holds
    // whichever sign the quarter turn gives up.
    const D3DXVECTOR3 centre = object.position + object.up * 1.5f;
    EXPECT_TRUE(ReachesTo(object.collisionObject, centre, object.up, 1.5f));
    EXPECT_TRUE(ReachesTo(object.collisionObject, centre, object.front, 1.2f));
    // Only the magnitude of up.z is checked, accepting either +Z or -Z.
    EXPECT_NEAR(std::fabs(object.up.z), 1.0f, 1e-5f);
}

// A collision object given without any cached shape gets no offset. Its centre is the position
// itself, here (3, 4, 5).
TEST_F(ObjectTree, ACollisionObjectWithoutShapeIsPlacedAtThePosition) {
    CollisionableObject object;
    DT_ShapeHandle ball = DT_NewSphere(0.5f);
    object.SetCollisionObject(DT_CreateObject(&object, ball));
    object.SetPosition({3, 4, 5});
    EXPECT_TRUE(ReachesTo(object.collisionObject, {3, 4, 5}, {0, 1, 0}, 0.5f));
    // Once the collision object is cleared, SetPosition must still work with none to move.
    object.SetCollisionObject(nullptr);
    EXPECT_EQ(object.collisionObject, nullptr);
    object.SetPosition({1, 1, 1});
    // This sphere came from DT_NewSphere, not from the cache, so the test deletes it itself.
    DT_DeleteShape(ball);
}

TEST_F(ObjectTree, ACopyOwnsItsMaterialsAndItsCollisionObjectAndSharesTheRest) {
    IMesh* sharedMesh = mesh.get();
    auto prototype = std::make_unique<CollisionableObject>();
    prototype->mesh = sharedMesh;
    prototype->materials.push_back(BareMaterial("basic_tech"));
    prototype->materials.push_back(BareMaterial("normal_tech"));
    GiveCollision(*prototype);
    prototype->SetTransform(Rows({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {5, 0, 0}));
    {
        CollisionableObject copy(*prototype);
        ASSERT_EQ(copy.materials.size(), 2u);
        // Distinct pointers show that each material was duplicated; the technique check that
        // follows shows the duplicate kept its settings.
        EXPECT_NE(copy.materials[0], prototype->materials[0]);
        EXPECT_EQ(copy.materials[1]->technique, "normal_tech");
        EXPECT_EQ(copy.mesh, sharedMesh);
        // The mesh and the cached shape are shared by pointer, while the collision object is new.
        EXPECT_EQ(copy.shape, prototype->shape);
        ASSERT_NE(copy.collisionObject, nullptr);
        EXPECT_NE(copy.collisionObject, prototype->collisionObject);
        // The copy starts where the prototype stands: its feet at (5, 0, 0), its centre 1.5 up.
        EXPECT_TRUE(Inside(copy.collisionObject, {5, 1.5f, 0}));
        copy.SetPosition({-5, 0, 0});
        EXPECT_TRUE(Inside(copy.collisionObject, {-5, 1.5f, 0}));
    }
    // The prototype's parts outlive the copy.
    EXPECT_EQ(prototype->materials[1]->technique, "normal_tech");
    EXPECT_TRUE(Inside(prototype->collisionObject, {5, 1.5f, 0}));
    EXPECT_FALSE(Inside(prototype->collisionObject, {-5, 1.5f, 0}));
}

// Without a collision object to duplicate, the copy does not take over the shape pointer either.
TEST_F(ObjectTree, APrototypeWithAShapeButNoCollisionObjectGivesACopyWithNeither) {
    CollisionableObject prototype;
    prototype.shape = CollisionShapeCache::Instance()->GetOrCreate("body", mesh.get(), 0, true);
    CollisionableObject copy(prototype);
    EXPECT_EQ(copy.shape, nullptr);
    EXPECT_EQ(copy.collisionObject, nullptr);
}

TEST_F(ObjectTree, CopyFromReplacesMaterialsAndCollisionOfTheTarget) {
    CollisionableObject prototype;
    prototype.materials.push_back(BareMaterial("skinning_tech"));
    GiveCollision(prototype);
    prototype.SetPosition({0, 0, 8});
    CollisionableObject target;
    target.materials.push_back(BareMaterial("a"));
    target.materials.push_back(BareMaterial("b"));
    GiveCollision(target);
    // The target's two materials and its own collision object are replaced by one material and a
    // fresh collision object at the prototype's centre, (0, 1.5, 8).
    target.CopyFrom(prototype);
    ASSERT_EQ(target.materials.size(), 1u);
    EXPECT_EQ(target.materials[0]->technique, "skinning_tech");
    EXPECT_NE(target.collisionObject, nullptr);
    EXPECT_NE(target.collisionObject, prototype.collisionObject);
    EXPECT_TRUE(Inside(target.collisionObject, {0, 1.5f, 8}));
    // Copying from itself changes nothing.
    target.CopyFrom(target);
    // A self-copy must not release what it is about to copy: one material is left.
    EXPECT_EQ(target.materials.size(), 1u);
}

TEST_F(ObjectTree, AnAnimatedCopyClonesItsControllerByTypeNameAndStartsStill) {
    AnimatedObject prototype;
    auto* controller = new TestAnimation;
    controller->tuning = 42;
    prototype.SetAnimationController(controller);
    prototype.latitude = 0.5f;
    prototype.longitude = 2.5f;
    prototype.speed = 7;
    prototype.timeScale = 1.5f;
    prototype.baseTimeScale = 1.25f;
    prototype.previousWorld = Rows({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 2, 3});
    AnimatedObject copy(prototype);
    // The clone is looked up by the type name "test_animation" and must come out as a
    // TestAnimation, not as the base class.
    auto* cloned = dynamic_cast<TestAnimation*>(copy.animationController);
    ASSERT_NE(cloned, nullptr);
    EXPECT_NE(cloned, controller);
    EXPECT_EQ(cloned->tuning, 42);
    EXPECT_EQ(copy.latitude, 0.5f);
    EXPECT_EQ(copy.longitude, 2.5f);
    // Speed is the one field the copy resets. The time scales, the angles and the previous world
    // matrix are carried over.
    EXPECT_EQ(copy.speed, 0.0f);
    EXPECT_EQ(copy.timeScale, 1.5f);
    EXPECT_EQ(copy.baseTimeScale, 1.25f);
    EXPECT_EQ(copy.previousWorld, prototype.previousWorld);
    // The prototype had no cal model, so the copy has none either.
    EXPECT_EQ(copy.calModel, nullptr);
}

TEST_F(ObjectTree, AControllerWhoseTypeIsNotRegisteredIsNotCopied) {
    AnimatedObject prototype;
    prototype.SetAnimationController(new UnregisteredAnimation);
    AnimatedObject copy(prototype);
    EXPECT_EQ(copy.animationController, nullptr);
    EXPECT_FALSE(AnimationControllerClones::Knows("unregistered_animation"));
    EXPECT_TRUE(AnimationControllerClones::Knows("test_animation"));
}

// The target's own controller is destroyed once, recording the bare "animation" because its owner
// is not watched. A clone of the prototype's controller, with tuning 0, takes its place.
TEST_F(ObjectTree, CopyAnimatedFromReleasesTheTargetsOwnAnimation) {
    AnimatedObject prototype;
    prototype.SetAnimationController(new TestAnimation);
    AnimatedObject target;
    auto* own = new TestAnimation;
    own->tuning = -1;
    target.SetAnimationController(own);
    target.CopyAnimatedFrom(prototype);
    // Only one destruction has happened at this point; the prototype's controller goes later, when
    // the test ends.
    EXPECT_EQ(events, std::vector<std::string>{"animation"});
    ASSERT_NE(dynamic_cast<TestAnimation*>(target.animationController), nullptr);
    EXPECT_EQ(static_cast<TestAnimation*>(target.animationController)->tuning, 0);
}

// Without a cal model every name gives -1. With one, the lookup is an exact match on the map:
// "Walk" is not "walk". Id 0 ("kick") shows that a found zero is not mistaken for a miss.
TEST_F(ObjectTree, AnimationIdsComeFromTheCalModelsMapOnly) {
    AnimatedObject object;
    EXPECT_EQ(object.GetAnimationId("walk"), -1);
    EXPECT_EQ(object.GetCalModel(), nullptr);
    const std::map<std::string, int> ids{{"walk", 3}, {"kick", 0}};
    auto* instance = new CalModelInstance;
    instance->animationIds = &ids;
    object.SetCalModel(instance);
    EXPECT_EQ(object.GetAnimationId("walk"), 3);
    EXPECT_EQ(object.GetAnimationId("kick"), 0);
    EXPECT_EQ(object.GetAnimationId("Walk"), -1);
    // ReleaseAnimation drops the cal model, after which lookups fall back to -1.
    object.ReleaseAnimation();
    EXPECT_EQ(object.calModel, nullptr);
    EXPECT_EQ(object.GetAnimationId("walk"), -1);
}

TEST_F(ObjectTree, ACopiedCalModelIsANewModelOfTheSameCoreModelWithTheMeshAttached) {
    CalCoreModel core("test_core");
    core.setCoreSkeleton(new CalCoreSkeleton);
    core.addCoreMesh(new CalCoreMesh);
    // A second core mesh is added, so the mesh id the copy must reattach is not the first one's.
    const int meshId = core.addCoreMesh(new CalCoreMesh);
    const std::map<std::string, int> ids{{"idle", 0}};
    AnimatedObject prototype;
    auto* instance = new CalModelInstance;
    instance->model = new CalModel(&core);
    instance->model->attachMesh(meshId);
    instance->meshId = meshId;
    instance->animationIds = &ids;
    prototype.SetCalModel(instance);
    {
        AnimatedObject copy(prototype);
        ASSERT_NE(copy.calModel, nullptr);
        ASSERT_NE(copy.GetCalModel(), nullptr);
        // A separate CalModel built on the same core model, with the recorded mesh attached and
        // the same animation-id map.
        EXPECT_NE(copy.GetCalModel(), prototype.GetCalModel());
        EXPECT_EQ(copy.GetCalModel()->getCoreModel(), &core);
        EXPECT_NE(copy.GetCalModel()->getMesh(meshId), nullptr);
        EXPECT_EQ(copy.calModel->meshId, meshId);
        EXPECT_EQ(copy.GetAnimationId("idle"), 0);
    }
    // Destroying the copy's model left the prototype's model and its attached mesh in place.
    EXPECT_NE(prototype.GetCalModel()->getMesh(meshId), nullptr);
    prototype.ReleaseAnimation();
}

TEST_F(ObjectTree, AnIntelligentCopyClonesItsBehaviourAndCell) {
    IntelligentObject prototype;
    auto* behaviour = new TestBehaviour;
    behaviour->state = 19;
    prototype.SetAIController(behaviour);
    prototype.SetCell(4, 11);
    IntelligentObject copy(prototype);
    auto* cloned = dynamic_cast<TestBehaviour*>(copy.aiController);
    ASSERT_NE(cloned, nullptr);
    EXPECT_NE(cloned, behaviour);
    EXPECT_EQ(cloned->state, 19);
    // The cell is copied along with the cloned behaviour.
    EXPECT_EQ(copy.cell, (std::array<int, 2>{4, 11}));
}

// A canon ball's copy keeps no behaviour and, as the clone stops there,
// not the cell either; it still has a cell that can be set.
TEST_F(ObjectTree, ACopyWhoseBehaviourIsNotCopiedKeepsACellOfItsOwn) {
    IntelligentObject prototype;
    prototype.SetAIController(new CanonBallLike);
    prototype.SetCell(2, 3);
    IntelligentObject copy(prototype);
    // The behaviour's type has no clone, so the copy gets no controller and its cell stays {0, 0}.
    EXPECT_EQ(copy.aiController, nullptr);
    EXPECT_EQ(copy.cell, (std::array<int, 2>{0, 0}));
    copy.SetCell(5, 6);
    EXPECT_EQ(copy.cell, (std::array<int, 2>{5, 6}));
    IntelligentObject plain;
    plain.SetCell(8, 9);
    // An object with no behaviour at all still copies its cell.
    IntelligentObject plainCopy(plain);
    EXPECT_EQ(plainCopy.cell, (std::array<int, 2>{8, 9}));
}

TEST_F(ObjectTree, DestructionGoesFromTheBehaviourDownToTheMaterials) {
    auto* object = new IntelligentObject;
    object->materials.push_back(BareMaterial("basic_tech"));
    GiveCollision(*object);
    auto* animation = new TestAnimation;
    animation->watched.owner = object;
    object->SetAnimationController(animation);
    auto* behaviour = new TestBehaviour;
    behaviour->watched.owner = object;
    object->SetAIController(behaviour);
    delete object;
    // The behaviour goes first, while the animation and collision are still there. Then the
    // animation goes, while the collision and materials remain.
    EXPECT_EQ(events, (std::vector<std::string>{"ai with animation, collision", "animation with collision, materials"}));
}

TEST_F(ObjectTree, CopyAISlotsCopiesWholeRecordsIntoNewOnes) {
    Object enemy;
    AISlot first{&enemy, 3, {0, -1.9157f, 0}};
    AISlot second;
    std::vector<AISlot*> source{&first, &second};
    std::vector<AISlot*> target;
    // Each source slot is copied into a newly allocated AISlot appended to target. The occupant
    // pointer is copied, not the occupant.
    CopyAISlots(source, target);
    ASSERT_EQ(target.size(), 2u);
    EXPECT_NE(target[0], &first);
    EXPECT_EQ(target[0]->occupant, &enemy);
    EXPECT_EQ(target[0]->taken, 3);
    EXPECT_EQ(target[0]->localPoint, D3DXVECTOR3(0, -1.9157f, 0));
    EXPECT_EQ(target[1]->occupant, nullptr);
    // A default AISlot has no occupant and taken -1, and the copy keeps those values.
    EXPECT_EQ(target[1]->taken, -1);
    // The test owns the new slots that CopyAISlots made and frees them itself.
    for (AISlot* slot : target) delete slot;
}

TEST_F(ObjectTree, LeversAndCanonsCopyTheirBaseAndFlags) {
    LeverObject lever;
    lever.baseMesh = mesh.get();
    lever.activated = true;
    lever.baseWorld = Rows({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1});
    // The base mesh is shared by pointer; the activated flag and base world matrix are copied.
    LeverObject leverCopy(lever);
    EXPECT_EQ(leverCopy.baseMesh, mesh.get());
    EXPECT_TRUE(leverCopy.activated);
    EXPECT_EQ(leverCopy.baseWorld, lever.baseWorld);
    // A default canon starts unshot, with no base mesh and an identity initial world matrix.
    CanonObject canon;
    EXPECT_FALSE(canon.shot);
    EXPECT_EQ(canon.baseMesh, nullptr);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    EXPECT_EQ(canon.initialWorld, identity);
}

}  // namespace
