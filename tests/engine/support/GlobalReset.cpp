/*
 * Resets the process-wide game globals before every test so that tests don't depend on the order
 * they run in. When this unit is statically initialised, the lambda below copies the state table
 * and registers a googletest listener. The listener's OnTestStart runs before each test's fixture
 * is built: it calls ResetGlobalState and then turns drawing off, so a SetUp may still turn it on.
 * ResetGlobalState first releases resources in shutdown order, then restores the copied table and
 * rebuilds each global object in place.
 */
#include "support/GlobalReset.h"

#include "engine/app/Game.h"
#include "engine/app/GameConfig.h"
#include "engine/app/GameResources.h"
#include "engine/camera/Camera.h"
#include "engine/data/DataLocatorManager.h"
#include "engine/input/IOStatus.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Random.h"
#include "engine/render/RenderGlobals.h"
#include "engine/render/RenderTarget.h"
#include "engine/screen/Fade.h"
#include "engine/state/IGameState.h"
#include "planets/script/CameraFunctions.h"
#include "platform/bass/BassHarness.h"
#include "platform/harness/Harness.h"
#include "states/BoilerState.h"
#include "states/CreditsState.h"
#include "states/EndBoilerState.h"
#include "states/EndBoilerToMenuState.h"
#include "states/EndGameBoilerState.h"
#include "states/EndGameIuranusState.h"
#include "states/EndIuranusState.h"
#include "states/EndIuranusToMenuState.h"
#include "states/InitBoilerState.h"
#include "states/InitIuranusState.h"
#include "states/GameState.h"
#include "states/IuranusState.h"
#include "states/IuranusToBoilerTransitionState.h"
#include "states/LostBoilerState.h"
#include "states/LostIuranusState.h"
#include "states/MenuState.h"
#include "states/OptionsState.h"
#include "states/PauseBoilerState.h"
#include "states/PauseIuranusState.h"
#include "states/ScreenQuad.h"
#include "world/ai/IFirePlatforms.h"
#include "world/objects/GameFlags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// The table as the states filled it statically, before any test changed it.
IGameState* initialStateTable[kStateTableSize];

// A global object rebuilt as its static initialiser built it.
template <class T>
void Rebuild(T& object) {
    // Destroying and constructing at the same address keeps every pointer to the global valid
    // while giving it a freshly constructed value; T must be default-constructible.
    std::destroy_at(&object);
    std::construct_at(&object);
}

template <class T>
void ReleaseAndClear(T*& pointer) {
    // Clearing after Release makes a second reset find null and do nothing.
    if (pointer) {
        pointer->Release();
        pointer = nullptr;
    }
}

// Frames are not drawn unless a test asks for them: software GL spends most
// of a frame rasterising, and only a test that reads a picture needs it. Such
// a test turns drawing on (harness::SetDrawing) for the frames it reads.
class ResetBeforeEachTest : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        ResetGlobalState();
        harness::SetDrawing(false);
    }
};

// Runs once at static initialisation; the returned flag only lets a lambda initialise a const.
// googletest takes ownership of the appended listener.
const bool registered = [] {
    std::copy(std::begin(stateTable), std::end(stateTable), std::begin(initialStateTable));
    testing::UnitTest::GetInstance()->listeners().Append(new ResetBeforeEachTest);
    return true;
}();

}  // namespace

void ResetGlobalState() {
    // As Game::Shutdown: the managers first, then what is left of the device.
    for (const ResourceStep& step : ReleaseSteps()) {
        step.run();
    }
    DataLocatorManager::Destroy();
    ReleaseAndClear(vertexDeclTexture);
    ReleaseAndClear(vertexDeclNormalTangentTexture);
    ReleaseAndClear(vertexDeclSkinned);
    ReleaseRenderTarget();
    ReleaseAndClear(direct3DDevice);
    // direct3D goes last, after the device that was created from it.
    ReleaseAndClear(direct3D);

    // The table is restored before the states are rebuilt, so its entries point at live objects
    // again.
    std::copy(std::begin(initialStateTable), std::end(initialStateTable), std::begin(stateTable));
    currentState = nullptr;
    Rebuild(menuState);
    Rebuild(iuranusState);
    Rebuild(creditsState);
    Rebuild(optionsState);
    Rebuild(initIuranusState);
    Rebuild(pauseIuranusState);
    Rebuild(lostIuranusState);
    Rebuild(endIuranusState);
    Rebuild(endGameIuranusState);
    Rebuild(endIuranusToMenuState);
    Rebuild(iuranusToBoilerTransitionState);
    Rebuild(initBoilerState);
    Rebuild(endGameBoilerState);
    Rebuild(endBoilerToMenuState);
    Rebuild(boilerState);
    Rebuild(pauseBoilerState);
    Rebuild(lostBoilerState);
    Rebuild(endBoilerState);
    landingShakeActive = false;
    landingShakeTime = 0;
    continuesLeft = maxContinues;

    Rebuild(perspectiveCamera);
    Rebuild(orthogonalCamera);
    // Null until a test or Game::Init picks a camera, so no camera carries over between tests.
    currentCamera = nullptr;
    worldMatrix = IdentityMatrix();
    savedCameraState = SavedCameraState{};

    Rebuild(ioStatus);
    gameConfig = GameConfig{};
    displayModes.clear();
    // True is the start value; a "low" quality start-up turns it off again during Init.
    renderToTexture = true;
    totalTime = 0;
    quitRequested = false;
    gameInitialized = false;
    Rebuild(globalFade);
    Rebuild(screenQuad);

    collisionsEnabled = iaEnabled = animationEnabled = logicEnabled = samplesEnabled = true;
    playerWinFlag = playerLoseFlag = playerLoseTimeoutFlag = false;
    playerControlOutFlag = playerControlOutButAnimFlag = false;
    playerInsideAssFlag = deepPlayerIntoAssFlag = false;
    fallenConditionFlag = playerFlickerFlag = cameraVibrationFlag = false;

    IFirePlatforms::Install(nullptr);
    // A fixed seed gives every test the same sequence of random draws.
    SeedGameRand(1);
    harness::Reset();
    BassTest_UseManualClock(false);
}
