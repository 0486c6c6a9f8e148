/*
 * Main menu state. Load clears the scene and parses menu.xml: OnStartElement and OnEndElement
 * track which of the seven sections is open, and ReadItem fills that section's object. Update
 * first runs the start-up fade, then takes the choice or lets UpdateSelection start and run a
 * keyframed turn of the planet. PlaceLabels re-hangs the labels on the moved planet every frame.
 * The camera constants and the free render functions let other states draw this scene.
 */
#include "states/MenuState.h"

#include "engine/app/Game.h"
#include "engine/app/GameConfig.h"
#include "engine/camera/Camera.h"
#include "engine/data/DataLocatorManager.h"
#include "engine/math/MathUtil.h"
#include "engine/render/GridMeshCache.h"
#include "engine/render/MeshCache.h"
#include "engine/render/RenderGlobals.h"
#include "engine/screen/Fade.h"
#include "engine/sound/SoundManager.h"
#include "planets/boiler/BoilerCollisionManager.h"
#include "planets/iuranus/IuranusCollisionManager.h"
#include "planets/iuranus/IuranusEnemyManager.h"
#include "states/StateNames.h"
#include "world/animation/AnimationStateGraph.h"
#include "world/animation/RigidControllers.h"
#include "world/objects/GameFlags.h"
#include "world/objects/ObjectManager.h"
#include "world/player/Player.h"

#include <algorithm>

MenuState menuState;

const D3DXVECTOR3 menuCameraEye(419.05f, 20.64f, 394.65f);
const D3DXVECTOR3 menuCameraAimAbovePlanet(0, 5, 4);

namespace {

// Indexed by the Section enum, so this order must stay the same as the enum's members.
const char* const kSectionNames[] = {"planet",         "start_action", "options_action", "credits_action",
                                     "exit_action",    "sky",          "title"};

const float kBlack[3] = {0, 0, 0};

std::unique_ptr<RigidAnimation> LoadRotation(const std::string& file) {
    auto rotation = std::make_unique<RigidAnimation>();
    rotation->Load((DataLocatorManager::Instance()->GetPath("roa") + file).c_str());
    return rotation;
}

}  // namespace

MenuState::MenuState() : CXMLParser() {}

const std::string& MenuState::GetName() { return menuStateName; }

// The default case is reached only with an index outside the seven sections; the loops here stay
// inside them.
Object* MenuState::SectionObject(int section) {
    switch (section) {
        case kPlanet: return &planet;
        case kStartAction: return &startLabel;
        case kOptionsAction: return &optionsLabel;
        case kCreditsAction: return &creditsLabel;
        case kExitAction: return &exitLabel;
        case kSky: return &sky;
        case kTitle: return &title;
        default: return nullptr;
    }
}

void MenuState::ClearScene() {
    planet.SetAnimationController(nullptr);
    for (int section = 0; section < kSections; ++section) {
        Object* object = SectionObject(section);
        DeleteMaterials(object->materials);
        object->materials.clear();
        object->mesh = nullptr;
        object->parent = nullptr;
        object->localTransform = IdentityMatrix();
        object->SetTransform(IdentityMatrix());
        // Every section is closed, so a parse cut short cannot leave one open for the next Load.
        sectionOpen[section] = false;
    }
    nextRotation.reset();
    previousRotation.reset();
}

void MenuState::Load() {
    ClearScene();
    LoadFile(DataLocatorManager::Instance()->GetPath("xml") + "menu.xml");
}

void MenuState::ReloadEffects() {
    for (int section = 0; section < kSections; ++section) {
        SectionObject(section)->ReloadEffects();
    }
}

void MenuState::OnStartElement(const std::string& name, XMLAttributes& attributes) {
    for (int section = 0; section < kSections; ++section) {
        // Inside an open section, every element is read as an item of that section, even one named
        // like a section. Outside any section, only section names matter, and others such as the
        // root are ignored.
        if (sectionOpen[section]) {
            ReadItem(section, name, attributes);
            return;
        }
    }
    for (int section = 0; section < kSections; ++section) {
        if (name == kSectionNames[section]) {
            sectionOpen[section] = true;
            return;
        }
    }
}

void MenuState::OnEndElement(const std::string& name) {
    for (int section = 0; section < kSections; ++section) {
        if (name == kSectionNames[section]) {
            sectionOpen[section] = false;
        }
    }
}

void MenuState::ReadItem(int section, const std::string& name, XMLAttributes& attributes) {
    Object* object = SectionObject(section);
    if (name == "localization") {
        ReadLocalization(section, attributes);
    } else if (name == "mesh" && section != kTitle) {
        object->mesh = MeshCache::Instance()->Load(GetStringAttribute(attributes, "name", ""));
    } else if (name == "material") {
        object->AddMaterial(GetStringAttribute(attributes, "name", ""), GetStringAttribute(attributes, "shader", ""),
                            GetStringAttribute(attributes, "technique", ""));
    }
}

void MenuState::ReadLocalization(int section, XMLAttributes& attributes) {
    const D3DXMATRIX m = ReadTransform(attributes);
    Object* object = SectionObject(section);
    switch (section) {
        case kPlanet:
            planet.SetTransform(m);
            // A second planet element replaces the turns read for the first.
            nextRotation = LoadRotation("menu_next.xml");
            previousRotation = LoadRotation("menu_previous.xml");
            break;
        case kStartAction:
        case kOptionsAction:
        case kCreditsAction:
        case kExitAction: {
            object->parent = &planet;
            object->localTransform = m;
            D3DXMATRIX placed;
            // D3DX multiplies row vectors, so the label's local transform applies first, then the
            // planet's world. The planet's world here is whatever has been read so far.
            // PlaceLabels redoes this every update, so the order in the file matters only until
            // then.
            D3DXMatrixMultiply(&placed, &m, &planet.world);
            object->SetTransform(placed);
            break;
        }
        case kSky:
            sky.SetTransform(m);
            break;
        case kTitle: {
            title.SetTransform(m);
            const float a = gameConfig.aspectRatio;
            // Aspect ratios of 4:3 and 5:4 give a half size of 0.5, and any other ratio gives 0.4.
            // At 1.25 the grid gets 0.5 and 0.625; at 16:9 it gets 0.4 and about 0.71.
            const float half = (a == 1.3333334f || a == 1.25f) ? 0.5f : 0.4f;
            title.mesh = GridMeshCache::Instance()->Get(half, half * a, 2);
            break;
        }
        default:
            break;
    }
}

void MenuState::Enter() {
    if (SoundManager* sound = SoundManager::Existing()) {
        sound->PlayAmbient("menu_background");
    }
    // The music and the samples come back on every entry, full or not.
    samplesEnabled = true;
    if (!fullEnter) {
        // A partial entry happens only once: the flag is set back, so the next entry is full
        // unless it is cleared again.
        fullEnter = true;
        return;
    }
    if (currentCamera) {
        currentCamera->up = D3DXVECTOR3(0, 1, 0);
        currentCamera->SetLookAt(menuCameraEye, planet.position + menuCameraAimAbovePlanet);
    }
    if (Player* player = Player::Existing()) {
        player->Reset();
        // The idle relation is queued only when the player's animation graph has one.
        if (AnimationRelation* idle = FindAnimationRelation(player->animationState, "idle", 0, true)) {
            player->pendingRelation = idle;
        }
    }
    // The planets' collision and enemy data are dropped, so a new run starts empty.
    if (IuranusCollisionManager* iuranusCollisions = IuranusCollisionManager::Existing()) {
        iuranusCollisions->Clear();
    }
    if (IuranusEnemyManager* enemies = IuranusEnemyManager::Existing()) {
        enemies->Clear();
    }
    if (BoilerCollisionManager* boilerCollisions = BoilerCollisionManager::Existing()) {
        boilerCollisions->Clear();
    }
}

void MenuState::Update(float dt) {
    // A frame longer than 0.05 s is replaced by a 60 Hz step, so 0.2 becomes about 0.0167 and
    // neither the fade nor a turn jumps.
    if (dt > 0.05f) {
        dt = 1.0f / 60.0f;
    }
    if (globalFade.elapsed < globalFade.duration) {
        globalFade.elapsed = std::min(globalFade.elapsed + dt, globalFade.duration);
    } else if (AcceptPressed() && !planet.animationController) {
        PlayEnabledSample("option_selected");
        switch (choice) {
            case 0: SwitchToState(initIuranusStateName); break;
            case 1: SwitchToState(optionsStateName); break;
            case 2: SwitchToState(creditsStateName); break;
            // Choice 3, and any value outside 0 to 3, asks to quit.
            default: quitRequested = true; break;
        }
        return;
    } else {
        UpdateSelection(dt);
    }
    PlaceLabels();
}

void MenuState::UpdateSelection(float dt) {
    if (IAnimationController* turn = planet.animationController) {
        if (!turn->IsFinished()) {
            turn->Update(&planet, dt);
        } else {
            PlayEnabledSample("option_fixed");
            planet.SetAnimationController(nullptr);
        }
        return;
    }
    // Down and left are tested first, so pressing both groups starts the next turn.
    if (DownPushed() || LeftPushed()) {
        StartTurn(nextRotation.get(), dt);
        // Adding 3 modulo 4 steps back by one without going negative: 0 becomes 3 and 2 becomes 1.
        // The +1 branch takes 3 to 0.
        choice = (choice + 3) % 4;
    } else if (UpPushed() || RightPushed()) {
        StartTurn(previousRotation.get(), dt);
        choice = (choice + 1) % 4;
    }
}

void MenuState::StartTurn(const RigidAnimation* rotation, float dt) {
    PlayEnabledSample("option_movement");
    D3DXQUATERNION facing;
    // The turn starts from the planet's present facing and position. Its first update runs now, so
    // the planet moves on the frame the stick is pressed.
    D3DXQuaternionRotationMatrix(&facing, &planet.world);
    auto* turn = new KeyFramedROA(rotation, &facing, &planet.position);
    planet.SetAnimationController(turn);
    turn->Update(&planet, dt);
}

void MenuState::PlaceLabels() {
    for (Object* label : {&startLabel, &optionsLabel, &creditsLabel, &exitLabel}) {
        if (label->parent) {
            D3DXMATRIX placed;
            D3DXMatrixMultiply(&placed, &label->localTransform, &label->parent->world);
            label->SetTransform(placed);
        }
    }
}

void MenuState::RenderScene(bool labels) {
    // Depth test and depth writes are on only for these draws; both are off again afterwards, so
    // the passes that follow draw without depth.
    direct3DDevice->SetRenderState(D3DRS_ZENABLE, TRUE);
    direct3DDevice->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    direct3DDevice->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    planet.Render();
    if (labels) {
        startLabel.Render();
        optionsLabel.Render();
        creditsLabel.Render();
        exitLabel.Render();
    }
    sky.Render();
    direct3DDevice->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    direct3DDevice->SetRenderState(D3DRS_ZENABLE, FALSE);
}

void MenuState::RenderOpaque() { RenderScene(); }

void MenuState::Render2D() {
    AlphaBlendOn();
    title.Render();
    AlphaBlendOff();
}

void MenuState::RenderDebug() {
    AlphaBlendOn();
    // The fade from black reads the same globalFade clock that Update advances.
    DrawGlobalFadeOut(0.5f, kBlack);
    AlphaBlendOff();
}

void RenderMenuScene() {
    // Each of these free functions does nothing when no state is registered under the menu's name.
    if (auto* menu = dynamic_cast<MenuState*>(FindState(menuStateName))) {
        menu->RenderScene();
    }
}

void RenderMenuSceneWithoutLabels() {
    if (auto* menu = dynamic_cast<MenuState*>(FindState(menuStateName))) {
        menu->RenderScene(false);
    }
}

void RenderMenuTitle() {
    if (auto* menu = dynamic_cast<MenuState*>(FindState(menuStateName))) {
        menu->Render2D();
    }
}
