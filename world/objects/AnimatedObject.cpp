/*
 * Handles the lifetime, copying and drawing of animated objects. A copy rebuilds its own
 * controller and Cal3D model from a prototype's, either when constructed or through
 * CopyAnimatedFrom. Rendering takes the skinned or the rigid path depending on whether a Cal3D
 * model exists.
 */
#include "world/objects/AnimatedObject.h"

#include "engine/camera/Camera.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Mesh.h"
#include "world/objects/IAnimationController.h"

#include <cal3d/model.h>

CalModelInstance::~CalModelInstance() { delete model; }

void CopyCalModelInstance(const CalModelInstance& source, CalModelInstance& target) {
    // A self-copy returns early, because the delete below would destroy the model being read from.
    if (&source == &target) {
        return;
    }
    target.meshId = source.meshId;
    target.animationIds = source.animationIds;
    delete target.model;
    target.model = nullptr;
    if (source.model && source.model->getCoreModel()) {
        // Only the core model and the attached mesh id carry over into a fresh model instance; the
        // animation ids map stays shared.
        target.model = new CalModel(source.model->getCoreModel());
        target.model->attachMesh(source.meshId);
    }
}

AnimatedObject::AnimatedObject() : previousWorld(IdentityMatrix()) {}

AnimatedObject::AnimatedObject(const AnimatedObject& prototype)
    : CollisionableObject(prototype), previousWorld(IdentityMatrix()) {
    // The copy's controller and model are still null here, so the setters inside have nothing old
    // to delete.
    CloneAnimationController(prototype, this);
}

AnimatedObject::~AnimatedObject() { ReleaseAnimation(); }

void AnimatedObject::Render() {
    if (calModel && calModel->model) {
        RenderSkinned();
    } else {
        Object::Render();
    }
}

void AnimatedObject::RenderSkinned() {
    if (!mesh || !currentCamera) {
        return;
    }
    // worldMatrix is refreshed from world, and the combined matrix is computed once and shared by
    // every material.
    worldMatrix = world;
    const D3DXMATRIX worldViewProj = worldMatrix * currentCamera->view * currentCamera->projection;
    for (size_t i = 0; i < materials.size(); ++i) {
        Material& material = *materials[i];
        // Materials past the mesh's subset count are skipped, since there is no subset to draw for
        // them.
        if (!material.CanDraw() || i >= mesh->subsets.size()) {
            continue;
        }
        material.worldViewProj = worldViewProj;
        material.SetBones(calModel->model);
        RunMaterialPasses(material, [&] { mesh->DrawSubset(static_cast<unsigned>(i)); });
    }
}

void AnimatedObject::CopyAnimatedFrom(const AnimatedObject& prototype) {
    if (&prototype == this) {
        return;
    }
    CopyFrom(prototype);
    // Released first because CloneAnimationController only sets a controller or model when the
    // prototype has one; without this step the copy would keep its old ones.
    ReleaseAnimation();
    CloneAnimationController(prototype, this);
}

void AnimatedObject::SetAnimationController(IAnimationController* controller) {
    if (controller == animationController) {
        return;
    }
    delete animationController;
    animationController = controller;
}

void AnimatedObject::SetCalModel(CalModelInstance* instance) {
    if (instance == calModel) {
        return;
    }
    delete calModel;
    calModel = instance;
}

CalModel* AnimatedObject::GetCalModel() const { return calModel ? calModel->model : nullptr; }

int AnimatedObject::GetAnimationId(const std::string& name) const {
    if (!calModel || !calModel->animationIds) {
        return -1;
    }
    auto found = calModel->animationIds->find(name);
    return found == calModel->animationIds->end() ? -1 : found->second;
}

void AnimatedObject::ReleaseAnimation() {
    delete animationController;
    animationController = nullptr;
    delete calModel;
    calModel = nullptr;
}

void CloneAnimationController(const AnimatedObject& prototype, AnimatedObject* copy) {
    if (!copy || copy == &prototype) {
        return;
    }
    copy->animationState = prototype.animationState;
    copy->pendingRelation = prototype.pendingRelation;
    if (prototype.animationController) {
        // Clone returns null for an unregistered type name, and the setter then deletes any
        // controller the copy already held.
        copy->SetAnimationController(AnimationControllerClones::Clone(*prototype.animationController));
    }
    if (prototype.calModel) {
        CalModelInstance* instance = new CalModelInstance;
        CopyCalModelInstance(*prototype.calModel, *instance);
        copy->SetCalModel(instance);
    }
    copy->latitude = prototype.latitude;
    copy->longitude = prototype.longitude;
    // The copy always starts at speed 0, whatever the prototype's speed is.
    copy->speed = 0;
    copy->timeScale = prototype.timeScale;
    copy->baseTimeScale = prototype.baseTimeScale;
    copy->previousWorld = prototype.previousWorld;
}
