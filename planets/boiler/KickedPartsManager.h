// What the boiler's levers and canons share: a map by id of objects with a
// moving part over a fixed base, read by one child reader, drawn by the
// manager render loop (moving part, then base), and worked by the player's
// kick while it lies in its hit window.
//
//   <lever lever_id="int">  or  <canon canon_id="int">
//     <localization transform="12 numbers"/>   offset on "boiler"; the load-time pose
//     <mesh name="moving.mesh" name_base="base.mesh"/>
//     <material texture="tex.dds" shader="x.fx" technique="t"/>   subset i of both parts
//   </lever>
#pragma once

#include "planets/boiler/BoilerReading.h"
#include "world/objects/ObjectManager.h"
#include "world/planet/Placement.h"

#include <map>
#include <string>

class IMesh;

// The player's animation controller is a PlayerAnimation in its kick's hit
// window: the stretch of the kick that the last frame covered overlaps 0.1
// to 0.15 s after the kick began.
bool PlayerKickLands();
// The mesh cache's mesh of that file; null for no name.
IMesh* LoadPartMesh(const std::string& fileName);
// Formats the event name with the id and raises it.
void RaiseNumberedEvent(const char* format, int id);

template <class Derived, class Part>
class KickedPartsManager : public ObjectManager<Derived, std::map<int, Part*>> {
protected:
    KickedPartsManager(const char* openingElement, const char* idAttribute)
        : ObjectManager<Derived, std::map<int, Part*>>(openingElement, idAttribute) {}

    void ReadChild(Part& part, const std::string& name, XMLAttributes& attributes) override {
        ReadObjectElement(part, name, attributes);
    }

    // The child reader of both files.
    static void ReadObjectElement(Part& part, const std::string& name, XMLAttributes& attributes) {
        if (name == "localization") {
            PlaceOffset(part, BoilerPlanet(), ReadTransform(attributes));
            part.baseWorld = part.world;
            part.initialWorld = part.world;
        } else if (name == "mesh") {
            part.mesh = LoadPartMesh(GetStringAttribute(attributes, "name", ""));
            part.baseMesh = LoadPartMesh(GetStringAttribute(attributes, "name_base", ""));
        } else if (name == "material") {
            ReadMaterial(part, attributes, "texture");
        }
    }
};
