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

inline int BoneId(CalModel* model, const char* name) {
    return model->getCoreModel()->getCoreSkeleton()->getCoreBoneId(name);
}

// A joint's place in the model's space after the last skeleton update.
inline CalVector Joint(CalModel* model, const char* name) {
    const int id = BoneId(model, name);
    return id < 0 ? CalVector(1e9f, 1e9f, 1e9f) : model->getSkeleton()->getBone(id)->getTranslationAbsolute();
}

// The attached mesh's vertices as the bone palette places them.
inline std::vector<CalVector> Skinned(CalModel* model, int meshId) {
    std::vector<CalVector> out;
    CalCoreMesh* mesh = model->getCoreModel()->getCoreMesh(meshId);
    if (!mesh || mesh->getCoreSubmeshCount() < 1) {
        return out;
    }
    for (const CalCoreSubmesh::Vertex& v : mesh->getCoreSubmesh(0)->getVectorVertex()) {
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
    CalMixer* mixer = model->getMixer();
    mixer->blendCycle(id, 1.0f, 0.0f);
    mixer->updateAnimation(0.0f);
    for (float done = 0; done < time;) {
        const float step = std::min(1.0f / 120.0f, time - done);
        mixer->updateAnimation(step);
        done += step;
    }
    mixer->updateSkeleton();
}

}  // namespace animtest
