// The one avatar of the game: reads player.xml when first asked for, stands
// on the current planet, collides through the shared "player" cylinder and
// keeps the places around it that attacking enemies take.
//
// player.xml, each element acting at once in file order (so `localization`
// comes before `mesh`, whose collision object takes the pose it finds):
//   <localization transform="12 numbers"/>   stand on the current planet
//   <mesh type="custom|cal3d" name="..." initial_cycle="..."/>
//   <material name="texture" shader="..." technique="..."/>
//   <animation_controller type="player_animation|oscilating_position_roa"/>
//   <controller type="sphere_player|railxz_player"/>
//   <front_kick_effect angle="full opening, degrees" distance="..."/>
#pragma once

#include "engine/app/Singleton.h"
#include "engine/data/CXMLParser.h"
#include "world/objects/AnimatedObject.h"

#include <string>
#include <vector>

class IAnimationController;
class IPlayerController;
struct AISlot;

class Player : public AnimatedObject, public CXMLParser, public Singleton<Player> {
public:
    ~Player() override;

    void OnStartElement(const std::string& name, XMLAttributes& attributes) override;

    // Back to the pose after `localization`, at rest, with a fresh
    // "sphere_player" controller; the polar angles follow the pose.
    void Reset();
    // Deletes the current controller and keeps this one (null = none).
    void SetController(IPlayerController* newController);
    // Only the first two entries (row, column) are taken; missing ones are 0.
    void SetCell(const std::vector<int>& newCell);

    // The first free slot, else a new one while fewer than max exist, else null.
    AISlot* GetFreeAttackSlot(int max);
    int IndexOfAttackSlot(const AISlot* slot) const;
    AISlot* AttackSlotAt(int index) const;

    IPlayerController* controller = nullptr;  // owned
    float kickHalfAngle = 0.3926991f;
    float kickDistance = 1.0f;
    std::vector<AISlot*> attackSlots;  // owned
    std::vector<int> cell{0, 0};
    D3DXMATRIX initialWorld;

private:
    friend class Singleton<Player>;
    // Reads GetPath("xml") + "player.xml"; a missing file leaves the defaults.
    Player();
    void ReadLocalization(XMLAttributes& attributes);
    void ReadMesh(XMLAttributes& attributes);
};

// "player_animation": running and jumping over the planet from the player's
// position (jump height 2.5, rate 1); "oscilating_position_roa": bobbing from
// it along Y (amplitude 2, frequency 1); null for any other type.
IAnimationController* CreatePlayerAnimationController(const std::string& type, Player* player);

// The player's position for the camera's aim; null while there is no player.
const D3DXVECTOR3* PlayerPosition();
// The player's up axis, along which the follow camera keeps its eye; null
// while there is no player.
const D3DXVECTOR3* PlayerUp();
