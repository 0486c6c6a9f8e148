// The mind of every iuranus enemy: a state machine of 34 numbered states.
// The enemy idles, wanders, pairs up with another enemy, crowds around the
// planet's mouth and ass in the places they offer, and once it sees the
// player takes one of the player's attack places, approaches, prepares and
// leaps. Kicked, it flies off and runs away, frightening the enemies that
// see it. Other code forces states by number (EnemyState) through SetState.
// Its EnemyAnimation carries out the moves it asks for.
#pragma once

#include "platform/bass/Bass.h"
#include "world/ai/ArachnidTuning.h"
#include "world/ai/Countdown.h"
#include "world/objects/IAIController.h"

class EnemyAnimation;
class Player;

extern const std::string arachnidBehaviourTypeName;  // "arachnid_behaviour"

// Shared by every enemy: the cry of an enemy spat out by the mouth has been
// played since the last run-away began.
extern bool runningAwayFromMouthPlayed;

// The states; the numbers are the interface (18 and 32 have no step).
struct EnemyState {
    enum : int {
        Start = 0,
        ChooseIdle = 1,
        Idle = 2,
        Wander = 3,
        SeekPartner = 4,
        GoToPartner = 5,
        Together = 6,
        GoToMouth = 7,
        WaitNearMouth = 8,
        GoToMouthSlot = 9,
        AtMouthSlot = 10,
        LeaveMouth = 11,
        ReleaseMouthSlot = 12,
        GoToAss = 13,
        WaitNearAss = 14,
        GoToAssSlot = 15,
        AtAssSlot = 16,
        ReleaseAssSlot = 17,
        TakeAttackSlot = 19,
        Approach = 20,
        DodgeMouth = 21,
        WaitForSlot = 22,
        PrepareAttack = 23,
        Leap = 24,
        Kicked = 25,
        Foolished = 26,
        RunAway = 27,
        ExpelledFromMouth = 28,
        ExpelledFromAss = 29,
        Victory = 30,
        Celebrating = 31,
        Eaten = 33,
    };
};

// The tuning fields are the kind's, copied from its prototype.
class ArachnidBehaviour : public IAIController, public ArachnidTuning {
public:
    explicit ArachnidBehaviour(const ArachnidTuning& tuning);
    // Every field but the place held and the attack cry's channel: a copy
    // holds no place (its death would free the original's) and has not
    // cried.
    ArachnidBehaviour(const ArachnidBehaviour& prototype);
    ArachnidBehaviour& operator=(const ArachnidBehaviour&) = delete;
    // Frees whatever place it holds, so that no element, partner or player
    // keeps pointing at it.
    ~ArachnidBehaviour() override;

    void Update(IntelligentObject* owner, float dt) override;
    int GetState() const override { return state; }
    void SetState(int newState) override { state = newState; }
    const std::string& TypeName() const override { return arachnidBehaviourTypeName; }
    // A leap that touches the player lands the attack (only in state 24,
    // while it is still in the air).
    void OnPlayerContact(IntelligentObject* owner) override;

    // Frees the place held, by its kind; then slotKind is 4 (none). The
    // steps free through this alone: a state forced from outside may come
    // with a place of any kind.
    void ReleaseSlot();

    Object* slotOwner = nullptr;  // whose place is held: element, partner or player
    int slotIndex = -1;
    int state = EnemyState::Start;
    float wanderElapsed = 0;
    float wanderDuration = 0;
    D3DXVECTOR3 wanderTarget{0, 0, 0};
    Countdown timer;
    bool expelledFromMouth = false;
    bool entering = true;
    int slotKind = 4;  // 0 mouth, 1 ass, 2 partner, 3 player, 4 none
    D3DXVECTOR3 runawayTarget{0, 1, 0};
    D3DXVECTOR3 kickDirection{0, 1, 0};
    HCHANNEL attackChannel = 0;

private:
    void Step(IntelligentObject& owner, float dt);
    bool VisionCheck(IntelligentObject& owner);
    void ScareCheck(IntelligentObject& owner);

    // A wander of `seconds` (started on entering), then `whenOver`; near the
    // mouth it leaves it instead.
    void WanderFor(IntelligentObject& owner, float dt, float seconds, int whenOver);
    // Idles at the element's place for up to 4 s, then next() is the state.
    template <class Next>
    void AtElementSlot(IntelligentObject& owner, float dt, Next next);
    void GoToElement(IntelligentObject& owner, const char* element, float idleDistance, int next);
    void WaitNearElement(IntelligentObject& owner, const char* element, int kind, float wait, int next, float dt);
    void GoToElementSlot(IntelligentObject& owner, const char* element, float slotableDistance, int next);
    void TakeAttackSlotStep(IntelligentObject& owner);
    void ApproachStep(IntelligentObject& owner);
    void PrepareAttackStep(IntelligentObject& owner, float dt);
    void KickedStep(IntelligentObject& owner);
    void FoolishedStep(IntelligentObject& owner);
    void RunAwayStep(IntelligentObject& owner, float dt);
    void ExpelledStep(IntelligentObject& owner, const char* element, float duration, bool fromMouth);
    void VictoryStep(IntelligentObject& owner);

    // A timed state: its set-up on entering, its transition once expired,
    // else the timer runs.
    template <class SetUp, class Expired>
    void Timed(float dt, SetUp setUp, Expired expired);

    bool IsNearMouth(const IntelligentObject& owner) const;
    bool IsPlayerNearerMouth(const IntelligentObject& owner, const Player& player) const;
    void SetMoveTarget(IntelligentObject& owner, const D3DXVECTOR3& point, float s) const;
    void WalkTowards(IntelligentObject& owner, const D3DXVECTOR3& point, float s) const;
    void StartWander(IntelligentObject& owner, float seconds);
    void WanderStep(IntelligentObject& owner, float dt);
    // true when the wander is over.
    bool WanderOver() const { return wanderDuration <= wanderElapsed; }
    D3DXVECTOR3 SidestepFromMouth(const IntelligentObject& owner) const;
    D3DXVECTOR3 MouthDodgePoint(const IntelligentObject& owner, const Player& player) const;
    D3DXVECTOR3 AttackSlotPoint(int index, const Player& player) const;
    float KickedSpeed(const Player& player) const;

    void TakeSlot(IntelligentObject& owner, AISlot* slot, Object* holder, int index, int kind);
    // ReleaseSlot's three kinds: each frees its own and forgets it.
    void ReleaseElementSlot();
    void ReleasePlayerSlot();
    // The partner forgets this enemy too and goes wandering.
    void ReleasePartner();
    void ForgetPlace();
    void StopAttackSound();
};

// A random point on the current planet's sphere for a wander.
D3DXVECTOR3 RandomWanderPoint();
// The enemy animation of an enemy, or null.
EnemyAnimation* EnemyAnimationOf(const IntelligentObject& owner);
