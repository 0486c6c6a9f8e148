/*
 * Boiler variant of the closing pages. It hands the boiler-to-menu flight's name to the shared
 * base, and draws the boiler's lists without the animated objects, the shadows or the lava
 * distortion.
 */
#include "states/EndGameBoilerState.h"

#include "engine/camera/Camera.h"
#include "states/BoilerSceneLists.h"
#include "states/StateNames.h"

EndGameBoilerState endGameBoilerState;

EndGameBoilerState::EndGameBoilerState() : EndGameState(endBoilerToMenuStateName) {}

const std::string& EndGameBoilerState::GetName() { return endGameBoilerStateName; }

void EndGameBoilerState::Enter() {
    // The dummy controller holds the camera where the end glide left it, and this is done before
    // the shared Enter starts the pages.
    if (currentCamera) currentCamera->UseDummyController();
    EndGameState::Enter();
}

void EndGameBoilerState::RenderOpaque() {
    BoilerSceneLists::OpaqueParts parts;
    parts.animatedObjects = false;
    BoilerSceneLists::RenderOpaque(parts);
}

void EndGameBoilerState::RenderTransparent() {
    BoilerSceneLists::TransparentParts parts;
    parts.shadows = false;
    parts.lavaDistortion = false;
    BoilerSceneLists::RenderTransparent(parts);
}
