/*
 * Reads fire platforms into an id-keyed map through ObjectManager and gives each a fixed or
 * sequenced behaviour as its AI controller. Every firing command reaches a platform through that
 * controller. The constructor reads the file before installing the manager as the IFirePlatforms
 * implementation, and the destructor uninstalls it. Update steps every controller. StartFiring,
 * StopFiring and IsFiring look the platform up by id and do nothing, or answer false, when the id
 * or its behaviour is missing.
 */
#include "planets/boiler/FirePlatformsManager.h"

#include "planets/boiler/BoilerReading.h"
#include "world/ai/FixedFirePlatformBehaviour.h"
#include "world/ai/SequencedFirePlatformBehaviour.h"
#include "world/planet/Placement.h"
#include "world/planet/Planet.h"

namespace {

FirePlatformBehaviour* BehaviourOf(const IntelligentObject* anchor) {
    // Null for a null anchor or for a controller that is not a FirePlatformBehaviour, so the
    // commands below need no further checks.
    return anchor ? dynamic_cast<FirePlatformBehaviour*>(anchor->aiController) : nullptr;
}

}  // namespace

FirePlatformsManager::FirePlatformsManager() : ObjectManager("fire_platform", "platform_id") {
    ReadFile("/boiler/boiler_fire_platforms.xml");
    IFirePlatforms::Install(this);
}

FirePlatformsManager::~FirePlatformsManager() {
    IFirePlatforms::Uninstall(this);
}

void FirePlatformsManager::ReadChild(IntelligentObject& anchor, const std::string& name, XMLAttributes& attributes) {
    if (name == "localization") {
        const Planet* boiler = BoilerPlanet();
        PlaceOffset(anchor, boiler, ReadTransform(attributes));
        // The move onto the radius needs the planet, so with no boiler the plain offset placement
        // stands.
        if (boiler && !GetBoolAttribute(attributes, "use_matrix", false)) {
            StandOnSurface(anchor, *boiler, PointAtRadius(*boiler, anchor.position));
        }
    } else if (name == "ai_controller") {
        const std::string type = GetStringAttribute(attributes, "platform_type", "");
        FirePlatformBehaviour* behaviour = nullptr;
        if (type == "fixed") {
            behaviour = new FixedFirePlatformBehaviour;
        } else if (type == "sequenced") {
            behaviour = new SequencedFirePlatformBehaviour(GetFloatAttribute(attributes, "seq_fire_time", 0),
                                                           GetFloatAttribute(attributes, "seq_stop_time", 0));
        } else {
            // An unknown or absent platform_type leaves the anchor without a controller, and every
            // command on it is then a no-op.
            return;
        }
        behaviour->particleKind = GetStringAttribute(attributes, "particle_type", "");
        anchor.SetAIController(behaviour);
    }
}

void FirePlatformsManager::Update(float dt) {
    ForEachObject([dt](IntelligentObject& anchor) {
        if (anchor.aiController) {
            anchor.aiController->Update(&anchor, dt);
        }
    });
}

void FirePlatformsManager::StartFiring(int platformId) {
    IntelligentObject* anchor = Find(platformId);
    if (FirePlatformBehaviour* behaviour = BehaviourOf(anchor)) {
        behaviour->Fire(anchor);
    }
}

void FirePlatformsManager::StopFiring(int platformId) {
    if (FirePlatformBehaviour* behaviour = BehaviourOf(Find(platformId))) {
        behaviour->Activate();  // puts it out
    }
}

bool FirePlatformsManager::IsFiring(int platformId) const {
    const FirePlatformBehaviour* behaviour = BehaviourOf(Find(platformId));
    // Only state 0 counts as burning; an unknown id or a missing behaviour also reads as not
    // firing.
    return behaviour && behaviour->GetState() == 0;
}
