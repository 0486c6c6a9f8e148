// The DirectInput 8 joystick path the game uses: find a game controller,
// read it as a DIJOYSTATE2 with axes in a chosen range. Backed by SDL2
// joysticks that SDL does not treat as game controllers (those are the pads
// of the XInput layer). A device set to the foreground level is acquired
// only by Acquire, and only while the window has the focus.
#pragma once

#include "platform/win32/Win32.h"

#include <cstdint>

struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
typedef const GUID& REFGUID;
typedef const GUID& REFIID;

inline bool operator==(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) {
        return false;
    }
    for (int i = 0; i < 8; ++i) {
        if (a.Data4[i] != b.Data4[i]) {
            return false;
        }
    }
    return true;
}

constexpr HRESULT MakeDiResult(uint32_t bits) { return static_cast<HRESULT>(static_cast<int32_t>(bits)); }

constexpr HRESULT DI_OK = 0;
constexpr HRESULT DI_NOEFFECT = 1;  // already in the asked state
constexpr HRESULT DIERR_GENERIC = MakeDiResult(0x80004005u);
constexpr HRESULT DIERR_INVALIDPARAM = MakeDiResult(0x80070057u);
constexpr HRESULT DIERR_NOINTERFACE = MakeDiResult(0x80004002u);
constexpr HRESULT DIERR_UNSUPPORTED = MakeDiResult(0x80004001u);
constexpr HRESULT DIERR_OLDDIRECTINPUTVERSION = MakeDiResult(0x8007047Eu);
constexpr HRESULT DIERR_BETADIRECTINPUTVERSION = MakeDiResult(0x80070481u);
constexpr HRESULT DIERR_DEVICENOTREG = MakeDiResult(0x80040154u);
constexpr HRESULT DIERR_OBJECTNOTFOUND = MakeDiResult(0x80070002u);
constexpr HRESULT DIERR_NOTACQUIRED = MakeDiResult(0x8007000Cu);
constexpr HRESULT DIERR_INPUTLOST = MakeDiResult(0x8007001Eu);
constexpr HRESULT DIERR_ACQUIRED = MakeDiResult(0x800700AAu);
constexpr HRESULT DIERR_OTHERAPPHASPRIORITY = MakeDiResult(0x80070005u);
constexpr HRESULT DIERR_UNPLUGGED = MakeDiResult(0x80040209u);

constexpr DWORD DIRECTINPUT_VERSION = 0x0800;
extern const GUID IID_IDirectInput8A;

constexpr DWORD DI8DEVCLASS_GAMECTRL = 4;
constexpr DWORD DIEDFL_ATTACHEDONLY = 0x00000001;

constexpr BOOL DIENUM_STOP = 0;
constexpr BOOL DIENUM_CONTINUE = 1;

constexpr DWORD DISCL_EXCLUSIVE = 0x00000001;
constexpr DWORD DISCL_NONEXCLUSIVE = 0x00000002;
constexpr DWORD DISCL_FOREGROUND = 0x00000004;
constexpr DWORD DISCL_BACKGROUND = 0x00000008;

// Object types; an object's id is its type bits with its instance number.
constexpr DWORD DIDFT_ALL = 0x00000000;
constexpr DWORD DIDFT_RELAXIS = 0x00000001;
constexpr DWORD DIDFT_ABSAXIS = 0x00000002;
constexpr DWORD DIDFT_AXIS = 0x00000003;
constexpr DWORD DIDFT_PSHBUTTON = 0x00000004;
constexpr DWORD DIDFT_BUTTON = 0x0000000C;
constexpr DWORD DIDFT_POV = 0x00000010;
constexpr DWORD DIDFT_GETTYPE(DWORD id) { return id & 0xFF; }
constexpr DWORD DIDFT_GETINSTANCE(DWORD id) { return (id >> 8) & 0xFFFF; }
constexpr DWORD DIDFT_MAKEINSTANCE(DWORD instance) { return (instance & 0xFFFF) << 8; }

struct DIDEVICEINSTANCEA {
    DWORD dwSize;
    GUID guidInstance;
    char tszInstanceName[260];
    char tszProductName[260];
};

struct DIDEVICEOBJECTINSTANCEA {
    DWORD dwSize;
    DWORD dwOfs;   // the object's offset in DIJOYSTATE2
    DWORD dwType;  // the object's id
    char tszName[260];
};

typedef BOOL (*LPDIENUMDEVICESCALLBACKA)(const DIDEVICEINSTANCEA* instance, void* context);
typedef BOOL (*LPDIENUMDEVICEOBJECTSCALLBACKA)(const DIDEVICEOBJECTINSTANCEA* object, void* context);

// Axes missing on the device read 0; POVs read hundredths of degrees
// clockwise from up, 0xFFFFFFFF when centred or missing; button bytes are
// 0x80 while pressed.
struct DIJOYSTATE2 {
    LONG lX, lY, lZ;
    LONG lRx, lRy, lRz;
    LONG rglSlider[2];
    DWORD rgdwPOV[4];
    BYTE rgbButtons[128];
    LONG lVX, lVY, lVZ;
    LONG lVRx, lVRy, lVRz;
    LONG rglVSlider[2];
    LONG lAX, lAY, lAZ;
    LONG lARx, lARy, lARz;
    LONG rglASlider[2];
    LONG lFX, lFY, lFZ;
    LONG lFRx, lFRy, lFRz;
    LONG rglFSlider[2];
};

struct DIDATAFORMAT {
    DWORD dwSize;
    DWORD dwDataSize;  // the size of the state GetDeviceState fills
};
// The one data format the layer knows: DIJOYSTATE2.
extern const DIDATAFORMAT c_dfDIJoystick2;

struct DIPROPHEADER {
    DWORD dwSize;
    DWORD dwHeaderSize;
    DWORD dwObj;
    DWORD dwHow;
};
constexpr DWORD DIPH_BYID = 2;

struct DIPROPRANGE {
    DIPROPHEADER diph;
    LONG lMin;
    LONG lMax;
};
// The range of an axis (a DIPROPRANGE, lMin < lMax; 0..65535 until set).
extern const GUID DIPROP_RANGE;

struct IUnknown;
typedef IUnknown* LPUNKNOWN;

class IDirectInputDevice8A {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT SetDataFormat(const DIDATAFORMAT* format) = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
    virtual HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA callback, void* context, DWORD flags) = 0;
    virtual HRESULT SetProperty(REFGUID property, const DIPROPHEADER* header) = 0;
    // Needs the data format, and the window's focus at the foreground level.
    // An acquired foreground device is lost when the focus goes: the next
    // Poll or GetDeviceState says DIERR_INPUTLOST, later ones
    // DIERR_NOTACQUIRED, until Acquire succeeds again.
    virtual HRESULT Acquire() = 0;
    virtual HRESULT Unacquire() = 0;
    // Brings the joystick's state up to date; fails while not acquired.
    virtual HRESULT Poll() = 0;
    // Fills a DIJOYSTATE2 (size = its size); fails while not acquired. A
    // button that went down since the last read reads pressed even when it
    // is up again: a press between two reads is seen once.
    virtual HRESULT GetDeviceState(DWORD size, void* data) = 0;

protected:
    virtual ~IDirectInputDevice8A() = default;
};
typedef IDirectInputDevice8A* LPDIRECTINPUTDEVICE8A;
typedef IDirectInputDevice8A* LPDIRECTINPUTDEVICE8;

class IDirectInput8A {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT EnumDevices(DWORD deviceClass, LPDIENUMDEVICESCALLBACKA callback, void* context,
                                DWORD flags) = 0;
    virtual HRESULT CreateDevice(REFGUID instance, LPDIRECTINPUTDEVICE8A* device, LPUNKNOWN outer) = 0;

protected:
    virtual ~IDirectInput8A() = default;
};
typedef IDirectInput8A* LPDIRECTINPUT8A;
typedef IDirectInput8A* LPDIRECTINPUT8;

HRESULT DirectInput8Create(HINSTANCE instance, DWORD version, REFIID interfaceId, void** object, LPUNKNOWN outer);
