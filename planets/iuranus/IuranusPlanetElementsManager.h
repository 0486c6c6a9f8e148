// The iuranus planet's body parts that act, read from
// "iuranus/iuranus_elements.xml": the mouth that eats the enemies driven
// into it, the ass that is the way out, and their companions (the land
// around the mouth, the inside of the ass, the tongue). Each is a Cal3D
// object; the mouth and the ass have minds that offer places to enemies.
// It answers the enemies' questions about the mouth and the ass and feeds
// the mouth from the enemy manager.
//
//   <element name="mouth">
//     <localization transform="12 numbers"/>      parented on the current planet
//     <mesh name="core model" graph="g" initial_cycle="c" initial_action=""/>
//     <material name="tex.dds" shader="x.fx" technique="t"/>
//     <radius value="3"/>                          kept for "mouth" and "ass" only
//     <ai_controller name="mouth_behaviour|ass_behaviour" num_slots="4"/>
//     <animation_controller name="mouth_animation|ass_animation|tongue_animation"/>
//   </element>
#pragma once

#include "world/ai/IAISlotController.h"
#include "world/ai/IEdibleEnemies.h"
#include "world/ai/IPlanetElements.h"
#include "world/objects/IntelligentObject.h"
#include "world/objects/ObjectManager.h"

#include <map>
#include <string>

class IuranusPlanetElementsManager
    : public ObjectManager<IuranusPlanetElementsManager, std::map<std::string, IntelligentObject*>>,
      public IPlanetElements,
      public IEdibleEnemies {
public:
    ~IuranusPlanetElementsManager() override;

    IntelligentObject* Find(const std::string& name) override;
    // "mouth" and "ass" radii; -1 for any other name.
    float GetRadius(const std::string& name) override;

    // Each element's mind, in name order.
    void UpdateAI(float dt);
    // Each element's animation controller.
    void UpdateAnimations(float dt);

    // The named element's slot operations; null / -1 without that element
    // or when its mind offers no slots.
    AISlot* GetFreeSlot(const std::string& element);
    int IndexOfSlot(const std::string& element, const AISlot* slot);
    AISlot* SlotAt(const std::string& element, int index);

    // Requests the animation (an action when nameIsAction is 1, else a
    // cycle, the other cleared) on "mouth" then "land"; nothing at all
    // without a mouth.
    void AnimMouth(int nameIsAction, const std::string& name);
    // The same on "ass" then "ass_inside".
    void AnimAss(int nameIsAction, const std::string& name);

    // The live enemies inside "mouth_for_enemies" not eaten yet.
    std::vector<IntelligentObject*> EnemiesToEat() override;
    void MarkEaten(IntelligentObject* enemy) override;

    float mouthRadius = 0;
    float assRadius = 0;

protected:
    void ReadChild(IntelligentObject& element, const std::string& name, XMLAttributes& attributes) override;

private:
    friend class Singleton<IuranusPlanetElementsManager>;
    IuranusPlanetElementsManager();

    IAISlotController* SlotsOf(const std::string& element);
    void AnimPair(const char* first, const char* second, int nameIsAction, const std::string& name);
};
