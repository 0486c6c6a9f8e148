/*
 * Helpers shared by the flights between the menu and the planets. Each finds the menu state by
 * name and skips the menu's part when none is found.
 */
#include "states/MenuFlight.h"

#include "engine/camera/Camera.h"
#include "engine/sound/SoundManager.h"
#include "engine/state/IGameState.h"
#include "planets/logic/TimerManager.h"
#include "states/MenuState.h"
#include "states/StateNames.h"
#include "world/objects/GameFlags.h"
#include "world/objects/IsObjectInView.h"

void GlideToMenu() {
    auto* menu = dynamic_cast<MenuState*>(FindState(menuStateName));
    if (currentCamera && menu) {
        currentCamera->up = D3DXVECTOR3(0, 1, 0);
        currentCamera->MoveTo(menuCameraEye, menu->planet.position + menuCameraAimAbovePlanet);
    }
    if (TimerManager* timers = TimerManager::Existing()) timers->Clear();
    if (SoundManager* sound = SoundManager::Existing()) sound->StopAmbient();
    // Samples stay off until MenuState::Enter sets the flag again.
    samplesEnabled = false;
}

void RenderMenuObjectsInView() {
    auto* menu = dynamic_cast<MenuState*>(FindState(menuStateName));
    if (!menu) return;
    // The planet is cast to Object* so that the braced list holds one pointer type and can be
    // deduced as an initializer_list.
    for (Object* object : {static_cast<Object*>(&menu->planet), &menu->startLabel, &menu->optionsLabel,
                           &menu->creditsLabel, &menu->exitLabel}) {
        if (IsObjectInView(*object)) object->Render();
    }
}
