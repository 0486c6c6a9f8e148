// The first planet walked with the arrow keys and nothing else on it, for
// the tests that try the hero all over it: no enemy is born, so nothing
// knocks him off his way; he walks between places with the arrows
// (ArrowSteering), and the tour takes him to each in turn: the four birth
// points, round the mouth, down a meridian to the ass and round the ass.
#pragma once

#include "planets/iuranus/IuranusPlayScene.h"

#include "planets/iuranus/IuranusPlanetElementsManager.h"
#include "planets/logic/LogicManager.h"
#include "planets/logic/LogicVolume.h"
#include "support/ArrowSteering.h"
#include "support/GameWalk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>

class IuranusOnFoot : public GameWalk {
protected:
    explicit IuranusOnFoot(std::string picturePrefix) : GameWalk(std::move(picturePrefix), 400, 300) {}

    // No enemy is born: the arrows alone move the hero.
    void PrepareData(TestData& data) override {
        data.Write("xml", "iuranus/iuranus_logic_parameters.xml",
                   "<iuranus_logic><logic num_birth_points=\"4\" num_enemies_eaten_for_victory=\"10\""
                   " total_enemies_in_screen=\"0\" initial_enemies_in_screen=\"0\""
                   " interval_enemies_creation=\"1000\"/></iuranus_logic>");
    }

    // On foot to the ground under `target`, steered by the arrows; gives up
    // where it stands after `limitSeconds`.
    void WalkTo(const D3DXVECTOR3& target, float limitSeconds = 12) {
        const D3DXVECTOR3 ground = scene->OnGround(target);
        for (int i = 0; i < limitSeconds * kSecond && Distance(scene->player->position, ground) > 0.8f &&
                        !HasFatalFailure();
             ++i) {
            steering.Towards(*scene->player, ground);
            Frame();
        }
        steering.Stop();
        RunUntilTrue([this] { return scene->player->speed == 0; }, kSecond);
    }
    // A point `arc` units along the ground from the pole, on the great
    // circle turned `turn` radians about the pole.
    D3DXVECTOR3 AroundPole(const D3DXVECTOR3& pole, float arc, float turn) const {
        const D3DXVECTOR3 axis = Unit(pole - scene->planet->position);
        D3DXVECTOR3 side;
        const D3DXVECTOR3 z(0, 0, 1);
        D3DXVec3Cross(&side, &axis, &z);
        side = Unit(side);
        D3DXMATRIX about;
        D3DXMatrixRotationAxis(&about, &axis, turn);
        D3DXVec3TransformNormal(&side, &side, &about);
        const float angle = arc / scene->planet->radius;
        return scene->planet->position +
               (axis * std::cos(angle) + side * std::sin(angle)) * scene->planet->radius;
    }
    static const IntelligentObject* Element(const std::string& name) {
        const IntelligentObject* element = IuranusPlanetElementsManager::Existing()->Find(name);
        EXPECT_NE(element, nullptr) << name;
        return element;
    }

    // Walks to each place of the tour and calls `here` with its name there.
    void Tour(const std::function<void(const std::string&)>& here) {
        for (int i = 1; i <= 4 && !HasFatalFailure(); ++i) {
            const LogicVolume* birth =
                LogicManager::Instance()->iuranusVolumes.Find("birth_point_" + std::to_string(i));
            ASSERT_NE(birth, nullptr);
            WalkTo(birth->GetReferencePoint());
            here("birth point " + std::to_string(i));
        }
        const IntelligentObject* mouth = Element("mouth");
        const IntelligentObject* ass = Element("ass");
        ASSERT_TRUE(mouth && ass);
        for (int i = 0; i < 4 && !HasFatalFailure(); ++i) {
            WalkTo(AroundPole(mouth->position, 5, i * 1.5707964f));
            here("by the mouth " + std::to_string(i));
        }
        // Down a meridian to the ass, and round it.
        for (float arc : {10.0f, 20.0f, 30.0f, 40.0f}) {
            if (HasFatalFailure()) return;
            WalkTo(AroundPole(mouth->position, arc, 0.5f));
            here("on the way to the ass, " + std::to_string(static_cast<int>(arc)) + " from the mouth");
        }
        for (int i = 0; i < 4 && !HasFatalFailure(); ++i) {
            WalkTo(AroundPole(ass->position, 5, i * 1.5707964f));
            here("by the ass " + std::to_string(i));
        }
    }

    ArrowSteering steering;
};
