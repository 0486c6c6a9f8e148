/*
 * Drives the game's window as a second X client. The constructor connects and watches the root for
 * new top-level windows. FindWindow picks the viewable child of the root whose _NET_WM_PID matches
 * and attaches a DAMAGE object to it, and the other methods act on that window. Frame detection
 * rests on request serials: FindWindow, Capture and Press store in `mark` the serial of their next
 * request, and WaitForFrame only accepts a damage notification at or past it. TakeEvents is the
 * one place events are read, so it also counts finished damage reports and notices the window's
 * destruction.
 */
#include "WindowDriver.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

namespace {

// The game's window may be gone under any request: errors are not fatal here.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

// Reads one 32-bit CARDINAL of _NET_WM_PID; Xlib hands format-32 data back as longs, hence the
// unsigned long read. A missing property, or another type, format or count, gives 0.
unsigned long WindowPid(Display* display, Window window) {
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    unsigned long pid = 0;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        if (type == XA_CARDINAL && format == 32 && count == 1) {
            pid = *reinterpret_cast<unsigned long*>(data);
        }
        XFree(data);
    }
    return pid;
}

// IsViewable needs the window and all its ancestors mapped; a failed attribute request counts as
// not viewable.
bool Viewable(Display* display, Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

}  // namespace

WindowDriver::WindowDriver(const std::string& name, int end) : endDescriptor(end) {
    // Installed before connecting and for the whole process, so a request on a window the game
    // already destroyed does not end the run.
    XSetErrorHandler(&IgnoreError);
    display = XOpenDisplay(name.c_str());
    if (!display) {
        return;
    }
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    // Ready needs XTEST for Press and DAMAGE for frame detection; damageEvent keeps DAMAGE's event
    // base for TakeEvents.
    ready = XTestQueryExtension(display, &event, &error, &major, &minor) &&
            XDamageQueryExtension(display, &damageEvent, &error);
    // From here on this client gets MapNotify for every new child of the root, which FindWindow
    // relies on.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
}

WindowDriver::~WindowDriver() {
    if (display) {
        XCloseDisplay(display);
    }
}

bool WindowDriver::WaitForEvents(Deadline deadline) {
    // Returns at once when events are already queued, even past the deadline.
    while (XPending(display) == 0) {
        const int left = MillisecondsLeft(deadline);
        if (left == 0) {
            return false;
        }
        pollfd waits[2] = {{ConnectionNumber(display), POLLIN, 0}, {endDescriptor, POLLIN, 0}};
        // A readable connection loops back to XPending, which reads it in; a readable end
        // descriptor gives one last look at the queue instead of waiting on.
        if (poll(waits, 2, left) > 0 && (waits[1].revents & POLLIN)) {
            return XPending(display) > 0;
        }
    }
    return true;
}

bool WindowDriver::FindWindow(pid_t pid, int milliseconds) {
    if (!ready) {
        return false;
    }
    const Deadline deadline = DeadlineIn(milliseconds);
    // Selected before the look at the tree: a window mapped in between
    // still sends its MapNotify.
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // Scans only the root's direct children and stops at the first viewable one with the pid; one
    // not yet viewable is left for its MapNotify.
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !window; ++i) {
            if (WindowPid(display, children[i]) == static_cast<unsigned long>(pid) && Viewable(display, children[i])) {
                window = children[i];
            }
        }
        XFree(children);
    }
    // Every other event is consumed and dropped while waiting.
    while (!window && WaitForEvents(deadline)) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify && WindowPid(display, event.xmap.window) == static_cast<unsigned long>(pid)) {
            window = event.xmap.window;
        }
    }
    if (!window) {
        return false;
    }
    // StructureNotifyMask brings this window's DestroyNotify, which TakeEvents turns into `gone`.
    XSelectInput(display, window, StructureNotifyMask);
    // Raw rectangles: one notification per damaged area, with `more` set on all but the last of a
    // batch.
    damage = XDamageCreate(display, window, XDamageReportRawRectangles);
    // The serial of the request XSync sends; the sync also makes sure the damage object exists on
    // return.
    mark = NextRequest(display);
    XSync(display, False);
    return true;
}

bool WindowDriver::TakeEvents(unsigned long since) {
    bool frame = false;
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == damageEvent + XDamageNotify) {
            // The serial of an event is that of the last request the server
            // had done: at or past `since`, the drawing came after it.
            frame = frame || event.xany.serial >= since;
            // A batch counts once, on its notification without `more`: three rectangles with more
            // = 1, 1, 0 add one frame.
            frames += reinterpret_cast<const XDamageNotifyEvent&>(event).more ? 0 : 1;
        } else if (event.type == DestroyNotify && event.xdestroywindow.window == window) {
            gone = true;
        }
    }
    return frame;
}

bool WindowDriver::WaitForFrame(int milliseconds) {
    const Deadline deadline = DeadlineIn(milliseconds);
    // Queued events are looked at before any wait, so a zero timeout still sees them; a destroyed
    // window ends the wait with false.
    do {
        if (TakeEvents(mark)) {
            return true;
        }
    } while (!gone && WaitForEvents(deadline));
    return false;
}

harness::Frame WindowDriver::Capture() {
    harness::Frame frame;
    XWindowAttributes attributes;
    if (gone || !XGetWindowAttributes(display, window, &attributes)) {
        return frame;
    }
    // Set before XGetImage, so the next WaitForFrame only accepts drawing reported after this
    // capture.
    mark = NextRequest(display);
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) {
        return frame;
    }
    // Channel masks to bytes, whatever the visual's layout.
    auto channel = [](unsigned long pixel, unsigned long mask) {
        int shift = 0;
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++shift;
        }
        // With a red mask of 0xF800: shift 11, mask 0x1F, so a field of 16 gives 16 × 255 / 31 =
        // 131 and 31 gives 255; an empty mask gives 0.
        return static_cast<uint8_t>(mask ? ((pixel >> shift) & mask) * 255 / mask : 0);
    };
    frame.width = image->width;
    frame.height = image->height;
    // Row-major RGBA, four bytes a pixel, with alpha fixed at 255.
    frame.rgba.resize(static_cast<size_t>(frame.width) * frame.height * 4);
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            uint8_t* out = &frame.rgba[(static_cast<size_t>(y) * frame.width + x) * 4];
            out[0] = channel(pixel, image->red_mask);
            out[1] = channel(pixel, image->green_mask);
            out[2] = channel(pixel, image->blue_mask);
            out[3] = 255;
        }
    }
    XDestroyImage(image);
    return frame;
}

void WindowDriver::Press(const char* keyName) {
    const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(keyName));
    // Marked before the press so the awaited frame is drawn after the game could see the key; the
    // release follows whether or not a frame came within the second.
    mark = NextRequest(display);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XFlush(display);
    WaitForFrame(1000);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XSync(display, False);
}

bool WindowDriver::AcceptsCloseRequest() {
    Atom* protocols = nullptr;
    int count = 0;
    bool accepts = false;
    if (XGetWMProtocols(display, window, &protocols, &count)) {
        const Atom close = XInternAtom(display, "WM_DELETE_WINDOW", False);
        for (int i = 0; i < count; ++i) {
            accepts = accepts || protocols[i] == close;
        }
        XFree(protocols);
    }
    return accepts;
}

void WindowDriver::RequestClose() {
    // Built as a window manager's close message: type WM_PROTOCOLS, format 32, the protocol atom
    // in l[0] and the timestamp in l[1].
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // An empty event mask delivers the message to the client that created the window.
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}

void WindowDriver::Destroy() {
    XDestroyWindow(display, window);
    XSync(display, False);
}

bool WindowDriver::HasFocus() {
    Window focus = 0;
    int revert = 0;
    // True only for this exact window; focus on one of its children or on PointerRoot gives false.
    XGetInputFocus(display, &focus, &revert);
    return focus == window;
}
