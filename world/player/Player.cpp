/*
 * Builds the single player from player.xml and manages what it owns. The constructor parses the
 * file, with OnStartElement acting on each element in order, and then registers the position and
 * up callbacks the camera reads. ReadLocalization sets the pose on the current planet's ground and
 * saves it for Reset, and ReadMesh loads the mesh, its animation state and the shared collision
 * cylinder. The player owns its controller and every attack slot, and the destructor deletes them.
 */
#include "world/player/Player.h"

#include "engine/camera/Camera.h"
#include "engine/camera/CameraControllers.h"
#include "engine/data/DataLocatorManager.h"
#include "engine/render/MeshCache.h"
#include "world/animation/AnimationStateGraph.h"
#include "world/animation/CalCoreModelFactory.h"
#include "world/animation/RigidControllers.h"
#include "world/collision/CollisionShapeCache.h"
#include "world/objects/IAIController.h"
#include "world/objects/ObjectManager.h"
#include "world/planet/PlanetManager.h"
#include "world/player/PlayerAnimation.h"
#include "world/player/PlayerControllers.h"
#include "world/player/PlayerMotion.h"

#include <cal3d/cal3d.h>

namespace {

// Cal3D is built without exported type information, which the sanitizer's
// dynamic-type check of its classes would need.
__attribute__((no_sanitize("vptr"))) void StartCycle(CalModel* model, int id) {
    // Starts the cycle at full weight, blended in over 0.5 seconds.
    model->getMixer()->blendCycle(id, 1.0f, 0.5f);
}

}  // namespace

IAnimationController* CreatePlayerAnimationController(const std::string& type, Player* player) {
    // Each type needs a player, because the controller starts from its position.
    if (type == "oscilating_position_roa" && player) {
        return new OscilatingPositionROA(player->position, D3DXQUATERNION(0, 0, 0, 1), D3DXVECTOR3(0, 1, 0), 2, 1);
    }
    if (type == "player_animation" && player) {
        return new PlayerAnimation(player->position, D3DXQUATERNION(0, 0, 0, 1), D3DXVECTOR3(0, 1, 0), 2.5f, 1.0f);
    }
    return nullptr;
}

const D3DXVECTOR3* PlayerPosition() {
    Player* player = Player::Existing();
    return player ? &player->position : nullptr;
}

const D3DXVECTOR3* PlayerUp() {
    Player* player = Player::Existing();
    return player ? &player->up : nullptr;
}

Player::Player() {
    D3DXMatrixIdentity(&initialWorld);
    // The file is parsed before the camera hooks are set, so the pose the camera first reads is
    // already the one from the file.
    LoadFile(DataLocatorManager::Instance()->GetPath("xml") + "player.xml");
    SetCameraSubject(PlayerPosition);
    SetCameraSubjectUp(PlayerUp);
}

Player::~Player() {
    delete controller;
    for (AISlot* slot : attackSlots) {
        delete slot;
    }
}

void Player::OnStartElement(const std::string& name, XMLAttributes& attributes) {
    if (name == "localization") {
        ReadLocalization(attributes);
    } else if (name == "mesh") {
        ReadMesh(attributes);
    } else if (name == "material") {
        ReadMaterial(*this, attributes);
    } else if (name == "animation_controller") {
        SetAnimationController(CreatePlayerAnimationController(GetStringAttribute(attributes, "type", ""), this));
    } else if (name == "controller") {
        SetController(CreatePlayerController(GetStringAttribute(attributes, "type", ""), this));
    } else if (name == "front_kick_effect") {
        // The attribute is the full opening in degrees, and multiplying by pi/360 gives half of it
        // in radians, so 45 gives 0.3927, the default.
        kickHalfAngle = GetFloatAttribute(attributes, "angle", 0) * 3.1415927f / 360.0f;
        kickDistance = GetFloatAttribute(attributes, "distance", 0);
    }
}

void Player::ReadLocalization(XMLAttributes& attributes) {
    SetTransform(ReadTransform(attributes));
    if (Planet* planet = CurrentPlanet()) {
        // The angles come from the position just read, and the player is then moved along its own
        // up axis to the ground height, which drops the read distance.
        planet->GetPolarAngles(position, longitude, latitude);
        SetPosition(planet->position + up * GroundHeight(*planet, longitude, latitude));
    }
    // The pose is saved after grounding, so Reset returns to the grounded pose.
    initialWorld = world;
}

void Player::ReadMesh(XMLAttributes& attributes) {
    const std::string type = GetStringAttribute(attributes, "type", "");
    const std::string name = GetStringAttribute(attributes, "name", "");
    const std::string initialCycle = GetStringAttribute(attributes, "initial_cycle", "");
    if (type == "custom") {
        mesh = MeshCache::Instance()->Load(name);
    } else if (type == "cal3d") {
        CalModelInstance* instance = NewCalModelInstance(CalCoreModelFactory::Instance()->Find(name.c_str()));
        SetCalModel(instance);  // replaces a model of an earlier mesh element
        // SetCalModel has already run, so a failed lookup also clears the model of any earlier
        // mesh element.
        if (instance) {
            const int id = GetAnimationId(initialCycle);
            if (id != -1) {
                StartCycle(instance->model, id);
            }
            mesh = MeshCache::Instance()->LoadCalMesh(name, AttachedCoreMesh(instance));
        } else {
            mesh = nullptr;
        }
    }
    const std::string graphName = GetStringAttribute(attributes, "graph", "");
    // A state is taken only when the graph has one for initial_cycle; otherwise animationState
    // stays as it was.
    if (AnimationStateGraph* graph = AnimationStateGraphFactory::Instance()->Find(graphName.c_str())) {
        if (AnimationState* state = FindAnimationStateByCycle(graph, initialCycle)) {
            animationState = state;
        }
    }
    if (!mesh) {
        return;  // no shape can be made without a mesh
    }
    CollisionShapeCache* shapes = CollisionShapeCache::Instance();
    // Every load shares the cylinder under "player", which is built from the first mesh to reach
    // this point and reused after that.
    CollisionShape* cylinder = shapes->Find("player");
    if (!cylinder) {
        cylinder = shapes->Store("player", MakeCylinderShape(mesh, true, 1.2f));
    }
    shape = cylinder;
    if (shape) {
        SetCollisionObject(DT_CreateObject(this, shape->shape));
        // Applying the world pose again carries the new collision object to the player's pose.
        SetTransform(world);
    }
}

void Player::Reset() {
    SetTransform(initialWorld);
    speed = 0;
    if (Planet* planet = CurrentPlanet()) {
        // The angles are recomputed because initialWorld's position may differ from where the
        // player was.
        planet->GetPolarAngles(position, longitude, latitude);
    }
    // A fresh controller is made each time, and SetController deletes the old one.
    SetController(CreatePlayerController("sphere_player", this));
}

void Player::SetController(IPlayerController* newController) {
    // Passing the same pointer returns early, since deleting it would leave controller dangling.
    if (newController == controller) {
        return;
    }
    delete controller;
    controller = newController;
}

void Player::SetCell(const std::vector<int>& newCell) {
    // The cell always has exactly two entries: {7} gives {7, 0}, and {1, 2, 3} gives {1, 2}.
    cell.assign(2, 0);
    for (size_t i = 0; i < 2 && i < newCell.size(); ++i) {
        cell[i] = newCell[i];
    }
}

AISlot* Player::GetFreeAttackSlot(int max) {
    for (AISlot* slot : attackSlots) {
        // A free slot is reused before a new one is made, and slots are never removed, so their
        // indexes stay stable.
        if (!slot->occupant) {
            return slot;
        }
    }
    // A max of 0 or less never creates a slot.
    if (static_cast<int>(attackSlots.size()) < max) {
        attackSlots.push_back(new AISlot());
        return attackSlots.back();
    }
    return nullptr;
}

// Returns -1 for a slot this player does not hold, null included.
int Player::IndexOfAttackSlot(const AISlot* slot) const {
    for (size_t i = 0; i < attackSlots.size(); ++i) {
        if (attackSlots[i] == slot) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

AISlot* Player::AttackSlotAt(int index) const {
    if (index < 0 || index >= static_cast<int>(attackSlots.size())) {
        return nullptr;
    }
    return attackSlots[static_cast<size_t>(index)];
}
