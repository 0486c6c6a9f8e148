// Helpers of the animation tests: a data folder whose Cal3D files are the
// generated ones, the Cal3D loader in the game's mode, and readings of a
// posed model (joint positions, skinned vertices).
#pragma once

#include "engine/data/DataLocatorManager.h"
#include "support/TestData.h"
#include "world/animation/CalCoreModelFactory.h"

#include "world/objects/AnimatedObject.h"

#include <cal3d/cal3d.h>
#include <cal3d/corekeyframe.h>
#include <cal3d/coretrack.h>

#include <algorithm>
#include <string>
#include <vector>

namespace animtest {

// The game's data with, optionally, a cal_core_models.xml of the test's
// own; the singletons it makes are gone when it is.
class CalData {
public:
    explicit CalData(const std::string& coreModelsXml = "") {
        CalLoader::setLoadingMode(LOADER_ROTATE_X_AXIS);
        if (!coreModelsXml.empty()) {
            data.Write("xml", "cal_core_models.xml", coreModelsXml);
        }
        data.WriteLocation();
    }
    ~CalData() {
        CalCoreModelFactory::Destroy();
        DataLocatorManager::Destroy();
    }
    CalData(const CalData&) = delete;
    CalData& operator=(const CalData&) = delete;

    CalCoreModelEntry* Entry(const char* name) { return CalCoreModelFactory::Instance()->Find(name); }

    TestData data;
};

// Cal3D ships no type information for the sanitizer's dynamic-type check,
// so the calls on its polymorphic classes (core skeletons, meshes and
// animations, tracks, keyframes, the mixer) stay in these unchecked helpers.
#define CAL3D_CALLS __attribute__((no_sanitize("vptr")))

CAL3D_CALLS inline int BoneId(CalModel* model, const char* name) {
    return model->getCoreModel()->getCoreSkeleton()->getCoreBoneId(name);
}

CAL3D_CALLS inline int BoneCount(CalCoreModel* core) {
    return static_cast<int>(core->getCoreSkeleton()->getVectorCoreBone().size());
}

CAL3D_CALLS inline int SubmeshCount(CalCoreMesh* mesh) { return mesh->getCoreSubmeshCount(); }
CAL3D_CALLS inline CalCoreSubmesh* FirstSubmesh(CalCoreMesh* mesh) {
    return mesh && mesh->getCoreSubmeshCount() > 0 ? mesh->getCoreSubmesh(0) : nullptr;
}

CAL3D_CALLS inline float Duration(CalCoreModel* core, int id) {
    CalCoreAnimation* animation = core->getCoreAnimation(id);
    return animation ? animation->getDuration() : -1.0f;
}

struct Track {
    int bone;
    int keys;
    CalVector firstTranslation, lastTranslation;
    CalQuaternion firstRotation, lastRotation;
};

// Every track of an animation, its first and last keys.
CAL3D_CALLS inline std::vector<Track> Tracks(CalCoreModel* core, int id) {
    std::vector<Track> out;
    CalCoreAnimation* animation = core->getCoreAnimation(id);
    if (!animation) {
        return out;
    }
    for (CalCoreTrack* track : animation->getListCoreTrack()) {
        Track t{track->getCoreBoneId(), track->getCoreKeyframeCount(), {}, {}, {}, {}};
        if (t.keys > 0) {
            CalCoreKeyframe* first = track->getCoreKeyframe(0);
            CalCoreKeyframe* last = track->getCoreKeyframe(t.keys - 1);
            t.firstTranslation = first->getTranslation();
            t.lastTranslation = last->getTranslation();
            t.firstRotation = first->getRotation();
            t.lastRotation = last->getRotation();
        }
        out.push_back(t);
    }
    return out;
}

CAL3D_CALLS inline void BlendCycle(CalModel* model, int id, float weight, float delay) {
    model->getMixer()->blendCycle(id, weight, delay);
}
CAL3D_CALLS inline void ExecuteAction(CalModel* model, int id, float in, float out) {
    model->getMixer()->executeAction(id, in, out, 1.0f, true);
}
CAL3D_CALLS inline void Advance(CalModel* model, float dt) {
    model->getMixer()->updateAnimation(dt);
    model->getMixer()->updateSkeleton();
}
CAL3D_CALLS inline size_t ActionCount(CalModel* model) { return model->getMixer()->getAnimationActionList().size(); }
CAL3D_CALLS inline size_t CycleCount(CalModel* model) { return model->getMixer()->getAnimationCycle().size(); }
CAL3D_CALLS inline float MixerTimeFactor(CalModel* model) { return model->getMixer()->getTimeFactor(); }
CAL3D_CALLS inline CalCoreAnimation* FirstAction(CalModel* model) {
    auto& actions = model->getMixer()->getAnimationActionList();
    return actions.empty() ? nullptr : actions.front()->getCoreAnimation();
}
CAL3D_CALLS inline CalCoreAnimation* FirstCycle(CalModel* model) {
    auto& cycles = model->getMixer()->getAnimationCycle();
    return cycles.empty() ? nullptr : cycles.front()->getCoreAnimation();
}
CAL3D_CALLS inline std::vector<float> ActionTimeFactors(CalModel* model) {
    std::vector<float> out;
    for (CalAnimationAction* action : model->getMixer()->getAnimationActionList()) out.push_back(action->getTimeFactor());
    return out;
}

// A joint's place in the model's space after the last skeleton update.
inline CalVector Joint(CalModel* model, const char* name) {
    const int id = BoneId(model, name);
    return id < 0 ? CalVector(1e9f, 1e9f, 1e9f) : model->getSkeleton()->getBone(id)->getTranslationAbsolute();
}

// The attached mesh's vertices as the bone palette places them.
inline std::vector<CalVector> Skinned(CalModel* model, int meshId) {
    std::vector<CalVector> out;
    CalCoreSubmesh* submesh = FirstSubmesh(model->getCoreModel()->getCoreMesh(meshId));
    if (!submesh) {
        return out;
    }
    for (const CalCoreSubmesh::Vertex& v : submesh->getVectorVertex()) {
        CalVector sum(0, 0, 0);
        for (const CalCoreSubmesh::Influence& influence : v.vectorInfluence) {
            CalBone* bone = model->getSkeleton()->getBone(influence.boneId);
            CalVector p = v.position;
            p *= bone->getTransformMatrix();
            p += bone->getTranslationBoneSpace();
            sum += p * influence.weight;
        }
        out.push_back(sum);
    }
    return out;
}

struct Bounds {
    CalVector min{1e9f, 1e9f, 1e9f};
    CalVector max{-1e9f, -1e9f, -1e9f};
};

inline Bounds BoundsOf(const std::vector<CalVector>& points) {
    Bounds b;
    for (const CalVector& p : points) {
        for (unsigned i = 0; i < 3; ++i) {
            b.min[i] = std::min(b.min[i], p[i]);
            b.max[i] = std::max(b.max[i], p[i]);
        }
    }
    return b;
}

// The model posed by one cycle alone, `time` seconds in.
inline void PoseCycle(CalModel* model, int id, float time) {
    BlendCycle(model, id, 1.0f, 0.0f);
    Advance(model, 0.0f);
    for (float done = 0; done < time;) {
        const float step = std::min(1.0f / 120.0f, time - done);
        Advance(model, step);
        done += step;
    }
}

}  // namespace animtest
