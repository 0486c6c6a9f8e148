// The boiler's checkpoints, read from "/boiler/boiler_checkpoints.xml":
// ground points by id where a burnt player starts again. The scripts choose
// the active one (activeCheckpoint); RespawnPlayer puts the player there,
// upright, with a fresh controller, the idle cycle taken over and the burn
// action next, and the camera straight above looking down at it.
//
//   <check_point id="int" position="x y z" ahead="x y z"/>
//
// The position is relative to the boiler's centre; the start tag puts it on
// the ground straight below (or above) it: at the height grid's height
// there, or at the radius where the grid holds 0. `ahead`, optional, is the
// direction the course goes on in from there: laid on the ground, it is the
// way a respawned player faces and the screen's up. Without it (or where it
// lies along the ground's normal) that way is the arrows' reference axis
// there (ArrowReferenceAxis), which points back along a course that has
// passed over the planet's top. A later checkpoint with the same id
// replaces an earlier one. A checkpoint at the centre itself has no ground
// point and is not kept.
#pragma once

#include "engine/app/Singleton.h"
#include "engine/data/CXMLParser.h"
#include "platform/d3dx9/math/D3DXMath.h"

#include <map>
#include <string>

class CheckpointsManager : public std::map<int, D3DXVECTOR3>,
                           public CXMLParser,
                           public Singleton<CheckpointsManager> {
public:
    CheckpointsManager(const CheckpointsManager&) = delete;
    CheckpointsManager& operator=(const CheckpointsManager&) = delete;

    void OnStartElement(const std::string& name, XMLAttributes& attributes) override;
    void OnEndElement(const std::string& name) override;

    // out := the checkpoint's ground point; false, out untouched, for an id
    // with no entry.
    bool GetPosition(int id, D3DXVECTOR3& out) const;
    // The way on from the checkpoint along its ground, of unit length: its
    // `ahead` laid on the ground, else the arrows' reference axis laid there.
    // False, out untouched, for an id with no entry or without a boiler.
    bool GetWayOn(int id, D3DXVECTOR3& out) const;
    // Places the player at the active checkpoint, facing its way on, with
    // the camera's up along it. False, with nothing changed, when the
    // active id has no entry or there is no boiler.
    bool RespawnPlayer();

    int activeCheckpoint = 0;   // set by the scripts
    int initialCheckpoint = 0;  // the checkpoint a run starts from

private:
    friend class Singleton<CheckpointsManager>;
    // Reads GetPath("xml") + "/boiler/boiler_checkpoints.xml".
    CheckpointsManager();
    ~CheckpointsManager() override = default;

    // The ways on that the file gives, laid on the ground, by id.
    std::map<int, D3DXVECTOR3> waysOn;

    D3DXVECTOR3 pendingPosition{0, 0, 0};
    D3DXVECTOR3 pendingWayOn{0, 0, 0};  // zero: none given
    int pendingId = 0;
    bool pendingOnGround = false;  // the last start tag found a ground point
};
