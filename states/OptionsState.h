// The options screen over the dimmed menu scene (without the choices'
// labels, which would stand behind its table): rows Exit, Resolution, Quality,
// Music, SFX and Buttons. Volumes act at once; bindings are captured and
// saved at once; resolution and quality are edited in a working copy that
// is applied and written to config.xml while the screen fades out. A new
// resolution only takes effect at the next start, which a notice says.
#pragma once

#include "engine/app/GameConfig.h"
#include "engine/data/CXMLParser.h"
#include "engine/screen/Fade.h"
#include "engine/text/AlphabetRender.h"
#include "engine/text/PadButtonsRender.h"
#include "engine/text/XBOXButtonsRender.h"
#include "states/MenuLikeState.h"
#include "world/objects/Object.h"

#include <set>
#include <sstream>
#include <string>

extern const char* const qualityNames[4];
// 1 "low", 2 "medium", anything else "high".
const char* QualityName(int index);
// "minimum" 0, "low" 1, "medium" 2, anything else 3.
int QualityIndex(const std::string& name);
// True unless width, height and refresh rate are all equal.
bool DisplayModesDiffer(const DisplayMode& a, const DisplayMode& b);

class OptionsState : public MenuLikeState, public CXMLParser {
public:
    void Enter() override;
    void Update(float dt) override;
    const std::string& GetName() override;
    void Load() override;
    void ReloadEffects() override;
    void RenderOpaque() override;
    void Render2D() override;

    void UpdateEditing();
    void EditResolution();
    void EditQuality();
    void EditMusic();
    void EditSfx();
    void MoveButtonCursor();
    void CaptureButton();
    // Applies a changed quality (effects reloaded) and volumes, and rewrites
    // config.xml when a volume, the quality or the mode differs.
    void ApplyAndSave();
    void OnStartElement(const std::string& name, XMLAttributes& attributes) override;
    void DrawCenteredText(float y, const char* format, ...) __attribute__((format(printf, 3, 4)));

    bool restartNotice = false;
    Object cursorIcon;
    Object valueIcon;
    AlphabetRender text;
    XBOXButtonsRender xboxGlyphs;
    PadButtonsRender padGlyphs;
    Fade captureFade;
    bool capturing = false;
    Object flowers[4];
    int row = 0;
    std::set<DisplayMode>::iterator displayMode;
    int qualityIndex = 3;
    int buttonCell = 0;
    bool editing = false;
    GameConfig working;
    std::ostringstream output;

protected:
    // The notice, an edit, a capture or the choice of a row.
    void UpdateIdle(float dt) override;
    void SwitchAway() override;
    // Flowers 0 and 1 under the veil while the rows show.
    void RenderUnderVeil() override;
    // The notice, or the rows, their values and the bindings table.
    void RenderContent() override;

private:
    void PlaceCursor();
    // The working resolution, quality and volumes beside their rows.
    void RenderValues();
    void SpinValueIcon();
    bool captureArmed = false;  // nothing was held since the capture began
};

extern OptionsState optionsState;
