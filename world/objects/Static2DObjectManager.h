// Flat scenery (light shafts and the like) from static_2d_objects.xml,
// filed by id, drawn in the transparent pass in ascending id order while
// visible; nothing is drawn at the quality "minimum". Objects start
// visible; callers switch them through Find.
//
//   <static_2d_object id="1">
//     <localization transform="12 numbers" planet="boiler"/>
//     <mesh name="..."/>
//     <material name="texture" shader="..." technique="..."/>
//   </static_2d_object>
// A later object with the same id takes the earlier one's place.
#pragma once

#include "world/objects/Object.h"
#include "world/objects/ObjectManager.h"

#include <map>

class Static2DObjectManager : public ObjectManager<Static2DObjectManager, std::map<int, Object*>> {
public:
    void Render();

protected:
    void ReadChild(Object& object, const std::string& name, XMLAttributes& attributes) override;
    void OnClosing(Object& object) override { object.visible = true; }

private:
    friend class Singleton<Static2DObjectManager>;
    Static2DObjectManager();
};
