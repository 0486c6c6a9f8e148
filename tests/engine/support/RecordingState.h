// A state that records every operation called on it, and which camera was
// current during each pass, for tests of the frame driver and the loop.
#pragma once

#include "engine/camera/Camera.h"
#include "engine/state/IGameState.h"

#include <functional>
#include <string>
#include <vector>

class RecordingState : public IGameState {
public:
    explicit RecordingState(std::string name) : name(std::move(name)) {}

    void Update(float dt) override {
        updates.push_back(dt);
        Record("Update");
        if (onUpdate) {
            onUpdate(dt);
        }
    }
    void Enter() override { Record("Enter"); }
    void Leave() override { Record("Leave"); }
    const std::string& GetName() override { return name; }
    void Load() override { Record("Load"); }
    void ReloadEffects() override { Record("ReloadEffects"); }
    void BeginFrame() override {
        Record("BeginFrame");
        IGameState::BeginFrame();
    }
    void EndFrame() override {
        Record("EndFrame");
        IGameState::EndFrame();
    }
    void BeginRenderToTexture() override {
        Record("BeginRenderToTexture");
        IGameState::BeginRenderToTexture();
    }
    void EndRenderToTexture() override {
        Record("EndRenderToTexture");
        IGameState::EndRenderToTexture();
    }
    void RenderPrePass() override { Record("RenderPrePass"); }
    void RenderOpaque() override {
        Record("RenderOpaque");
        // A pass that switches the camera: the driver must still end on
        // the perspective camera.
        if (switchCameraInOpaque) {
            currentCamera = &orthogonalCamera;
        }
    }
    void RenderTransparent() override { Record("RenderTransparent"); }
    void Render2D() override { Record("Render2D"); }
    void RenderHud() override { Record("RenderHud"); }
    void RenderDebug() override { Record("RenderDebug"); }
    void RenderComposite() override {
        Record("RenderComposite");
        if (onComposite) {
            onComposite();
        }
    }

    std::string name;
    std::vector<std::string> calls;
    std::vector<const ICamera*> cameras;  // per call, the current camera
    std::vector<float> updates;
    std::function<void(float)> onUpdate;
    std::function<void()> onComposite;
    bool switchCameraInOpaque = false;

private:
    void Record(const char* call) {
        calls.push_back(call);
        cameras.push_back(currentCamera);
    }
};
