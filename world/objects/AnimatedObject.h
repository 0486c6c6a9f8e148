// An object that moves by itself: an owned animation controller, an optional
// owned Cal3D model, its place on the planet in polar angles, its speed and
// animation time scale, and its position in an animation state graph.
#pragma once

#include "world/objects/CollisionableObject.h"

#include <map>
#include <string>

class CalModel;
class IAnimationController;
struct AnimationState;
struct AnimationRelation;

// An animated object's Cal3D model: the model (owned), the core mesh id
// attached to it and the core model's animation ids by name (shared).
struct CalModelInstance {
    CalModelInstance() = default;
    CalModelInstance(const CalModelInstance&) = delete;
    CalModelInstance& operator=(const CalModelInstance&) = delete;
    ~CalModelInstance();

    CalModel* model = nullptr;
    int meshId = 0;
    const std::map<std::string, int>* animationIds = nullptr;
};

// Target's mesh id and animation ids := source's; target's model := a new
// model of source's core model with that mesh attached (none when source
// has no model). Target's previous model is deleted.
void CopyCalModelInstance(const CalModelInstance& source, CalModelInstance& target);

class AnimatedObject : public CollisionableObject {
public:
    AnimatedObject();
    // The collisionable copy, then CloneAnimationController.
    AnimatedObject(const AnimatedObject& prototype);
    // ReleaseAnimation.
    ~AnimatedObject() override;

    // Skinned through the Cal3D model when there is one, else as a rigid mesh.
    void Render() override;
    // CopyFrom, then ReleaseAnimation and CloneAnimationController.
    virtual void CopyAnimatedFrom(const AnimatedObject& prototype);

    // Each deletes what it replaces.
    void SetAnimationController(IAnimationController* controller);
    void SetCalModel(CalModelInstance* instance);
    CalModel* GetCalModel() const;
    // -1 without a Cal3D model or for a name the core model lacks.
    int GetAnimationId(const std::string& name) const;
    // Deletes the controller and the Cal3D model; both become null.
    void ReleaseAnimation();

    AnimationState* animationState = nullptr;        // shared graph node
    AnimationRelation* pendingRelation = nullptr;    // shared graph edge
    IAnimationController* animationController = nullptr;  // owned
    CalModelInstance* calModel = nullptr;            // owned
    float latitude = 0;
    float longitude = 0;
    D3DXMATRIX previousWorld;
    float speed = 0;
    float timeScale = 1;
    float baseTimeScale = 1;

protected:
    // Object::Render with the bone palette uploaded before each material.
    void RenderSkinned();
};

// Gives the copy the prototype's graph position, a copy of its controller
// (through the registry by type name; none when the name is not
// registered), a copy of its Cal3D model, its polar angles, previous world
// and time scales, and speed 0.
void CloneAnimationController(const AnimatedObject& prototype, AnimatedObject* copy);
