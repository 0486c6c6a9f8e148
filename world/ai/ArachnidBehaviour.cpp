/*
 * Drives one arachnid enemy through a state machine: Update runs the vision and scare checks while
 * the state is in 1..18, then Step acts on the current state. Most states use `entering` as a
 * one-shot setup flag: a transition sets it, the next Step arms a timer or starts a walk, and
 * later Steps count time until the timer expires. Movement is requested by writing a target and
 * speed into the owner's EnemyAnimation. Places at an element, the player or a partner are tracked
 * by slotOwner, slotIndex and slotKind, and ReleaseSlot frees whichever kind is held.
 */
#include "world/ai/ArachnidBehaviour.h"

#include "engine/math/MathUtil.h"
#include "engine/math/Random.h"
#include "engine/sound/SoundManager.h"
#include "world/ai/IAISlotController.h"
#include "world/ai/IEnemyFlock.h"
#include "world/ai/IPlanetElements.h"
#include "world/animation/AnimationStateGraph.h"
#include "world/animation/EnemyAnimation.h"
#include "world/objects/GameFlags.h"
#include "world/objects/IntelligentObject.h"
#include "world/planet/Planet.h"
#include "world/planet/PlanetManager.h"
#include "world/player/Player.h"
#include "world/player/PlayerAnimation.h"

#include <algorithm>
#include <cmath>

const std::string arachnidBehaviourTypeName = "arachnid_behaviour";
// Shared by all arachnids: the running-away-from-mouth cry plays once, and only RunAwayStep clears
// this to allow it again.
bool runningAwayFromMouthPlayed = false;

static const RegisterClone<ArachnidBehaviour, IAIController> registered("arachnid_behaviour");

namespace {

constexpr float kPi = 3.1415927f;

// Not rising out of the ground, not in the air and playing no action: a
// cycle of its own that a request for "idle" can leave.
bool StandsOnTheGround(const IntelligentObject& owner) {
    const std::string& cycle = CycleOf(owner);
    return ActionOf(owner).empty() && !cycle.empty() && cycle != "emerge" && cycle != "fly_upwards" &&
           cycle != "fly_downwards" && cycle != "attack_ok";
}

// Null when no IPlanetElements is installed.
IntelligentObject* Element(const char* name) {
    IPlanetElements* elements = IPlanetElements::Installed();
    return elements ? elements->Find(name) : nullptr;
}

// 0 when nothing is installed, so distance tests then use the bare idle or slot distance.
float ElementRadius(const char* name) {
    IPlanetElements* elements = IPlanetElements::Installed();
    return elements ? elements->GetRadius(name) : 0.0f;
}

// Null unless the holder is an IntelligentObject whose controller also offers slots, so an element
// without slots fails the lookup.
IAISlotController* SlotsOf(Object* holder) {
    IntelligentObject* element = dynamic_cast<IntelligentObject*>(holder);
    return element ? dynamic_cast<IAISlotController*>(element->aiController) : nullptr;
}

// Null for a null enemy or one driven by another kind of controller, so SeekPartner pairs only
// arachnids.
ArachnidBehaviour* BehaviourOf(Object* enemy) {
    IntelligentObject* other = dynamic_cast<IntelligentObject*>(enemy);
    return other ? dynamic_cast<ArachnidBehaviour*>(other->aiController) : nullptr;
}

// taken = -1 marks a free slot, the opposite of the 1 that TakeSlot writes.
void Free(AISlot& slot) {
    slot.occupant = nullptr;
    slot.taken = -1;
}

D3DXVECTOR3 WorldPoint(const Object& holder, const D3DXVECTOR3& local) {
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &local, &holder.world);
    return out;
}

}  // namespace

EnemyAnimation* EnemyAnimationOf(const IntelligentObject& owner) {
    return dynamic_cast<EnemyAnimation*>(owner.animationController);
}

// x and z come from radii f and l, each at most r, so x² + z² never exceeds r² and y lifts the
// point onto the sphere, above or below the centre at random; the max only guards rounding. r =
// 10, e = 0, f = 6 gives (6, ±8, 0). With no current planet every point is the origin.
D3DXVECTOR3 RandomWanderPoint() {
    Planet* planet = CurrentPlanet();
    const D3DXVECTOR3 centre = planet ? planet->position : D3DXVECTOR3(0, 0, 0);
    const float r = planet ? planet->radius : 0.0f;
    const float e = RandomFloat(-kPi, kPi);
    const float f = RandomFloat(0, r);
    const float l = RandomFloat(0, r);
    const float x = f * std::cos(e);
    const float z = l * std::sin(e);
    float y = std::sqrt(std::max(0.0f, r * r - x * x - z * z));
    if (RandomFloat(0, 1) < 0.5f) {
        y = -y;
    }
    return centre + D3DXVECTOR3(x, y, z);
}

// The tuning is copied into the ArachnidTuning base, whose fields (walk_speed, vision_radius and
// the rest) are read directly throughout.
ArachnidBehaviour::ArachnidBehaviour(const ArachnidTuning& tuning) : ArachnidTuning(tuning) {}

// slotOwner, slotIndex, slotKind and attackChannel are not copied from p, so the copy does not
// share the original's place or sound channel.
ArachnidBehaviour::ArachnidBehaviour(const ArachnidBehaviour& p)
    : IAIController(p),
      ArachnidTuning(p),
      state(p.state),
      wanderElapsed(p.wanderElapsed),
      wanderDuration(p.wanderDuration),
      wanderTarget(p.wanderTarget),
      timer(p.timer),
      expelledFromMouth(p.expelledFromMouth),
      entering(p.entering),
      runawayTarget(p.runawayTarget),
      kickDirection(p.kickDirection) {}

// Frees any place held, so a destroyed enemy leaves no slot marked taken and no partner still
// paired to it.
ArachnidBehaviour::~ArachnidBehaviour() { ReleaseSlot(); }

void ArachnidBehaviour::Update(IntelligentObject* owner, float dt) {
    if (!owner) {
        return;
    }
    // An eaten enemy is in the mouth: it looks at nothing any more.
    const bool watchful = state >= 1 && state <= 18;
    // The scare check runs only when the player is not seen, so sight wins over fear.
    if (watchful && !VisionCheck(*owner)) {
        ScareCheck(*owner);
    }
    // Step runs after any switch above, so a new state acts in the same frame.
    Step(*owner, dt);
}

bool ArachnidBehaviour::VisionCheck(IntelligentObject& owner) {
    Player* player = Player::Existing();
    if (!player) {
        return false;
    }
    const float d = Distance(owner.position, player->position);
    const float off = AngleBetween(owner.front, Unit(player->position - owner.position));
    // Seen within vision_radius in any direction, or within vision_distance inside vision_angle of
    // the facing.
    const bool seen = d < vision_radius || (d < vision_distance && off < vision_angle);
    if (seen) {
        entering = true;
        state = EnemyState::TakeAttackSlot;
    }
    return seen;
}

void ArachnidBehaviour::ScareCheck(IntelligentObject& owner) {
    IEnemyFlock* flock = IEnemyFlock::Installed();
    // Another scared enemy within vision_distance makes this one flee too.
    if (flock && flock->IsScaredEnemyWithin(&owner, vision_distance)) {
        entering = true;
        state = EnemyState::RunAway;
        RequestAnimation(&owner, "scared", 0, true);
    }
}

template <class SetUp, class Expired>
void ArachnidBehaviour::Timed(float dt, SetUp setUp, Expired expired) {
    if (entering) {
        entering = false;
        setUp();
    } else if (timer.IsExpired()) {
        expired();
    } else {
        timer.elapsed += dt;
    }
}

template <class Next>
void ArachnidBehaviour::AtElementSlot(IntelligentObject& owner, float dt, Next next) {
    Timed(
        dt,
        [&] {
            RequestAnimation(&owner, "idle", 0, false);
            timer.Arm(RandomFloat(0, 4));
        },
        [&] {
            state = next();
            entering = true;
        });
}

void ArachnidBehaviour::Step(IntelligentObject& owner, float dt) {
    switch (state) {
        case EnemyState::Start:
            if (CycleOf(owner) == "idle" && ActionOf(owner).empty()) {
                // A restarted enemy may still hold a place or cry its attack.
                ReleaseSlot();
                StopAttackSound();
                state = EnemyState::ChooseIdle;
                entering = true;
            } else if (CycleOf(owner) == "enemy_victory") {
                state = EnemyState::Wander;
                // Re-enters Update so that the wander starts in this same frame, with the vision
                // check applied first.
                Update(&owner, dt);
            } else if (StandsOnTheGround(owner)) {
                // Restarted while walking, pairing, fleeing or about to leap:
                // back to idle first, or it would wait here for ever.
                RequestAnimation(&owner, "idle", 0, false);
            }
            break;
        case EnemyState::ChooseIdle: {
            RequestAnimation(&owner, "idle", 0, false);
            const float r = RandomFloat(0, 5);
            // r in 0..5: up to 2.5 goes to the mouth (half the time), up to 4.5 idles (40%), and
            // the rest goes to the ass (10%).
            state = r <= 2.5f ? EnemyState::GoToMouth : r <= 4.5f ? EnemyState::Idle : EnemyState::GoToAss;
            break;
        }
        case EnemyState::Idle:
            Timed(
                dt,
                [&] {
                    RequestAnimation(&owner, "idle", 0, false);
                    timer.Arm(RandomFloat(0, 0.2f));
                },
                [&] {
                    // An enemy that already holds a place draws from 0..2 and never seeks a
                    // partner; otherwise draws above 2, a third of them, seek one.
                    const float r = RandomFloat(0, slotOwner ? 2.0f : 3.0f);
                    state = r <= 1 ? EnemyState::Wander : r <= 2 ? EnemyState::Idle : EnemyState::SeekPartner;
                    entering = true;
                });
            break;
        case EnemyState::Wander:
            ReleaseSlot();
            WanderFor(owner, dt, 5, EnemyState::Idle);
            break;
        case EnemyState::SeekPartner: {
            if (slotOwner) {
                state = EnemyState::Idle;
                break;
            }
            IEnemyFlock* flock = IEnemyFlock::Installed();
            IntelligentObject* partner = flock ? flock->FindNearestEnemy(&owner) : nullptr;
            ArachnidBehaviour* other = BehaviourOf(partner);
            if (!other || other == this) {
                state = EnemyState::Idle;
                break;
            }
            // The pairing is written into both controllers, slotKind 2 and index 1 on each, so
            // that either side's ReleaseSlot can undo the other's.
            other->slotOwner = &owner;
            other->slotIndex = 1;
            other->SetState(EnemyState::GoToPartner);
            other->slotKind = 2;
            slotOwner = partner;
            slotIndex = 1;
            slotKind = 2;
            state = EnemyState::GoToPartner;
            break;
        }
        case EnemyState::GoToPartner: {
            // If this enemy holds no partner pairing, or the partner is no longer an arachnid, the
            // pairing is dropped and it starts over.
            ArachnidBehaviour* other = slotKind == 2 ? BehaviourOf(slotOwner) : nullptr;
            if (!other) {
                ReleaseSlot();
                state = EnemyState::ChooseIdle;
                break;
            }
            // The walk goes to the partner's local_slot point in world space, recomputed each
            // frame as the partner moves.
            const D3DXVECTOR3 p = WorldPoint(*slotOwner, other->local_slot);
            if (Distance(owner.position, p) <= groupment_distance) {
                // Each sets its own time together: a timer left from an
                // earlier state would part them at once.
                state = EnemyState::Together;
                entering = true;
                other->SetState(EnemyState::Together);
                other->entering = true;
            } else {
                WalkTowards(owner, p, walk_speed);
            }
            break;
        }
        case EnemyState::Together:
            Timed(
                dt,
                [&] {
                    timer.Arm(RandomFloat(2.5f, 4));
                    RequestAnimation(&owner, "together", 0, false);
                },
                [&] {
                    ReleaseSlot();  // the partner goes wandering
                    state = EnemyState::ChooseIdle;
                    entering = true;
                });
            break;
        case EnemyState::GoToMouth:
            GoToElement(owner, "mouth", mouth_idle_distance, EnemyState::WaitNearMouth);
            break;
        case EnemyState::WaitNearMouth:
            WaitNearElement(owner, "mouth", 0, 2, EnemyState::GoToMouthSlot, dt);
            break;
        case EnemyState::GoToMouthSlot:
            GoToElementSlot(owner, "mouth", mouth_slotable_distance, EnemyState::AtMouthSlot);
            break;
        case EnemyState::AtMouthSlot:
            AtElementSlot(owner, dt, [] {
                // Half the time it releases the slot; otherwise it stays and waits again.
                return RandomFloat(0, 2) < 1 ? EnemyState::ReleaseMouthSlot : EnemyState::AtMouthSlot;
            });
            break;
        case EnemyState::LeaveMouth:
            Timed(
                dt,
                [&] {
                    // Walks towards the ass for 4 s at a fixed 0.8, or stays put if there is none,
                    // then wanders.
                    timer.Arm(4);
                    IntelligentObject* ass = Element("ass");
                    WalkTowards(owner, ass ? ass->position : owner.position, 0.8f);
                },
                [&] {
                    state = EnemyState::Wander;
                    entering = true;
                });
            break;
        case EnemyState::ReleaseMouthSlot:
            ReleaseSlot();
            state = EnemyState::LeaveMouth;
            break;
        case EnemyState::GoToAss:
            GoToElement(owner, "ass", ass_idle_distance, EnemyState::WaitNearAss);
            break;
        case EnemyState::WaitNearAss:
            WaitNearElement(owner, "ass", 1, 2.2f, EnemyState::GoToAssSlot, dt);
            break;
        case EnemyState::GoToAssSlot:
            GoToElementSlot(owner, "ass", ass_slotable_distance, EnemyState::AtAssSlot);
            break;
        case EnemyState::AtAssSlot:
            AtElementSlot(owner, dt, [] { return EnemyState::ReleaseAssSlot; });
            break;
        case EnemyState::ReleaseAssSlot:
            ReleaseSlot();
            state = EnemyState::Wander;
            break;
        case EnemyState::TakeAttackSlot:
            TakeAttackSlotStep(owner);
            break;
        case EnemyState::Approach:
            ApproachStep(owner);
            break;
        case EnemyState::DodgeMouth:
            if (Player* player = Player::Existing()) {
                // Walks to a point away from the mouth and returns to Approach at once, so the
                // dodge is re-checked every frame until the player is nearer the mouth than the
                // enemy.
                WalkTowards(owner, MouthDodgePoint(owner, *player), attack_speed);
            }
            state = EnemyState::Approach;
            break;
        case EnemyState::WaitForSlot:
            WanderFor(owner, dt, 2.5f, EnemyState::Wander);
            break;
        case EnemyState::PrepareAttack:
            PrepareAttackStep(owner, dt);
            break;
        case EnemyState::Leap:
            // The leap is over when the animation falls back to idle without a hit; the enemy
            // gives up its slot and wanders.
            if (CycleOf(owner) == "idle") {
                StopAttackSound();
                entering = true;
                ReleaseSlot();
                state = EnemyState::Wander;
            }
            break;
        case EnemyState::Kicked:
            KickedStep(owner);
            break;
        case EnemyState::Foolished:
            FoolishedStep(owner);
            break;
        case EnemyState::RunAway:
            RunAwayStep(owner, dt);
            break;
        case EnemyState::ExpelledFromMouth:
            ExpelledStep(owner, "mouth", 0.5f, true);
            break;
        case EnemyState::ExpelledFromAss:
            ExpelledStep(owner, "ass", 0.6f, false);
            break;
        case EnemyState::Victory:
            VictoryStep(owner);
            break;
        // Step never leaves these states.
        case EnemyState::Celebrating:
        case EnemyState::Eaten:
            break;
        // Any unknown state value falls back to wandering.
        default:
            state = EnemyState::Wander;
            entering = true;
            break;
    }
}

// Wanders for `seconds`, then moves to whenOver; coming near the mouth cuts the wander short and
// leaves the mouth instead.
void ArachnidBehaviour::WanderFor(IntelligentObject& owner, float dt, float seconds, int whenOver) {
    if (entering) {
        entering = false;
        StartWander(owner, seconds);
    } else if (WanderOver()) {
        state = whenOver;
        entering = true;
    } else if (IsNearMouth(owner)) {
        state = EnemyState::LeaveMouth;
        entering = true;
    } else {
        WanderStep(owner, dt);
    }
}

// The element's radius is added so idleDistance counts from its surface: idle distance 2 and
// radius 3 stop the walk 5 units from the centre.
void ArachnidBehaviour::GoToElement(IntelligentObject& owner, const char* element, float idleDistance, int next) {
    IntelligentObject* target = Element(element);
    if (!target) {
        state = EnemyState::Wander;  // nothing to go to
        entering = true;
        return;
    }
    if (Distance(owner.position, target->position) < idleDistance + ElementRadius(element)) {
        state = next;
    } else {
        WalkTowards(owner, target->position, walk_speed);
    }
}

void ArachnidBehaviour::WaitNearElement(IntelligentObject& owner, const char* element, int kind, float wait, int next,
                                        float dt) {
    Timed(
        dt,
        [&] {
            RequestAnimation(&owner, "idle", 0, false);
            timer.Arm(RandomFloat(0, wait));
        },
        [&] {
            // An enemy already holding a place keeps this state and only has entering set, so the
            // wait simply starts over.
            if (!slotOwner) {
                IntelligentObject* holder = Element(element);
                IAISlotController* slots = SlotsOf(holder);
                AISlot* slot = slots ? slots->GetFreeSlot() : nullptr;
                const int index = slot ? slots->IndexOfSlot(slot) : -1;
                // Both a free slot and a valid index are needed; missing either sends the enemy
                // wandering.
                if (slot && index != -1) {
                    TakeSlot(owner, slot, holder, index, kind);
                    state = next;
                } else {
                    state = EnemyState::Wander;
                }
            }
            entering = true;
        });
}

void ArachnidBehaviour::GoToElementSlot(IntelligentObject& owner, const char* element, float slotableDistance,
                                        int next) {
    // slotOwner is the element whose slot was taken while waiting; if it or the slot is gone, the
    // place is dropped.
    IAISlotController* slots = SlotsOf(slotOwner);
    AISlot* slot = slots ? slots->SlotAt(slotIndex) : nullptr;
    if (!slot) {
        ReleaseSlot();
        state = EnemyState::Wander;
        return;
    }
    const D3DXVECTOR3 p = WorldPoint(*slotOwner, slot->localPoint);
    if (Distance(owner.position, p) > slotableDistance + ElementRadius(element)) {
        WalkTowards(owner, p, walk_speed);
    } else {
        state = next;
    }
}

void ArachnidBehaviour::TakeAttackSlotStep(IntelligentObject& owner) {
    // Any earlier place is released first, so the enemy holds at most the attack slot taken here.
    ReleaseSlot();
    Player* player = Player::Existing();
    AISlot* slot = player ? player->GetFreeAttackSlot(max_player_attacants) : nullptr;
    const int index = slot ? player->IndexOfAttackSlot(slot) : -1;
    if (slot && index != -1) {
        // slotKind 3 marks a player attack slot for ReleaseSlot.
        TakeSlot(owner, slot, player, index, 3);
        state = EnemyState::Approach;
    } else {
        state = EnemyState::WaitForSlot;
    }
}

void ArachnidBehaviour::ApproachStep(IntelligentObject& owner) {
    Player* player = Player::Existing();
    AISlot* slot = player && slotOwner == player ? player->AttackSlotAt(slotIndex) : nullptr;
    if (!slot) {
        state = EnemyState::Wander;
        return;
    }
    // When the player is not nearer the mouth than this enemy, it dodges instead of approaching.
    if (!IsPlayerNearerMouth(owner, *player)) {
        state = EnemyState::DodgeMouth;
        return;
    }
    const D3DXVECTOR3 p = AttackSlotPoint(slotIndex, *player);
    const float d = Distance(owner.position, p);
    // Beyond stop_following_player_distance the chase ends; inside attack_distance it prepares to
    // leap; between them it walks to its slot point.
    if (d > stop_following_player_distance) {
        state = EnemyState::Wander;
    } else if (d < attack_distance) {
        state = EnemyState::PrepareAttack;
    } else {
        WalkTowards(owner, p, attack_speed);
    }
}

void ArachnidBehaviour::PrepareAttackStep(IntelligentObject& owner, float dt) {
    Timed(
        dt,
        [&] {
            // attackChannel is kept so StopAttackSound can cut the cry when the leap ends, lands
            // or the enemy restarts.
            if (samplesEnabled) {
                const std::string name = NumberedSampleName("enemy_attacking_%d", 4);
                SoundManager* sound = SoundManager::Existing();
                attackChannel = sound ? sound->PlaySampleChannel(name.c_str()) : 0;
            }
            RequestAnimation(&owner, "prepare_attack", 0, true);
            Player* player = Player::Existing();
            const D3DXVECTOR3 at = player ? player->position : owner.position;
            if (EnemyAnimation* animation = EnemyAnimationOf(owner)) {
                animation->jumpTime = 0;
                // The jump lasts 1.5 × distance / hit_speed while the move runs at 0.8 ×
                // hit_speed; 6 units at hit_speed 4 give a 2.25 s jump.
                animation->jumpDuration = 1.5f * Distance(owner.position, at) / hit_speed;
            }
            SetMoveTarget(owner, at, hit_speed * 0.8f);
            timer.Arm(prepare_attack_time);
        },
        [&] {
            RequestAnimation(&owner, "fly_downwards", 0, true);
            state = EnemyState::Leap;
            entering = true;
        });
}

void ArachnidBehaviour::OnPlayerContact(IntelligentObject* owner) {
    // Only a leap still in the air lands its attack: one that has come down
    // next to the player could not turn into "attack_ok", and would wait in
    // state 26 for ever.
    if (!owner || state != EnemyState::Leap || CycleOf(*owner) != "fly_downwards") {
        return;
    }
    state = EnemyState::Foolished;
    entering = true;
    RequestAnimation(owner, "attack_ok", 0, true);
    if (Player* player = Player::Existing()) {
        PlayerAnimation::Hit(&owner->front, player, dynamic_cast<PlayerAnimation*>(player->animationController));
    }
    StopAttackSound();
}

void ArachnidBehaviour::KickedStep(IntelligentObject& owner) {
    ReleaseSlot();
    if (IEnemyFlock* flock = IEnemyFlock::Installed()) {
        flock->RemoveScaredEnemy(&owner);
    }
    Player* player = Player::Existing();
    // The kick carries the enemy along the player's facing, harder the faster the player moves, as
    // KickedSpeed picks.
    kickDirection = player ? player->front : owner.front;
    const float h = player ? KickedSpeed(*player) : 0.0f;
    if (EnemyAnimation* animation = EnemyAnimationOf(owner)) {
        animation->jumpTime = 0;
        animation->jumpDuration = 0.6f;
    }
    RequestAnimation(&owner, "fly_upwards", 0, true);
    SetMoveTarget(owner, owner.position + kickDirection * h, h);
    // Goes straight to Foolished, which waits for the scared cycle.
    state = EnemyState::Foolished;
    entering = true;
}

void ArachnidBehaviour::FoolishedStep(IntelligentObject& owner) {
    if (entering) {
        entering = false;
        ReleaseSlot();
        if (expelledFromMouth) {
            // The mouth cry plays once across all arachnids until one starts running away again.
            if (!runningAwayFromMouthPlayed) {
                if (SoundManager* sound = SoundManager::Existing()) {
                    sound->PlaySample("enemy_running_away_from_mouth");
                }
                runningAwayFromMouthPlayed = true;
            }
        } else {
            PlayNumberedSample("enemy_foolished_%d", 4);
        }
        return;
    }
    // Once the animation has reached the scared cycle with no action playing, the enemy is listed
    // as scared in the flock, so that others nearby flee, and starts running.
    if (CycleOf(owner) == "scared" && ActionOf(owner).empty()) {
        if (IEnemyFlock* flock = IEnemyFlock::Installed()) {
            flock->AddScaredEnemy(&owner);
        }
        state = EnemyState::RunAway;
        entering = true;
    }
}

void ArachnidBehaviour::RunAwayStep(IntelligentObject& owner, float dt) {
    if (entering) {
        entering = false;
        runningAwayFromMouthPlayed = false;
        PlayNumberedSample("enemy_running_away_%d", 3);
        if (IEnemyFlock* flock = IEnemyFlock::Installed()) {
            // Listed as scared by FoolishedStep and removed here, the enemy stays on the flock's
            // list only until its run begins.
            flock->RemoveScaredEnemy(&owner);
        }
        runawayTarget = SidestepFromMouth(owner);
        WalkTowards(owner, runawayTarget, runaway_speed);
        timer.Arm(1);
    } else if (timer.IsExpired()) {
        entering = true;
        // An enemy spat out by the mouth goes back to it after running; any other wanders.
        state = expelledFromMouth ? EnemyState::GoToMouth : EnemyState::Wander;
        expelledFromMouth = false;
        if (EnemyAnimation* animation = EnemyAnimationOf(owner)) {
            animation->expelledFromMouth = false;
        }
    } else if (IsNearMouth(owner)) {
        state = EnemyState::LeaveMouth;
        entering = true;
    } else {
        timer.elapsed += dt;
    }
}

void ArachnidBehaviour::ExpelledStep(IntelligentObject& owner, const char* element, float duration, bool fromMouth) {
    ReleaseSlot();
    // entering is set for Foolished, which plays the cry on its first step.
    entering = true;
    IntelligentObject* from = Element(element);
    const D3DXVECTOR3 dir = from ? Unit(owner.position - from->position) : owner.up;
    if (EnemyAnimation* animation = EnemyAnimationOf(owner)) {
        animation->jumpTime = 0;
        animation->jumpDuration = duration;
        if (fromMouth) {
            animation->expelledFromMouth = true;
        }
    }
    RequestAnimation(&owner, "fly_upwards", 0, true);
    // Pushed 3 units along the line from the element to the enemy, or along its own up if the
    // element is missing.
    SetMoveTarget(owner, owner.position + dir * 3, hit_speed);
    if (fromMouth) {
        expelledFromMouth = true;
    }
    state = EnemyState::Foolished;
}

void ArachnidBehaviour::VictoryStep(IntelligentObject& owner) {
    ReleaseSlot();
    if (IEnemyFlock* flock = IEnemyFlock::Installed()) {
        flock->RemoveScaredEnemy(&owner);
    }
    if (EnemyAnimation* animation = EnemyAnimationOf(owner)) {
        animation->jumpTime = 0;
        animation->jumpDuration = 0.6f;
    }
    RequestAnimation(&owner, "enemy_victory", 0, true);
    state = EnemyState::Celebrating;
    entering = true;
}

bool ArachnidBehaviour::IsNearMouth(const IntelligentObject& owner) const {
    IntelligentObject* mouth = Element("mouth");
    return mouth && Distance(owner.position, mouth->position) < mouth_slotable_distance + ElementRadius("mouth");
}

bool ArachnidBehaviour::IsPlayerNearerMouth(const IntelligentObject& owner, const Player& player) const {
    IntelligentObject* mouth = Element("mouth");
    // With no mouth the player counts as nearer, so the approach never dodges.
    return !mouth ||
           DistanceSquared(mouth->position, player.position) < DistanceSquared(mouth->position, owner.position);
}

void ArachnidBehaviour::SetMoveTarget(IntelligentObject& owner, const D3DXVECTOR3& point, float s) const {
    if (EnemyAnimation* animation = EnemyAnimationOf(owner)) {
        animation->target = point;
        animation->speed = s;
    }
}

void ArachnidBehaviour::WalkTowards(IntelligentObject& owner, const D3DXVECTOR3& point, float s) const {
    RequestAnimation(&owner, "walk", 0, false);
    SetMoveTarget(owner, point, s);
}

void ArachnidBehaviour::StartWander(IntelligentObject& owner, float seconds) {
    owner.speed = walk_speed;
    wanderElapsed = 0;
    wanderDuration = seconds;
    wanderTarget = RandomWanderPoint();
    WalkTowards(owner, wanderTarget, walk_speed);
}

void ArachnidBehaviour::WanderStep(IntelligentObject& owner, float dt) {
    wanderElapsed += dt;
    if (IsNearMouth(owner)) {
        wanderTarget = SidestepFromMouth(owner);
        WalkTowards(owner, wanderTarget, walk_speed);
    } else if (Distance(wanderTarget, owner.position) <= 0.5f && wanderElapsed < wanderDuration) {
        StartWander(owner, wanderDuration - wanderElapsed);
    }
}

D3DXVECTOR3 ArachnidBehaviour::SidestepFromMouth(const IntelligentObject& owner) const {
    // A random side, flipped when it points within 90 degrees of the mouth, so the 3-unit sidestep
    // along the owner's right axis leads away from the mouth.
    D3DXVECTOR3 side = RandomFloat(0, 1) < 0.5f ? owner.right : -owner.right;
    if (IntelligentObject* mouth = Element("mouth")) {
        if (AngleBetween(Unit(side), Unit(mouth->position - owner.position)) < kPi / 2) {
            side = -side;
        }
    }
    return owner.position + side * 3;
}

D3DXVECTOR3 ArachnidBehaviour::MouthDodgePoint(const IntelligentObject& owner, const Player& player) const {
    IntelligentObject* mouth = Element("mouth");
    D3DXVECTOR3 a = Unit(owner.position - player.position);
    if (mouth) {
        const D3DXVECTOR3 m = Unit(mouth->position - player.position);
        if (AngleBetween(a, m) < kPi) {
            // Blends the direction away from the mouth, weighted 5, with the direction towards the
            // player, then steps 3 units that way.
            a = Unit(Unit(owner.position - mouth->position) * 5 - a);
        } else {
            a = -a;
        }
    }
    return owner.position + a * 3;
}

D3DXVECTOR3 ArachnidBehaviour::AttackSlotPoint(int index, const Player& player) const {
    IntelligentObject* mouth = Element("mouth");
    const D3DXVECTOR3 v = mouth ? Unit(player.position - mouth->position) : player.front;
    switch (index) {
        // Slots 0 and 2 lie 45 degrees either side of v and slot 1 straight along it, each
        // attack_distance from the player; v points from the mouth through the player, so
        // attackers stand on the player's far side from the mouth.
        case 0: return player.position + Unit(Unit(Cross(v, player.up)) + v) * attack_distance;
        case 1: return player.position + v * attack_distance;
        case 2: return player.position + Unit(Unit(Cross(player.up, v)) + v) * attack_distance;
        default: return D3DXVECTOR3(0, 0, 0);
    }
}

float ArachnidBehaviour::KickedSpeed(const Player& player) const {
    const std::string& cycle = CycleOf(player);
    // Kick strength follows the player's gait: 0.8, 0.6 or 0.4 × hit_speed for jog, walk and idle;
    // any other cycle gives 0, so the enemy flies up on the spot.
    if (cycle == "jog") return hit_speed * 0.8f;
    if (cycle == "walk") return hit_speed * 0.6f;
    if (cycle == "idle") return hit_speed * 0.4f;
    return 0;
}

void ArachnidBehaviour::TakeSlot(IntelligentObject& owner, AISlot* slot, Object* holder, int index, int kind) {
    slot->occupant = &owner;
    // taken = 1 marks the slot as held; Free sets it back to -1.
    slot->taken = 1;
    slotOwner = holder;
    slotIndex = index;
    slotKind = kind;
}

void ArachnidBehaviour::ReleaseSlot() {
    if (slotOwner) {
        // Kinds 0 and 1 are element slots (mouth and ass, as WaitNearElement passes them), 2 a
        // partner and 3 a player attack slot; the 4 written afterwards means none.
        switch (slotKind) {
            case 0:
            case 1: ReleaseElementSlot(); break;
            case 2: ReleasePartner(); break;
            case 3: ReleasePlayerSlot(); break;
            default: break;
        }
    }
    // slotKind is reset even with no slotOwner, so a second call frees nothing again.
    slotKind = 4;
}

void ArachnidBehaviour::ReleaseElementSlot() {
    if (IAISlotController* slots = SlotsOf(slotOwner)) {
        if (AISlot* slot = slots->SlotAt(slotIndex)) {
            Free(*slot);
        }
    }
    ForgetPlace();
}

void ArachnidBehaviour::ReleasePlayerSlot() {
    Player* player = Player::Existing();
    if (player && slotOwner == player) {
        if (AISlot* slot = player->AttackSlotAt(slotIndex)) {
            Free(*slot);
        }
    }
    ForgetPlace();
}

void ArachnidBehaviour::ReleasePartner() {
    if (ArachnidBehaviour* other = BehaviourOf(slotOwner)) {
        // The partner's references are cleared before it is sent wandering, so its own ReleaseSlot
        // cannot call back into this one.
        other->ForgetPlace();
        other->SetState(EnemyState::Wander);
    }
    ForgetPlace();
}

void ArachnidBehaviour::ForgetPlace() {
    slotIndex = -1;
    slotOwner = nullptr;
}

void ArachnidBehaviour::StopAttackSound() {
    if (attackChannel != 0) {
        BASS_ChannelStop(attackChannel);
    }
    // Reset to 0 even when nothing played, so a second call does not stop the same channel twice.
    attackChannel = 0;
}
