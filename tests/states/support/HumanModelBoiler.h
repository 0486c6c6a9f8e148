// The person of HumanModel.h on the second planet: what its screen shows
// (the hero; the causeway's grey band; the grates and the flames burning
// on them; the balls of fire; the levers, canons and door and their poses;
// the light shafts; the HUD's faces and time; the lava, as the ground's
// colour), the way a person who has read "How to play" crosses it (along
// the causeway, stopping short of burning grates, a closed door and the
// leaps of fire until one has come down, kicking each lever and canon on
// the way, then onto the spot of each boss zone that has gone out), and a
// run of the planet from the flight that lands on it to its win or its
// loss at the frames' random lengths, with the figures of the run.
#pragma once

#include "support/HumanModel.h"

#include "planets/iuranus/IuranusPlayScene.h"

#include "engine/camera/Camera.h"
#include "engine/math/Random.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshCache.h"
#include "engine/state/IGameState.h"
#include "planets/boiler/BoilerAnimatedObjectManager.h"
#include "planets/boiler/BoilerEnemyManager.h"
#include "planets/boiler/BoilerFireballManager.h"
#include "planets/boiler/BoilerPlanetLogic.h"
#include "planets/boiler/CanonsManager.h"
#include "planets/boiler/FirePlatformsManager.h"
#include "planets/boiler/LeversManager.h"
#include "platform/harness/Harness.h"
#include "states/BoilerState.h"
#include "support/GlobalReset.h"
#include "support/TestData.h"
#include "world/ai/BoilerBehaviour.h"
#include "world/animation/AnimationStateGraph.h"
#include "world/objects/LeverObject.h"
#include "world/objects/Static2DObjectManager.h"
#include "world/objects/StaticObjectManager.h"
#include "world/particles/ParticleEmitter.h"
#include "world/particles/ParticlesManager.h"
#include "world/planet/PlanetManager.h"
#include "world/player/Player.h"
#include "world/player/PlayerMotion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace human {

// The causeway's middle as its band shows on the screen: points every
// kCausewayStep degrees from the landing rock over the top to the far pole
// (degrees from +z over +y towards -z, on the plane x = 0), on the ground.
constexpr float kCausewayFrom = 22;
constexpr float kCausewayTo = 180;
constexpr float kCausewayStep = 2;
constexpr int kCausewayPoints = static_cast<int>((kCausewayTo - kCausewayFrom) / kCausewayStep) + 1;
// The ground is painted as lava where it burns (tools/datagen's boiler).
constexpr float kLavaShownBelow = kBoilerBurnRadius;

// The boiler planet, or null.
inline const Planet* BoilerPlanetShown() {
    PlanetManager* planets = PlanetManager::Existing();
    return planets ? planets->FindPlanet("boiler") : nullptr;
}

// The ground under a point, on the radial line through it.
inline D3DXVECTOR3 GroundUnder(const Planet& planet, const D3DXVECTOR3& p) {
    float longitude = 0, latitude = 0;
    planet.GetPolarAngles(p, longitude, latitude);
    return planet.position + UnitOr(p - planet.position, D3DXVECTOR3(0, 1, 0)) * GroundHeight(planet, longitude, latitude);
}

// The causeway's n-th point, on the ground.
inline D3DXVECTOR3 CausewayPoint(const Planet& planet, int n) {
    const float a = (kCausewayFrom + n * kCausewayStep) * 3.14159265f / 180;
    return GroundUnder(planet, planet.position + D3DXVECTOR3(0, std::sin(a), std::cos(a)) * planet.radius);
}

// Whether a point on the boiler is in the picture and on this side of the
// planet: the ball that hides it lies a little under the ground, or under
// the point itself for what lies low in the lava.
inline bool InViewOnBoiler(const screenview::ViewShot& view, const Planet& planet, const D3DXVECTOR3& point) {
    const float ball = std::min(planet.radius - 0.8f, Length(point - planet.position) - 0.3f);
    return InView(view, point, planet.position, ball);
}

// The second planet's screen. Bodies seen, by kind:
// - "causeway": a point of the grey band's middle, its order from the rock
//   in `cycle` (the band's course as the picture shows it);
// - "grate": a fire platform's grate (3 units square) on the ground;
// - "fire": flames on the ground (a burning platform's, while any flame of
//   it shows), and the boss's furnace fire;
// - "fireball", "canonball": a ball of fire, while above the lava's face;
// - "lever": its base, `up` its handle's; `action` "down" once the handle
//   has been thrown over;
// - "canon": its base, `front` its barrel's; `action` "raised" once the
//   barrel points up;
// - "door": the middle of the door's top edge;
// - "mark": the foot of a light shaft.
// The HUD's faces (burns still allowed, "faces") and time ("seconds").
inline Picture LookAtBoiler(float time) {
    Picture picture;
    picture.time = time;
    picture.screen = CurrentScreen();
    const Planet* planet = BoilerPlanetShown();
    const Player* player = Player::Existing();
    if (!currentCamera || !planet || !player) return picture;
    picture.view = screenview::ViewShot::Of(*currentCamera);
    auto body = [](const void* id, const char* kind, const D3DXVECTOR3& position) {
        Body b;
        b.id = id;
        b.kind = kind;
        b.position = position;
        return b;
    };
    auto shown = [&](const D3DXVECTOR3& p) { return InViewOnBoiler(picture.view, *planet, p); };

    picture.hero = BodyOf(*player, "hero");

    static std::array<char, kCausewayPoints> causewayIds{};
    for (int n = 0; n < kCausewayPoints; ++n) {
        const D3DXVECTOR3 p = CausewayPoint(*planet, n);
        if (!shown(p)) continue;
        Body b = body(&causewayIds[n], "causeway", p);
        b.cycle = std::to_string(n);
        picture.seen.push_back(b);
    }
    if (StaticObjectManager* statics = StaticObjectManager::Existing()) {
        const IMesh* grate = MeshCache::Instance()->Load("boiler_platform.mesh");
        for (const CollisionableObject* object : *statics) {
            if (object->mesh == grate && shown(object->position)) {
                picture.seen.push_back(body(object, "grate", object->position));
            }
        }
    }
    if (FirePlatformsManager* platforms = FirePlatformsManager::Existing()) {
        // A platform's flames, seen while any of them lives; the foot they
        // rise from lies 2.3 under the anchor (its ground), the furnace's
        // fire rises from its anchor.
        std::set<const Object*> burning;
        for (const ParticleEmitter* emitter : ParticlesManager::Instance()->Emitters()) {
            const std::string kind = emitter->TypeName();
            if (emitter->count > 0 && (kind == "fire_platform" || kind == "boiler_fire_platform" || kind == "boiler_fire")) {
                burning.insert(emitter->owner);
            }
        }
        for (const auto& [id, anchor] : *platforms) {
            if (!burning.count(anchor)) continue;
            const bool furnace = id == 25;
            const D3DXVECTOR3 foot = furnace ? anchor->position : anchor->position - anchor->up * 2.3f;
            if (shown(foot)) picture.seen.push_back(body(anchor, "fire", foot));
        }
    }
    if (BoilerFireballManager* balls = BoilerFireballManager::Existing()) {
        for (const auto& [name, ball] : *balls) {
            if (!ball->mesh || !shown(ball->position)) continue;
            // Under the lava's face (the ground under it) it is hidden.
            const float top = Length(ball->position - planet->position) + ball->mesh->sphereRadius;
            if (top < Length(GroundUnder(*planet, ball->position) - planet->position)) continue;
            picture.seen.push_back(body(ball, name.rfind("canonball", 0) == 0 ? "canonball" : "fireball", ball->position));
        }
    }
    if (LeversManager* levers = LeversManager::Existing()) {
        for (const auto& [id, lever] : *levers) {
            const D3DXVECTOR3 base(lever->baseWorld._41, lever->baseWorld._42, lever->baseWorld._43);
            if (!shown(base)) continue;
            Body b = body(lever, "lever", base);
            b.up = lever->up;
            b.front = lever->front;
            const D3DXVECTOR3 baseUp(lever->baseWorld._21, lever->baseWorld._22, lever->baseWorld._23);
            if (Dot(UnitOr(lever->up), UnitOr(baseUp)) < std::cos(0.8f)) b.action = "down";
            picture.seen.push_back(b);
        }
    }
    if (CanonsManager* canons = CanonsManager::Existing()) {
        for (const auto& [id, canon] : *canons) {
            const D3DXVECTOR3 base(canon->baseWorld._41, canon->baseWorld._42, canon->baseWorld._43);
            if (!shown(base)) continue;
            Body b = body(canon, "canon", base);
            b.up = canon->up;
            b.front = canon->front;
            const D3DXVECTOR3 baseFront(canon->baseWorld._31, canon->baseWorld._32, canon->baseWorld._33);
            if (Dot(UnitOr(canon->front), UnitOr(baseFront)) < std::cos(0.35f)) b.action = "raised";
            picture.seen.push_back(b);
        }
    }
    if (BoilerAnimatedObjectManager* animated = BoilerAnimatedObjectManager::Existing()) {
        if (const AnimatedObject* door = animated->Find("door"); door && door->mesh) {
            const D3DXVECTOR3 top = door->position + door->up * door->mesh->boxMax.y;
            if (shown(top) || shown(door->position)) picture.seen.push_back(body(door, "door", top));
        }
    }
    if (Static2DObjectManager* flats = Static2DObjectManager::Existing()) {
        for (const auto& [id, shaft] : *flats) {
            if (shaft->visible && shaft->mesh && shown(shaft->position)) {
                picture.seen.push_back(body(shaft, "mark", GroundUnder(*planet, shaft->position)));
            }
        }
    }
    const BoilerHud& hud = boilerState.hud;
    picture.figures["faces"] = hud.Remaining();
    picture.figures["seconds"] = hud.secondsLeft;
    return picture;
}

// The crossing of a person who has read "How to play". It follows the
// causeway's middle, a few units ahead of where the hero is, and stops:
// short of a grate that burns across the way (it goes on once the flames
// are gone), short of the door while its top stands above the ground, and
// short of where a fireball leaps over the way until it has seen the ball
// (and any other leaping close by) come down, then runs across. A lever or
// canon beside the way, not yet worked, it walks up to and kicks: a lever
// until its handle is over; a canon once to raise the barrel, and when the
// barrel has stopped, again, until its ball flies. At the far pole it waits
// for the boss's zones to burn, then walks onto the spot of a zone whose
// grates have all gone dark: the light shaft among them, or, where none
// stands, the middle one of its grates; round by the pole when a burning
// grate lies in the way. It keeps off the ground painted as lava. It reads
// where things are now from how they moved between its two pictures.
// HUMAN_TRACE=1 prints each decision, HUMAN_TRACE=2 with what it knows of
// the leaps and of the lever or canon it works.
class BoilerCrosser : public Mind {
public:
    explicit BoilerCrosser(bool kicks = true) : kicks(kicks) {}

    Intent Decide(const Picture& seen, const Picture* before, std::mt19937&) override {
        if (seen.screen != "boiler_state") return {};
        planet = BoilerPlanetShown();
        if (!planet) return {};
        const float gap = before ? seen.time - before->time : 0;
        hero = seen.hero;
        up = UnitOr(hero.position - planet->position, hero.up);
        heroVelocity = AlongGround(Velocity(hero, before, gap), up);
        // Faster than the hero runs: put back at a check point, not moving.
        if (Length(heroVelocity) > 12) heroVelocity = D3DXVECTOR3(0, 0, 0);
        heroNow = hero.position + heroVelocity * traits.reaction;
        now = seen.time;
        Learn(seen, before);
        // A face gone: burnt, and back at a check point.
        const int faces = seen.Figure("faces", 0);
        if (lastFaces >= 0 && faces < lastFaces) committed = 0;
        lastFaces = faces;

        Intent intent;
        if (InArena()) {
            intent = Fight(seen);
        } else {
            intent = Cross(seen);
        }
        if (std::getenv("HUMAN_TRACE")) Trace(seen, intent);
        return intent;
    }

    // How far the flames of a burning grate reach from its middle, as the
    // person keeps away from them (the grate's half width and a margin).
    float fireReach = 2.2f;
    // Short of the place where a fireball's leap crosses the way.
    float leapStop = 3.0f;
    // The half width of a leap's crossing and of the hero.
    float leapBand = 1.3f;
    // A leap seen ending this recently lets the person run across.
    float leapGo = 1.3f;
    // Leaps whose crossings lie this close are crossed together.
    float leapGroup = 4.5f;

private:
    // ---- the causeway
    struct Place {
        float along = 0;   // units along the causeway from the rock
        float beside = 0;  // units off its middle, + to its right
    };

    bool Known(int n) const { return n >= 0 && n < kCausewayPoints && causeway[n].has_value(); }
    // Units along the causeway at the start of point n.
    float AlongAt(int n) const { return n * kCausewayStep * 3.14159265f / 180 * planet->radius; }

    std::optional<Place> PlaceOf(const D3DXVECTOR3& p) const {
        std::optional<Place> best;
        float bestDistance = 0;
        for (int n = 0; n + 1 < kCausewayPoints; ++n) {
            if (!Known(n) || !Known(n + 1)) continue;
            const D3DXVECTOR3 a = *causeway[n], b = *causeway[n + 1];
            const D3DXVECTOR3 ab = b - a;
            const float t = std::clamp(Dot(p - a, ab) / std::max(1e-6f, Dot(ab, ab)), 0.0f, 1.0f);
            const D3DXVECTOR3 on = a + ab * t;
            const float d = Length(p - on);
            if (!best || d < bestDistance) {
                const D3DXVECTOR3 n1 = UnitOr(on - planet->position);
                const D3DXVECTOR3 side = UnitOr(::Cross(n1, ab));
                Place place;
                place.along = AlongAt(n) + (AlongAt(n + 1) - AlongAt(n)) * t;
                place.beside = Dot(p - on, side);
                best = place;
                bestDistance = d;
            }
        }
        return best;
    }
    // The ground point of a place, from the known points round it.
    std::optional<D3DXVECTOR3> PointOf(float along, float beside = 0) const {
        const float step = AlongAt(1);
        const int n = std::clamp(static_cast<int>(std::floor(along / step)), 0, kCausewayPoints - 2);
        if (!Known(n) || !Known(n + 1)) {
            // The farthest known point short of it.
            for (int k = std::min(n, kCausewayPoints - 1); k >= 0; --k) {
                if (Known(k)) return *causeway[k];
            }
            return std::nullopt;
        }
        const float t = std::clamp(along / step - n, 0.0f, 1.0f);
        const D3DXVECTOR3 a = *causeway[n], b = *causeway[n + 1];
        D3DXVECTOR3 on = a + (b - a) * t;
        if (beside != 0) {
            const D3DXVECTOR3 n1 = UnitOr(on - planet->position);
            on += UnitOr(::Cross(n1, b - a)) * beside;
        }
        return GroundUnder(*planet, on);
    }

    // ---- what it remembers
    struct Grate {
        D3DXVECTOR3 position{0, 0, 0};
        bool lit = false;
        float litSeen = -1e9f;    // when flames were last seen on it
    };
    struct Ball {
        std::optional<D3DXVECTOR3> rest;  // a canon ball: where it lies until fired
        std::optional<float> crossing;    // a fireball: units along where its leaps cross the way
        D3DXVECTOR3 last{0, 0, 0};
        bool flying = false;
        float flightSeen = -1e9f;
        float landed = -1e9f;
        bool canon = false;
    };
    struct Part {
        D3DXVECTOR3 position{0, 0, 0};
        D3DXVECTOR3 front{0, 0, 1};
        bool worked = false;  // a lever down; a canon raised
        bool moving = false;
        bool fired = false;   // a canon whose ball has flown
        float stillSince = -1e9f;
        float kicked = -1e9f;
        int kicks = 0;
    };

    void Learn(const Picture& seen, const Picture* before) {
        std::vector<D3DXVECTOR3> fires;
        for (const Body& b : seen.seen) {
            if (b.kind == "fire") fires.push_back(b.position);
        }
        for (const Body& b : seen.seen) {
            if (b.kind == "causeway") {
                causeway[std::atoi(b.cycle.c_str())] = b.position;
            } else if (b.kind == "grate") {
                Grate& g = grates[b.id];
                g.position = b.position;
                bool lit = false;
                for (const D3DXVECTOR3& f : fires) lit = lit || Length(f - b.position) < 1.0f;
                g.lit = lit;
                if (lit) g.litSeen = seen.time;
            } else if (b.kind == "fireball") {
                // It shows only while it leaps out of the lava; its leaps
                // cross the way where it is seen along it.
                Ball& ball = balls[b.id];
                if (const auto place = PlaceOf(b.position); place && std::fabs(place->beside) < 9) {
                    ball.crossing = ball.crossing ? *ball.crossing * 0.7f + place->along * 0.3f : place->along;
                }
                ball.flightSeen = seen.time;
                ball.flying = true;
                ball.last = b.position;
            } else if (b.kind == "canonball") {
                // Still between the two pictures: at rest; flying once it
                // moves, or is seen well away from where it lay.
                Ball& ball = balls[b.id];
                ball.canon = true;
                const Body* then = before ? before->Find(b.id) : nullptr;
                const bool still = then && Length(then->position - b.position) < 0.05f;
                const bool away = ball.rest && Length(*ball.rest - b.position) > 1.0f;
                const bool flying = (then && !still) || away;
                if (still && !flying) ball.rest = b.position;
                if (flying) ball.flightSeen = seen.time;
                ball.flying = flying;
                ball.last = b.position;
            } else if (b.kind == "lever" || b.kind == "canon") {
                Part& part = b.kind == "lever" ? levers[b.id] : canons[b.id];
                const Body* then = before ? before->Find(b.id) : nullptr;
                const bool moving = then && (Length(then->front - b.front) > 0.01f || Length(then->up - b.up) > 0.01f);
                if (!moving && part.moving) part.stillSince = seen.time;
                if (!moving && !then) part.stillSince = std::min(part.stillSince, seen.time);
                part.moving = moving;
                part.position = b.position;
                part.front = b.front;
                part.worked = b.action == "down" || b.action == "raised";
            } else if (b.kind == "door") {
                door = b.position;
            } else if (b.kind == "mark") {
                marks[b.id] = b.position;
            }
        }
        // A fireball that was leaping, gone from the picture where it was
        // last seen: down in the lava.
        for (auto& [id, ball] : balls) {
            if (ball.canon || !ball.flying || seen.Find(id)) continue;
            ball.flying = false;
            if (InViewOnBoiler(seen.view, *planet, ball.last)) ball.landed = seen.time;
        }
        // A mark no longer in the picture where it was seen: put out.
        for (auto it = marks.begin(); it != marks.end();) {
            const bool inPicture = InViewOnBoiler(seen.view, *planet, it->second);
            it = inPicture && !seen.Find(it->first) ? marks.erase(it) : std::next(it);
        }
        // A canon ball seen flying from its canon: that canon has fired.
        for (auto& [id, ball] : balls) {
            if (!ball.canon || !ball.flying || now - ball.flightSeen > 0.01f || !ball.rest) continue;
            for (auto& [cid, canon] : canons) {
                if (Length(*ball.rest - canon.position) < 1.5f) canon.fired = true;
            }
        }
    }

    // ---- steering
    // Keys up where the hero would come to rest short of `distance`.
    float Braking() const {
        const float speed = Length(heroVelocity);
        return speed * traits.decision + speed * speed / (2 * 35) + 0.2f;
    }
    bool Lava(const D3DXVECTOR3& p, const Picture& seen) const {
        const D3DXVECTOR3 g = GroundUnder(*planet, p);
        return InViewOnBoiler(seen.view, *planet, g) && Length(g - planet->position) < kLavaShownBelow;
    }
    // A step towards a point, kept off the lava: when the ground ahead shows
    // lava, towards the causeway's middle instead.
    Intent Step(const Picture& seen, const D3DXVECTOR3& target, bool slow) const {
        D3DXVECTOR3 wish = AlongGround(target - heroNow, up);
        const D3DXVECTOR3 way = UnitOr(wish);
        if (Lava(heroNow + way * 0.8f, seen) || Lava(heroNow + way * 1.6f, seen)) {
            if (const auto here = PlaceOf(heroNow)) {
                if (const auto middle = PointOf(here->along + 1.0f)) wish = AlongGround(*middle - heroNow, up);
            }
        }
        return Toward(seen, up, wish, slow);
    }

    // ---- the way along the causeway
    // Where a group of fireballs' leaps crosses the way: not to be stood in,
    // crossed once every ball of the group has just come down.
    struct Leaps {
        float from = 0;  // units along, the band's ends
        float to = 0;
        bool clear = false;
        int key = 0;     // which group (its first crossing, in tenths)
    };
    std::vector<Leaps> LeapBands() const {
        std::vector<std::pair<float, const Ball*>> leaps;
        for (const auto& [id, ball] : balls) {
            if (!ball.canon && ball.crossing) leaps.emplace_back(*ball.crossing, &ball);
        }
        std::sort(leaps.begin(), leaps.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<Leaps> bands;
        for (size_t i = 0; i < leaps.size();) {
            size_t j = i + 1;
            while (j < leaps.size() && leaps[j].first - leaps[j - 1].first < leapGroup) ++j;
            Leaps band;
            band.from = leaps[i].first - leapBand;
            band.to = leaps[j - 1].first + leapBand;
            band.key = static_cast<int>(std::lround(leaps[i].first * 10));
            band.clear = true;
            for (size_t k = i; k < j; ++k) {
                band.clear = band.clear && !leaps[k].second->flying && now - leaps[k].second->landed < leapGo;
            }
            bands.push_back(band);
            i = j;
        }
        return bands;
    }
    static bool InBand(const std::vector<Leaps>& bands, float along) {
        for (const Leaps& band : bands) {
            if (along > band.from && along < band.to) return true;
        }
        return false;
    }

    // Where the way ahead must stop, in units along; the reason in `why`.
    float StopAhead(float along, const std::vector<Leaps>& bands, const char*& why) {
        float stop = 1e9f;
        auto consider = [&](float at, const char* reason) {
            if (at < stop) {
                stop = at;
                why = reason;
            }
        };
        for (const auto& [id, g] : grates) {
            if (!g.lit) continue;
            const auto place = PlaceOf(g.position);
            if (!place || std::fabs(place->beside) > fireReach + 0.4f) continue;
            if (place->along > along - 0.5f && place->along - along < 12) consider(place->along - fireReach, "fire");
        }
        if (door) {
            const auto place = PlaceOf(*door);
            const float top = Length(*door - planet->position);
            if (place && top > planet->radius + 0.2f && place->along > along && place->along - along < 12) {
                consider(place->along - 2.5f, "door");
            }
        }
        // A leap's band is run across once its balls have come down, and
        // not left half-crossed; short of it the hero waits.
        going = 0;
        for (const Leaps& band : bands) {
            if (band.to < along || band.from - along > 12) continue;
            const float before = band.from - (leapStop - leapBand);
            if (committed == band.key) {
                // Run across it: in time to get in, and once in, out the far side.
                if (along > band.to + 0.2f || (along < band.from && now - committedAt > 1.6f)) {
                    committed = 0;
                } else {
                    continue;
                }
            }
            if (along > band.from) {
                // In it unawares: out the nearer way.
                consider(along - band.from < band.to - along ? band.from - 0.8f : 1e9f, "leap");
                continue;
            }
            if (band.clear && along > before - 1.5f) {
                going = band.key;  // across it now, if the hero goes on
                continue;
            }
            consider(before, "leap");
        }
        // A ball of fire seen flying near the way ahead, whatever it is.
        for (const auto& [id, ball] : balls) {
            if (ball.canon || !ball.flying || now - ball.flightSeen > 0.01f) continue;
            const auto place = PlaceOf(ball.last);
            if (place && std::fabs(place->beside) < 6 && place->along > along + 0.5f && place->along - along < 6 &&
                !InBand(bands, along)) {
                consider(place->along - leapStop, "ball");
            }
        }
        return stop;
    }

    // The nearest lever or canon not yet worked, beside the way about here.
    Part* TaskNear(float along, const char*& what) {
        Part* best = nullptr;
        float bestAlong = 0;
        auto consider = [&](Part& part, const char* kind) {
            const auto place = PlaceOf(part.position);
            if (!place || place->along < along - 10 || place->along > along + 5) return;
            if (!best || place->along < bestAlong) {
                best = &part;
                bestAlong = place->along;
                what = kind;
            }
        };
        for (auto& [id, lever] : levers) {
            if (!lever.worked) consider(lever, "lever");
        }
        for (auto& [id, canon] : canons) {
            if (!canon.fired) consider(canon, "canon");
        }
        return best;
    }

    Intent Cross(const Picture& seen) {
        const auto here = PlaceOf(heroNow);
        working = nullptr;
        backing = false;
        if (!here) {
            mode = "look";
            return Intent{2};
        }
        const std::vector<Leaps> bands = LeapBands();
        const char* why = "";
        const float stop = StopAhead(here->along, bands, why);
        stopAt = stop;
        const char* what = "";
        if (Part* part = TaskNear(here->along, what)) {
            // Beside it on the way's side, short of the stop and out of the
            // leaps' bands, within the kick's reach of it.
            const auto place = PlaceOf(part->position);
            const float standBeside = place->beside - (place->beside > 0 ? 1.0f : -1.0f);
            float standAlong = std::min(place->along, stop - 0.4f);
            for (const Leaps& band : bands) {
                if (standAlong > band.from - 0.3f && standAlong < band.to + 0.3f) {
                    standAlong = place->along > (band.from + band.to) / 2 ? band.to + 0.3f : band.from - 0.3f;
                }
            }
            const auto stand = PointOf(standAlong, standBeside);
            if (stand && std::fabs(place->along - standAlong) < 1.5f && standAlong < stop - 0.3f) {
                return Work(seen, *part, *stand, stop, bands, what);
            }
        }
        // On along the middle, to the stop; back from fire or the door when
        // past its stop, and out of a leap's band the nearer way when in it
        // unawares (short of the band a stop passed is stood at: back would
        // be into the leap before).
        const float distance = stop - here->along;
        const std::string reason = why;
        if (distance < -0.6f && (reason == "fire" || reason == "door" || InBand(bands, here->along))) {
            mode = why;
            backing = true;
            if (const auto back = PointOf(here->along - 2)) return Step(seen, *back, true);
        }
        // Near enough the stop, or coming to rest there: stand.
        if (distance < std::max(Braking(), 0.8f)) {
            mode = why;
            return Intent{};
        }
        mode = "walk";
        if (going != 0 && committed != going) {
            committed = going;
            committedAt = now;
        }
        const float ahead = std::min(here->along + 2.5f, stop);
        const auto target = PointOf(std::max(ahead, here->along + 0.5f));
        if (!target) return Intent{2};
        return Step(seen, *target, distance < 2.5f);
    }

    // At a lever or canon: towards the place beside it until within reach,
    // then, standing, the kicks.
    Intent Work(const Picture& seen, Part& part, const D3DXVECTOR3& stand, float stop, const std::vector<Leaps>& bands,
                const char* what) {
        working = &part;
        const auto here = PlaceOf(heroNow);
        const bool lever = std::string(what) == "lever";
        // Within the kick's reach of it, wherever that is, as long as it is
        // short of the stop and out of the leaps' bands: a person who has
        // come up beside it kicks, and does not step about for a better place.
        const float reach = lever ? 1.8f : 1.6f;
        const bool there = Length(AlongGround(part.position - heroNow, up)) < reach && here->along < stop - 0.3f &&
                           !InBand(bands, here->along);
        if (!there) {
            mode = what;
            const float distance = Length(AlongGround(stand - heroNow, up));
            if (distance < Braking() - 0.4f) return Intent{};
            return Step(seen, stand, distance < 2.5f);
        }
        Intent intent;
        mode = "kick";
        if (Length(heroVelocity) > 0.5f) return intent;
        // A lever is kicked until it is down; a canon once while its barrel
        // lies low, and again once the raised barrel has stopped.
        const bool ready = !part.moving && (lever ? !part.worked : (!part.worked || now - part.stillSince > 0.4f));
        if (ready && now - part.kicked > 0.8f) {
            intent.kick = kicks;
            part.kicked = now;
            ++part.kicks;
        }
        return intent;
    }

    // ---- the boss
    bool InArena() const {
        if (!Known(kCausewayPoints - 1)) return false;
        return Length(heroNow - *causeway[kCausewayPoints - 1]) < 9.0f;
    }

    Intent Fight(const Picture& seen) {
        const D3DXVECTOR3 pole = *causeway[kCausewayPoints - 1];
        // The boss's grates, in groups of neighbours.
        std::vector<const void*> ids;
        for (const auto& [id, g] : grates) {
            if (Length(g.position - pole) < 9.5f) ids.push_back(id);
        }
        std::map<const void*, int> group;
        int groups = 0;
        for (const void* id : ids) {
            if (group.count(id)) continue;
            std::vector<const void*> open = {id};
            group[id] = groups;
            while (!open.empty()) {
                const void* a = open.back();
                open.pop_back();
                for (const void* b : ids) {
                    if (!group.count(b) && Length(grates[a].position - grates[b].position) < 3.5f) {
                        group[b] = groups;
                        open.push_back(b);
                    }
                }
            }
            ++groups;
        }
        bool fightOn = false;
        for (const void* id : ids) fightOn = fightOn || grates[id].litSeen > -1e8f;
        // The zones dark now and not yet stood on.
        int best = -1;
        float bestDistance = 0;
        D3DXVECTOR3 bestSpot(0, 0, 0);
        int bestKey = 0;
        for (int z = 0; z < groups && fightOn; ++z) {
            bool dark = true;
            std::vector<D3DXVECTOR3> members;
            for (const void* id : ids) {
                if (group[id] != z) continue;
                members.push_back(grates[id].position);
                dark = dark && !grates[id].lit && now - grates[id].litSeen > 0.3f;
            }
            const D3DXVECTOR3 key = Middle(members);
            const int zoneKey = ZoneKey(key);
            if (!dark) {
                stoodOn.erase(zoneKey);
                continue;
            }
            if (stoodOn.count(zoneKey)) continue;
            D3DXVECTOR3 spot = key;
            for (const auto& [mid, m] : marks) {
                for (const D3DXVECTOR3& g : members) {
                    if (Length(m - g) < 1.0f) spot = m;
                }
            }
            const float d = Length(spot - heroNow);
            if (best < 0 || d < bestDistance) {
                best = z;
                bestDistance = d;
                bestSpot = spot;
                bestKey = zoneKey;
            }
        }
        if (best < 0) {
            mode = "wait-boss";
            return GoTo(seen, pole, 0.8f);
        }
        if (bestDistance < 0.7f) {
            // There: the zone is stood on.
            stoodOn.insert(bestKey);
            mode = "on-spot";
            return Intent{};
        }
        // Round by the pole when burning grates lie in the way.
        if (Blocked(heroNow, bestSpot) && Length(heroNow - pole) > 1.0f) {
            mode = "round";
            return GoTo(seen, pole, 0.5f);
        }
        mode = "spot";
        return GoTo(seen, bestSpot, 0.3f);
    }

    static D3DXVECTOR3 Middle(const std::vector<D3DXVECTOR3>& points) {
        // The member with the least sum of distances to the others.
        D3DXVECTOR3 best(0, 0, 0);
        float bestSum = 1e9f;
        for (const D3DXVECTOR3& a : points) {
            float sum = 0;
            for (const D3DXVECTOR3& b : points) sum += Length(a - b);
            if (sum < bestSum) {
                bestSum = sum;
                best = a;
            }
        }
        return best;
    }
    static int ZoneKey(const D3DXVECTOR3& p) {
        return static_cast<int>(std::lround(p.x * 2)) * 10007 + static_cast<int>(std::lround(p.y * 2)) * 101 +
               static_cast<int>(std::lround(p.z * 2));
    }
    bool Blocked(const D3DXVECTOR3& from, const D3DXVECTOR3& to) const {
        const D3DXVECTOR3 seg = to - from;
        const float length2 = std::max(1e-6f, Dot(seg, seg));
        for (const auto& [id, g] : grates) {
            if (!g.lit && now - g.litSeen > 0.3f) continue;
            const float t = std::clamp(Dot(g.position - from, seg) / length2, 0.0f, 1.0f);
            if (Length(g.position - (from + seg * t)) < fireReach) return true;
        }
        return false;
    }
    Intent GoTo(const Picture& seen, const D3DXVECTOR3& target, float near) {
        const float distance = Length(AlongGround(target - heroNow, up));
        if (distance < near || distance < Braking() - 0.2f) return Intent{};
        return Step(seen, target, distance < 2.0f);
    }

    void Trace(const Picture& seen, const Intent& intent) const {
        const auto here = PlaceOf(hero.position);
        std::printf("t=%6.2f along=%6.2f beside=%5.2f v=%4.1f %-9s%s stop=%6.2f arrows=%d%s kick=%d faces=%d\n",
                    seen.time, here ? here->along : -1.f, here ? here->beside : 0.f, Length(heroVelocity), mode,
                    backing ? "<" : " ", stopAt, intent.arrows, intent.slow ? "s" : "", intent.kick,
                    seen.Figure("faces"));
        if (std::atoi(std::getenv("HUMAN_TRACE")) > 1) {
            for (const Leaps& band : LeapBands()) {
                std::printf("        leaps %5.2f..%5.2f clear=%d key=%d committed=%d\n", band.from, band.to, band.clear,
                            band.key, committed);
            }
        }
        if (working && std::atoi(std::getenv("HUMAN_TRACE")) > 1) {
            std::printf("        part worked=%d moving=%d fired=%d kicks=%d\n", working->worked, working->moving,
                        working->fired, working->kicks);
        }
    }

    bool kicks;
    const Planet* planet = nullptr;
    float now = 0;
    Body hero;
    D3DXVECTOR3 up{0, 1, 0};
    D3DXVECTOR3 heroVelocity{0, 0, 0};
    D3DXVECTOR3 heroNow{0, 0, 0};
    int lastFaces = -1;
    const char* mode = "";
    bool backing = false;
    int committed = 0;  // the leaps' band being run across, since committedAt
    float committedAt = 0;
    int going = 0;      // a leaps' band clear to be run across now
    const Part* working = nullptr;
    float stopAt = 0;
    std::array<std::optional<D3DXVECTOR3>, kCausewayPoints> causeway{};
    std::map<const void*, Grate> grates;
    std::map<const void*, Ball> balls;
    std::map<const void*, Part> levers;
    std::map<const void*, Part> canons;
    std::map<const void*, D3DXVECTOR3> marks;
    std::optional<D3DXVECTOR3> door;
    std::set<int> stoodOn;
};

// One run of the second planet and what came of it.
struct BoilerRunFigures {
    unsigned seed = 0;
    bool reachedPlay = false;
    bool won = false;
    float seconds = 0;  // of play, to the win or the loss
    int burns = 0;
    int kicksPressed = 0;
    // From the game's own state, for the table only: the kicks that threw a
    // lever or opened or fired a canon, the hits on the boss, and where the
    // burns were (degrees along the causeway from +z).
    int kicksLanded = 0;
    int levers = 0;
    int canonsFired = 0;
    int bossHits = 0;
    std::vector<float> burnsAt;
};

// A run from the flight to the boiler: the game started afresh, its random
// sequence and the person's seeded, and the flight state that the first
// planet's win starts (iuranus_to_boiler_transition_state) switched to by
// the test, without the first planet played; then the landing, and play by
// the mind until the boiler is won or lost (or `limit` seconds of play).
// `eachFrame`, when given, runs after every frame of play; `traits` are the
// person's.
inline BoilerRunFigures PlayBoilerFromTheFlight(unsigned seed, Mind& mind, float limit = 400,
                                                const std::function<void()>& eachFrame = nullptr,
                                                const Traits& traits = Quick()) {
    BoilerRunFigures figures;
    figures.seed = seed;
    // HUMAN_PICTURES=s keeps a picture of the play every s seconds (on a
    // larger window of the same shape), and one just after each burn, in
    // the test frames' folder.
    const float every = std::getenv("HUMAN_PICTURES") ? static_cast<float>(std::atof(std::getenv("HUMAN_PICTURES"))) : 0;
    auto scene = every > 0 ? StartTheGame(seed, 640, 480) : StartTheGame(seed);
    if (!scene) return figures;
    Person person(seed, mind, traits);
    Sitting sitting(person, [&] { return scene->game.RunFrame(); },
                    every > 0 ? "human-boiler-" + std::to_string(seed) : "");
    const float& time = sitting.time;
    ChangeState(FindState("iuranus_to_boiler_transition_state"));
    if (!sitting.RunUntil([] { return CurrentScreen() == "boiler_state"; }, 30)) {
        harness::ReleaseAllKeys();
        return figures;
    }
    figures.reachedPlay = true;
    const float start = time;
    const Planet* planet = BoilerPlanetShown();
    BoilerPlanetLogic* rules = BoilerPlanetLogic::Instance();
    BoilerBehaviour* boss = BoilerEnemyManager::Instance()->FindBehaviour("boiler");
    int firedCount = rules->firedCount;
    std::map<const void*, bool> leverDown, canonOpen, canonShot;
    auto along = [planet](const D3DXVECTOR3& p) {
        const D3DXVECTOR3 d = p - planet->position;
        float a = std::atan2(d.y, d.z) * 180 / 3.14159265f;
        return a < 0 ? a + 360 : a;
    };
    auto picture = [&](const char* what) {
        char name[48];
        std::snprintf(name, sizeof name, "%05.1f-%s", time - start, what);
        sitting.Picture(name);
    };
    float nextPicture = 0;
    while (CurrentScreen() == "boiler_state" && time - start < limit) {
        const D3DXVECTOR3 was = Player::Instance()->position;
        if (every > 0 && time - start >= nextPicture) {
            picture("play");
            nextPicture += every;
        }
        sitting.Frame();
        if (eachFrame) eachFrame();
        if (rules->firedCount != firedCount) {
            ++figures.burns;  // one burn a change: the count goes back to 0 on the last
            figures.burnsAt.push_back(along(was));
            firedCount = rules->firedCount;
            if (every > 0) picture("burnt");
        }
        for (const auto& [id, lever] : *LeversManager::Instance()) {
            if (lever->activated && !leverDown[lever]) ++figures.kicksLanded, ++figures.levers;
            leverDown[lever] = lever->activated;
        }
        for (const auto& [id, canon] : *CanonsManager::Instance()) {
            if (canon->activated && !canonOpen[canon]) ++figures.kicksLanded;
            if (canon->shot && !canonShot[canon]) ++figures.kicksLanded, ++figures.canonsFired;
            canonOpen[canon] = canon->activated;
            canonShot[canon] = canon->shot;
        }
        if (boss) figures.bossHits = std::max(figures.bossHits, boss->hits);
        person.See(LookAtBoiler(time - start));
    }
    figures.seconds = time - start;
    figures.won = CurrentScreen() == "end_boiler_state";
    figures.kicksPressed = person.hands.kicks;
    harness::ReleaseAllKeys();
    scene.reset();
    return figures;
}

// The table of a set of runs, one line each.
inline void PrintBoilerTable(const char* title, const std::vector<BoilerRunFigures>& runs) {
    std::printf("%s\n", title);
    std::printf("  seed  won  seconds  burns  kicks pressed  landed  levers  canons  boss hits  burnt at (degrees along)\n");
    for (const BoilerRunFigures& run : runs) {
        std::string at;
        for (float a : run.burnsAt) at += (at.empty() ? "" : " ") + std::to_string(static_cast<int>(std::lround(a)));
        std::printf("  %4u  %-3s  %7.1f  %5d  %13d  %6d  %6d  %6d  %9d  %s\n", run.seed, run.won ? "yes" : "no",
                    run.seconds, run.burns, run.kicksPressed, run.kicksLanded, run.levers, run.canonsFired,
                    run.bossHits, at.c_str());
    }
    std::fflush(stdout);
}

}  // namespace human
