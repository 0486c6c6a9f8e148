/*
 * Shared behaviour of the pause and game-over screens: one selection icon and one text renderer,
 * with the icon moved between two screen points by up and down. LoadTwoChoice sets both up and
 * fixes the second point for the screen's shape. EnterTwoChoice resets to the first line.
 * UpdateIdle reads input each idle frame, and the two Render helpers draw either screen's words.
 * The free functions place the flower pictures.
 */
#include "states/TwoChoiceState.h"

#include "engine/app/GameConfig.h"
#include "states/GameState.h"
#include "states/ScreenIcon.h"

void TwoChoiceState::LoadTwoChoice() {
    PlaceScreenIcon(selectionIcon, "selection_icon.dds", 0, 0, 0.1f, 0.1f);
    text.Init();
    const float a = gameConfig.aspectRatio;
    // Exact float compares: 4.0f/3.0f rounds to 1.3333334f, and 5:4 is exactly 1.25. A 16:10
    // screen (1.6) gets -0.27.
    secondPosition = D3DXVECTOR3(-0.1f, (a == 1.3333334f || a == 1.25f) ? -0.2f : -0.27f, 0);
}

void TwoChoiceState::ReloadTwoChoice() {
    selectionIcon.ReloadEffects();
    text.ReloadEffect();
}

void TwoChoiceState::EnterTwoChoice() {
    EnterMenuLike();
    choice = true;
    selectionIcon.SetPosition(firstPosition);
}

// Accept wins over the directions and sets only leaving, so choice keeps the line last picked.
void TwoChoiceState::UpdateIdle(float) {
    if (AcceptPressed()) {
        leaving = true;
    } else if (UpPushed()) {
        choice = true;
        selectionIcon.SetPosition(firstPosition);
    } else if (DownPushed()) {
        choice = false;
        selectionIcon.SetPosition(secondPosition);
    }
}

void TwoChoiceState::RenderGameOverText() {
    text.Render(0.3f, 0.7f, 0.1f, 0.1f, "GAME OVER");
    // With no continues left, only the one way out is drawn, and the selection icon is not.
    if (continuesLeft > 0) {
        text.Render(0.5f, 0.5f, 0.05f, 0.05f, "Continue -%d-\n\n\nReturn To Menu", continuesLeft);
        selectionIcon.Render();
    } else {
        text.Render(0.38f, 0.5f, 0.05f, 0.05f, "Press Start");
    }
}

void TwoChoiceState::RenderPauseText() {
    text.Render(0.3f, 0.7f, 0.2f, 0.2f, "PAUSE");
    text.Render(0.5f, 0.5f, 0.05f, 0.05f, "Resume\n\n\nExit");
    selectionIcon.Render();
}

// Low enough for the flowers' tops to stay under the titles up to an
// aspect ratio of 16:9.
constexpr float kFlowerY = -0.4f;

void PlacePauseFlowers(Object& topFlower, Object& bottomFlower) {
    PlaceScreenIcon(topFlower, "flower_pause.dds", -0.62f, kFlowerY, 0.4f, 0.4f);
    PlaceScreenIcon(bottomFlower, "flower_pause.dds", 0.7f, kFlowerY, 0.4f, 0.4f);
    // Turned after placing, since the turn keeps the position that the placing set.
    TurnScreenIconHalfRound(bottomFlower);
}

void PlaceGameOverFlower(Object& flower) {
    PlaceScreenIcon(flower, "flower_gameover.dds", -0.74f, kFlowerY, 0.45f, 0.45f);
}
