#include "FuzzReaders.h"

#include "engine/app/GameConfig.h"
#include "engine/app/GameResources.h"
#include "engine/sound/SoundManager.h"
#include "planets/boiler/BoilerAnimatedObjectManager.h"
#include "planets/boiler/BoilerEnemyManager.h"
#include "planets/boiler/BoilerFireballManager.h"
#include "planets/boiler/BoilerFixedParticlesManager.h"
#include "planets/boiler/BoilerPlanetLogic.h"
#include "planets/boiler/BoilerStaticCollisionsManager.h"
#include "planets/boiler/CanonsManager.h"
#include "planets/boiler/CheckpointsManager.h"
#include "planets/boiler/FirePlatformsManager.h"
#include "planets/boiler/LeversManager.h"
#include "planets/iuranus/IuranusAnimatedObjectManager.h"
#include "planets/iuranus/IuranusEnemyManager.h"
#include "planets/iuranus/IuranusFixedParticlesManager.h"
#include "planets/iuranus/IuranusPlanetElementsManager.h"
#include "planets/iuranus/IuranusPlanetLogic.h"
#include "planets/logic/LogicManager.h"
#include "states/MenuState.h"
#include "states/OptionsState.h"
#include "world/animation/AnimationStateGraph.h"
#include "world/objects/Static2DObjectManager.h"
#include "world/objects/StaticObjectManager.h"
#include "world/planet/PlanetAtmosphereManager.h"
#include "world/planet/PlanetManager.h"
#include "world/player/Player.h"
#include "engine/data/CXMLParser.h"
#include "engine/data/DataLocatorManager.h"
#include "engine/input/IOStatus.h"
#include "engine/render/MeshCache.h"
#include "engine/render/RenderGlobals.h"
#include "planets/script/LuaVM.h"
#include "platform/bass/Bass.h"
#include "platform/bass/BassHarness.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/WindowedDevice.h"
#include "platform/d3dx9/D3DX9.h"
#include "platform/d3dx9/DdsReader.h"
#include "support/TestData.h"
#include "world/animation/CalCoreModelFactory.h"
#include "world/animation/RigidAnimation.h"
#include "world/objects/AnimatedObject.h"
#include "world/planet/Planet.h"

#include <cal3d/mixer.h>
#include <cal3d/model.h>
#include <lua.hpp>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

// Cal3D ships no type information for the sanitizer's dynamic-type check.
#define CAL3D_UNCHECKED __attribute__((no_sanitize("vptr")))

namespace {

TestData* scratch = nullptr;
HWND window = nullptr;
IDirect3D9* fuzzDirect3D = nullptr;

std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

// The input as a file of a type's scratch folder; its full path.
std::string WriteInput(const std::string& type, const std::string& name, const uint8_t* data, size_t size) {
    scratch->Write(type, name, Text(data, size));
    return scratch->OwnFolder(type) + name;
}

// A fixed file of the built data, copied once into a type's scratch folder.
void CopyOnce(const std::string& type, const std::string& builtSubfolder, const std::string& name) {
    std::ifstream probe(scratch->OwnFolder(type) + name);
    if (!probe) {
        scratch->CopyBuilt(type, builtSubfolder, name);
    }
}

// Every attribute through every getter, as the managers read them.
class AttributeReader : public CXMLParser {
public:
    void OnStartElement(const std::string& name, XMLAttributes& attributes) override {
        ApplyConfigElement(name, attributes, config);
        std::vector<std::string> names;
        for (const auto& [key, value] : attributes) {
            names.push_back(key);
        }
        for (const std::string& key : names) {
            GetStringAttribute(attributes, key, "");
            GetIntAttribute(attributes, key.c_str(), 0);
            GetFloatAttribute(attributes, key.c_str(), 0.0f);
            GetBoolAttribute(attributes, key.c_str(), false);
        }
        GetIntAttribute(attributes, "missing", 7);
        SetIntAttribute(attributes, "id", 1);
        WriteEmptyElement(name.c_str(), written, attributes);
    }
    // The text comes in Latin-1; what is written is UTF-8, as declared.
    void OnCharacters(const std::string& text) override { written << EscapeAttribute(ConvertLatin1ToUtf8(text)); }
    GameConfig config;
    std::ostringstream written;
};

// Any XML document: the parser base, the attribute getters and writers, the
// config.xml reader, and the written elements read back.
void ReadXml(const uint8_t* data, size_t size) {
    AttributeReader reader;
    std::istringstream in(Text(data, size));
    if (reader.ParseStream("fuzz.xml", in)) {
        AttributeReader again;
        std::istringstream back("<root>" + reader.written.str() + "</root>");
        if (!again.ParseStream("written.xml", back)) {
            std::abort();  // what the writers made must read back
        }
    }
    ConvertLatin1ToUtf8(ConvertUtf8ToLatin1(reinterpret_cast<const char*>(data), static_cast<unsigned>(size)));
}

// data_location.xml, read from ./data by the locator.
void ReadDataLocation(const uint8_t* data, size_t size) {
    DataLocatorManager::Destroy();
    std::ofstream(scratch->Root() / "data" / "data_location.xml", std::ios::binary) << Text(data, size);
    DataLocatorManager* locator = DataLocatorManager::Instance();
    for (const char* type : {"xml", "mesh", "", "unknown"}) {
        locator->GetPath(type);
    }
    DataLocatorManager::Destroy();
    scratch->WriteLocation();
}

// controls.xml: loaded, saved over itself and, when it was read in full,
// read back in full.
void ReadControls(const uint8_t* data, size_t size) {
    const std::string path = WriteInput("xml", "controls.xml", data, size);
    if (ioStatus.LoadControls(path) && ioStatus.SaveControls() && !ioStatus.LoadControls(path)) {
        std::abort();  // a save that cannot be read back
    }
}

void ReadMesh(const uint8_t* data, size_t size) {
    delete ReadMeshFile(WriteInput("mesh", "fuzz.mesh", data, size));
}

void ReadHeightGrid(const uint8_t* data, size_t size) {
    Planet planet;
    planet.LoadHeightMap(WriteInput("heightmap", "fuzz.raw", data, size));
    for (float longitude : {-1.0f, 0.0f, 3.14f, 6.28f, 100.0f}) {
        for (float latitude : {-1.58f, 0.0f, 1.0f, 1.58f}) {
            planet.GetHeight(longitude, latitude);
        }
    }
}

void ReadKeyFrames(const uint8_t* data, size_t size) {
    RigidAnimation animation;
    if (animation.Parse(reinterpret_cast<const char*>(data), size)) {
        D3DXVECTOR3 position;
        D3DXQUATERNION orientation;
        for (float time : {-1.0f, 0.0f, 0.37f, 1e9f}) {
            animation.SamplePosition(&position, time);
            animation.SampleOrientation(&orientation, time);
        }
    }
}

void ReadEffect(const uint8_t* data, size_t size) {
    ID3DXEffect* effect = nullptr;
    const std::string path = WriteInput("shader", "fuzz.fx", data, size);
    if (SUCCEEDED(D3DXCreateEffectFromFileA(direct3DDevice, path.c_str(), nullptr, nullptr, 0, nullptr, &effect,
                                            nullptr))) {
        D3DXHANDLE technique = effect->GetCurrentTechnique();
        UINT passes = 0;
        if (technique && SUCCEEDED(effect->SetTechnique(technique)) && SUCCEEDED(effect->Begin(&passes, 0))) {
            for (UINT pass = 0; pass < passes; ++pass) {
                effect->BeginPass(pass);
                effect->EndPass();
            }
            effect->End();
        }
        effect->Release();
    }
}

void ReadTexture(const std::string& name, const uint8_t* data, size_t size) {
    IDirect3DTexture9* texture = nullptr;
    const std::string path = WriteInput("texture", name, data, size);
    if (SUCCEEDED(D3DXCreateTextureFromFileA(direct3DDevice, path.c_str(), &texture))) {
        texture->Release();
    }
}

void ReadDdsTexture(const uint8_t* data, size_t size) {
    std::vector<DdsLevel> levels;
    std::string error;
    ReadDds(std::vector<uint8_t>(data, data + size), levels, error);
    ReadTexture("fuzz.dds", data, size);
}

// PNG and TGA: the decoder tells them apart by their bytes.
void ReadPicture(const uint8_t* data, size_t size) { ReadTexture("fuzz.png", data, size); }

// One Cal3D file in the place of the player's own (with the player's
// skeleton for an animation or a mesh), then what the game makes of it: an
// object's model playing the animation, the skinned mesh. Bytes that begin
// with the binary format's magic go to a file of the binary ending, any
// others to one of the XML ending, so that either loader is fuzzed.
CAL3D_UNCHECKED void ReadCalFile(const char* element, const char* magic, const char* xmlName, const char* binaryName,
                                 const uint8_t* data, size_t size) {
    const char* fileName = size >= 4 && std::memcmp(data, magic, 4) == 0 ? binaryName : xmlName;
    CopyOnce("cal", "cal", "player.csf");
    WriteInput("cal", fileName, data, size);
    const bool skeleton = std::strcmp(element, "skeleton") == 0;
    std::string xml = std::string("<cal_core_models><core_model name=\"fuzz\"><skeleton filename=\"") +
                      (skeleton ? fileName : "player.csf") + "\"/>";
    if (!skeleton) {
        xml += std::string("<") + element + " name=\"a\" filename=\"" + fileName + "\"/>";
    }
    scratch->Write("xml", "cal_core_models.xml", xml + "</core_model></cal_core_models>");
    CalCoreModelFactory::Destroy();
    MeshCache::Destroy();
    CalCoreModelEntry* entry = CalCoreModelFactory::Instance()->Find("fuzz");
    if (entry) {
        MeshCache::Instance()->LoadCalMesh("fuzz", entry->CoreMesh());
        CalModelInstance* instance = NewCalModelInstance(entry);
        auto animation = entry->animationIds.find("a");
        if (instance && animation != entry->animationIds.end() && animation->second >= 0) {
            instance->model->getMixer()->blendCycle(animation->second, 1.0f, 0.0f);
            instance->model->update(0.25f);
        }
        delete instance;
    }
    MeshCache::Destroy();
    CalCoreModelFactory::Destroy();
}

void ReadCalSkeleton(const uint8_t* data, size_t size) {
    ReadCalFile("skeleton", "CSF", "fuzz.xsf", "fuzz.csf", data, size);
}
void ReadCalAnimation(const uint8_t* data, size_t size) {
    ReadCalFile("animation", "CAF", "fuzz.xaf", "fuzz.caf", data, size);
}
void ReadCalMesh(const uint8_t* data, size_t size) { ReadCalFile("mesh", "CMF", "fuzz.xmf", "fuzz.cmf", data, size); }

// The scripts are the game's own data: a script that loops for ever or eats
// all memory is a fault of the data, not of the reader, so the runs here
// are bounded (instructions and memory) to keep the target on the reader.
constexpr int kScriptInstructions = 1000000;
constexpr long long kScriptMemory = 64ll << 20;
// What the blocks allocated since the bound was set hold (blocks from before
// it count as freed when they go, hence signed).
long long scriptMemory = 0;

void* BoundedAlloc(void*, void* block, size_t oldSize, size_t newSize) {
    const long long held = block ? static_cast<long long>(oldSize) : 0;
    if (newSize == 0) {
        scriptMemory -= held;
        std::free(block);
        return nullptr;
    }
    const long long grown = static_cast<long long>(newSize) - held;
    if (grown > 0 && scriptMemory + grown > kScriptMemory) {
        return nullptr;
    }
    void* moved = std::realloc(block, newSize);
    if (moved) {
        scriptMemory += grown;
    }
    return moved;
}

void StopLongScript(lua_State* state, lua_Debug*) { luaL_error(state, "script ran too long"); }

void ReadScript(const uint8_t* data, size_t size) {
    LuaVM::Destroy();
    LuaVM* vm = LuaVM::Instance();
    vm->scriptFolder = scratch->OwnFolder("script");
    WriteInput("script", "fuzz.lua", data, size);
    if (vm->state) {
        scriptMemory = 0;
        lua_setallocf(vm->state, BoundedAlloc, nullptr);
        lua_sethook(vm->state, StopLongScript, LUA_MASKCOUNT, kScriptInstructions);
    }
    vm->RunScript("fuzz.lua");
    LuaVM::Destroy();
}

void ReadSound(const uint8_t* data, size_t size) {
    const std::string path = WriteInput("sound", "fuzz.wav", data, size);
    const HSTREAM stream = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, BASS_SAMPLE_LOOP);
    if (stream) {
        BASS_ChannelPlay(stream, TRUE);
        BASS_ChannelStop(stream);
    }
    const HSAMPLE sample = BASS_SampleLoad(TRUE, data, 0, static_cast<DWORD>(size), 5, 0);
    if (sample) {
        const HCHANNEL channel = BASS_SampleGetChannel(sample, FALSE);
        BASS_ChannelPlay(channel, TRUE);
        BASS_ChannelStop(channel);
    }
    // What the input made goes; the output stays open for the next one.
    BassTest_FreeSounds();
}

// Everything as the game's shutdown lets it go.
void ReleaseAll() {
    for (const ResourceStep& step : ReleaseSteps()) {
        step.run();
    }
}

// The game's release steps up to the named one's: that manager goes with
// what the game releases before it (what may hold on to it); what comes
// after it is kept, as the game keeps its dependencies.
void ReleaseThrough(const char* name) {
    for (const ResourceStep& step : ReleaseSteps()) {
        step.run();
        if (std::strcmp(step.name, "SoundManager") == 0) {
            BassTest_FreeSounds();  // the sounds it loaded, which the game frees only at exit
        }
        if (std::strcmp(step.name, name) == 0) {
            return;
        }
    }
    std::abort();  // a step the release list does not have
}

// The files that a manager, the planets' rules or a state read as they are
// made (or loaded), by file, each picked by one reader: "managers" (the
// world's and the planets' objects), "boiler_machinery" (the boiler's
// levers, canons, checkpoints and bosses), "logic" (the planets' volumes
// and rules), "menu".
struct ManagerFile {
    const char* reader;
    const char* file;  // below the "xml" folder
    void (*make)();
    // What goes after the read: only what the read made, its dependencies
    // kept for the next input as the game keeps them.
    void (*release)();
};

// The menu's scene goes with a load that finds nothing to read.
void UnloadMenu() {
    std::ofstream(scratch->OwnFolder("xml") + "menu.xml", std::ios::trunc);
    menuState.Load();
}

const ManagerFile kManagerFiles[] = {
    {"managers", "sounds.xml", [] { ReleaseThrough("SoundManager"); SoundManager::Instance(); },
     [] { ReleaseThrough("SoundManager"); }},
    {"managers", "planets.xml", [] { ReleaseThrough("PlanetManager"); PlanetManager::Instance(); },
     [] { ReleaseThrough("PlanetManager"); }},
    {"managers", "planets_atmosphere.xml", [] { ReleaseThrough("PlanetAtmosphereManager"); PlanetAtmosphereManager::Instance(); },
     [] { ReleaseThrough("PlanetAtmosphereManager"); }},
    {"managers", "static_objects.xml", [] { ReleaseThrough("StaticObjectManager"); StaticObjectManager::Instance(); },
     [] { ReleaseThrough("StaticObjectManager"); }},
    {"managers", "static_2d_objects.xml", [] { ReleaseThrough("Static2DObjectManager"); Static2DObjectManager::Instance(); },
     [] { ReleaseThrough("Static2DObjectManager"); }},
    {"managers", "animation_state_graphs.xml", [] { ReleaseThrough("AnimationStateGraphFactory"); AnimationStateGraphFactory::Instance(); },
     [] { ReleaseThrough("AnimationStateGraphFactory"); }},
    {"managers", "player.xml", [] { ReleaseThrough("Player"); Player::Instance(); },
     [] { ReleaseThrough("Player"); }},
    {"managers", "cal_core_models.xml", [] { ReleaseThrough("CalCoreModelFactory"); CalCoreModelFactory::Instance(); },
     [] { ReleaseThrough("CalCoreModelFactory"); }},
    {"managers", "iuranus/iuranus_enemies.xml", [] { ReleaseThrough("IuranusEnemyManager"); IuranusEnemyManager::Instance(); },
     [] { ReleaseThrough("IuranusEnemyManager"); }},
    {"managers", "iuranus/iuranus_animated_objects.xml", [] { ReleaseThrough("IuranusAnimatedObjectManager"); IuranusAnimatedObjectManager::Instance(); },
     [] { ReleaseThrough("IuranusAnimatedObjectManager"); }},
    {"managers", "iuranus/iuranus_fixed_particles.xml", [] { ReleaseThrough("IuranusFixedParticlesManager"); IuranusFixedParticlesManager::Instance(); },
     [] { ReleaseThrough("IuranusFixedParticlesManager"); }},
    {"managers", "iuranus/iuranus_elements.xml", [] { ReleaseThrough("IuranusPlanetElementsManager"); IuranusPlanetElementsManager::Instance(); },
     [] { ReleaseThrough("IuranusPlanetElementsManager"); }},
    {"managers", "boiler/boiler_fireballs.xml", [] { ReleaseThrough("BoilerFireballManager"); BoilerFireballManager::Instance(); },
     [] { ReleaseThrough("BoilerFireballManager"); }},
    {"managers", "boiler/boiler_fire_platforms.xml", [] { ReleaseThrough("FirePlatformsManager"); FirePlatformsManager::Instance(); },
     [] { ReleaseThrough("FirePlatformsManager"); }},
    {"managers", "boiler/boiler_static_collisions.xml", [] { ReleaseThrough("BoilerStaticCollisionsManager"); BoilerStaticCollisionsManager::Instance(); },
     [] { ReleaseThrough("BoilerStaticCollisionsManager"); }},
    {"managers", "boiler/boiler_animated_objects.xml", [] { ReleaseThrough("BoilerAnimatedObjectManager"); BoilerAnimatedObjectManager::Instance(); },
     [] { ReleaseThrough("BoilerAnimatedObjectManager"); }},
    {"managers", "boiler/boiler_fixed_particles.xml", [] { ReleaseThrough("BoilerFixedParticlesManager"); BoilerFixedParticlesManager::Instance(); },
     [] { ReleaseThrough("BoilerFixedParticlesManager"); }},
    {"boiler_machinery", "boiler/boiler_levers.xml", [] { LeversManager::Instance(); }, LeversManager::Destroy},
    {"boiler_machinery", "boiler/boiler_canons.xml", [] { CanonsManager::Instance(); }, CanonsManager::Destroy},
    {"boiler_machinery", "boiler/boiler_checkpoints.xml", [] { CheckpointsManager::Instance(); },
     CheckpointsManager::Destroy},
    {"boiler_machinery", "boiler/boiler_enemies.xml", [] { BoilerEnemyManager::Instance(); },
     BoilerEnemyManager::Destroy},
    {"logic", "iuranus/iuranus_logic_volumes.xml", [] { LogicManager::Instance(); }, LogicManager::Destroy},
    {"logic", "iuranus/iuranus_logic_parameters.xml", [] { IuranusPlanetLogic::Instance(); },
     IuranusPlanetLogic::Destroy},
    {"logic", "boiler/boiler_logic_parameters.xml", [] { BoilerPlanetLogic::Instance(); }, BoilerPlanetLogic::Destroy},
    {"logic", "boiler/boiler_logic_volumes.xml", [] { LogicManager::Instance(); }, LogicManager::Destroy},
    {"menu", "menu.xml", [] { menuState.Load(); }, UnloadMenu},
};

// The files one reader picks from, in table order.
std::vector<const ManagerFile*> FilesOfReader(const char* reader) {
    std::vector<const ManagerFile*> files;
    for (const ManagerFile& file : kManagerFiles) {
        if (std::strcmp(file.reader, reader) == 0) {
            files.push_back(&file);
        }
    }
    return files;
}

// The first byte picks the reader's file, the rest is its text; it is read
// with the other files as built, what it made goes again, and the built
// file is put back (or the input removed where the data has none).
void ReadManagerFile(const char* reader, const uint8_t* data, size_t size) {
    const std::vector<const ManagerFile*> files = FilesOfReader(reader);
    if (size == 0 || files.empty()) {
        return;
    }
    const ManagerFile& chosen = *files[data[0] % files.size()];
    const std::string folder = scratch->OwnFolder("xml");
    std::filesystem::create_directories(std::filesystem::path(folder + chosen.file).parent_path());
    std::ofstream(folder + chosen.file, std::ios::binary) << Text(data + 1, size - 1);
    chosen.make();
    chosen.release();
    std::error_code error;
    const std::filesystem::path built = TestData::BuiltData() / "xml" / chosen.file;
    if (std::filesystem::exists(built, error)) {
        std::filesystem::copy_file(built, folder + chosen.file, std::filesystem::copy_options::overwrite_existing,
                                   error);
    } else {
        std::filesystem::remove(folder + chosen.file, error);
    }
}

void ReadManagers(const uint8_t* data, size_t size) { ReadManagerFile("managers", data, size); }
void ReadBoilerMachinery(const uint8_t* data, size_t size) { ReadManagerFile("boiler_machinery", data, size); }
void ReadLogic(const uint8_t* data, size_t size) { ReadManagerFile("logic", data, size); }
void ReadMenu(const uint8_t* data, size_t size) { ReadManagerFile("menu", data, size); }

// config.xml rewritten by the options screen with new volumes, as it saves
// them: what it writes must read in full.
void ReadOptionsConfig(const uint8_t* data, size_t size) {
    const std::string path = WriteInput("xml", "config.xml", data, size);
    optionsState.working = gameConfig;
    optionsState.working.musicVolume = gameConfig.musicVolume == 0 ? 1 : 0;
    optionsState.ApplyAndSave();
    CXMLParser saved;
    if (!saved.LoadFile(path)) {
        std::abort();  // a saved config.xml that cannot be read back
    }
}

bool MakeDevice() {
    if (!window) {
        // One window for the process's devices, kept to its end.
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &DefWindowProcA;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "FuzzReaders";
        RegisterClassExA(&windowClass);
        window = CreateWindowExA(0, "FuzzReaders", "FuzzReaders", WS_OVERLAPPEDWINDOW, 0, 0, 64, 48,
                                 GetDesktopWindow(), nullptr, windowClass.hInstance, nullptr);
    }
    fuzzDirect3D = Direct3DCreate9(D3D_SDK_VERSION);
    if (!window || !fuzzDirect3D) {
        return false;
    }
    return SUCCEEDED(CreateWindowedDevice(fuzzDirect3D, window, D3DPRESENT_INTERVAL_IMMEDIATE, &direct3DDevice));
}

}  // namespace

const std::vector<FuzzReader>& FuzzReaders() {
    static const std::vector<FuzzReader> readers = {
        {"xml", ReadXml, "xml", {".xml"}},
        {"data_location", ReadDataLocation, ".", {"data_location.xml"}},
        {"managers", ReadManagers, "", {}},
        {"boiler_machinery", ReadBoilerMachinery, "", {}},
        {"logic", ReadLogic, "", {}},
        {"menu", ReadMenu, "", {}},
        {"options_config", ReadOptionsConfig, "xml", {"config.xml"}},
        {"controls", ReadControls, "xml", {"controls.xml"}},
        {"mesh", ReadMesh, "meshes", {""}},
        {"height_grid", ReadHeightGrid, "heightmaps", {""}},
        {"key_frames", ReadKeyFrames, "roa", {".xml"}},
        {"effect", ReadEffect, "shaders", {".fx"}},
        {"dds", ReadDdsTexture, "textures", {".dds"}},
        {"picture", ReadPicture, "textures", {".png", ".tga"}},
        {"cal_skeleton", ReadCalSkeleton, "cal", {".csf", ".xsf"}},
        {"cal_animation", ReadCalAnimation, "cal", {".caf", ".xaf"}},
        {"cal_mesh", ReadCalMesh, "cal", {".cmf", ".xmf"}},
        {"script", ReadScript, "scripts", {".lua"}},
        {"sound", ReadSound, "sounds", {".wav", ".ogg"}},
    };
    return readers;
}

std::vector<std::pair<std::string, std::string>> ManagerSeeds(const std::string& reader,
                                                              const std::string& builtData) {
    std::vector<std::pair<std::string, std::string>> seeds;
    const std::vector<const ManagerFile*> files = FilesOfReader(reader.c_str());
    for (size_t i = 0; i < files.size(); ++i) {
        std::ifstream in(builtData + "/xml/" + files[i]->file, std::ios::binary);
        if (!in) {
            continue;  // a file the data does not have (yet)
        }
        std::string name = files[i]->file;
        std::replace(name.begin(), name.end(), '/', '_');
        seeds.emplace_back(name, std::string(1, static_cast<char>(i)) +
                                     std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    }
    return seeds;
}

const FuzzReader* FindFuzzReader(const std::string& name) {
    for (const FuzzReader& reader : FuzzReaders()) {
        if (name == reader.name) {
            return &reader;
        }
    }
    return nullptr;
}

void InitFuzzReaders() {
    if (scratch) {
        return;
    }
    scratch = new TestData();
    // The release list made now goes after the exit handlers that shut down.
    ReleaseSteps();
    for (const char* type : {"xml", "mesh", "heightmap", "shader", "texture", "cal", "script", "sound"}) {
        scratch->OwnFolder(type);
    }
    // Every XML file as built, for the managers the one read makes.
    std::error_code error;
    std::filesystem::copy(TestData::BuiltData() / "xml", scratch->OwnFolder("xml"),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                          error);
    scratch->WriteLocation();
    MakeDevice();
    BASS_Init(0, 44100, 0, nullptr, nullptr);
}

void ShutdownFuzzReaders() {
    if (!scratch) {
        return;
    }
    ReleaseAll();
    LuaVM::Destroy();
    CalCoreModelFactory::Destroy();
    MeshCache::Destroy();
    DataLocatorManager::Destroy();
    BASS_Free();
    if (direct3DDevice) {
        direct3DDevice->Release();
        direct3DDevice = nullptr;
    }
    if (fuzzDirect3D) {
        fuzzDirect3D->Release();
        fuzzDirect3D = nullptr;
    }
    delete scratch;
    scratch = nullptr;
}
