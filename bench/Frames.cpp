// The game's speed at 800 x 600 for the qualities "high", "low" and
// "minimum", each in a process of its own: the time from Game::Init to the
// first menu frame; milliseconds a frame of logic (input and the state's
// Update) and of drawing (RenderFrame up to a finished picture), and draw
// calls a frame, in the menu, in an iuranus play frame with the quality's
// enemy cap standing around the player and in a boiler play frame with every
// fire platform lit; the files opened, programs linked
// and textures made or uploaded during the play frames, and the time the
// entry into each play state takes; the peak resident
// memory. The start-up is split by kind of work (GL driver and window,
// Cal3D files, effects, textures, sounds, scripts, ...). Run from the build
// folder, headless:
//   SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0 bench/bench_Frames
// Options: --quality Q (one quality only), --png DIR (keeps the last menu and
// play frame of each quality, and the first play frames, as pictures),
// --start-only 1 (ends after the first menu frame: for profiling the
// start-up).
#include "engine/app/Game.h"
#include "engine/app/GameConfig.h"
#include "engine/data/CXMLParser.h"
#include "engine/data/DataLocatorManager.h"
#include "engine/input/IOStatus.h"
#include "engine/state/IGameState.h"
#include "platform/d3d9/D3D9.h"
#include "platform/harness/Harness.h"
#include "planets/boiler/FirePlatformsManager.h"
#include "planets/iuranus/IuranusEnemyManager.h"
#include "states/BoilerState.h"
#include "states/IuranusState.h"
#include "world/planet/Planet.h"
#include "world/planet/PlanetManager.h"
#include "world/player/Player.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <dlfcn.h>
#include <epoxy/gl.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

extern char** environ;

// Every file the process opens while `countingOpens` is on, whoever opens it
// (the game's streams, Cal3D, Lua, SDL, the GL driver): the bench's own
// definitions of the C library's open calls stand in front of the library's.
namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

std::atomic<bool> countingOpens{false};
std::atomic<long> dataOpens{0};
std::atomic<long> otherOpens{0};
std::mutex openedMutex;
std::set<std::string> openedPaths;
// Files below these folders are the game's data; the rest are other
// libraries' (the GL driver's shader cache, for one).
std::vector<std::string> dataFolders;

void NoteStartupOpen(const char* path);

void NoteOpen(const char* path) {
    NoteStartupOpen(path);
    if (!countingOpens.load(std::memory_order_relaxed) || !path) return;
    std::lock_guard<std::mutex> lock(openedMutex);
    bool data = false;
    for (const std::string& folder : dataFolders) data = data || std::string(path).rfind(folder, 0) == 0;
    ++(data ? dataOpens : otherOpens);
    if (openedPaths.size() < 6) openedPaths.insert(path);
}

// Where the start-up's wall time goes, on the game's thread. Calls into the
// window system, the GL driver and the audio device are timed as their own
// kinds (the bench's definitions of those SDL calls and its hooks in
// libepoxy's GL pointers stand in front of the real ones); every other
// moment goes to the kind of the data file opened last (a Cal3D file, a
// texture, a script...), whose reading and the work on what it held follow
// its opening.
enum class Kind { Before, Window, Pads, Cal3D, Effects, Textures, Sounds, Scripts, Xml, Meshes, Drawing, Other, Count };

const char* KindName(Kind kind) {
    switch (kind) {
    case Kind::Before: return "process start to Game::Init (libraries, the bench's copy of xml/)";
    case Kind::Window: return "GL driver and window (SDL video, window, GL context)";
    case Kind::Pads: return "pads (SDL's joystick scan)";
    case Kind::Cal3D: return "Cal3D files";
    case Kind::Effects: return "effects (files, GLSL compile and link)";
    case Kind::Textures: return "textures (files, uploads, generated mip levels)";
    case Kind::Sounds: return "sounds (files, audio device)";
    case Kind::Scripts: return "scripts";
    case Kind::Xml: return "XML files and the managers' work on them";
    case Kind::Meshes: return "meshes, height grids, key frames";
    case Kind::Drawing: return "drawing (the splash, the first frame; the GL driver's program variants)";
    case Kind::Other: return "other";
    case Kind::Count: break;
    }
    return "";
}

struct StartupLedger {
    bool on = false;
    std::thread::id thread;
    Kind ambient = Kind::Other;  // the kind of the data file opened last
    std::vector<Kind> calls;     // the timed calls under way, innermost last
    Clock::time_point since;
    std::array<double, static_cast<size_t>(Kind::Count)> milliseconds{};
    std::vector<std::pair<std::string, Kind>> folders;  // data folder, its kind
    double firstPresent = -1;  // ms after the start, the splash
    Clock::time_point start;

    bool Mine() const { return on && std::this_thread::get_id() == thread; }
    Kind Current() const { return calls.empty() ? ambient : calls.back(); }
    void Charge() {
        const Clock::time_point now = Clock::now();
        milliseconds[static_cast<size_t>(Current())] += Milliseconds(since, now);
        since = now;
    }
};
StartupLedger ledger;

void NoteStartupOpen(const char* path) {
    if (!path || !ledger.Mine()) return;
    const std::string file = path;
    size_t longest = 0;
    Kind kind = Kind::Other;
    for (const auto& [folder, folderKind] : ledger.folders) {
        if (folder.size() > longest && file.rfind(folder, 0) == 0) {
            longest = folder.size();
            kind = folderKind;
        }
    }
    if (file.size() >= 17 && file.compare(file.size() - 17, 17, "data_location.xml") == 0) kind = Kind::Xml;
    if (kind == Kind::Other) return;  // not the game's data: the driver's and the system's own files
    ledger.Charge();
    ledger.ambient = kind;
}

// A timed call: its time, less that of the timed calls inside it, is its
// kind's.
class Timed {
public:
    explicit Timed(Kind kind) : mine(ledger.Mine()) {
        if (!mine) return;
        ledger.Charge();
        ledger.calls.push_back(kind);
    }
    ~Timed() {
        if (!mine) return;
        ledger.Charge();
        ledger.calls.pop_back();
    }
    Timed(const Timed&) = delete;
    Timed& operator=(const Timed&) = delete;

private:
    bool mine;
};

// A GL entry point of libepoxy timed as a kind. The library's pointer
// starts at a stub that resolves the function only while the pointer still
// holds the stub, so each call puts back what was there before.
template <auto* Slot, Kind K, typename F = std::remove_pointer_t<decltype(Slot)>>
struct GlHook;
template <auto* Slot, Kind K, typename R, typename... A>
struct GlHook<Slot, K, R (*)(A...)> {
    static inline R (*real)(A...) = nullptr;
    static R Call(A... arguments) {
        Timed timed(K);
        *Slot = real;
        if constexpr (std::is_void_v<R>) {
            real(arguments...);
            Install();
        } else {
            R result = real(arguments...);
            Install();
            return result;
        }
    }
    static void Install() {
        if (*Slot != &Call) {
            real = *Slot;
            *Slot = &Call;
        }
    }
    static void Remove() {
        if (*Slot == &Call) *Slot = real;
    }
};

struct GlHookSwitch {
    void (*install)();
    void (*remove)();
};

template <auto* Slot, Kind K>
GlHookSwitch Hook() {
    return {&GlHook<Slot, K>::Install, &GlHook<Slot, K>::Remove};
}

const std::vector<GlHookSwitch>& GlHooks() {
    static const std::vector<GlHookSwitch> hooks = {
        Hook<&epoxy_glShaderSource, Kind::Effects>(),        Hook<&epoxy_glCompileShader, Kind::Effects>(),
        Hook<&epoxy_glLinkProgram, Kind::Effects>(),         Hook<&epoxy_glTexImage2D, Kind::Textures>(),
        Hook<&epoxy_glTexSubImage2D, Kind::Textures>(),      Hook<&epoxy_glCompressedTexSubImage2D, Kind::Textures>(),
        Hook<&epoxy_glGenerateMipmap, Kind::Textures>(),     Hook<&epoxy_glClear, Kind::Drawing>(),
        Hook<&epoxy_glDrawElementsBaseVertex, Kind::Drawing>(), Hook<&epoxy_glFinish, Kind::Drawing>()};
    return hooks;
}

// The data folders of the working folder's data_location.xml (absolute
// paths, as MakeWorkingFolder writes them), by kind.
struct DataFolders : CXMLParser {
    std::vector<std::pair<std::string, Kind>> folders;
    void OnStartElement(const std::string& name, XMLAttributes& attributes) override {
        if (name != "data") return;
        const std::string type = GetStringAttribute(attributes, "type", "");
        const std::string path = GetStringAttribute(attributes, "path", "");
        const Kind kind = type == "xml"                                           ? Kind::Xml
                          : type == "cal"                                         ? Kind::Cal3D
                          : type == "shader"                                      ? Kind::Effects
                          : type == "texture"                                     ? Kind::Textures
                          : type == "sound"                                       ? Kind::Sounds
                          : type == "script"                                      ? Kind::Scripts
                          : type == "mesh" || type == "heightmap" || type == "roa" ? Kind::Meshes
                                                                                  : Kind::Other;
        if (kind != Kind::Other && !path.empty()) folders.emplace_back(path, kind);
    }
};

// Milliseconds since the process began, by the kernel's count (in its
// clock ticks).
double ProcessAgeMilliseconds() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    for (int i = 3; i < 22 && fields >> field; ++i) {
    }
    unsigned long long startTicks = 0;
    if (!(fields >> startTicks)) return -1;
    timespec boot{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    const double now = boot.tv_sec * 1000.0 + boot.tv_nsec / 1e6;
    return now - startTicks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void StartLedger(Clock::time_point start) {
    DataFolders location;
    location.LoadFile("data/data_location.xml");
    ledger.folders = location.folders;
    ledger.thread = std::this_thread::get_id();
    ledger.start = ledger.since = start;
    ledger.ambient = Kind::Other;
    ledger.milliseconds.fill(0);
    ledger.milliseconds[static_cast<size_t>(Kind::Before)] = std::max(0.0, ProcessAgeMilliseconds());
    ledger.on = true;
    for (const GlHookSwitch& hook : GlHooks()) hook.install();
}

// The play frames run on the GL pointers as they were.
void StopLedger() {
    ledger.Charge();
    ledger.on = false;
    for (const GlHookSwitch& hook : GlHooks()) hook.remove();
}

void PrintLedger() {
    double total = 0;
    for (double ms : ledger.milliseconds) total += ms;
    std::printf("  start-up by kind of work, ms of wall time (%.0f ms from the process start; the splash was "
                "presented at %.0f ms after Game::Init began):\n",
                total, ledger.firstPresent);
    for (size_t k = 0; k < ledger.milliseconds.size(); ++k) {
        std::printf("    %6.0f  %s\n", ledger.milliseconds[k], KindName(static_cast<Kind>(k)));
    }
}

template <typename F>
F Next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}



mode_t ModeOf(int flags, va_list arguments) {
    return (flags & (O_CREAT | O_TMPFILE)) ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

}  // namespace

extern "C" {

FILE* fopen(const char* path, const char* mode) {
    NoteOpen(path);
    static auto next = Next<FILE* (*)(const char*, const char*)>("fopen");
    return next(path, mode);
}

FILE* fopen64(const char* path, const char* mode) {
    NoteOpen(path);
    static auto next = Next<FILE* (*)(const char*, const char*)>("fopen64");
    return next(path, mode);
}

int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    NoteOpen(path);
    static auto next = Next<int (*)(const char*, int, ...)>("open");
    return next(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    NoteOpen(path);
    static auto next = Next<int (*)(const char*, int, ...)>("open64");
    return next(path, flags, mode);
}

int openat(int directory, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    NoteOpen(path);
    static auto next = Next<int (*)(int, const char*, int, ...)>("openat");
    return next(directory, path, flags, mode);
}

int openat64(int directory, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    NoteOpen(path);
    static auto next = Next<int (*)(int, const char*, int, ...)>("openat64");
    return next(directory, path, flags, mode);
}

// The window system, the GL driver and the audio device, timed.
int SDL_InitSubSystem(Uint32 flags) {
    Timed timed((flags & SDL_INIT_VIDEO) ? Kind::Window : (flags & SDL_INIT_AUDIO) ? Kind::Sounds : Kind::Pads);
    static auto next = Next<int (*)(Uint32)>("SDL_InitSubSystem");
    return next(flags);
}

SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
    Timed timed(Kind::Window);
    static auto next = Next<SDL_Window* (*)(const char*, int, int, int, int, Uint32)>("SDL_CreateWindow");
    return next(title, x, y, w, h, flags);
}

void SDL_ShowWindow(SDL_Window* window) {
    Timed timed(Kind::Window);
    static auto next = Next<void (*)(SDL_Window*)>("SDL_ShowWindow");
    next(window);
}

SDL_GLContext SDL_GL_CreateContext(SDL_Window* window) {
    Timed timed(Kind::Window);
    static auto next = Next<SDL_GLContext (*)(SDL_Window*)>("SDL_GL_CreateContext");
    return next(window);
}

int SDL_GL_MakeCurrent(SDL_Window* window, SDL_GLContext context) {
    Timed timed(Kind::Window);
    static auto next = Next<int (*)(SDL_Window*, SDL_GLContext)>("SDL_GL_MakeCurrent");
    return next(window, context);
}

int SDL_GL_SetSwapInterval(int interval) {
    Timed timed(Kind::Window);
    static auto next = Next<int (*)(int)>("SDL_GL_SetSwapInterval");
    return next(interval);
}

void SDL_GL_SwapWindow(SDL_Window* window) {
    {
        Timed timed(Kind::Drawing);
        static auto next = Next<void (*)(SDL_Window*)>("SDL_GL_SwapWindow");
        next(window);
    }
    if (ledger.Mine() && ledger.firstPresent < 0) ledger.firstPresent = Milliseconds(ledger.start, Clock::now());
}

int Mix_OpenAudioDevice(int frequency, Uint16 format, int channels, int chunkSize, const char* device,
                        int allowedChanges) {
    Timed timed(Kind::Sounds);
    static auto next = Next<int (*)(int, Uint16, int, int, const char*, int)>("Mix_OpenAudioDevice");
    return next(frequency, format, channels, chunkSize, device, allowedChanges);
}

}  // extern "C"

namespace {

// What the GL side and the file system did between two moments.
struct Work {
    unsigned long long draws = 0, textureCreations = 0, textureUploads = 0, programLinks = 0;
    long dataOpens = 0, otherOpens = 0;
    static Work Now() {
        return Work{d3d9Counters.draws, d3d9Counters.textureCreations, d3d9Counters.textureUploads,
                    d3d9Counters.programLinks, ::dataOpens.load(), ::otherOpens.load()};
    }
    Work operator-(const Work& o) const {
        return Work{draws - o.draws, textureCreations - o.textureCreations, textureUploads - o.textureUploads,
                    programLinks - o.programLinks, dataOpens - o.dataOpens, otherOpens - o.otherOpens};
    }
};

struct Figures {
    double logic = 0;    // ms a frame, mean
    double drawing = 0;  // ms a frame, mean
    double logicMedian = 0;
    double drawingMedian = 0;
    double draws = 0;  // per frame
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// One turn of the main loop at a fixed 60 Hz step, as Game::RunFrame runs
// it, timed in two halves; the picture is finished before the clock stops.
void Frame(double* logic, double* drawing) {
    const float dt = 1.0f / 60.0f;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    const Clock::time_point start = Clock::now();
    ioStatus.PollXInput(dt);
    ioStatus.PollJoystick();
    ioStatus.ReadXInput();
    ioStatus.ReadJoystick();
    ioStatus.Update(dt);
    currentState->Update(dt);
    const Clock::time_point updated = Clock::now();
    RenderFrame();
    glFinish();
    const Clock::time_point drawn = Clock::now();
    totalTime += dt;
    if (logic) *logic = Milliseconds(start, updated);
    if (drawing) *drawing = Milliseconds(updated, drawn);
}

// `between` runs before each frame, outside its timing.
Figures Measure(int frames, const std::function<void()>& between = {}) {
    std::vector<double> logic(frames), drawing(frames);
    const Work before = Work::Now();
    for (int i = 0; i < frames; ++i) {
        if (between) between();
        Frame(&logic[i], &drawing[i]);
    }
    const Work done = Work::Now() - before;
    Figures f;
    for (int i = 0; i < frames; ++i) {
        f.logic += logic[i] / frames;
        f.drawing += drawing[i] / frames;
    }
    f.logicMedian = Median(logic);
    f.drawingMedian = Median(drawing);
    f.draws = static_cast<double>(done.draws) / frames;
    return f;
}

void SaveFrame(const std::string& folder, const std::string& name) {
    if (folder.empty()) return;
    harness::CaptureFrames(true);
    Frame(nullptr, nullptr);
    harness::CaptureFrames(false);
    harness::WritePng(harness::LastFrame(), folder + "/" + name);
}

// The enemy cap of the planet's rules as the data gives it for "high".
struct LogicParameters : CXMLParser {
    int totalEnemiesInScreen = 0;
    void OnStartElement(const std::string& name, XMLAttributes& attributes) override {
        if (name == "logic") totalEnemiesInScreen = GetIntAttribute(attributes, "total_enemies_in_screen", 0);
    }
};

int QualityDivisor(const std::string& quality) {
    if (quality == "medium") return 2;
    if (quality == "low") return 3;
    if (quality == "minimum") return 4;
    return 1;
}

// A working folder whose data location points at the built data, except
// "xml": a copy of the built one with a config.xml of the given quality.
std::filesystem::path MakeWorkingFolder(const std::string& quality) {
    namespace fs = std::filesystem;
    const fs::path built = fs::absolute("data");
    char pattern[] = "/tmp/bench_frames_XXXXXX";
    const fs::path root = mkdtemp(pattern);
    fs::create_directories(root / "data");
    fs::copy(built / "xml", root / "xml", fs::copy_options::recursive);
    std::ofstream(root / "xml" / "config.xml")
        << "<?xml version=\"1.0\"?>\n<config>\n<video fullscreen=\"0\" vsync=\"0\" width=\"800\" height=\"600\"/>\n"
        << "<options quality=\"" << quality << "\" music=\"0\" sfx=\"0\"/>\n</config>\n";
    std::stringstream location;
    location << std::ifstream(built / "data_location.xml").rdbuf();
    std::string text = location.str();
    const std::string xmlPath = "path=\"./data/xml/\"";
    if (size_t at = text.find(xmlPath); at != std::string::npos) {
        text.replace(at, xmlPath.size(), "path=\"" + (root / "xml").string() + "/\"");
    }
    for (size_t at = 0; (at = text.find("\"./data/", at)) != std::string::npos;) {
        text.replace(at, 8, "\"" + built.string() + "/");
    }
    std::ofstream(root / "data" / "data_location.xml") << text;
    return root;
}

// A figure of /proc/self/status in MB ("VmRSS", "VmHWM"), 0 where unknown.
double StatusMegabytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + key.size()) / 1024.0;
    }
    return 0;
}

// The work of a stretch of play frames, with the first files it opened.
void PrintWork(const char* when, const Work& w) {
    std::printf("  %s: %ld data files opened (%ld other files), %llu programs linked, %llu textures made, "
                "%llu texture levels uploaded\n",
                when, w.dataOpens, w.otherOpens, w.programLinks, w.textureCreations, w.textureUploads);
    std::lock_guard<std::mutex> lock(openedMutex);
    for (const std::string& path : openedPaths) std::printf("    opened %s\n", path.c_str());
    openedPaths.clear();
}

int RunQuality(const std::string& quality, const std::string& pngFolder, bool startOnly) {
    namespace fs = std::filesystem;
    if (!fs::exists("data/data_location.xml")) {
        std::fprintf(stderr, "run from the build folder (no ./data/data_location.xml)\n");
        return 1;
    }
    const fs::path built = fs::current_path();
    const fs::path root = MakeWorkingFolder(quality);
    fs::current_path(root);
    dataFolders = {(built / "data").string() + "/", root.string() + "/", "./data/"};
    // The folder goes whichever way the run ends.
    struct Cleanup {
        fs::path built, root;
        ~Cleanup() {
            std::error_code ignored;
            fs::current_path(built, ignored);
            fs::remove_all(root, ignored);
        }
    } cleanup{built, root};
    harness::UseManualClock(1000);
    harness::SetMillisecondsPerFrame(17);

    const Clock::time_point start = Clock::now();
    StartLedger(start);
    Game game;
    if (!game.Init()) {
        std::fprintf(stderr, "the game did not start: %s\n", game.FailedStep().c_str());
        return 1;
    }
    const Clock::time_point initialised = Clock::now();
    game.StartClock();
    game.RunFrame();
    glFinish();
    const Clock::time_point firstFrame = Clock::now();
    StopLedger();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const long startRss = usage.ru_maxrss;
    // On a busy machine the processor time is the steadier figure.
    const double startCpu = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
                            (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;

    std::printf("quality %s, 800 x 600, %s\n", quality.c_str(),
                gameConfig.quality == quality ? "as configured" : ("running as " + gameConfig.quality).c_str());
    std::printf("  start-up: Init %.0f ms, first menu frame at %.0f ms (%.0f ms of processor time since the "
                "process began)\n",
                Milliseconds(start, initialised), Milliseconds(start, firstFrame), startCpu);
    std::printf("  resident memory at the first menu frame: %.1f MB (peak so far %.1f MB)\n", StatusMegabytes("VmRSS"),
                StatusMegabytes("VmHWM"));
    PrintLedger();

    if (startOnly) {
        game.Shutdown();
        return 0;
    }
    for (int i = 0; i < 60; ++i) Frame(nullptr, nullptr);
    const Figures menu = Measure(300);
    std::printf("  menu:           logic %6.3f ms (median %6.3f)  drawing %6.2f ms (median %6.2f)  %5.1f draws\n",
                menu.logic, menu.logicMedian, menu.drawing, menu.drawingMedian, menu.draws);
    SaveFrame(pngFolder, "menu_" + quality + ".png");

    LogicParameters parameters;
    parameters.LoadFile(DataLocatorManager::Instance()->GetPath("xml") + "iuranus/iuranus_logic_parameters.xml");
    const bool fromData = parameters.totalEnemiesInScreen > 0;
    const int cap = (fromData ? parameters.totalEnemiesInScreen : 12) / QualityDivisor(quality);

    PlanetManager::Instance()->SetCurrentPlanet("iuranus");
    Planet* planet = CurrentPlanet();
    Player* player = Player::Existing();
    IuranusEnemyManager* enemies = IuranusEnemyManager::Existing();
    IGameState* play = FindState("iuranus_state");
    if (!play) {
        // Not reachable through the table yet (an empty entry before it
        // ends the table's walk): entered directly, its HUD loaded here.
        play = &iuranusState;
        play->Load();
    }
    if (!planet || !player || !enemies || enemies->prototypes.empty() || !play) {
        std::fprintf(stderr, "missing for the play frames:%s%s%s%s\n", planet ? "" : " the planet iuranus",
                     player ? "" : " the player", enemies && !enemies->prototypes.empty() ? "" : " enemy kinds",
                     play ? "" : " the play state");
        game.Shutdown();
        return 1;
    }
    // The entry draws the state's unshown frame, where the GL driver makes
    // its program variants.
    const Clock::time_point entering = Clock::now();
    ChangeState(play);
    glFinish();
    std::printf("  entering iuranus play: %.0f ms\n", Milliseconds(entering, Clock::now()));
    // The cap spread over a fan in front of the player, on the ground.
    std::vector<std::string> kinds;
    for (const auto& kind : enemies->prototypes) kinds.push_back(kind.first);
    for (int i = 0; i < cap; ++i) {
        const float ahead = 4.0f + 1.5f * static_cast<float>(i % 5);
        const float side = -6.0f + 3.0f * static_cast<float>(i % 5) + 0.7f * static_cast<float>(i / 5);
        const D3DXVECTOR3 p = player->position + player->front * ahead + player->right * side;
        D3DXVECTOR3 out = p - planet->position;
        D3DXVec3Normalize(&out, &out);
        float longitude = 0, latitude = 0;
        planet->GetPolarAngles(p, longitude, latitude);
        float ground = planet->GetHeight(longitude, latitude);
        if (ground <= 0) ground = planet->radius;
        enemies->SpawnEnemy(kinds[i % kinds.size()], planet->position + out * ground);
    }

    countingOpens = true;
    const Work beforeFirst = Work::Now();
    harness::CaptureFrames(!pngFolder.empty());
    Frame(nullptr, nullptr);
    harness::CaptureFrames(false);
    const Work first = Work::Now() - beforeFirst;
    if (!pngFolder.empty()) harness::WritePng(harness::LastFrame(), pngFolder + "/iuranus_first_" + quality + ".png");
    PrintWork("first play frame", first);
    // Seven seconds: the enemies are out of the ground and walking.
    const Work beforeLater = Work::Now();
    for (int i = 0; i < 420; ++i) Frame(nullptr, nullptr);
    const Figures playing = Measure(300);
    const Work later = Work::Now() - beforeLater;
    countingOpens = false;
    PrintWork("the 720 play frames after it", later);
    std::printf("  iuranus, %2d enemies%s: logic %6.3f ms (median %6.3f)  drawing %6.2f ms (median %6.2f)  %5.1f draws\n",
                cap, fromData ? "" : " (12 / divisor: no iuranus_logic_parameters.xml)", playing.logic,
                playing.logicMedian, playing.drawing, playing.drawingMedian, playing.draws);
    std::printf("  enemies on the planet after the run: %zu\n", enemies->size());
    SaveFrame(pngFolder, "iuranus_" + quality + ".png");

    // The boiler with every fire platform burning: those put out by their
    // own timers are lit again between frames.
    PlanetManager::Instance()->SetCurrentPlanet("boiler");
    Planet* boiler = CurrentPlanet();
    FirePlatformsManager* platforms = FirePlatformsManager::Existing();
    if (boiler && platforms) {
        player->SetPosition(boiler->position + D3DXVECTOR3(0, 0, boiler->radius + 0.2f));
        const Clock::time_point enteringBoiler = Clock::now();
        ChangeState(&boilerState);
        glFinish();
        std::printf("  entering boiler play: %.0f ms\n", Milliseconds(enteringBoiler, Clock::now()));
        auto lightAll = [&] {
            for (const auto& platform : *platforms) platforms->StartFiring(platform.first);
        };
        countingOpens = true;
        const Work beforeBoiler = Work::Now();
        for (int i = 0; i < 120; ++i) {
            lightAll();
            harness::CaptureFrames(i == 0 && !pngFolder.empty());
            Frame(nullptr, nullptr);
            harness::CaptureFrames(false);
            if (i == 0 && !pngFolder.empty()) {
                // The picture's own file is not the frames' work.
                countingOpens = false;
                harness::WritePng(harness::LastFrame(), pngFolder + "/boiler_first_" + quality + ".png");
                countingOpens = true;
            }
        }
        const Figures burning = Measure(300, lightAll);
        countingOpens = false;
        PrintWork("the 420 boiler frames", Work::Now() - beforeBoiler);
        int lit = 0;
        for (const auto& platform : *platforms) lit += platforms->IsFiring(platform.first);
        std::printf("  boiler, %2d of %2zu platforms burning: logic %6.3f ms (median %6.3f)  drawing %6.2f ms "
                    "(median %6.2f)  %5.1f draws (state at the end: %s)\n",
                    lit, platforms->size(), burning.logic, burning.logicMedian, burning.drawing, burning.drawingMedian,
                    burning.draws, currentState ? currentState->GetName().c_str() : "none");
        SaveFrame(pngFolder, "boiler_" + quality + ".png");
    } else {
        std::printf("  boiler: not measured (%s)\n", boiler ? "no fire platforms" : "no planet boiler");
    }

    getrusage(RUSAGE_SELF, &usage);
    std::printf("  peak resident memory: %.1f MB after start-up, %.1f MB at the end\n", startRss / 1024.0,
                usage.ru_maxrss / 1024.0);
    std::fflush(stdout);
    game.Shutdown();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string quality;
    std::string pngFolder;
    bool startOnly = false;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--quality") == 0) quality = argv[i + 1];
        if (std::strcmp(argv[i], "--start-only") == 0) startOnly = std::strcmp(argv[i + 1], "0") != 0;
        if (std::strcmp(argv[i], "--png") == 0) pngFolder = std::filesystem::absolute(argv[i + 1]).string();
    }
    if (!quality.empty()) return RunQuality(quality, pngFolder, startOnly);

    // Each quality in a fresh process, so start-up and memory are its own.
    int failures = 0;
    for (const char* each : {"high", "low", "minimum"}) {
        std::vector<std::string> arguments = {argv[0], "--quality", each};
        if (!pngFolder.empty()) arguments.insert(arguments.end(), {"--png", pngFolder});
        if (startOnly) arguments.insert(arguments.end(), {"--start-only", "1"});
        std::vector<char*> raw;
        for (std::string& a : arguments) raw.push_back(a.data());
        raw.push_back(nullptr);
        pid_t child = 0;
        if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, raw.data(), environ) != 0) {
            std::perror("posix_spawn");
            return 1;
        }
        int status = 0;
        waitpid(child, &status, 0);
        failures += !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    return failures ? 1 : 0;
}
