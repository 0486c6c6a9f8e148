// A dimmed screen with two lines to choose from (the pause and game-over
// screens): an icon marks the chosen line, up picks the first, down the
// second, accept leaves; the choice is carried out when the veil is gone.
#pragma once

#include "engine/text/AlphabetRender.h"
#include "platform/d3dx9/math/D3DXMath.h"
#include "states/MenuLikeState.h"
#include "world/objects/Object.h"

class TwoChoiceState : public MenuLikeState {
public:
    Object selectionIcon;
    AlphabetRender text;
    bool choice = true;  // true: the first line
    // Screen points of the icon for the two lines.
    D3DXVECTOR3 firstPosition{-0.1f, 0, 0};
    D3DXVECTOR3 secondPosition{-0.1f, -0.2f, 0};

protected:
    // The icon and the text renderer; on a screen that is neither 4:3 nor
    // 5:4 the second line sits lower (-0.27).
    void LoadTwoChoice();
    void ReloadTwoChoice();
    // Fading in, on the first line.
    void EnterTwoChoice();
    void UpdateIdle(float dt) override;
    // The game-over words: the continues left above the two lines, or the
    // one way out when none is left.
    void RenderGameOverText();
    // "PAUSE" over the lines Resume and Exit, and the icon.
    void RenderPauseText();
};

// The pause screens' two flowers and the game-over screens' one stand
// beside and below the lines, clear of the title above them and of the
// HUD along the top of the screen.
void PlacePauseFlowers(Object& topFlower, Object& bottomFlower);
void PlaceGameOverFlower(Object& flower);
