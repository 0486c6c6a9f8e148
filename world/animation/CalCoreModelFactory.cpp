#include "world/animation/CalCoreModelFactory.h"

#include "engine/data/DataLocatorManager.h"
#include "world/objects/AnimatedObject.h"

#include <cal3d/coreanimation.h>
#include <cal3d/coremodel.h>
#include <cal3d/coreskeleton.h>
#include <cal3d/loader.h>
#include <cal3d/coretrack.h>
#include <cal3d/model.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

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

// The same for an animation file before the core model loads it: read once
// on its own, without a skeleton, and freed again.
CAL3D_UNCHECKED bool FileTracksFitSkeleton(const std::string& path, CalCoreSkeleton* skeleton) {
    CalCoreAnimationPtr animation = CalLoader::loadCoreAnimation(path, nullptr);
    if (!animation) {
        return false;
    }
    const bool fits = TracksFitSkeleton(animation.get(), skeleton);
    for (CalCoreTrack* track : animation->getListCoreTrack()) {
        track->destroy();
        delete track;
    }
    animation->getListCoreTrack().clear();
    return fits;
}

// The bone links of an XML skeleton file, read before Cal3D is given it:
// Cal3D follows a parent or child id without a range check, so a file that
// names a bone it does not hold would crash its loader.
class SkeletonLinks : public CXMLParser {
public:
    void OnStartElement(const std::string& name, XMLAttributes& attributes) override {
        text.clear();
        if (name == "SKELETON") {
            declaredBones = GetIntAttribute(attributes, "NUMBONES", -1);
        } else if (name == "BONE") {
            bones.emplace_back();
        }
    }
    void OnCharacters(const std::string& characters) override { text += characters; }
    void OnEndElement(const std::string& name) override {
        if (bones.empty()) {
            return;
        }
        // The loader's own reading of the ids.
        if (name == "PARENTID") {
            bones.back().parent = std::atoi(text.c_str());
        } else if (name == "CHILDID") {
            bones.back().children.push_back(std::atoi(text.c_str()));
        }
    }
    // Every link names a bone the loader keeps, and every child link agrees
    // with the child's parent link, so that the bones form a forest.
    bool Sound() const {
        int count = static_cast<int>(bones.size());
        if (declaredBones >= 0 && declaredBones < count) {
            count = declaredBones;
        }
        for (int i = 0; i < count; ++i) {
            const Bone& bone = bones[static_cast<size_t>(i)];
            if (bone.parent < -1 || bone.parent >= count || bone.parent == i) {
                return false;
            }
            for (int child : bone.children) {
                if (child < 0 || child >= count || bones[static_cast<size_t>(child)].parent != i) {
                    return false;
                }
            }
        }
        return true;
    }

private:
    struct Bone {
        int parent = -1;
        std::vector<int> children;
    };
    std::vector<Bone> bones;
    int declaredBones = -1;
    std::string text;
};

// False for an XML skeleton file (".xsf") whose bone links Cal3D cannot
// follow, or that is not well-formed once a leading declaration is set
// aside; true for the other formats, which Cal3D reads on its own.
bool SkeletonFileIsSound(const std::string& path) {
    if (path.size() < 4 || path.compare(path.size() - 4, 4, ".xsf") != 0) {
        return true;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.rfind("<?xml", 0) == 0) {
        const size_t end = file.find("?>");
        file.erase(0, end == std::string::npos ? file.size() : end + 2);
    }
    // Older files hold a header element beside the skeleton.
    std::istringstream wrapped("<cal3d_file>" + file + "</cal3d_file>");
    SkeletonLinks links;
    return links.ParseStream(path.c_str(), wrapped) && links.Sound();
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
        openEntry->skeletonLoaded = SkeletonFileIsSound(path) && openEntry->coreModel->loadCoreSkeleton(path);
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
        const int id = FileTracksFitSkeleton(path, coreModel->getCoreSkeleton()) ? coreModel->loadCoreAnimation(path) : -1;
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
