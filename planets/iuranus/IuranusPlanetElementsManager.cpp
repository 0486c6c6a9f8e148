/*
 * Keeps the iuranus planet's elements in a map keyed by name and builds each one from the child
 * tags of its XML entry. The constructor installs the manager as the IPlanetElements and
 * IEdibleEnemies provider, then reads the file; the destructor uninstalls both. UpdateAI and
 * UpdateAnimations visit every element and skip any that lacks the matching controller. The slot
 * queries all go through SlotsOf, which finds the element and casts its mind to a slot controller.
 * The eaten-enemy pair reads the "mouth_for_enemies" volume and the enemy manager, and does
 * nothing when either is missing.
 */
#include "planets/iuranus/IuranusPlanetElementsManager.h"

#include "engine/render/MeshCache.h"
#include "planets/iuranus/IuranusEnemyManager.h"
#include "planets/logic/LogicManager.h"
#include "world/ai/AssBehaviour.h"
#include "world/ai/MouthBehaviour.h"
#include "world/animation/AnimationStateGraph.h"
#include "world/animation/AssAnimation.h"
#include "world/animation/CalMeshReading.h"
#include "world/animation/CalCoreModelFactory.h"
#include "world/animation/MouthAnimation.h"
#include "world/animation/TongueAnimation.h"
#include "world/planet/Placement.h"
#include "world/planet/PlanetManager.h"

// The base reads <element> tags keyed by their name attribute, as the header's sample shows.
IuranusPlanetElementsManager::IuranusPlanetElementsManager() : ObjectManager("element", "name") {
    IPlanetElements::Install(this);
    IEdibleEnemies::Install(this);
    ReadFile("iuranus/iuranus_elements.xml");
}

IuranusPlanetElementsManager::~IuranusPlanetElementsManager() {
    IPlanetElements::Uninstall(this);
    IEdibleEnemies::Uninstall(this);
}

void IuranusPlanetElementsManager::ReadChild(IntelligentObject& element, const std::string& name,
                                             XMLAttributes& attributes) {
    if (name == "localization") {
        // Placement uses whichever planet is current at the moment the file is read.
        PlaceParented(element, PlanetManager::Instance()->currentPlanet, ReadTransform(attributes));
    } else if (name == "mesh") {
        ReadCalMesh(element, attributes);
    } else if (name == "material") {
        ReadMaterial(element, attributes);
    } else if (name == "radius") {
        // currentKey is the name of the element being read, so a radius on any element other than
        // "mouth" or "ass" is read and dropped.
        const float value = GetFloatAttribute(attributes, "value", 0);
        if (currentKey == "mouth") {
            mouthRadius = value;
        } else if (currentKey == "ass") {
            assRadius = value;
        }
    } else if (name == "ai_controller") {
        // An unknown controller name leaves the element without a mind, and a missing num_slots
        // gives 0 slots.
        const std::string type = GetStringAttribute(attributes, "name", "");
        const int slots = GetIntAttribute(attributes, "num_slots", 0);
        if (type == "mouth_behaviour") {
            element.SetAIController(new MouthBehaviour(slots));
        } else if (type == "ass_behaviour") {
            element.SetAIController(new AssBehaviour(slots));
        }
    } else if (name == "animation_controller") {
        // An unknown name leaves the element without an animation controller, so UpdateAnimations
        // skips it.
        const std::string type = GetStringAttribute(attributes, "name", "");
        if (type == "mouth_animation") {
            element.SetAnimationController(new MouthAnimation);
        } else if (type == "ass_animation") {
            element.SetAnimationController(new AssAnimation);
        } else if (type == "tongue_animation") {
            element.SetAnimationController(new TongueAnimation);
        }
    }
}

IntelligentObject* IuranusPlanetElementsManager::Find(const std::string& name) {
    return ObjectManager::Find(name);
}

float IuranusPlanetElementsManager::GetRadius(const std::string& name) {
    if (name == "mouth") {
        return mouthRadius;
    }
    if (name == "ass") {
        return assRadius;
    }
    return -1;
}

void IuranusPlanetElementsManager::UpdateAI(float dt) {
    // dt is captured by value, and elements without a mind are skipped rather than treated as an
    // error.
    ForEachObject([dt](IntelligentObject& element) {
        if (element.aiController) {
            element.aiController->Update(&element, dt);
        }
    });
}

void IuranusPlanetElementsManager::UpdateAnimations(float dt) {
    ForEachObject([dt](IntelligentObject& element) {
        if (element.animationController) {
            element.animationController->Update(&element, dt);
        }
    });
}

IAISlotController* IuranusPlanetElementsManager::SlotsOf(const std::string& element) {
    IntelligentObject* found = Find(element);
    // dynamic_cast yields null both when the mind is not a slot controller and when aiController
    // is null, so every slot query falls back to null or -1.
    return found ? dynamic_cast<IAISlotController*>(found->aiController) : nullptr;
}

AISlot* IuranusPlanetElementsManager::GetFreeSlot(const std::string& element) {
    IAISlotController* slots = SlotsOf(element);
    return slots ? slots->GetFreeSlot() : nullptr;
}

int IuranusPlanetElementsManager::IndexOfSlot(const std::string& element, const AISlot* slot) {
    IAISlotController* slots = SlotsOf(element);
    return slots ? slots->IndexOfSlot(slot) : -1;
}

AISlot* IuranusPlanetElementsManager::SlotAt(const std::string& element, int index) {
    IAISlotController* slots = SlotsOf(element);
    return slots ? slots->SlotAt(index) : nullptr;
}

void IuranusPlanetElementsManager::AnimPair(const char* first, const char* second, int nameIsAction,
                                            const std::string& name) {
    IntelligentObject* main = Find(first);
    if (!main) {
        return;
    }
    // Any value other than 1, such as 2 or -1, counts as a cycle request.
    const int asAction = nameIsAction == 1 ? 1 : 0;
    RequestAnimation(main, name, asAction, true);
    // A missing companion still leaves the main element animated.
    if (IntelligentObject* companion = Find(second)) {
        RequestAnimation(companion, name, asAction, true);
    }
}

void IuranusPlanetElementsManager::AnimMouth(int nameIsAction, const std::string& name) {
    AnimPair("mouth", "land", nameIsAction, name);
}

void IuranusPlanetElementsManager::AnimAss(int nameIsAction, const std::string& name) {
    AnimPair("ass", "ass_inside", nameIsAction, name);
}

std::vector<IntelligentObject*> IuranusPlanetElementsManager::EnemiesToEat() {
    std::vector<IntelligentObject*> out;
    LogicManager* logic = LogicManager::Existing();
    // Either lookup failing, or the logic root not existing yet, returns an empty list.
    LogicVolume* volume = logic ? logic->iuranusVolumes.Find("mouth_for_enemies") : nullptr;
    IuranusEnemyManager* enemies = IuranusEnemyManager::Existing();
    if (!volume || !enemies) {
        return out;
    }
    // The IsEaten check keeps enemies that are already marked from being offered to the mouth a
    // second time.
    for (IntelligentObject* enemy : *enemies) {
        if (!enemies->IsEaten(enemy) && volume->IsObjectInside(enemy)) {
            out.push_back(enemy);
        }
    }
    return out;
}

void IuranusPlanetElementsManager::MarkEaten(IntelligentObject* enemy) {
    // The enemy moves from the scared set to the eaten set; without an enemy manager nothing
    // happens.
    if (IuranusEnemyManager* enemies = IuranusEnemyManager::Existing()) {
        enemies->RemoveScaredEnemy(enemy);
        enemies->AddEatenEnemy(enemy);
    }
}
