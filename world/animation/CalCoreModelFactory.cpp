#include "world/animation/CalCoreModelFactory.h"

#include "engine/data/DataLocatorManager.h"
#include "world/animation/Cal3DFileCheck.h"
#include "world/objects/AnimatedObject.h"

#include <algorithm>

#include <cal3d/coreanimation.h>
#include <cal3d/coremodel.h>
#include <cal3d/coreskeleton.h>
#include <cal3d/coretrack.h>
#include <cal3d/model.h>


// Cal3D ships no type information for the sanitizer's dynamic-type check:
// the functions that call its polymorphic classes go unchecked.
#define CAL3D_UNCHECKED __attribute__((no_sanitize("vptr")))

namespace {

// Cal3D 0.11 never frees the tracks of a core animation (nor their keys):
// they are freed here, just before the core model that owns the animations.
CAL3D_UNCHECKED void FreeAnimationTracks(CalCoreModel* coreModel) {
    for (int id = 0; id < coreModel->getCoreAnimationCount(); ++id) {
        CalCoreAnimation* animation = coreModel->getCoreAnimation(id);
        if (!animation) {
            continue;
        }
        std::list<CalCoreTrack*>& tracks = animation->getListCoreTrack();
        for (CalCoreTrack* track : tracks) {
            track->destroy();
            delete track;
        }
        tracks.clear();
    }
}

// True when every track of the animation moves a bone of the skeleton: the
// loader (turning the root bones) and the mixer index the skeleton's bones
// by the tracks' ids.
CAL3D_UNCHECKED bool TracksFitSkeleton(CalCoreAnimation* animation, CalCoreSkeleton* skeleton) {
    if (!animation || !skeleton) {
        return false;
    }
    const size_t bones = skeleton->getVectorCoreBone().size();
    for (CalCoreTrack* track : animation->getListCoreTrack()) {
        const int bone = track->getCoreBoneId();
        if (bone < 0 || static_cast<size_t>(bone) >= bones) {
            return false;
        }
    }
    return true;
}

// The same for an animation file before the core model loads it, from the
// track bones its check read.
CAL3D_UNCHECKED bool FileTracksFitSkeleton(const std::string& path, CalCoreSkeleton* skeleton) {
    std::vector<int> trackBones;
    if (!skeleton || !Cal3DFileIsSound(path, &trackBones)) {
        return false;
    }
    const size_t bones = skeleton->getVectorCoreBone().size();
    return std::all_of(trackBones.begin(), trackBones.end(),
                       [&](int bone) { return bone >= 0 && static_cast<size_t>(bone) < bones; });
}

CalCoreMesh* CoreMeshOf(CalCoreModel* coreModel, int meshId) {
    if (!coreModel || meshId < 0 || meshId >= coreModel->getCoreMeshCount()) {
        return nullptr;
    }
    return coreModel->getCoreMesh(meshId);
}

}  // namespace

CalCoreModelEntry::~CalCoreModelEntry() {
    if (coreModel) {
        FreeAnimationTracks(coreModel);
    }
    delete coreModel;
}

CalCoreMesh* CalCoreModelEntry::CoreMesh() const { return CoreMeshOf(coreModel, meshId); }

CalCoreModelFactory::CalCoreModelFactory() {
    DataLocatorManager* locator = DataLocatorManager::Instance();
    calPath = locator->GetPath("cal");
    LoadFile(locator->GetPath("xml") + "cal_core_models.xml");
}

CalCoreModelFactory::~CalCoreModelFactory() {
    for (auto& [name, entry] : models) {
        delete entry;
    }
    models.clear();
}

CalCoreModelEntry* CalCoreModelFactory::Find(const char* name) const {
    if (!name) {
        return nullptr;
    }
    auto found = models.find(name);
    return found == models.end() ? nullptr : found->second;
}

void CalCoreModelFactory::OnStartElement(const std::string& name, XMLAttributes& attributes) {
    if (name == "core_model") {
        if (openEntry) {
            return;  // nested: its children go to the open entry
        }
        const std::string modelName = GetStringAttribute(attributes, "name", "");
        CalCoreModelEntry* entry = new CalCoreModelEntry;
        entry->coreModel = new CalCoreModel(modelName);
        CalCoreModelEntry*& slot = models[modelName];
        // A later entry of the same name replaces the earlier one, which
        // nothing can have looked up yet.
        delete slot;
        slot = entry;
        openEntry = entry;
        return;
    }
    if (!openEntry) {
        return;
    }
    if (name == "skeleton") {
        const std::string path = calPath + GetStringAttribute(attributes, "filename", "");
        openEntry->skeletonLoaded = Cal3DFileIsSound(path) && openEntry->coreModel->loadCoreSkeleton(path);
        // A skeleton that takes the place of another may lack bones that the
        // animations read so far move.
        CalCoreModel* coreModel = openEntry->coreModel;
        for (auto& [animationName, id] : openEntry->animationIds) {
            if (id >= 0 && !TracksFitSkeleton(coreModel->getCoreAnimation(id), coreModel->getCoreSkeleton())) {
                id = -1;
            }
        }
    } else if (name == "animation") {
        // An animation of bones the skeleton lacks is not loaded at all.
        const std::string path = calPath + GetStringAttribute(attributes, "filename", "");
        CalCoreModel* coreModel = openEntry->coreModel;
        const int id = FileTracksFitSkeleton(path, coreModel->getCoreSkeleton())
                           ? coreModel->loadCoreAnimation(path)
                           : -1;
        openEntry->animationIds[GetStringAttribute(attributes, "name", "")] = id;
    } else if (name == "mesh") {
        const std::string path = calPath + GetStringAttribute(attributes, "filename", "");
        openEntry->meshId = Cal3DFileIsSound(path) ? openEntry->coreModel->loadCoreMesh(path) : -1;
    }
}

void CalCoreModelFactory::OnEndElement(const std::string& name) {
    if (name == "core_model") {
        openEntry = nullptr;
    }
}

CalModelInstance* NewCalModelInstance(const CalCoreModelEntry* entry) {
    if (!entry || !entry->coreModel || !entry->skeletonLoaded) {
        return nullptr;
    }
    CalModelInstance* instance = new CalModelInstance;
    instance->meshId = entry->meshId;
    instance->animationIds = &entry->animationIds;
    instance->model = new CalModel(entry->coreModel);
    instance->model->attachMesh(entry->meshId);
    return instance;
}

CalCoreMesh* AttachedCoreMesh(const CalModelInstance* instance) {
    if (!instance || !instance->model) {
        return nullptr;
    }
    return CoreMeshOf(instance->model->getCoreModel(), instance->meshId);
}
