// Helpers of the boiler tests: a data folder whose xml files are the test's
// own (or the built game's), the teardown of every singleton the boiler
// managers touch, and the world kit's probes of where a collision object
// really is.
#pragma once

#include "engine/data/DataLocatorManager.h"
#include "engine/math/MathUtil.h"
#include "engine/render/EffectCache.h"
#include "engine/render/MeshCache.h"
#include "engine/render/TextureCache.h"
#include "planets/boiler/BoilerAnimatedObjectManager.h"
#include "planets/boiler/BoilerCollisionManager.h"
#include "planets/boiler/BoilerFireballManager.h"
#include "planets/boiler/BoilerStaticCollisionsManager.h"
#include "planets/boiler/FirePlatformsManager.h"
#include "support/TestData.h"
#include "world/collision/CollisionShapeCache.h"
#include "world/objects/GameFlags.h"
#include "world/objects/StaticObjectManager.h"
#include "world/objects/UserEvents.h"
#include "world/particles/ParticlesManager.h"
#include "world/planet/PlanetManager.h"
#include "world/player/Player.h"
#include "world/support/WorldTestKit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace boilertest {

// A boiler at (10, 0, 0), turned a quarter about Y, radius 5; no grid.
inline const char* kPlanets =
    "<planets initial_planet=\"boiler\">"
    "<planet name=\"boiler\"><localization transform=\"0 0 -1  0 1 0  1 0 0  10 0 0\" radius=\"5\"/></planet>"
    "</planets>";

// The world kit's probes of where a collision object is, and its vector match.
using worldtest::Inside;
using worldtest::Near;
using worldtest::ReachesTo;

class BoilerFixture : public ::testing::Test {
protected:
    void TearDown() override {
        BoilerCollisionManager::Destroy();
        BoilerStaticCollisionsManager::Destroy();
        BoilerAnimatedObjectManager::Destroy();
        BoilerFireballManager::Destroy();
        FirePlatformsManager::Destroy();
        ParticlesManager::Destroy();
        StaticObjectManager::Destroy();
        Player::Destroy();
        PlanetManager::Destroy();
        MeshCache::Destroy();
        TextureCache::Destroy();
        EffectCache::Destroy();
        CollisionShapeCache::Destroy();
        DataLocatorManager::Destroy();
        SetUserEventHook(nullptr);
        samplesEnabled = true;
    }

    // The test's own xml folder with the fixture planets; call Xml for each
    // boiler file before the manager is made.
    void OwnXml(const std::string& planets = kPlanets) {
        xmlFolder = data.OwnFolder("xml");
        data.WriteLocation();
        Xml("planets.xml", planets);
    }
    // The built game's data throughout.
    void BuiltData() { data.WriteLocation(); }

    void Xml(const std::string& relative, const std::string& text) {
        const std::filesystem::path path = std::filesystem::path(xmlFolder) / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    static Planet* Boiler() { return PlanetManager::Instance()->FindPlanet("boiler"); }

    TestData data;
    std::string xmlFolder;
};

}  // namespace boilertest
