// The person of HumanModel.h on the first planet: what its screen shows
// (the hero, the spiders in view with their poses, the mouth and the ass
// when in view, the HUD's time and count), the way a person who has learnt
// the rule hunts (get behind a spider near the mouth, as seen from the
// mouth, run at it and kick it towards the mouth; once the count is
// complete, go to the other opening), and a run of the planet from the
// menu's Start to its win or its loss at the frames' random lengths, with
// the figures of the run.
#pragma once

#include "support/HumanModel.h"

#include "planets/iuranus/IuranusPlayScene.h"

#include "engine/camera/Camera.h"
#include "engine/math/Random.h"
#include "engine/state/IGameState.h"
#include "planets/iuranus/IuranusFixedParticlesManager.h"
#include "planets/iuranus/IuranusPlanetElementsManager.h"
#include "planets/iuranus/IuranusPlanetLogic.h"
#include "platform/harness/Harness.h"
#include "platform/win32/Win32.h"
#include "states/IuranusState.h"
#include "support/GlobalReset.h"
#include "world/ai/ArachnidBehaviour.h"
#include "world/animation/AnimationStateGraph.h"
#include "world/objects/IAIController.h"
#include "world/player/Player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace human {

// The first planet's screen: the hero, and what of the spiders, the mouth
// and the ass lies in view and on this side of the planet; the HUD's count
// still to eat ("count"), time left ("seconds") and, once the count is
// complete, "Run to the Ass!" ("run") over its seconds ("run_seconds").
inline Picture LookAtIuranus(const iuranustest::PlayScene& scene, float time) {
    Picture picture;
    picture.time = time;
    picture.screen = CurrentScreen();
    if (!currentCamera || !scene.player || !scene.planet) return picture;
    picture.view = screenview::ViewShot::Of(*currentCamera);
    const D3DXVECTOR3 centre = scene.planet->position;
    // The ground a little under the radius hides what stands beyond it.
    const float ball = scene.planet->radius - 0.8f;
    picture.hero = BodyOf(*scene.player, "hero");
    for (const IntelligentObject* enemy : *scene.enemies) {
        if (InView(picture.view, enemy->position, centre, ball)) picture.seen.push_back(BodyOf(*enemy, "spider"));
    }
    if (IuranusPlanetElementsManager* elements = IuranusPlanetElementsManager::Existing()) {
        for (const char* name : {"mouth", "ass"}) {
            const IntelligentObject* element = elements->Find(name);
            if (!element) continue;
            // Seen when its middle or a point of its lips is in view.
            const float lips = std::max(0.0f, elements->GetRadius(name)) * 0.8f;
            bool shown = InView(picture.view, element->position, centre, ball);
            for (int i = 0; i < 4 && !shown; ++i) {
                const D3DXVECTOR3 side = (i & 1 ? element->right : element->front) * (i & 2 ? -lips : lips);
                shown = InView(picture.view, element->position + side, centre, ball);
            }
            if (shown) picture.seen.push_back(BodyOf(*element, name));
        }
    }
    // The smell, where it rises.
    if (IuranusFixedParticlesManager* effects = IuranusFixedParticlesManager::Existing()) {
        for (const ParticleEmitter* effect : *effects) {
            const auto* anchor = dynamic_cast<const AnimatedObject*>(effect->owner);
            if (anchor && effect->TypeName() == "ass" && InView(picture.view, anchor->position, centre, ball)) {
                picture.seen.push_back(BodyOf(*anchor, "smell"));
            }
        }
    }
    const IuranusHud& hud = iuranusState.hud;
    picture.figures["seconds"] = hud.secondsLeft;
    picture.figures["count"] = hud.numEnemiesEatenForVictory - hud.enemiesEaten;
    picture.figures["run"] = hud.victoryConditionAchieved ? 1 : 0;
    picture.figures["run_seconds"] = hud.victorySeconds;
    return picture;
}

// The hunt of a person who has learnt the rule. Until it has seen the
// mouth it walks up the screen (the mouth is at the planet's top); it then
// remembers where the mouth is. It picks a spider in view that stands
// between the hero and the mouth, near the mouth, on the ground and not
// about to leap; goes round it, walking when close, to stand behind it as
// seen from the mouth; runs at it and kicks when the hero faces it and is
// about to reach it. With none to go for it walks slowly round the mouth a
// few units out, looking, and quickly towards a spider seen across the
// mouth. Once the count is complete it goes to the ass when it has seen it,
// else along the smell it has seen, the farthest from the mouth first,
// else it looks round the mouth for it and at last walks straight away from
// the mouth. It runs the last stretch to a spider at a walk, where a kick
// can be timed, and presses kick for where the spider will be when the kick
// strikes. A spider seen crouched to leap (its warning shell up) it keeps
// out of the way of: out of the line the spider faces, to the side the hero
// is on, and not back into it until the leap is over. It guesses where
// things are now from how they moved between its two pictures, and knows
// the kick's reach and width as far as trying it teaches. HUMAN_TRACE=1
// prints each decision.
class IuranusHunter : public Mind {
public:
    explicit IuranusHunter(bool kicks = true) : kicks(kicks) {}

    Intent Decide(const Picture& seen, const Picture* before, std::mt19937& random) override {
        if (seen.screen != "iuranus_state") return {};
        if (reach == 0) LearnTheKick();
        Remember(seen);
        hero = seen.hero;
        up = hero.up;
        const float gap = before ? seen.time - before->time : 0;
        heroNow = hero.position + AlongGround(Velocity(hero, before, gap), up) * traits.reaction;
        WatchCrouches(seen);
        Intent intent = seen.Figure("run") != 0 || seen.Figure("count", 1) <= 0 ? ToTheAss(seen, random)
                        : !mouth                                                  ? Intent{2}
                                                                                  : Hunt(seen, before, gap, random);
        if (std::optional<Intent> safe = KeepOutOfLeaps(seen, intent)) intent = *safe;
        if (std::getenv("HUMAN_TRACE")) Trace(seen, intent);
        heldArrows = intent.arrows;
        return intent;
    }

    // Where a kick counts: the spider this close to the mouth and the hero
    // this close to the spider.
    float kickFromMouth = 5.0f;
    float reach = 0;
    float kickHalfAngle = 0;
    // Behind the spider, where the run at it starts, and where the run
    // slows to a walk.
    float staging = 2.0f;
    float walkUp = 3.0f;
    // Spiders this far from the mouth are worth going for.
    float nearestToMouth = 2.8f;
    float farthestFromMouth = 5.8f;
    // Where the hero waits and looks round, from the mouth.
    float lookout = 6.0f;

private:
    // From the press to the kick's strike, and how near the hero and a
    // spider come before they push each other aside.
    static constexpr float kKickLead = 0.14f;
    static constexpr float kTouching = 1.48f;
    // A crouched spider's leap, as watching them teaches: how far ahead of
    // it and how wide it strikes, and how long a crouch lasts at most;
    // and how far the hero goes before the next look.
    static constexpr float kLeapReach = 4.0f;
    static constexpr float kLeapClear = 2.0f;
    static constexpr float kCrouchMemory = 2.5f;
    static constexpr float kStepAhead = 1.2f;
    struct Crouch {
        D3DXVECTOR3 at{0, 0, 0};
        D3DXVECTOR3 facing{0, 0, 1};
        float seen = 0;
        float side = 0;  // which way out of its line, once chosen
    };

    // How far the kick reaches and how wide, as a person learns by trying
    // it (a little short of the player's own figures).
    void LearnTheKick() {
        if (const Player* player = Player::Existing()) {
            reach = player->kickDistance * 0.95f;
            kickHalfAngle = player->kickHalfAngle * 0.85f;
        }
    }

    void Remember(const Picture& seen) {
        if (const Body* m = seen.First("mouth")) mouth = m->position;
        if (const Body* a = seen.First("ass")) ass = a->position;
        for (const Body& b : seen.seen) {
            if (b.kind == "smell") smells[b.id] = b.position;
        }
    }

    // Into the ass when it has been seen; else along the smell seen,
    // farthest from the mouth first; else round the mouth looking for it,
    // and after a while straight away from the mouth.
    Intent ToTheAss(const Picture& seen, std::mt19937& random) {
        mode = "ass";
        if (ass) return Toward(seen, up, *ass - heroNow);
        if (runSince < 0) runSince = seen.time;
        const D3DXVECTOR3* next = nullptr;
        float farthest = 0;
        for (const auto& [id, at] : smells) {
            const float r = mouth ? FromMouth(at) : 0;
            if (!next || r > farthest) {
                next = &at;
                farthest = r;
            }
        }
        if (next && Length(AlongGround(*next - heroNow, up)) > 0.5f) return Toward(seen, up, *next - heroNow);
        if (!mouth) return Toward(seen, up, -hero.front);
        if (!next && seen.time - runSince < 10) return LookRound(seen, random);
        return Toward(seen, up, AlongGround(heroNow - *mouth, up));
    }

    // The spiders seen crouched to leap, and where each leap would go:
    // forgotten once one is seen in another pose, or after a crouch's time.
    void WatchCrouches(const Picture& seen) {
        for (const Body& spider : seen.seen) {
            if (spider.kind != "spider") continue;
            if (spider.cycle == "prepare_attack") {
                Crouch& crouch = crouches[spider.id];
                crouch.at = spider.position;
                crouch.facing = UnitOr(AlongGround(spider.front, spider.up));
                crouch.seen = seen.time;
            } else {
                crouches.erase(spider.id);
            }
        }
        std::erase_if(crouches, [&](const auto& c) { return seen.time - c.second.seen > kCrouchMemory; });
    }
    // The crouched spider whose leap would strike at `at`, if any.
    Crouch* LeapOnto(const D3DXVECTOR3& at) {
        for (auto& [id, crouch] : crouches) {
            const D3DXVECTOR3 rel = AlongGround(at - crouch.at, up);
            const float along = Dot(rel, crouch.facing);
            const float across = Length(rel - crouch.facing * along);
            if (along > -1.0f && along < kLeapReach && across < kLeapClear) return &crouch;
        }
        return nullptr;
    }
    // Out of a crouched spider's line at a run, to the side the hero is on;
    // or, outside every line, held where he is when the way he means to go
    // would take him into one.
    std::optional<Intent> KeepOutOfLeaps(const Picture& seen, const Intent& meant) {
        if (Crouch* crouch = LeapOnto(heroNow)) {
            // The side is chosen once, and kept until out of the line.
            const D3DXVECTOR3 left = UnitOr(Cross(up, crouch->facing));
            if (crouch->side == 0) crouch->side = Dot(heroNow - crouch->at, left) >= 0 ? 1.0f : -1.0f;
            mode = "aside";
            return Toward(seen, up, left * crouch->side);
        }
        if (meant.arrows >= 0) {
            const D3DXVECTOR3 way = GroundWayOf(seen.view, hero.position, up, meant.arrows);
            if (LeapOnto(heroNow + way * kStepAhead)) {
                mode = "hold";
                Intent held;
                held.kick = meant.kick;
                return held;
            }
        }
        return std::nullopt;
    }

    static bool Huntable(const Body& spider) {
        static const std::set<std::string> poses = {"idle", "walk", "together", "scared"};
        return spider.kind == "spider" && spider.action.empty() && poses.count(spider.cycle) != 0;
    }
    float FromMouth(const D3DXVECTOR3& p) const { return Length(p - *mouth); }

    // Where a spider is now, from its picture and how it moved.
    D3DXVECTOR3 Now(const Body& spider, const Picture* before, float gap) const {
        return spider.position + AlongGround(Velocity(spider, before, gap), spider.up) * traits.reaction;
    }

    bool Worth(const Body& spider) const {
        if (!Huntable(spider)) return false;
        const float r = FromMouth(spider.position);
        return r >= nearestToMouth && r <= farthestFromMouth && r < FromMouth(heroNow) + 1.0f;
    }

    Intent Hunt(const Picture& seen, const Picture* before, float gap, std::mt19937& random) {
        const Body* target = targetId ? seen.Find(targetId) : nullptr;
        if (target && (!Huntable(*target) || FromMouth(target->position) > farthestFromMouth + 0.7f ||
                       seen.time - targetSince > 10)) {
            target = nullptr;
        }
        if (!target) {
            target = Choose(seen);
            targetId = target ? target->id : nullptr;
            targetSince = seen.time;
        }
        if (!target) {
            mode = "look";
            return LookRound(seen, random);
        }

        const D3DXVECTOR3 s = Now(*target, before, gap);
        const D3DXVECTOR3 toMouth = UnitOr(AlongGround(*mouth - s, target->up));
        const D3DXVECTOR3 rel = AlongGround(s - heroNow, up);
        const float d = Length(rel);
        if (Dot(UnitOr(rel), toMouth) > 0.77f && d < staging + 1.2f) {
            // Behind it as seen from the mouth: run at it, and kick as it comes within reach.
            mode = "charge";
            // The last stretch at a walk, where a kick can be timed.
            Intent intent = Toward(seen, up, rel, d < walkUp);
            // Facing it as drawn, or along the arrow held since the picture
            // (the hero turns to a held arrow within a fraction of a second).
            float facing = Dot(UnitOr(AlongGround(hero.front, up)), UnitOr(rel));
            if (intent.arrows == heldArrows && heldArrows >= 0) {
                const D3DXVECTOR3 held = GroundWayOf(seen.view, hero.position, up, heldArrows);
                facing = std::max(facing, Dot(held, UnitOr(rel)));
            }
            const D3DXVECTOR3 closing = Velocity(hero, before, gap) - Velocity(*target, before, gap);
            const float closingSpeed = std::max(0.0f, Dot(closing, UnitOr(rel)));
            // Where it will be when the kick strikes, pressed now or at the
            // next decision: pressed now when that is nearer the reach.
            const float atWindow = d - closingSpeed * kKickLead;
            const float atNext = atWindow - closingSpeed * traits.decision;
            const bool lastChance = atNext < kTouching && atWindow - reach < kTouching - atNext;
            if (kicks && facing > std::cos(kickHalfAngle) && (atWindow < reach || lastChance) &&
                FromMouth(s) < kickFromMouth) {
                intent.kick = true;
            }
            return intent;
        }
        // To the point behind it, round its side when it stands in the way.
        const D3DXVECTOR3 stage = s - toMouth * staging;
        D3DXVECTOR3 way = stage - heroNow;
        const D3DXVECTOR3 fromSpider = AlongGround(heroNow - s, up);
        if (Dot(fromSpider, toMouth) > -0.5f) {
            // On the mouth's side of it or beside it: round it at a body's length and more.
            D3DXVECTOR3 side = fromSpider - toMouth * Dot(fromSpider, toMouth);
            side = UnitOr(side, UnitOr(Cross(target->up, toMouth)));
            way = (s + side * 1.9f - toMouth * 0.8f) - heroNow;
            mode = "round";
        } else if (Length(way) < 0.8f) {
            mode = "stand";
            return Intent{};  // there: stand, and run at it next
        } else {
            mode = "stage";
        }
        return Toward(seen, up, way, Length(way) < 2.0f);
    }

    // The spider worth going for whose place behind it is nearest; those
    // across the mouth (farther than `within`) only as `across`.
    const Body* Choose(const Picture& seen, float within = 7, const Body** across = nullptr) const {
        const Body* best = nullptr;
        float bestCost = 0;
        float acrossCost = 0;
        for (const Body& spider : seen.seen) {
            if (!Worth(spider)) continue;
            const D3DXVECTOR3 out = UnitOr(AlongGround(spider.position - *mouth, spider.up));
            const float cost = Length(spider.position + out * staging - heroNow);
            if (cost > within) {
                if (across && (!*across || cost < acrossCost)) {
                    *across = &spider;
                    acrossCost = cost;
                }
                continue;
            }
            if (!best || cost < bestCost) {
                best = &spider;
                bestCost = cost;
            }
        }
        return best;
    }

    // Round the mouth at the lookout's distance: quickly towards a spider
    // seen across it, else slowly the way it is going.
    Intent LookRound(const Picture& seen, std::mt19937& random) {
        if (seen.time - roundSince > 12) {
            roundSince = seen.time;
            if (std::uniform_int_distribution<int>(0, 2)(random) == 0) roundSign = -roundSign;
        }
        const D3DXVECTOR3 out = UnitOr(AlongGround(heroNow - *mouth, up));
        const D3DXVECTOR3 round = Cross(up, out);
        const Body* across = nullptr;
        Choose(seen, 7, &across);
        if (across) roundSign = Dot(across->position - heroNow, round) >= 0 ? 1.0f : -1.0f;
        const float r = FromMouth(heroNow);
        if (r > lookout + 2.5f) return Toward(seen, up, -out);
        const D3DXVECTOR3 wish = round * roundSign + out * std::clamp((lookout - r) * 0.8f, -1.5f, 1.5f);
        return Toward(seen, up, wish, !across);
    }

    void Trace(const Picture& seen, const Intent& intent) const {
        const Body* t = targetId ? seen.Find(targetId) : nullptr;
        int spiders = 0;
        for (const Body& b : seen.seen) spiders += b.kind == "spider";
        std::printf("t=%6.2f hero r=%5.2f %s/%s seen=%d %-6s tgt=%s r=%5.2f d=%5.2f %s arrows=%d%s kick=%d count=%d\n",
                    seen.time, FromMouth(hero.position), hero.cycle.c_str(), hero.action.c_str(), spiders, mode,
                    t ? "yes" : "no", t ? FromMouth(t->position) : 0.f, t ? Length(t->position - hero.position) : 0.f,
                    t ? t->cycle.c_str() : "", intent.arrows, intent.slow ? "s" : "", intent.kick,
                    seen.Figure("count"));
    }

    bool kicks;
    int heldArrows = -1;
    const char* mode = "";
    Body hero;
    D3DXVECTOR3 up{0, 1, 0};
    D3DXVECTOR3 heroNow{0, 0, 0};
    std::optional<D3DXVECTOR3> mouth;
    std::optional<D3DXVECTOR3> ass;
    std::map<const void*, D3DXVECTOR3> smells;
    std::map<const void*, Crouch> crouches;
    float runSince = -1;
    const void* targetId = nullptr;
    float targetSince = 0;
    float roundSince = 0;
    float roundSign = 1;
};

// One run of the first planet and what came of it.
struct IuranusRunFigures {
    unsigned seed = 0;
    bool won = false;
    float seconds = 0;  // of play, to the win or the loss
    int eaten = 0;
    int kicksPressed = 0;
    int kicksLanded = 0;  // counted from the game's own state, for the table only
    int eatenUnkicked = 0;  // likewise: eaten with no kick of the hero's
    int decisions = 0;
    int reversals = 0;
    bool reachedPlay = false;
    // How far the hero went in frames that no spider's hit flung him in.
    float heroWalked = 0;
    // Spiders' hits that landed, and those within 2 s of the one before.
    int hitsTaken = 0;
    int hitsInChains = 0;
    // When a spider first stood (out of the ground) within 6 of the mouth,
    // and when the count was complete; -1 for never.
    float firstSpiderNearMouth = -1;
    float countComplete = -1;
};

// A run from the menu: the game started afresh, its random sequence and
// the person's seeded, Start pressed after a second, the glide, then play
// by the mind until the planet is won or lost (or `limit` seconds of play).
// With a picture prefix, the frames of its milestones are drawn and saved
// as "<prefix>-<what>.png" under the test frames: play begun, the first
// kick landed, the first spider eaten, the count complete, two seconds on
// the way to the ass, the last frame of play. `traits` are the person's.
inline IuranusRunFigures PlayIuranus(unsigned seed, Mind& mind, float limit = 250, const std::string& pictures = "",
                                     const Traits& traits = Quick()) {
    IuranusRunFigures figures;
    figures.seed = seed;
    auto scene = StartTheGame(seed);
    if (!scene) return figures;
    Person person(seed, mind, traits);
    IuranusPlanetLogic* rules = IuranusPlanetLogic::Existing();
    Sitting sitting(person, [&] { return scene->game.RunFrame(); }, pictures);
    // The menu: a second to look, then Start.
    sitting.RunUntil([] { return false; }, 1);
    sitting.Tap(VK_RETURN);
    if (!sitting.RunUntil([&] { return CurrentScreen() == "iuranus_state"; }, 20)) {
        harness::ReleaseAllKeys();
        return figures;
    }
    figures.reachedPlay = true;
    sitting.Picture("1-play");
    const float& time = sitting.time;
    const float start = time;
    D3DXVECTOR3 heroBefore = scene->player->position;
    const IntelligentObject* mouth = IuranusPlanetElementsManager::Existing()->Find("mouth");
    std::map<const void*, D3DXVECTOR3> kickDirections;
    std::set<const void*> kicked;
    std::set<const void*> eaten;
    float lastHit = -10;
    bool onTheWay = false;
    while (CurrentScreen() == "iuranus_state" && time - start < limit) {
        const bool hitBefore = ActionOf(*scene->player) == "hit";
        sitting.Frame();
        if (!hitBefore && ActionOf(*scene->player) == "hit") {
            ++figures.hitsTaken;
            if (time - lastHit < 2) ++figures.hitsInChains;
            lastHit = time;
        }
        if (figures.firstSpiderNearMouth < 0 && mouth) {
            for (const IntelligentObject* enemy : *scene->enemies) {
                if (CycleOf(*enemy) != "emerge" && Distance(enemy->position, mouth->position) < 6) {
                    figures.firstSpiderNearMouth = time - start;
                }
            }
        }
        if (rules && rules->enemiesEaten > 0 && figures.eaten == 0) {
            figures.eaten = rules->enemiesEaten;
            sitting.Picture("3-first-eaten");
        }
        if (figures.countComplete < 0 && rules && rules->victoryConditionAchieved) {
            figures.countComplete = time - start;
            sitting.Picture("4-count-complete");
        }
        if (figures.countComplete >= 0 && !onTheWay && time - start > figures.countComplete + 2) {
            onTheWay = true;
            sitting.Picture("5-on-the-way");
        }
        if (!hitBefore && ActionOf(*scene->player) != "hit") {
            figures.heroWalked += Distance(scene->player->position, heroBefore);
        }
        heroBefore = scene->player->position;
        // Kicks that landed: the kick sets the spider's flight along the
        // hero's front. And spiders eaten that no kick had touched.
        std::map<const void*, D3DXVECTOR3> directions;
        for (IntelligentObject* enemy : *scene->enemies) {
            const auto* behaviour = dynamic_cast<const ArachnidBehaviour*>(enemy->aiController);
            if (!behaviour) continue;
            auto found = kickDirections.find(enemy);
            if (found != kickDirections.end() && found->second != behaviour->kickDirection) {
                if (figures.kicksLanded == 0) sitting.Picture("2-first-kick");
                ++figures.kicksLanded;
                kicked.insert(enemy);
            }
            directions[enemy] = behaviour->kickDirection;
            if (scene->enemies->IsEaten(enemy) && eaten.insert(enemy).second && !kicked.count(enemy)) {
                ++figures.eatenUnkicked;
            }
        }
        kickDirections.swap(directions);
        // An enemy gone may leave its address to a new one.
        std::erase_if(kicked, [&](const void* e) { return !kickDirections.count(e); });
        std::erase_if(eaten, [&](const void* e) { return !kickDirections.count(e); });
        person.See(LookAtIuranus(*scene, time - start));
    }
    figures.seconds = time - start;
    figures.won = CurrentScreen() == "end_iuranus_state";
    figures.eaten = rules ? rules->enemiesEaten : 0;
    if (!pictures.empty()) {
        sitting.Picture("6-end");
        sitting.Frame();
    }
    figures.kicksPressed = person.hands.kicks;
    figures.decisions = person.decisions;
    figures.reversals = person.reversals;
    harness::ReleaseAllKeys();
    scene.reset();
    return figures;
}

// The table of a set of runs, one line each.
inline void PrintIuranusTable(const char* title, const std::vector<IuranusRunFigures>& runs) {
    std::printf("%s\n", title);
    std::printf("  seed  won  seconds  eaten  kicks pressed  landed  eaten unkicked  hits (in chains)  "
                "first spider by the mouth  count complete  reversals\n");
    for (const IuranusRunFigures& run : runs) {
        std::printf("  %4u  %-3s  %7.1f  %5d  %13d  %6d  %14d  %9d (%3d)  %24.1f  %14.1f  %7.1f %%\n", run.seed,
                    run.won ? "yes" : "no", run.seconds, run.eaten, run.kicksPressed, run.kicksLanded,
                    run.eatenUnkicked, run.hitsTaken, run.hitsInChains, run.firstSpiderNearMouth, run.countComplete,
                    run.decisions ? 100.0f * run.reversals / run.decisions : 0.0f);
    }
    std::fflush(stdout);
}

}  // namespace human
