/*
 * Builds a planet's logic volumes while the XML parser reads its file. Each volume start tag
 * becomes a box or a sphere, which is tied to the planet named in planetName, given world geometry
 * and filed by name; the map owns it from then on. Load must run first, because it sets planetName
 * before parsing starts. CheckVolumes later drives the player scripts of the watching volumes, and
 * Find serves lookups by name from native code.
 */
#include "planets/logic/LogicVolumeManager.h"

#include "engine/data/DataLocatorManager.h"
#include "planets/logic/LogicBox.h"
#include "planets/logic/LogicSphere.h"
#include "world/objects/ObjectManager.h"
#include "world/planet/PlanetManager.h"

#include <cstdio>

namespace {

// "%f %f %f" from the front; numbers missing or not numbers keep (0, 0, 0).
D3DXVECTOR3 ReadPoint(XMLAttributes& attributes, const char* name) {
    // The zeros come first because sscanf leaves alone whatever it fails to read: "1 2" gives (1,
    // 2, 0), and "a 2 3" gives (0, 0, 0), since the scan stops at the first mismatch.
    float v[3] = {0, 0, 0};
    auto found = attributes.find(name);
    if (found != attributes.end()) {
        std::sscanf(found->second.c_str(), "%f %f %f", &v[0], &v[1], &v[2]);
    }
    return D3DXVECTOR3(v[0], v[1], v[2]);
}

// A box or a sphere from a volume element; null for any other type.
LogicVolume* NewVolume(XMLAttributes& attributes) {
    const std::string type = GetStringAttribute(attributes, "type", "");
    const std::string name = GetStringAttribute(attributes, "name", "");
    const bool checkForPlayer = GetIntAttribute(attributes, "check_for_player", 0) == 1;
    const bool checkIsInside = GetIntAttribute(attributes, "check_is_inside", 0) == 1;
    if (type == "box") {
        const D3DXMATRIX m = ReadTransform(attributes);
        const float w = GetFloatAttribute(attributes, "width", 0);
        const float h = GetFloatAttribute(attributes, "height", 0);
        const float l = GetFloatAttribute(attributes, "length", 0);
        // The local block stands on y = 0 and is centred in x and z. With w = 4, h = 2, l = 6 and
        // an identity transform, the corners are (-2, 0, -3) and (2, 2, 3).
        const D3DXVECTOR3 a(-w / 2, 0, -l / 2);
        const D3DXVECTOR3 b(w / 2, h, l / 2);
        D3DXVECTOR3 cornerA;
        D3DXVECTOR3 cornerB;
        D3DXVec3TransformCoord(&cornerA, &a, &m);
        D3DXVec3TransformCoord(&cornerB, &b, &m);
        return new LogicBox(checkForPlayer, checkIsInside, name, cornerA, cornerB);
    }
    if (type == "sphere") {
        return new LogicSphere(checkForPlayer, checkIsInside, name, ReadPoint(attributes, "center"),
                               GetFloatAttribute(attributes, "radius", 0));
    }
    return nullptr;
}

}  // namespace

LogicVolumeManager::~LogicVolumeManager() { ClearObjectMap(*this); }

void LogicVolumeManager::Load(const std::string& planet) {
    planetName = planet;
    ClearObjectMap(*this);
    LoadFile(DataLocatorManager::Instance()->GetPath("xml") + planet + "/" + planet + "_logic_volumes.xml");
}

LogicVolume* LogicVolumeManager::Find(const std::string& name) const {
    auto found = find(name);
    return found == end() ? nullptr : found->second;
}

void LogicVolumeManager::CheckVolumes() {
    for (auto& [name, volume] : *this) {
        if (volume->checkForPlayer) {
            volume->RunPlayerEvents(planetName);
        }
    }
}

void LogicVolumeManager::OnStartElement(const std::string& element, XMLAttributes& attributes) {
    if (element != "volume") {
        return;
    }
    LogicVolume* volume = NewVolume(attributes);
    if (!volume) {
        return;
    }
    // The owner is set before UpdateTransform, because the world geometry is computed from the
    // owner's matrix here, once, at load time.
    volume->SetOwner(PlanetManager::Instance()->FindPlanet(planetName));
    volume->UpdateTransform();
    // For a new name, operator[] inserts a null slot, so the delete does nothing. For a repeated
    // name, it frees the earlier volume before the new one takes the slot.
    LogicVolume*& slot = (*this)[volume->name];
    delete slot;
    slot = volume;
}
