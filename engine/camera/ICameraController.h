// What moves a camera: one is installed in the perspective camera at a time.
#pragma once

#include <string>

class ICamera;

class ICameraController {
public:
    virtual ~ICameraController() = default;
    virtual void Update(ICamera* camera, float dt) = 0;
    virtual const std::string& GetType() const = 0;
    virtual bool IsFinished() const { return false; }
};
