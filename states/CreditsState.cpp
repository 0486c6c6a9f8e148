/*
 * Credits built on the shared menu-like flow. Enter resets the page timeline, the end of the
 * fade-in starts it, and the idle update advances it until it reports the end or sees an accept.
 * Setting the leaving flag then hands the switch to SwitchAway.
 */
#include "states/CreditsState.h"

#include "states/MenuState.h"
#include "states/StateNames.h"

CreditsState creditsState;

// Four pages listed with their times 6, 11, 16 and 21, and a total length of 22.1 s.
CreditsState::CreditsState()
    : timeline({"credits_designers.dds", "credits_programmers.dds", "credits_artists.dds", "credits_sound.dds"},
               {6, 11, 16, 21}, 22.1f) {}

void CreditsState::Load() { timeline.Load(); }

void CreditsState::ReloadEffects() { timeline.ReloadEffects(); }

void CreditsState::Enter() {
    EnterMenuLike();
    timeline.Reset();
}

void CreditsState::Update(float dt) { UpdateMenuLike(dt); }

const std::string& CreditsState::GetName() { return creditsStateName; }

void CreditsState::RenderOpaque() { RenderMenuScene(); }

void CreditsState::Render2D() { RenderMenuTitle(); }

void CreditsState::OnFadeInEnded() { timeline.Start(); }

void CreditsState::UpdateIdle(float dt) {
    if (timeline.Advance(dt, AcceptPressed())) {
        leaving = true;
    }
}

void CreditsState::SwitchAway() {
    if (auto* menu = dynamic_cast<MenuState*>(FindState(menuStateName))) {
        // Clearing fullEnter before the switch brings the menu back without resetting its view. If
        // no menu state is found, the switch still goes ahead.
        menu->fullEnter = false;
    }
    SwitchToState(menuStateName);
}

void CreditsState::RenderContent() { timeline.Draw(); }
