/*
 * Loads the boiler's fireballs and canon balls from XML and keeps collisionableFireballs, the list
 * that BoilerCollisionManager checks for burns. Each ball is placed on the boiler and given the
 * shared sphere shape. Its animation_controller element builds its flight and its behaviour.
 * OnReplaced and the constructor remove balls that will not be kept from the list. UpdateAI and
 * UpdateAnimations step every ball each frame, and ShootBall triggers canon balls by name.
 */
#include "planets/boiler/BoilerFireballManager.h"

#include "engine/render/MeshCache.h"
#include "planets/boiler/BoilerReading.h"
#include "world/ai/CanonBallBehaviour.h"
#include "world/ai/FireBallBehaviour.h"
#include "world/animation/FireballAnimation.h"
#include "world/collision/CollisionShapeCache.h"
#include "world/planet/Placement.h"
#include "world/planet/Planet.h"

#include <algorithm>
#include <cmath>

// Objects are read from "animated_object" elements and keyed by their "name" attribute.
BoilerFireballManager::BoilerFireballManager() : ObjectManager("animated_object", "name") {
    ReadFile("/boiler/boiler_fireballs.xml");
    // A ball whose end tag never came is not filed: it must not burn either.
    if (current) {
        OnReplaced(*current);
    }
}

// The list holds pointers that are not owned, so clearing it frees nothing.
BoilerFireballManager::~BoilerFireballManager() { collisionableFireballs.clear(); }

void BoilerFireballManager::ReadChild(IntelligentObject& ball, const std::string& name, XMLAttributes& attributes) {
    if (name == "localization") {
        const Planet* boiler = BoilerPlanet();
        PlaceOffset(ball, boiler, ReadTransform(attributes));
        // Without a boiler planet the ball keeps its offset pose and is not stood on the surface.
        if (boiler) {
            StandOnSurface(ball, *boiler, ball.position);
        }
    } else if (name == "mesh") {
        ball.mesh = MeshCache::Instance()->Load(GetStringAttribute(attributes, "name", ""));
        CollisionShapeCache* shapes = CollisionShapeCache::Instance();
        // A single sphere shape stored as "fireball" is built from the first mesh that loads, and
        // every later ball shares it.
        CollisionShape* shape = shapes->Find("fireball");
        if (!shape && ball.mesh) {
            shape = shapes->Store("fireball", MakeSphereShape(ball.mesh, false, 1.0f));
        }
        AttachShape(ball, shape);
    } else if (name == "material") {
        ReadMaterial(ball, attributes);
    } else if (name == "animation_controller") {
        ReadAnimation(ball, attributes);
    }
}

void BoilerFireballManager::ReadAnimation(IntelligentObject& ball, XMLAttributes& attributes) {
    // The ball joins the burn list before the name check, so it can burn even without a flight.
    if (GetBoolAttribute(attributes, "collisionable", true)) {
        collisionableFireballs.push_back(&ball);
    }
    // Any other name leaves the ball with no flight and no behaviour.
    if (GetStringAttribute(attributes, "name", "") != "fireball_animation") {
        return;
    }
    const float speed = GetFloatAttribute(attributes, "speed", 0);
    const float angle = GetFloatAttribute(attributes, "angle", 0);
    const float lavaTime = GetFloatAttribute(attributes, "time_sequence", 0);
    const float waitTime = GetFloatAttribute(attributes, "time_movement", 0);
    auto* flight = new FireballAnimation;
    flight->startPoint = ball.position;
    // The angle is measured from up: speed 10 at angle 0 gives vertical 10 and horizontal 0, while
    // at pi/2 it gives vertical about 0 and horizontal 10.
    flight->verticalSpeed = speed * std::cos(angle);
    flight->horizontalSpeed = speed * std::sin(angle);
    flight->launchMatrix = ball.world;
    const std::string behaviour = GetStringAttribute(attributes, "aicontroller", "");
    // An unknown or missing aicontroller gives the ball no behaviour, but the flight is still set
    // below.
    if (behaviour == "fireball_behaviour") {
        ball.SetAIController(new FireBallBehaviour(lavaTime, waitTime));
    } else if (behaviour == "canonball_behaviour") {
        ball.SetAIController(new CanonBallBehaviour(lavaTime, waitTime));
    }
    ball.SetAnimationController(flight);
}

void BoilerFireballManager::OnReplaced(IntelligentObject& ball) {
    // A ball replaced by a later one of its name must not burn from the list.
    collisionableFireballs.erase(std::remove(collisionableFireballs.begin(), collisionableFireballs.end(), &ball),
                                 collisionableFireballs.end());
}

void BoilerFireballManager::UpdateAI(float dt) {
    ForEachObject([dt](IntelligentObject& ball) {
        if (ball.aiController) {
            ball.aiController->Update(&ball, dt);
        }
    });
}

void BoilerFireballManager::UpdateAnimations(float dt) {
    ForEachObject([dt](IntelligentObject& ball) {
        // Flights are stepped even after they finish, unlike the controller update in the
        // animated-object manager.
        if (ball.animationController) {
            ball.animationController->Update(&ball, dt);
        }
    });
}

void BoilerFireballManager::ShootBall(const std::string& name) {
    IntelligentObject* ball = Find(name);
    if (!ball) {
        return;
    }
    // Only canon balls can be fired; a fireball's behaviour does not match the cast and nothing
    // happens.
    if (auto* canonBall = dynamic_cast<CanonBallBehaviour*>(ball->aiController)) {
        canonBall->Fire(ball);
    }
}
