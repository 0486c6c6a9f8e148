#include "platform/dinput/DInput.h"
#include "platform/dinput/JoystickHarness.h"
#include "platform/xinput/PadHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using joystick_harness::VirtualJoystick;

// EXPECT rather than ASSERT, because a helper that returns a value cannot ASSERT; on failure it
// returns object as left, null from the start, and callers assert on that.
LPDIRECTINPUT8 CreateDirectInput() {
    void* object = nullptr;
    EXPECT_EQ(DirectInput8Create(nullptr, 0x0800, IID_IDirectInput8A, &object, nullptr), DI_OK);
    return static_cast<LPDIRECTINPUT8>(object);
}

std::vector<DIDEVICEINSTANCEA> Devices(LPDIRECTINPUT8 input) {
    std::vector<DIDEVICEINSTANCEA> devices;
    // A captureless lambda converts to the plain callback pointer; the vector travels through the
    // context argument.
    const auto collect = [](const DIDEVICEINSTANCEA* instance, void* context) -> BOOL {
        static_cast<std::vector<DIDEVICEINSTANCEA>*>(context)->push_back(*instance);
        return DIENUM_CONTINUE;
    };
    // Only attached game controllers are listed.
    EXPECT_EQ(input->EnumDevices(DI8DEVCLASS_GAMECTRL, collect, &devices, DIEDFL_ATTACHEDONLY), DI_OK);
    return devices;
}

std::vector<DIDEVICEOBJECTINSTANCEA> Objects(LPDIRECTINPUTDEVICE8 device, DWORD flags) {
    std::vector<DIDEVICEOBJECTINSTANCEA> objects;
    const auto collect = [](const DIDEVICEOBJECTINSTANCEA* object, void* context) -> BOOL {
        static_cast<std::vector<DIDEVICEOBJECTINSTANCEA>*>(context)->push_back(*object);
        return DIENUM_CONTINUE;
    };
    // flags filter the objects; DIDFT_AXIS, for one, gives the axes alone.
    EXPECT_EQ(device->EnumObjects(collect, &objects, flags), DI_OK);
    return objects;
}

HRESULT SetRange(LPDIRECTINPUTDEVICE8 device, DWORD id, LONG low, LONG high) {
    DIPROPRANGE range{};
    // The header sizes tell SetProperty which structure follows; with DIPH_BYID, dwObj is the
    // object's dwType as EnumObjects reports it.
    range.diph.dwSize = sizeof(DIPROPRANGE);
    range.diph.dwHeaderSize = sizeof(DIPROPHEADER);
    range.diph.dwObj = id;
    range.diph.dwHow = DIPH_BYID;
    range.lMin = low;
    range.lMax = high;
    return device->SetProperty(DIPROP_RANGE, &range.diph);
}

TEST(DirectInput8Create, RejectsWrongVersionsInterfacesAndPointers) {
    // Starts non-null so the checks show that the failures clear it.
    void* object = reinterpret_cast<void*>(1);
    // 0x0800 is the version accepted: one below is refused as old, one above as beta.
    EXPECT_EQ(DirectInput8Create(nullptr, 0x0700, IID_IDirectInput8A, &object, nullptr), DIERR_OLDDIRECTINPUTVERSION);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(DirectInput8Create(nullptr, 0x0900, IID_IDirectInput8A, &object, nullptr),
              DIERR_BETADIRECTINPUTVERSION);
    const GUID other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    EXPECT_EQ(DirectInput8Create(nullptr, 0x0800, other, &object, nullptr), DIERR_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(DirectInput8Create(nullptr, 0x0800, IID_IDirectInput8A, nullptr, nullptr), DIERR_INVALIDPARAM);
    // Checks the HRESULT macros: DIERR_INPUTLOST counts as failure, DI_NOEFFECT as success.
    EXPECT_TRUE(FAILED(DIERR_INPUTLOST));
    EXPECT_TRUE(SUCCEEDED(DI_NOEFFECT));
}

TEST(EnumDevices, NoJoystickNoDevice) {
    LPDIRECTINPUT8 input = CreateDirectInput();
    ASSERT_NE(input, nullptr);
    EXPECT_TRUE(Devices(input).empty());
    EXPECT_EQ(input->Release(), 0u);
}

TEST(EnumDevices, OffersPlainJoysticksNotPads) {
    // The pad from pad_harness must not be offered; only the plain joystick is listed.
    pad_harness::VirtualPad pad;
    VirtualJoystick joystick;
    ASSERT_TRUE(pad.Attached() && joystick.Attached()) << SDL_GetError();
    LPDIRECTINPUT8 input = CreateDirectInput();
    ASSERT_NE(input, nullptr);
    const auto devices = Devices(input);
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(std::string(devices[0].tszInstanceName), "Virtual joystick");
    input->Release();
}

TEST(EnumDevices, StopEndsTheEnumeration) {
    VirtualJoystick first;
    VirtualJoystick second;
    ASSERT_TRUE(first.Attached() && second.Attached()) << SDL_GetError();
    LPDIRECTINPUT8 input = CreateDirectInput();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(Devices(input).size(), 2u);
    int calls = 0;
    // Counts its calls and stops at once; EnumDevices still returns DI_OK.
    const auto stop = [](const DIDEVICEINSTANCEA*, void* context) -> BOOL {
        ++*static_cast<int*>(context);
        return DIENUM_STOP;
    };
    EXPECT_EQ(input->EnumDevices(DI8DEVCLASS_GAMECTRL, stop, &calls, DIEDFL_ATTACHEDONLY), DI_OK);
    EXPECT_EQ(calls, 1);
    input->Release();
}

TEST(CreateDevice, UnknownOrUnpluggedInstanceFails) {
    auto joystick = std::make_unique<VirtualJoystick>();
    ASSERT_TRUE(joystick->Attached()) << SDL_GetError();
    LPDIRECTINPUT8 input = CreateDirectInput();
    ASSERT_NE(input, nullptr);
    const auto devices = Devices(input);
    ASSERT_EQ(devices.size(), 1u);
    LPDIRECTINPUTDEVICE8 device = reinterpret_cast<LPDIRECTINPUTDEVICE8>(1);
    const GUID bogus = {7, 7, 7, {7, 7, 7, 7, 7, 7, 7, 7}};
    EXPECT_EQ(input->CreateDevice(bogus, &device, nullptr), DIERR_DEVICENOTREG);
    EXPECT_EQ(device, nullptr);
    // Destroying the virtual joystick unplugs it, so its old instance GUID is no longer found.
    joystick.reset();
    EXPECT_EQ(input->CreateDevice(devices[0].guidInstance, &device, nullptr), DIERR_DEVICENOTREG);
    EXPECT_EQ(device, nullptr);
    input->Release();
}

// A joystick of two axes, 16 buttons and a hat, opened as the game opens it.
class JoystickDevice : public ::testing::Test {
protected:
    void SetUp() override {
        // Focus is granted before the device is opened; tests that need it lost take it away
        // themselves.
        joystick_harness::SetFocus(true);
        joystick = std::make_unique<VirtualJoystick>(2, 16, 1);
        ASSERT_TRUE(joystick->Attached()) << SDL_GetError();
        input = CreateDirectInput();
        ASSERT_NE(input, nullptr);
        const auto devices = Devices(input);
        ASSERT_EQ(devices.size(), 1u);
        ASSERT_EQ(input->CreateDevice(devices[0].guidInstance, &device, nullptr), DI_OK);
        ASSERT_NE(device, nullptr);
        // c_dfDIJoystick2 lays reads out as DIJOYSTATE2, which Read fills.
        ASSERT_EQ(device->SetDataFormat(&c_dfDIJoystick2), DI_OK);
        ASSERT_EQ(device->SetCooperativeLevel(nullptr, DISCL_EXCLUSIVE | DISCL_FOREGROUND), DI_OK);
    }

    // Unacquire before the final Release; each Release is expected to return 0, so no test may
    // keep an extra reference.
    void TearDown() override {
        if (device != nullptr) {
            device->Unacquire();
            EXPECT_EQ(device->Release(), 0u);
        }
        if (input != nullptr) {
            EXPECT_EQ(input->Release(), 0u);
        }
        joystick_harness::ClearFocus();
    }

    // Every axis gets -1000 to 1000, the range AxesAreScaledToTheRangeSet expects.
    void SetGameRanges() {
        for (const DIDEVICEOBJECTINSTANCEA& object : Objects(device, DIDFT_AXIS)) {
            ASSERT_EQ(SetRange(device, object.dwType, -1000, 1000), DI_OK);
        }
    }

    DIJOYSTATE2 Read() {
        DIJOYSTATE2 state{};
        // Poll first, then read the state it gathered.
        EXPECT_EQ(device->Poll(), DI_OK);
        EXPECT_EQ(device->GetDeviceState(sizeof state, &state), DI_OK);
        return state;
    }

    std::unique_ptr<VirtualJoystick> joystick;
    LPDIRECTINPUT8 input = nullptr;
    LPDIRECTINPUTDEVICE8 device = nullptr;
};

TEST_F(JoystickDevice, ObjectsAreAxesButtonsAndPovs) {
    const auto all = Objects(device, DIDFT_ALL);
    // Two axes, 16 buttons and one hat.
    ASSERT_EQ(all.size(), 2u + 16u + 1u);
    int axes = 0, buttons = 0, povs = 0;
    for (const auto& object : all) {
        const DWORD type = DIDFT_GETTYPE(object.dwType);
        axes += (type & DIDFT_AXIS) != 0;
        buttons += (type & DIDFT_BUTTON) != 0;
        povs += (type & DIDFT_POV) != 0;
    }
    EXPECT_EQ(axes, 2);
    EXPECT_EQ(buttons, 16);
    EXPECT_EQ(povs, 1);
    // Axes come first at lX and lY, then buttons in order, so all[2 + 5] is button 5 at its byte
    // in rgbButtons.
    EXPECT_EQ(all[0].dwOfs, offsetof(DIJOYSTATE2, lX));
    EXPECT_EQ(all[1].dwOfs, offsetof(DIJOYSTATE2, lY));
    EXPECT_EQ(all[2 + 5].dwOfs, offsetof(DIJOYSTATE2, rgbButtons) + 5);
    EXPECT_EQ(Objects(device, DIDFT_AXIS).size(), 2u);

    int calls = 0;
    const auto stop = [](const DIDEVICEOBJECTINSTANCEA*, void* context) -> BOOL {
        ++*static_cast<int*>(context);
        return DIENUM_STOP;
    };
    EXPECT_EQ(device->EnumObjects(stop, &calls, DIDFT_ALL), DI_OK);
    EXPECT_EQ(calls, 1);
}

TEST_F(JoystickDevice, RangeIsSetOnAxesOnly) {
    const auto all = Objects(device, DIDFT_ALL);
    EXPECT_EQ(SetRange(device, all[0].dwType, -1000, 1000), DI_OK);
    // all[2] is the first button, not an axis.
    EXPECT_EQ(SetRange(device, all[2].dwType, -1000, 1000), DIERR_OBJECTNOTFOUND);  // a button
    // No axis with instance 7 exists on a two-axis joystick.
    EXPECT_EQ(SetRange(device, DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(7), -1000, 1000), DIERR_OBJECTNOTFOUND);
    // An empty range is refused.
    EXPECT_EQ(SetRange(device, all[0].dwType, 5, 5), DIERR_INVALIDPARAM);
    ASSERT_EQ(device->Acquire(), DI_OK);
    // Ranges can change only while the device is unacquired.
    EXPECT_EQ(SetRange(device, all[0].dwType, -10, 10), DIERR_ACQUIRED);
}

TEST_F(JoystickDevice, NothingIsReadBeforeAcquire) {
    DIJOYSTATE2 state{};
    EXPECT_EQ(device->Poll(), DIERR_NOTACQUIRED);
    EXPECT_EQ(device->GetDeviceState(sizeof state, &state), DIERR_NOTACQUIRED);
    EXPECT_EQ(device->Acquire(), DI_OK);
    // A second Acquire succeeds with DI_NOEFFECT.
    EXPECT_EQ(device->Acquire(), DI_NOEFFECT);
    EXPECT_EQ(device->Poll(), DI_OK);
}

TEST_F(JoystickDevice, ForegroundDeviceNeedsTheFocus) {
    joystick_harness::SetFocus(false);
    EXPECT_EQ(device->Acquire(), DIERR_OTHERAPPHASPRIORITY);
    EXPECT_EQ(device->Poll(), DIERR_NOTACQUIRED);

    joystick_harness::SetFocus(true);
    ASSERT_EQ(device->Acquire(), DI_OK);
    EXPECT_EQ(device->Poll(), DI_OK);

    // Losing focus while acquired: the next Poll reports DIERR_INPUTLOST once and drops the
    // acquisition, and later calls see DIERR_NOTACQUIRED until focus returns and Acquire runs
    // again.
    joystick_harness::SetFocus(false);
    DIJOYSTATE2 state{};
    EXPECT_EQ(device->Poll(), DIERR_INPUTLOST);
    EXPECT_EQ(device->Poll(), DIERR_NOTACQUIRED);
    EXPECT_EQ(device->GetDeviceState(sizeof state, &state), DIERR_NOTACQUIRED);
    EXPECT_EQ(device->Acquire(), DIERR_OTHERAPPHASPRIORITY);

    joystick_harness::SetFocus(true);
    EXPECT_EQ(device->Acquire(), DI_OK);
    EXPECT_EQ(device->Poll(), DI_OK);
}

TEST_F(JoystickDevice, BackgroundDeviceIgnoresTheFocus) {
    // At the non-exclusive background level, acquiring and polling work without focus.
    ASSERT_EQ(device->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND), DI_OK);
    joystick_harness::SetFocus(false);
    ASSERT_EQ(device->Acquire(), DI_OK);
    EXPECT_EQ(device->Poll(), DI_OK);
}

TEST_F(JoystickDevice, SetUpCallsCheckTheirArguments) {
    // Exclusive alone lacks a foreground or background choice, and asking for both is a conflict;
    // both are refused.
    EXPECT_EQ(device->SetCooperativeLevel(nullptr, DISCL_EXCLUSIVE), DIERR_INVALIDPARAM);
    EXPECT_EQ(device->SetCooperativeLevel(nullptr, DISCL_FOREGROUND | DISCL_BACKGROUND | DISCL_EXCLUSIVE),
              DIERR_INVALIDPARAM);
    // Only the structure size and 16 as the object size are set, with no objects; refused.
    const DIDATAFORMAT small = {sizeof(DIDATAFORMAT), 16};
    EXPECT_EQ(device->SetDataFormat(&small), DIERR_INVALIDPARAM);
    EXPECT_EQ(device->SetDataFormat(nullptr), DIERR_INVALIDPARAM);
    ASSERT_EQ(device->Acquire(), DI_OK);
    EXPECT_EQ(device->SetDataFormat(&c_dfDIJoystick2), DIERR_ACQUIRED);
    DIJOYSTATE2 state{};
    // The size passed must match the format; one byte less is refused.
    EXPECT_EQ(device->GetDeviceState(sizeof state - 1, &state), DIERR_INVALIDPARAM);
    EXPECT_EQ(device->GetDeviceState(sizeof state, nullptr), DIERR_INVALIDPARAM);
}

TEST(JoystickDeviceFormat, AcquireNeedsTheDataFormat) {
    joystick_harness::SetFocus(true);
    VirtualJoystick joystick;
    ASSERT_TRUE(joystick.Attached()) << SDL_GetError();
    LPDIRECTINPUT8 input = CreateDirectInput();
    ASSERT_NE(input, nullptr);
    const auto devices = Devices(input);
    ASSERT_EQ(devices.size(), 1u);
    LPDIRECTINPUTDEVICE8 device = nullptr;
    ASSERT_EQ(input->CreateDevice(devices[0].guidInstance, &device, nullptr), DI_OK);
    // Without SetDataFormat, Acquire fails with DIERR_INVALIDPARAM.
    EXPECT_EQ(device->Acquire(), DIERR_INVALIDPARAM);
    device->Release();
    input->Release();
}

TEST_F(JoystickDevice, AxesAreScaledToTheRangeSet) {
    SetGameRanges();
    ASSERT_EQ(device->Acquire(), DI_OK);
    const struct {
        Sint16 raw;
        LONG scaled;
    } cases[] = {{-32768, -1000}, {32767, 1000}, {0, 0}, {16384, 500}, {-16384, -500}, {-1, 0}};
    for (const auto& c : cases) {
        joystick->SetAxis(0, c.raw);
        joystick->SetAxis(1, c.raw);
        const DIJOYSTATE2 state = Read();
        EXPECT_EQ(state.lX, c.scaled) << c.raw;
        EXPECT_EQ(state.lY, c.scaled) << c.raw;  // Y keeps SDL's sign: down is positive
        EXPECT_EQ(state.lZ, 0);                 // axes the joystick lacks
    }
}

TEST_F(JoystickDevice, UnsetRangeIsZeroTo65535) {
    ASSERT_EQ(device->Acquire(), DI_OK);
    joystick->SetAxis(0, -32768);
    joystick->SetAxis(1, 32767);
    const DIJOYSTATE2 state = Read();
    // With no range set, the raw value is shifted up by 32768: -32768 reads 0 and 32767 reads
    // 65535.
    EXPECT_EQ(state.lX, 0);
    EXPECT_EQ(state.lY, 65535);
}

TEST_F(JoystickDevice, ButtonsAndPovs) {
    ASSERT_EQ(device->Acquire(), DI_OK);
    joystick->SetButton(3, true);
    joystick->SetButton(15, true);
    joystick->SetHat(0, SDL_HAT_RIGHT);
    DIJOYSTATE2 state = Read();
    for (int button = 0; button < 128; ++button) {
        // Pressed buttons read 0x80 and the rest 0, across all 128 slots.
        EXPECT_EQ(state.rgbButtons[button], (button == 3 || button == 15) ? 0x80 : 0) << button;
    }
    // POVs are in hundredths of a degree clockwise from up, so right is 9000 and up 0; centred,
    // and the second hat the joystick lacks, read 0xFFFFFFFF.
    EXPECT_EQ(state.rgdwPOV[0], 9000u);
    EXPECT_EQ(state.rgdwPOV[1], 0xFFFFFFFFu);
    joystick->SetButton(3, false);
    joystick->SetHat(0, SDL_HAT_UP);
    state = Read();
    EXPECT_EQ(state.rgbButtons[3], 0);
    EXPECT_EQ(state.rgbButtons[15], 0x80);
    EXPECT_EQ(state.rgdwPOV[0], 0u);
    joystick->SetHat(0, SDL_HAT_CENTERED);
    EXPECT_EQ(Read().rgdwPOV[0], 0xFFFFFFFFu);
}

TEST_F(JoystickDevice, APressBetweenTwoReadsReadsPressedOnce) {
    ASSERT_EQ(device->Acquire(), DI_OK);
    // An opening read, so the taps below fall between two reads.
    Read();
    // Each tap presses and releases before the next read yet must show pressed on exactly that one
    // read, while button 9 stays held.
    joystick->TapButton(4);
    joystick->SetButton(9, true);
    joystick->TapButton(2);
    DIJOYSTATE2 state = Read();
    for (int button = 0; button < 16; ++button) {
        EXPECT_EQ(state.rgbButtons[button], (button == 2 || button == 4 || button == 9) ? 0x80 : 0) << button;
    }
    state = Read();
    EXPECT_EQ(state.rgbButtons[2], 0);
    EXPECT_EQ(state.rgbButtons[4], 0);
    EXPECT_EQ(state.rgbButtons[9], 0x80) << "still held";
    // A press while the device was not acquired is not kept for later.
    device->Unacquire();
    joystick->TapButton(6);
    EXPECT_EQ(device->Poll(), DIERR_NOTACQUIRED);
    ASSERT_EQ(device->Acquire(), DI_OK);
    EXPECT_EQ(Read().rgbButtons[6], 0);
}

TEST_F(JoystickDevice, UnpluggedJoystickIsLost) {
    ASSERT_EQ(device->Acquire(), DI_OK);
    EXPECT_EQ(device->Poll(), DI_OK);
    // Detached while acquired: Poll reports the loss once, Acquire answers unplugged, and the
    // device stays unacquired.
    joystick->Detach();
    EXPECT_EQ(device->Poll(), DIERR_INPUTLOST);
    EXPECT_EQ(device->Acquire(), DIERR_UNPLUGGED);
    EXPECT_EQ(device->Poll(), DIERR_NOTACQUIRED);
}

}  // namespace
