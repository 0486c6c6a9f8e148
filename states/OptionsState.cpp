/*
 * Runs the options screen. Enter copies the live gameConfig into `working`, and each frame
 * UpdateIdle sends input to the row cursor, a value editor or a binding capture. Volumes go
 * straight to the sound manager and bindings straight to ioStatus. Resolution and quality change
 * only `working`, and leaving with a new resolution first shows the restart notice. During the
 * fade-out, ApplyAndSave moves `working` into gameConfig and rebuilds config.xml by parsing the
 * old file, with OnStartElement writing the video and options elements into `output`.
 */
#include "states/OptionsState.h"

#include "engine/app/Game.h"
#include "engine/data/DataLocatorManager.h"
#include "engine/input/IOStatus.h"
#include "engine/render/RenderTarget.h"
#include "engine/sound/SoundManager.h"
#include "planets/iuranus/IuranusPlanetLogic.h"
#include "platform/xinput/XInput.h"
#include "states/MenuLikeState.h"
#include "states/MenuState.h"
#include "states/ScreenIcon.h"
#include "states/StateNames.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

OptionsState optionsState;

// Ordered so that each name's position is the index QualityIndex returns for it; EditQuality steps
// through this table.
const char* const qualityNames[4] = {"minimum", "low", "medium", "high"};

const char* QualityName(int index) {
    switch (index) {
        case 1: return "low";
        case 2: return "medium";
        default: return "high";
    }
}

int QualityIndex(const std::string& name) {
    if (name == "minimum") return 0;
    if (name == "low") return 1;
    if (name == "medium") return 2;
    return 3;
}

bool DisplayModesDiffer(const DisplayMode& a, const DisplayMode& b) {
    return a.width != b.width || a.height != b.height || a.refreshRate != b.refreshRate;
}

namespace {

// Colour of the dimming drawn behind the capture prompt.
const float kBlack[3] = {0, 0, 0};
// A pad queue longer than this is not a queue of presses.
constexpr int kMaxDrainedKeystrokes = 64;

// The width, height and refresh rate triple that DisplayModesDiffer and FindDisplayMode work on.
DisplayMode ModeOf(const GameConfig& config) { return {config.width, config.height, config.refreshRate}; }

// Sets only the translation, so the icon keeps whatever scale and rotation its world matrix
// already holds; z is forced to 0.
void MoveIcon(Object& icon, float x, float y) {
    D3DXMATRIX m = icon.world;
    m._41 = x;
    m._42 = y;
    m._43 = 0;
    icon.SetTransform(m);
}

// Maps a bindings-table row (0 Jump, 1 Kick, 2 Walk, 3 Start-Pause) to the ioStatus action it
// shows; any row past 2 gives start.
const InputAction* TableAction(int tableRow) {
    switch (tableRow) {
        case 0: return &ioStatus.jump;
        case 1: return &ioStatus.kick;
        case 2: return &ioStatus.walk_slow;
        default: return &ioStatus.start;
    }
}

// Reads and drops queued pad keystrokes until XInput reports none left, at most
// kMaxDrainedKeystrokes of them, so the capture only sees presses made after it began.
void DrainPadQueue() {
    XINPUT_KEYSTROKE keystroke{};
    for (int i = 0; i < kMaxDrainedKeystrokes; ++i) {
        if (XInputGetKeystroke(XUSER_INDEX_ANY, 0, &keystroke) != ERROR_SUCCESS) {
            break;
        }
    }
}

}  // namespace

// All flags and the cursor are reset, so a screen left mid-edit or mid-capture reopens at Exit;
// working is refreshed from gameConfig, dropping any unsaved edits.
void OptionsState::Enter() {
    EnterMenuLike();
    restartNotice = capturing = editing = captureArmed = false;
    row = 0;
    PlaceCursor();
    buttonCell = 0;
    working = gameConfig;
    // The iterator EditResolution steps from, starting at the running mode.
    displayMode = FindDisplayMode(ModeOf(gameConfig));
    qualityIndex = QualityIndex(gameConfig.quality);
}

void OptionsState::Update(float dt) {
    // Every frame of the fade-out saves.
    if (leaving && globalFade.elapsed < globalFade.duration) {
        ApplyAndSave();
    }
    UpdateMenuLike(dt);
}

void OptionsState::SwitchAway() {
    // The menu's fullEnter is cleared before switching back to it; if the found state is not a
    // MenuState the cast gives null and only the switch happens.
    if (auto* menu = dynamic_cast<MenuState*>(FindState(menuStateName))) {
        menu->fullEnter = false;
    }
    SwitchToState(menuStateName);
}

void OptionsState::UpdateIdle(float dt) {
    // While the notice shows, only Accept counts: it starts the leave, and ApplyAndSave then runs
    // during the fade.
    if (restartNotice) {
        if (AcceptPressed()) {
            leaving = true;
        }
        return;
    }
    if (editing) {
        if (capturing) {
            captureFade.Advance(dt);
            CaptureButton();
        } else {
            UpdateEditing();
        }
        return;
    }
    const bool back = BackPressed();
    const bool accept = AcceptPressed();
    // Row 0 is Exit. With a changed resolution, the first press there only raises the notice, and
    // Accept on the notice leaves.
    if (row == 0 && (back || accept)) {
        if (DisplayModesDiffer(ModeOf(gameConfig), ModeOf(working))) {
            restartNotice = true;
        } else {
            leaving = true;
        }
    } else if (back) {
        row = 0;
        PlaceCursor();
    } else if (accept) {
        editing = true;
    } else if (UpPushed()) {
        if (row > 0) {
            --row;
            PlaceCursor();
        }
    } else if (DownPushed()) {
        // Row 5 (Buttons) is the last row; the cursor does not wrap at either end.
        if (row < 5) {
            ++row;
            PlaceCursor();
        }
    }
}

const std::string& OptionsState::GetName() { return optionsStateName; }

// Rows are 0.2 apart going down from 0.6: row 3 sits at y 0.0 and row 5 at -0.4.
void OptionsState::PlaceCursor() { MoveIcon(cursorIcon, -0.8f, 0.6f - 0.2f * static_cast<float>(row)); }

// Scaling by 1/a, rotating and scaling back by a makes the icon turn at 3 radians per second
// without stretching into an ellipse on a non-square screen; the icon's current position is put
// back as the translation.
void OptionsState::SpinValueIcon() {
    const float a = gameConfig.aspectRatio;
    D3DXMATRIX squash, spin, stretch, m;
    D3DXMatrixScaling(&squash, 1, 1 / a, 1);
    D3DXMatrixRotationZ(&spin, 3 * totalTime);
    D3DXMatrixScaling(&stretch, 1, a, 1);
    D3DXMatrixMultiply(&m, &squash, &spin);
    D3DXMatrixMultiply(&m, &m, &stretch);
    m._41 = valueIcon.position.x;
    m._42 = valueIcon.position.y;
    m._43 = valueIcon.position.z;
    valueIcon.SetTransform(m);
}

void OptionsState::UpdateEditing() {
    if (BackPressed()) {
        editing = false;
        // Back only ends the edit, except on Buttons, where the cursor also returns to Exit.
        if (row == 5) {
            // Out of the bindings table straight back to Exit: with the
            // capture inside the table, one Escape leaves each level.
            row = 0;
            PlaceCursor();
        }
        return;
    }
    SpinValueIcon();
    if (row == 5) {
        MoveButtonCursor();
    } else {
        // The value icon sits 0.93 to the right of the row cursor, beside the row's value.
        MoveIcon(valueIcon, cursorIcon.position.x + 0.93f, cursorIcon.position.y);
    }
    switch (row) {
        case 1: EditResolution(); break;
        case 2: EditQuality(); break;
        case 3: EditMusic(); break;
        case 4: EditSfx(); break;
        case 5:
            if (IsJustPressed(ioStatus.enter_options)) {
                // No press queued before the capture may be taken for it,
                // nor the key that started it while still held.
                capturing = true;
                captureArmed = false;
                DrainPadQueue();
            } else if (ioStatus.padConnected) {
                // While no capture is running and the pad is connected, one queued pad keystroke
                // is read and dropped each frame.
                XINPUT_KEYSTROKE keystroke{};
                XInputGetKeystroke(XUSER_INDEX_ANY, 0, &keystroke);
            }
            break;
        default: break;
    }
}

// Down steps to the previous mode in the set's order and Up to the next, stopping at the first and
// last; working is changed only when a step happened.
void OptionsState::EditResolution() {
    if (AcceptPressed()) {
        editing = false;
        return;
    }
    bool stepped = false;
    if (DownPushed()) {
        if (displayMode != displayModes.begin()) {
            --displayMode;
            stepped = true;
        }
    } else if (UpPushed()) {
        if (displayMode != displayModes.end() && std::next(displayMode) != displayModes.end()) {
            ++displayMode;
            stepped = true;
        }
    }
    if (stepped) {
        working.width = displayMode->width;
        working.height = displayMode->height;
        working.refreshRate = displayMode->refreshRate;
    }
}

void OptionsState::EditQuality() {
    if (AcceptPressed()) {
        editing = false;
        return;
    }
    if (DownPushed()) {
        // Both directions store the name for the new index, so the index runs from 0 "minimum" to
        // 3 "high".
        if (qualityIndex > 0) {
            --qualityIndex;
            working.quality = qualityNames[qualityIndex];
        }
    } else if (UpPushed()) {
        if (qualityIndex < 3) {
            ++qualityIndex;
            working.quality = QualityName(qualityIndex);
        }
    }
}

void OptionsState::EditMusic() {
    if (AcceptPressed()) {
        editing = false;
        return;
    }
    SoundManager* sound = SoundManager::Existing();
    // With no sound manager nothing changes. The manager applies the volume at once, and working
    // copies it every frame so that ApplyAndSave sees it.
    if (!sound) {
        return;
    }
    if (UpPushed()) {
        sound->IncreaseMusicVolume();
    } else if (DownPushed()) {
        sound->DecreaseMusicVolume();
    }
    working.musicVolume = sound->musicVolume;
}

void OptionsState::EditSfx() {
    if (AcceptPressed()) {
        editing = false;
        return;
    }
    SoundManager* sound = SoundManager::Existing();
    if (!sound) {
        return;
    }
    const bool up = UpPushed();
    // Down is only read when Up was not pushed.
    const bool down = !up && DownPushed();
    if (!up && !down) {
        return;
    }
    // Steps of 5 clamped to 0..100: from 95, Up gives 100; at 100 the value stays, but the sample
    // still plays on the push.
    if (up && sound->sfxVolume < 100) {
        sound->sfxVolume = std::clamp(sound->sfxVolume + 5, 0, 100);
    } else if (down && sound->sfxVolume > 0) {
        sound->sfxVolume = std::clamp(sound->sfxVolume - 5, 0, 100);
    }
    sound->PlaySample("enemy_running_away_from_mouth");
    working.sfxVolume = sound->sfxVolume;
}

// buttonCell is row*3 + column, with the columns Key+Mouse, PAD and XBOX360 as drawn. Cells 8
// (Walk on XBOX360, drawn "-") and 9 (Start-Pause on the keyboard, drawn "ENTER") are never
// reached: Down from 5 jumps to 11, Up from 11 returns to 5, and Down from 6, Right from 7 and
// Left from 10 are refused.
void OptionsState::MoveButtonCursor() {
    const int c = buttonCell % 3;
    const int r = buttonCell / 3;
    if (UpPushed()) {
        if (buttonCell == 11) {
            buttonCell = 5;
        } else if (r > 0) {
            buttonCell -= 3;
        }
    } else if (DownPushed()) {
        if (buttonCell == 5) {
            buttonCell = 11;
        } else if (r < 3 && buttonCell != 6) {
            buttonCell += 3;
        }
    } else if (RightPushed()) {
        if (c < 2 && buttonCell != 7) {
            buttonCell += 1;
        }
    } else if (LeftPushed()) {
        if (c > 0 && buttonCell != 10) {
            buttonCell -= 1;
        }
    }
    const float cf = static_cast<float>(c), rf = static_cast<float>(r);
    const float rowY = 0.6f - 0.2f * 5;
    // Example: column 1, row 2 gives x = 0.05 + 0.31 = 0.36 and y = -0.4 - 0.13 - 0.22 = -0.75;
    // column 0 is pulled a further 0.088 to the left.
    MoveIcon(valueIcon, -0.8f + 0.85f + 0.31f * cf - (c == 0 ? 0.088f : 0.0f), rowY - 0.13f - 0.11f * rf);
}

void OptionsState::CaptureButton() {
    SpinValueIcon();
    if (BackPressed()) {
        capturing = false;
        return;
    }
    // The cell's column picks the device whose input is captured.
    const int device = buttonCell % 3;
    std::string name;
    if (!ioStatus.CaptureKey(device, name)) {
        // A frame with nothing pressed arms the capture, after which the next press is taken.
        captureArmed = true;
        return;
    }
    // The pad column skips the wait, since its queue was drained when the capture began.
    if (!captureArmed && device != DEVICE_XBOX360_GAMEPAD) {
        return;  // still the key that started the capture
    }
    // The cell's row picks the action; bindings are saved through ioStatus at once, not through
    // config.xml.
    ioStatus.SetBinding(name, device, buttonCell / 3);
    ioStatus.SaveControls();
    capturing = false;
}

void OptionsState::ApplyAndSave() {
    // A changed mode alone is enough to rewrite the file, even though it is not copied into
    // gameConfig here.
    const bool modeChanged = DisplayModesDiffer(ModeOf(working), ModeOf(gameConfig));
    const bool qualityChanged = working.quality != gameConfig.quality;
    if (qualityChanged) {
        gameConfig.quality = working.quality;
        // Rendering to a texture is on only for "high" with the render target ready; effects are
        // reloaded, and the Iuranus rules, when they exist, are told of the new quality.
        renderToTexture = gameConfig.quality == "high" && renderTarget.ready;
        Game::ReloadEffects();
        if (IuranusPlanetLogic* rules = IuranusPlanetLogic::Existing()) rules->ApplyQuality();
    }
    // Both volumes are copied together; when neither volumes, mode nor quality differ, nothing is
    // written.
    if (working.musicVolume != gameConfig.musicVolume || working.sfxVolume != gameConfig.sfxVolume) {
        gameConfig.musicVolume = working.musicVolume;
        gameConfig.sfxVolume = working.sfxVolume;
    } else if (!modeChanged && !qualityChanged) {
        return;
    }
    const std::string path = DataLocatorManager::Instance()->GetPath("xml") + "config.xml";
    // Builds the new file in output: the XML header and config wrapper, with LoadFile parsing the
    // existing file so that OnStartElement writes the video and options elements.
    output << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n";
    LoadFile(path);
    output << "</config>\n";
    std::error_code error;
    // The error_code overload makes a failed check return false instead of throwing; the file is
    // then written with a new ofstream.
    if (std::filesystem::exists(path, error)) {
        ReplaceFile(path, output.str());
    } else {
        std::ofstream(path, std::ios::binary) << output.str();
    }
    // Empties the stream and clears its state flags, so the next save starts from nothing.
    output.str("");
    output.clear();
}

// Only video and options are handled here; their parsed attributes, with these set from working,
// are written back as empty elements.
void OptionsState::OnStartElement(const std::string& name, XMLAttributes& attributes) {
    if (name == "video") {
        SetIntAttribute(attributes, "width", working.width);
        SetIntAttribute(attributes, "height", working.height);
        SetIntAttribute(attributes, "rate", working.refreshRate);
        WriteEmptyElement("video", output, attributes);
    } else if (name == "options") {
        SetStringAttribute(attributes, "quality", working.quality.c_str());
        SetIntAttribute(attributes, "music", working.musicVolume);
        SetIntAttribute(attributes, "sfx", working.sfxVolume);
        WriteEmptyElement("options", output, attributes);
    }
}

// Longer text is cut to fit the 512-byte buffer by vsnprintf. x moves left 0.01 per character from
// 0.56, so "SPACE" (5 characters) starts at 0.52.
void OptionsState::DrawCenteredText(float y, const char* format, ...) {
    char buffer[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    const float length = static_cast<float>(std::strlen(buffer));
    text.Render(0.56f - (length - 1) * 0.01f, y, 0.04f, 0.04f, "%s", buffer);
}

void OptionsState::Load() {
    PlaceScreenIcon(cursorIcon, "selection_icon.dds", -0.8f, 0.6f, 0.1f, 0.1f);
    PlaceScreenIcon(valueIcon, "current_selection_icon.dds", 0, 0, 0.04f, 0.04f);
    // The rows and the bindings table leave the screen's left corners free:
    // one garland beside the title above Exit, one beside the table.
    PlaceScreenIcon(flowers[0], "flower_options.dds", -0.76f, 0.86f, 0.22f, 0.055f);
    PlaceScreenIcon(flowers[1], "flower_options.dds", -0.76f, -0.75f, 0.22f, 0.055f);
    TurnScreenIconHalfRound(flowers[1]);
    // Flowers 2 and 3 frame the restart notice, and flowers 0 and 1 frame the rows.
    PlaceScreenIcon(flowers[2], "flower_changes.dds", -0.3f, 0.5f, 0.5f, 0.125f);
    TurnScreenIconHalfRound(flowers[2]);
    PlaceScreenIcon(flowers[3], "flower_changes.dds", 0.3f, -0.5f, 0.5f, 0.125f);
    text.Init();
    xboxGlyphs.Init();
    padGlyphs.Init();
    captureFade.Init();
}

void OptionsState::ReloadEffects() {
    cursorIcon.ReloadEffects();
    valueIcon.ReloadEffects();
    for (Object& flower : flowers) {
        flower.ReloadEffects();
    }
    text.ReloadEffect();
    xboxGlyphs.ReloadEffect();
    padGlyphs.ReloadEffect();
    captureFade.ReloadEffect();
}

void OptionsState::RenderOpaque() { RenderMenuSceneWithoutLabels(); }

void OptionsState::Render2D() { RenderMenuTitle(); }

void OptionsState::RenderUnderVeil() {
    // The corner flowers are hidden during the fade-in, the leave and the notice.
    if (!fadingIn && !leaving && !restartNotice) {
        flowers[0].Render();
        flowers[1].Render();
    }
}

void OptionsState::RenderValues() {
    // A refresh rate of -1 prints no rate. The four values at y 0.7 to 0.4 line up with the labels
    // for rows 1 to 4.
    if (working.refreshRate == -1) {
        text.Render(0.6f, 0.7f, 0.05f, 0.05f, "%dx%d", working.width, working.height);
    } else {
        text.Render(0.6f, 0.7f, 0.05f, 0.05f, "%dx%d:%dHz", working.width, working.height, working.refreshRate);
    }
    text.Render(0.6f, 0.6f, 0.05f, 0.05f, "%s", working.quality.c_str());
    text.Render(0.6f, 0.5f, 0.05f, 0.05f, "%d%%", working.musicVolume);
    text.Render(0.6f, 0.4f, 0.05f, 0.05f, "%d%%", working.sfxVolume);
}

void OptionsState::RenderContent() {
    if (restartNotice) {
        flowers[2].Render();
        flowers[3].Render();
        text.Render(0.23f, 0.6f, 0.05f, 0.05f, "Resolution will change");
        text.Render(0.2f, 0.55f, 0.05f, 0.05f, "when you restart the game");
        text.Render(0.38f, 0.4f, 0.05f, 0.05f, "Press Enter");
        return;
    }
    text.Render(0.7f, 0.95f, 0.035f, 0.036f, "enter-select\n      option");
    text.Render(0.7f, 0.88f, 0.035f, 0.036f, "  esc-exit\n      option");
    // A capture's prompt stands where the rows above the table were.
    const char* labels[] = {"Exit", "Resolution", "Quality", "Music", "SFX", "Buttons"};
    // During a capture the loop starts at 5, so only the "Buttons" label stays above the prompt.
    for (int i = capturing ? 5 : 0; i < 6; ++i) {
        text.Render(0.155f, 0.8f - 0.1f * static_cast<float>(i), 0.06f, 0.06f, "%s", labels[i]);
    }
    if (!capturing) {
        RenderValues();
    }
    text.Render(0.45f, 0.3f, 0.035f, 0.035f, "  Key+Mouse   PAD    XBOX360");
    const char* tableLabels[] = {"Jump", "Kick", "Walk", "Start-Pause"};
    const float tableY[] = {0.23f, 0.175f, 0.12f, 0.065f};
    for (int i = 0; i < 4; ++i) {
        text.Render(0.25f, tableY[i], 0.04f, 0.04f, "%s", tableLabels[i]);
        const InputAction& action = *TableAction(i);
        // Start-Pause's keyboard cell always shows ENTER.
        if (i < 3) {
            DrawCenteredText(tableY[i], "%s", GetKeyboardBindingName(action).c_str());
        } else {
            DrawCenteredText(tableY[i], "ENTER");
        }
        const int button = GetGamepadBindingButton(action);
        // -1 means no pad button is bound, and the cell is left blank.
        if (button != -1) {
            padGlyphs.Render(0.715f, tableY[i], 0.06f, 0.06f, "%d", button);
        }
        // Walk has no XBOX360 entry, so "-" is drawn.
        if (i == 2) {
            text.Render(0.87f, tableY[i], 0.06f, 0.06f, "-");
        } else {
            xboxGlyphs.Render(0.87f, tableY[i], 0.06f, 0.06f, "%s", GetXbox360BindingGlyph(action).c_str());
        }
    }
    cursorIcon.Render();
    if (editing) {
        valueIcon.Render();
    }
    if (capturing) {
        captureFade.DrawDimming(0.001f, kBlack);
        text.Render(0.2f, 0.55f, 0.07f, 0.07f, "Press any button or\n  ESCAPE to exit");
    }
}
