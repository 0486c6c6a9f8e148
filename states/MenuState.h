// The main menu, first state of the run: a small planet before a sky, the
// four choices (start, options, credits, exit) fixed on its surface and the
// title on the screen. The stick turns the planet a quarter turn so that
// another choice faces the camera; accept takes it. Read from menu.xml:
//
//   <menu>
//     <planet> | <start_action> | <options_action> | <credits_action> |
//     <exit_action> | <sky> | <title>            one section per object
//       <localization transform="12 numbers"/>   rows right, up, front, position
//       <mesh name="file.mesh"/>                 (not in the title: its quad
//                                                 suits the aspect ratio)
//       <material name="texture" shader="file.fx" technique="..."/>
//     </...>
//   </menu>
//
// The labels hang on the planet: their transform is relative to it.
#pragma once

#include "engine/data/CXMLParser.h"
#include "states/GameState.h"
#include "world/animation/RigidAnimation.h"
#include "world/objects/AnimatedObject.h"

#include <memory>
#include <string>

class MenuState : public GameState, public CXMLParser {
public:
    MenuState();

    // Reads GetPath("xml") + "menu.xml" afresh; a missing file leaves an
    // empty scene.
    void Load() override;
    void ReloadEffects() override;
    // The menu's music; a full enter (not coming back from the credits or
    // the options) also aims the camera at the planet and resets the player.
    void Enter() override;
    // Ignores input while the fade from black runs; accept with the planet
    // at rest takes the choice, the stick turns the planet.
    void Update(float dt) override;
    const std::string& GetName() override;
    void RenderOpaque() override;
    void Render2D() override;
    // The fade from black at the start of the run.
    void RenderDebug() override;

    void OnStartElement(const std::string& name, XMLAttributes& attributes) override;
    void OnEndElement(const std::string& name) override;

    // The planet, its labels (unless left out) and the sky, depth-tested.
    void RenderScene(bool labels = true);
    // A running turn goes on (or ends with "option_fixed"); else a stick
    // edge starts one: down or left the next turn (choice - 1), up or right
    // the previous one (choice + 1).
    void UpdateSelection(float dt);

    AnimatedObject planet;
    Object sky;
    Object title;
    Object startLabel;
    Object optionsLabel;
    Object creditsLabel;
    Object exitLabel;
    bool fullEnter = true;
    int choice = 0;  // 0 start, 1 options, 2 credits, 3 exit
    std::unique_ptr<RigidAnimation> nextRotation;
    std::unique_ptr<RigidAnimation> previousRotation;

private:
    enum Section { kPlanet, kStartAction, kOptionsAction, kCreditsAction, kExitAction, kSky, kTitle, kSections };
    Object* SectionObject(int section);
    void ReadItem(int section, const std::string& name, XMLAttributes& attributes);
    void ReadLocalization(int section, XMLAttributes& attributes);
    void StartTurn(const RigidAnimation* rotation, float dt);
    void PlaceLabels();
    void ClearScene();

    bool sectionOpen[kSections] = {};
};

extern MenuState menuState;

// Where the menu's camera stands, and what it aims at above the planet.
extern const D3DXVECTOR3 menuCameraEye;
extern const D3DXVECTOR3 menuCameraAimAbovePlanet;

// The menu scene as the credits screen draws it behind its pages.
void RenderMenuScene();
// The menu scene without the choices' labels, as the options screen draws it
// behind its rows: the label facing the camera would stand behind the
// bindings table and run through its text.
void RenderMenuSceneWithoutLabels();
// The menu's title, blended, as the credits and options screens show it.
void RenderMenuTitle();
