/*
 * Each puff is built from the player's position and axes: half a unit behind it and half above,
 * with a random sideways offset. A puff is added every 0.1 s, and its size follows 0.3·cos(6·age)
 * plus its param, floored at zero, over a 0.2 s life. Once the player is not jogging, the interval
 * becomes 100 s and the timer restarts every frame, so no more puffs come.
 */
#include "world/particles/PlayerRunParticles.h"

#include "engine/math/Random.h"
#include "world/animation/AnimationStateGraph.h"
#include "world/player/Player.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.1415927f;

// A missing player or animation state is no "jog".
bool PlayerJogs() {
    const Player* player = Player::Existing();
    return player && player->animationState && player->animationState->cycle == "jog";
}

}  // namespace

void PlayerRunParticles::EmitPuff() {
    const Player* player = Player::Existing();
    if (!player || !Fits(1)) {
        return;
    }
    const float c = RandomFloat(-0.2f, 0.2f);
    Particle& p = Emit();
    p.position = player->position - 0.5f * player->front + c * player->right + 0.5f * player->up;
    p.size = 0;
    p.param = RandomFloat(0.1f, 0.2f);
    p.lifetime = 0.2f;
}

void PlayerRunParticles::Start() {
    EmitPuff();
    emitInterval = 0.1f;
    emitTimer = 0;
    CountParticles();
}

void PlayerRunParticles::Update(float dt) {
    Walk(dt, [](Particle& p, int) { p.size = std::max(0.0f, 0.3f * std::sin(6 * p.age + kPi / 2) + p.param); });
    emitTimer += dt;
    if (emitInterval <= emitTimer) {
        EmitPuff();
        emitTimer = 0;
    }
    if (!PlayerJogs()) {
        emitInterval = 100;
        emitTimer = 0;
    }
    CountParticles();
}
