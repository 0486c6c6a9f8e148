#include "world/animation/CalCoreModelFactory.h"

#include "engine/data/DataLocatorManager.h"
#include "world/objects/AnimatedObject.h"

#include <cal3d/coreanimation.h>
#include <cal3d/coremodel.h>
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
        openEntry->skeletonLoaded =
            openEntry->coreModel->loadCoreSkeleton(calPath + GetStringAttribute(attributes, "filename", ""));
    } else if (name == "animation") {
        const int id = openEntry->coreModel->loadCoreAnimation(calPath + GetStringAttribute(attributes, "filename", ""));
        openEntry->animationIds[GetStringAttribute(attributes, "name", "")] = id;
    } else if (name == "mesh") {
        openEntry->meshId = openEntry->coreModel->loadCoreMesh(calPath + GetStringAttribute(attributes, "filename", ""));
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
