#include "states/EndGameBoilerState.h"

#include "engine/camera/Camera.h"
#include "engine/render/RenderGlobals.h"
#include "engine/sound/SoundManager.h"
#include "planets/boiler/BoilerFixedParticlesManager.h"
#include "planets/boiler/CanonsManager.h"
#include "planets/boiler/LeversManager.h"
#include "states/IuranusSceneLists.h"
#include "states/StateNames.h"
#include "world/objects/Static2DObjectManager.h"
#include "world/objects/StaticObjectManager.h"
#include "world/particles/ParticlesManager.h"
#include "world/planet/PlanetAtmosphereManager.h"
#include "world/planet/PlanetManager.h"
#include "world/player/Player.h"

EndGameBoilerState endGameBoilerState;

namespace {

void SetState(D3DRENDERSTATETYPE state, DWORD value) { direct3DDevice->SetRenderState(state, value); }

template <class Manager>
void RenderExisting() {
    if (Manager* manager = Manager::Existing()) manager->Render();
}

}  // namespace

EndGameBoilerState::EndGameBoilerState()
    : timeline({"to_be_continued.dds", "credits_designers.dds", "credits_programmers.dds", "credits_artists.dds",
                "credits_sound.dds"},
               {4, 11, 16, 21, 26}, 27.1f) {}

const std::string& EndGameBoilerState::GetName() { return endGameBoilerStateName; }

void EndGameBoilerState::Load() { timeline.Load(); }

void EndGameBoilerState::ReloadEffects() { timeline.ReloadEffects(); }

void EndGameBoilerState::Enter() {
    if (currentCamera) currentCamera->UseDummyController();
    EnterMenuLike();
    timeline.Reset();
    if (SoundManager* sound = SoundManager::Existing()) sound->PlayAmbient("to_be_continued");
}

void EndGameBoilerState::Update(float dt) { UpdateMenuLike(dt); }

void EndGameBoilerState::OnFadeInEnded() { timeline.Start(); }

void EndGameBoilerState::UpdateIdle(float dt) {
    if (timeline.Advance(dt, AcceptPressed())) {
        leaving = true;
    }
}

void EndGameBoilerState::SwitchAway() { SwitchToState(endBoilerToMenuStateName); }

void EndGameBoilerState::RenderOpaque() {
    SetState(D3DRS_ZENABLE, TRUE);
    SetState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    SetState(D3DRS_ZWRITEENABLE, TRUE);
    if (Player* player = Player::Existing()) player->Render();
    RenderExisting<PlanetManager>();
    RenderExisting<CanonsManager>();
    RenderExisting<LeversManager>();
    IuranusSceneLists::AlphaTestOn();
    AlphaBlendOn();
    RenderExisting<StaticObjectManager>();
    AlphaBlendOff();
    IuranusSceneLists::AlphaTestOff();
    SetState(D3DRS_ZWRITEENABLE, FALSE);
    SetState(D3DRS_ZENABLE, FALSE);
}

void EndGameBoilerState::RenderTransparent() {
    AlphaBlendOn();
    SetState(D3DRS_ZENABLE, TRUE);
    SetState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    RenderExisting<ParticlesManager>();
    RenderExisting<BoilerFixedParticlesManager>();
    SetState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    SetState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    RenderExisting<Static2DObjectManager>();
    RenderExisting<PlanetAtmosphereManager>();
    SetState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    SetState(D3DRS_ZENABLE, FALSE);
    AlphaBlendOff();
}

void EndGameBoilerState::RenderContent() { timeline.Draw(); }
