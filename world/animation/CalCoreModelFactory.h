// The Cal3D core models (skeleton, animations, mesh) of every skinned
// character and planet element, loaded once by name from
// cal_core_models.xml and shared by the objects' own Cal3D models.
//
//   <core_model name="player">
//     <skeleton filename="player.csf"/>
//     <animation name="idle" filename="player_idle.caf"/>   ids 0, 1, ... in load order
//     <mesh filename="player.cmf"/>
//   </core_model>
//
// File names are relative to the "cal" folder; Cal3D picks the format by
// the ending. Load failures are kept, not reported: an animation that fails
// to load, or that moves a bone the skeleton lacks, maps to -1; a mesh that
// fails leaves meshId -1. A file that Cal3D's loader could not read safely
// (Cal3DFileIsSound) counts as one that failed to load.
#pragma once

#include "engine/app/Singleton.h"
#include "engine/data/CXMLParser.h"

#include <map>
#include <string>

class CalCoreMesh;
class CalCoreModel;
struct CalModelInstance;

struct CalCoreModelEntry {
    CalCoreModelEntry() = default;
    CalCoreModelEntry(const CalCoreModelEntry&) = delete;
    CalCoreModelEntry& operator=(const CalCoreModelEntry&) = delete;
    ~CalCoreModelEntry();

    // The core mesh of meshId, or null (no mesh element, a failed load).
    CalCoreMesh* CoreMesh() const;

    CalCoreModel* coreModel = nullptr;  // owned
    int meshId = 0;                     // 0 until a mesh element, -1 when it failed
    std::map<std::string, int> animationIds;
    // No model can be made of a core model without a skeleton.
    bool skeletonLoaded = false;
};

class CalCoreModelFactory : public CXMLParser, public Singleton<CalCoreModelFactory> {
public:
    ~CalCoreModelFactory() override;

    // The entry of that name, or null.
    CalCoreModelEntry* Find(const char* name) const;

    void OnStartElement(const std::string& name, XMLAttributes& attributes) override;
    void OnEndElement(const std::string& name) override;

private:
    friend class Singleton<CalCoreModelFactory>;
    // Reads GetPath("xml") + "cal_core_models.xml".
    CalCoreModelFactory();

    std::string calPath;
    std::map<std::string, CalCoreModelEntry*> models;
    CalCoreModelEntry* openEntry = nullptr;
};

// An object's own model of an entry: a new Cal3D model of its core model
// with the entry's mesh attached, and the entry's mesh id and animation ids.
// Null for a null entry or one whose skeleton did not load.
CalModelInstance* NewCalModelInstance(const CalCoreModelEntry* entry);

// The core mesh of the instance's mesh id on its model's core model, or
// null when there is none.
CalCoreMesh* AttachedCoreMesh(const CalModelInstance* instance);
