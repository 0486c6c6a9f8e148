// controls.xml: reading the bindings, rebinding, capturing a key and
// writing the file back.
#include "engine/input/IOStatus.h"

#include "engine/input/PadNames.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string_view>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each row holds the action's name in controls.xml, the comment written above its control element
// on save, and the IOStatus member that holds its bindings.
struct ActionInfo {
    const char* name;
    const char* comment;
    InputAction IOStatus::*member;
};

// The order here gives the index used by writingAction, actionWritten and bindingsWritten. It is
// also the order in which SaveControls appends controls the file lacked.
constexpr ActionInfo kActions[] = {
    {"jump", "<!-- Jump Action -->", &IOStatus::jump},
    {"kick", "<!-- Kick Action -->", &IOStatus::kick},
    {"walk_slow", "<!-- Walk Quelm Action -->", &IOStatus::walk_slow},
    {"walk_up", "<!-- Walk Up with Keyboard Action -->", &IOStatus::walk_up},
    {"walk_down", "<!-- Walk Down with Keyboard Action -->", &IOStatus::walk_down},
    {"walk_right", "<!-- Walk Right with Keyboard Action -->", &IOStatus::walk_right},
    {"walk_left", "<!-- Walk Left with Keyboard Action -->", &IOStatus::walk_left},
    {"start", "<!-- Start -->", &IOStatus::start},
    {"select_option", "<!-- Select Option -->", &IOStatus::select_option},
    {"enter_options", "<!-- Enter Options -->", &IOStatus::enter_options},
    {"exit_options", "<!-- Exit Options -->", &IOStatus::exit_options},
};
constexpr int kActionCount = static_cast<int>(std::size(kActions));

int ActionIndex(const std::string& name) {
    for (int i = 0; i < kActionCount; ++i) {
        if (name == kActions[i].name) {
            return i;
        }
    }
    return -1;
}

bool IsWalkAction(int action) {
    const std::string_view name = kActions[action].name;
    return name == "walk_up" || name == "walk_down" || name == "walk_right" || name == "walk_left";
}

bool IsMovementKey(const std::string& key) {
    return key == "W" || key == "S" || key == "D" || key == "A" || key == "UP" || key == "DOWN" || key == "RIGHT" ||
           key == "LEFT";
}

// The index-th binding of a device in the action's list, or null.
const InputBinding* NthBinding(const InputAction& action, int device, size_t index) {
    // Only bindings of the given device are counted. With keyboard, joystick and keyboard
    // bindings, keyboard index 1 is the third entry.
    for (const InputBinding& binding : action.bindings) {
        if (binding.device == device) {
            if (index == 0) {
                return &binding;
            }
            --index;
        }
    }
    return nullptr;
}

const InputBinding* FirstBinding(const InputAction& action, int device) { return NthBinding(action, device, 0); }

// The file a path names, through any symbolic links; empty when it does not
// exist.
std::string ResolvedPath(const std::string& path) {
    // With a null buffer, realpath allocates the result, which is freed after it is copied. The
    // call fails for a path that does not exist.
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        return std::string();
    }
    std::string result = resolved;
    std::free(resolved);
    return result;
}

// A save writes ".<name>.saving.XXXXXX" next to the file (mkstemp fills in
// the six characters) and holds a lock on it until it is renamed.
std::string TemporaryPrefix(const std::filesystem::path& target) {
    return "." + target.filename().string() + ".saving.";
}

bool IsTemporaryName(const std::string& name, const std::string& prefix) {
    // The name must be the prefix plus exactly six alphanumeric characters, the length of the
    // suffix mkostemp fills in. Other files that start with the prefix are left alone.
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) {
            return false;
        }
    }
    return true;
}

// Removes what saves that were killed before their rename left next to the
// file. A temporary file that a live save still holds is locked and stays.
void RemoveStaleTemporaries(const std::filesystem::path& target) {
    const std::string prefix = TemporaryPrefix(target);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(target.parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        // Symbolic links and non-regular entries are skipped, and O_NOFOLLOW below also refuses a
        // link. Only a plain file with a matching name is opened.
        if (!IsTemporaryName(name, prefix) || !entry.is_regular_file(error) || entry.is_symlink(error)) {
            continue;
        }
        const int fd = open(entry.path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        // If the lock is granted at once, no running save holds the file, so it was left by a save
        // that ended and it is removed.
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            unlink(entry.path().c_str());
        }
        close(fd);
    }
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        // write may store fewer bytes than asked, so the loop continues from the offset reached.
        // EINTR is retried; a zero return or any other error gives false.
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return false;
        }
    }
    return true;
}

// The old file's own bytes replaced, for a folder that takes no new file.
bool WriteInPlace(const std::string& target, const std::string& text) {
    const int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // The file is opened without truncation. ftruncate after the write trims the old tail, so a
    // 500-byte file rewritten with 420 bytes ends at 420. fsync then pushes the bytes to disk.
    bool ok = WriteAll(fd, text) && ftruncate(fd, static_cast<off_t>(text.size())) == 0 && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    return ok;
}

void SyncFolder(const std::filesystem::path& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

}  // namespace

bool ReplaceFile(const std::string& path, const std::string& text) {
    // The function works on the resolved target, so the rename replaces the linked file and not
    // the link. A missing file gives false, and no file is created.
    const std::string resolved = ResolvedPath(path);
    if (resolved.empty()) {
        return false;
    }
    const std::filesystem::path target(resolved);
    RemoveStaleTemporaries(target);
    // An example is "/game/data/.controls.xml.saving.XXXXXX". mkostemp replaces the six X
    // characters inside the string itself, which is why temporary is a mutable std::string.
    std::string temporary = (target.parent_path() / TemporaryPrefix(target)).string() + "XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "%s: its folder takes no new file, rewriting it in place\n", resolved.c_str());
        return WriteInPlace(resolved, text);
    }
    // The lock is taken before any data is written, so RemoveStaleTemporaries in another save sees
    // the file as live and keeps it.
    flock(fd, LOCK_EX);
    struct stat old {};
    if (stat(resolved.c_str(), &old) == 0) {
        // Copies the old file's permission bits onto the temporary, which mkostemp creates with
        // owner-only access. The renamed file therefore keeps its mode.
        fchmod(fd, old.st_mode & 07777);
    }
    bool ok = WriteAll(fd, text) && fsync(fd) == 0;
    // The rename runs only after the whole text is written and synced. The temporary is in the
    // same folder, so the rename swaps the names in one step.
    ok = ok && std::rename(temporary.c_str(), resolved.c_str()) == 0;
    if (!ok) {
        // On failure the temporary is removed, and the old file stays as it was.
        unlink(temporary.c_str());
    }
    ok = close(fd) == 0 && ok;
    if (ok) {
        SyncFolder(target.parent_path());
    }
    return ok;
}


bool IOStatus::LoadControls(const std::string& path) {
    // Every binding list is emptied first, so actions the file does not mention end up with no
    // bindings.
    for (const ActionInfo& info : kActions) {
        (this->*info.member).bindings.clear();
    }
    controlsPath = path;
    // readingAction is reset before and after parsing, so a failed or cut-off parse leaves no
    // control open for a later call.
    readingAction = nullptr;
    const std::string resolved = ResolvedPath(path);
    if (!resolved.empty()) {
        RemoveStaleTemporaries(resolved);
    }
    const bool loaded = LoadFile(path);
    readingAction = nullptr;
    return loaded;
}

void IOStatus::OnStartElement(const std::string& name, XMLAttributes& attributes) {
    // One callback serves both passes. While SaveControls runs, it copies the file into
    // rewriteStream; otherwise it reads bindings.
    if (rewrite) {
        if (writingAction < 0) {
            if (name == "control") {
                // A control with an unknown action gets -1. It is not copied into the new text,
                // and neither are its config children.
                writingAction = ActionIndex(GetStringAttribute(attributes, "action", ""));
                if (writingAction >= 0) {
                    rewriteStream << kActions[writingAction].comment << "\n";
                    WriteStartTag("control", rewriteStream, attributes);
                }
            }
        } else if (name == "config") {
            WriteBinding(attributes);
        }
        return;
    }
    if (readingAction == nullptr) {
        if (name == "control") {
            const int action = ActionIndex(GetStringAttribute(attributes, "action", ""));
            readingAction = action >= 0 ? &(this->*kActions[action].member) : nullptr;
        }
        return;
    }
    ReadBinding(name, attributes);
}

void IOStatus::OnEndElement(const std::string& name) {
    if (name != "control") {
        return;
    }
    if (rewrite) {
        if (writingAction >= 0) {
            // Bindings that no config element of the file matched are appended before the close
            // tag. Marking the action as written keeps SaveControls from adding a second control
            // for it.
            WriteUnsavedBindings(writingAction);
            rewriteStream << "</control>\n";
            actionWritten[writingAction] = true;
            writingAction = -1;
        }
        return;
    }
    readingAction = nullptr;
}

void IOStatus::ReadBinding(const std::string& name, XMLAttributes& attributes) {
    if (name != "config") {
        return;
    }
    const std::string key = GetStringAttribute(attributes, "key", "");
    // A config element is skipped if it has no key, names an unknown device, or gives a name the
    // device does not know. Device "gamepad" with key "BUTTON3" becomes code 3; key "BUTTON16" is
    // dropped.
    if (key.empty()) {
        return;
    }
    const int device = DeviceFromName(GetStringAttribute(attributes, "device", ""));
    const int code = CodeFromName(device, key);
    if (code == -1) {
        return;
    }
    readingAction->bindings.push_back(InputBinding{device, code, key});
}

// A config element of the control being rewritten: the i-th element of a
// device carries the action's i-th binding of that device.
void IOStatus::WriteBinding(XMLAttributes& attributes) {
    const int device = DeviceFromName(GetStringAttribute(attributes, "device", ""));
    if (device < 0) {
        return;
    }
    const std::string key = GetStringAttribute(attributes, "key", "");
    if (key.empty() || CodeFromName(device, key) == -1) {
        // Never was a binding: kept as the player wrote it.
        WriteEmptyElement("config", rewriteStream, attributes);
        return;
    }
    const InputAction& action = this->*kActions[writingAction].member;
    if (FirstBinding(action, device) == nullptr) {
        // The action has no binding of this device: kept as it is.
        WriteEmptyElement("config", rewriteStream, attributes);
        return;
    }
    // The counter is shared with WriteUnsavedBindings. Say jump has keyboard bindings SPACE and Z,
    // and the file has three keyboard elements. The first element gets SPACE, the second gets Z,
    // and the third is left out of the text.
    size_t& written = bindingsWritten[writingAction][device];
    const InputBinding* binding = NthBinding(action, device, written);
    if (binding == nullptr) {
        return;  // every binding of the device is written already
    }
    // The slot counts as used even when the file's key is kept below, so the n-th element still
    // pairs with the n-th binding.
    ++written;
    // For the four walk actions, a keyboard element whose key is W, A, S, D or an arrow keeps the
    // file's key. The binding it pairs with is not written there.
    const bool movementKey = IsWalkAction(writingAction) && device == DEVICE_KEYBOARD && IsMovementKey(key);
    if (!movementKey) {
        SetStringAttribute(attributes, "key", ConvertLatin1ToUtf8(binding->key).c_str());
    }
    WriteEmptyElement("config", rewriteStream, attributes);
}

// The action's bindings that no element of the file carried yet.
void IOStatus::WriteUnsavedBindings(int action) {
    const InputAction& inputAction = this->*kActions[action].member;
    for (int device = 0; device < kInputDeviceCount; ++device) {
        size_t& written = bindingsWritten[action][device];
        // Each device resumes at the count the file's config elements already wrote. With two
        // keyboard bindings and one element, only the second binding is appended, with its device
        // name and key.
        while (const InputBinding* binding = NthBinding(inputAction, device, written)) {
            XMLAttributes attributes;
            SetStringAttribute(attributes, "device", DeviceName(device).c_str());
            SetStringAttribute(attributes, "key", ConvertLatin1ToUtf8(binding->key).c_str());
            WriteEmptyElement("config", rewriteStream, attributes);
            ++written;
        }
    }
}

bool IOStatus::SaveControls() {
    if (controlsPath.empty()) {
        return false;
    }
    // Setting rewrite sends the parser callbacks into writing for the whole of the LoadFile below.
    rewrite = true;
    writingAction = -1;
    actionWritten.assign(kActionCount, false);
    bindingsWritten.assign(kActionCount, std::vector<size_t>(kInputDeviceCount, 0));
    rewriteStream.str("");
    rewriteStream.clear();
    // The values are written as UTF-8, as the parser delivers them.
    rewriteStream << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<controls>\n";
    const bool parsed = LoadFile(controlsPath);
    bool saved = false;
    // If the parse fails, nothing is written and the file is untouched.
    if (parsed) {
        writingAction = -1;
        for (int action = 0; action < kActionCount; ++action) {
            // Actions that have bindings but no control in the file get a new control, in kActions
            // order. Actions without bindings are not added.
            if (actionWritten[action] || (this->*kActions[action].member).bindings.empty()) {
                continue;
            }
            XMLAttributes attributes;
            SetStringAttribute(attributes, "action", kActions[action].name);
            rewriteStream << kActions[action].comment << "\n";
            WriteStartTag("control", rewriteStream, attributes);
            WriteUnsavedBindings(action);
            rewriteStream << "</control>\n";
        }
        rewriteStream << "</controls>\n";
        saved = ReplaceFile(controlsPath, rewriteStream.str());
    }
    rewriteStream.str("");
    rewrite = false;
    writingAction = -1;
    return saved;
}

void IOStatus::SetBinding(const std::string& key, int device, int action) {
    // These indices are the options screen's own. Here 3 is start, while start is at index 7 in
    // kActions.
    InputAction* const targets[] = {&jump, &kick, &walk_slow, &start};
    if (action >= 0 && action < static_cast<int>(std::size(targets))) {
        ReplaceBinding(*targets[action], device, key);
    }
}

void IOStatus::ReplaceBinding(InputAction& action, int device, const std::string& key) {
    // The name is checked first, so an unknown device or key (code -1) leaves the bindings
    // unchanged.
    const int code = CodeFromName(device, key);
    if (code == -1) {
        return;
    }
    // Only the device's first binding is replaced. If jump has keyboard bindings SPACE and Z and
    // gets "X", it ends with X and Z.
    for (InputBinding& binding : action.bindings) {
        if (binding.device == device) {
            binding.code = code;
            binding.key = key;
            return;
        }
    }
    action.bindings.push_back(InputBinding{device, code, key});
}

bool IOStatus::CaptureKey(int device, std::string& name) {
    switch (device) {
        case DEVICE_KEYBOARD: {
            // The movement keys A, D, S and W cannot be captured.
            static const char* const kWords[] = {"MOUSE1", "MOUSE2", "MOUSE3",   "SPACE",    "TAB",
                                                 "BACK",   "LSHIFT", "RSHIFT",   "SHIFT",    "LCONTROL",
                                                 "RCONTROL", "CONTROL", "ALT"};
            std::vector<std::string> candidates;
            // Candidates are tried in order: digits, then letters other than A, D, S and W, then
            // the words. The first one held wins, so with "1" and SPACE both down, "1" is
            // returned. For digits and letters, the byte KeyCodeFromName gives equals the Windows
            // virtual-key code.
            for (char c = '0'; c <= '9'; ++c) {
                candidates.emplace_back(1, c);
            }
            for (char c = 'A'; c <= 'Z'; ++c) {
                if (c != 'A' && c != 'D' && c != 'S' && c != 'W') {
                    candidates.emplace_back(1, c);
                }
            }
            candidates.insert(candidates.end(), std::begin(kWords), std::end(kWords));
            for (const std::string& candidate : candidates) {
                const int code = KeyCodeFromName(candidate);
                // This frame's keys, or one held now when asked between frames.
                if (KeyOfFrame(code) || KeyDownOrPressed(code)) {
                    name = candidate;
                    return true;
                }
            }
            return false;
        }
        case DEVICE_GAMEPAD:
            if (joystickCount <= 0) {
                return false;
            }
            for (int button = 0; button < 16; ++button) {
                // DirectInput sets the high bit of a button's byte while it is down. Only buttons
                // 0..15 are checked, the range GamepadButtonFromName accepts.
                if ((joystickButtons[button] & 0x80) != 0) {
                    name = "BUTTON" + std::to_string(button);
                    return true;
                }
            }
            return false;
        case DEVICE_XBOX360_GAMEPAD: {
            if (padCount <= 0) {
                return false;
            }
            // Only presses count; releases and unnamed buttons are dropped.
            XINPUT_KEYSTROKE keystroke{};
            // Each call takes an event off the keystroke queue, so every event read here is used
            // up, even when none is returned.
            while (XInputGetKeystroke(XUSER_INDEX_ANY, 0, &keystroke) == ERROR_SUCCESS) {
                const std::string padName = PadKeyName(keystroke.VirtualKey);
                if ((keystroke.Flags & XINPUT_KEYSTROKE_KEYDOWN) != 0 && !padName.empty()) {
                    name = padName;
                    return true;
                }
            }
            return false;
        }
        default:
            return false;
    }
}

// These read only the action's first binding of the device, which is the one ReplaceBinding
// changes.
std::string GetKeyboardBindingName(const InputAction& action) {
    const InputBinding* binding = FirstBinding(action, DEVICE_KEYBOARD);
    return binding != nullptr ? binding->key : std::string();
}

int GetGamepadBindingButton(const InputAction& action) {
    const InputBinding* binding = FirstBinding(action, DEVICE_GAMEPAD);
    return binding != nullptr ? binding->code : -1;
}

std::string GetXbox360BindingGlyph(const InputAction& action) {
    const InputBinding* binding = FirstBinding(action, DEVICE_XBOX360_GAMEPAD);
    return binding != nullptr ? ButtonGlyphLetter(binding->key) : std::string();
}
