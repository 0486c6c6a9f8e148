// A full entry into the menu forgets the boiler's contacts of the last
// frame; a return from the options or credits screen leaves everything as
// it was.
#include "planets/boiler/BoilerCollisionManager.h"
#include "planets/iuranus/IuranusCollisionManager.h"
#include "states/MenuState.h"
#include "world/objects/GameFlags.h"

#include <gtest/gtest.h>

namespace {

class MenuEnterBoiler : public ::testing::TestWithParam<bool> {
protected:
    void TearDown() override {
        BoilerCollisionManager::Destroy();
        menuState.fullEnter = true;
        samplesEnabled = true;
    }
};

TEST_P(MenuEnterBoiler, AFullEntryClearsTheBoilerContacts) {
    BoilerCollisionManager* collisions = BoilerCollisionManager::Instance();
    collisions->hitByFireball = true;
    collisions->contacts.push_back({D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 0, 0)});
    menuState.fullEnter = GetParam();
    menuState.Enter();
    const bool cleared = GetParam();
    EXPECT_EQ(collisions->hitByFireball, !cleared);
    EXPECT_EQ(collisions->contacts.empty(), cleared);
}

// And the iuranus contacts, which point at enemies the menu deletes.
TEST_P(MenuEnterBoiler, AFullEntryClearsTheIuranusContacts) {
    IuranusCollisionManager* collisions = IuranusCollisionManager::Instance();
    collisions->playerContacts.push_back({nullptr, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 0, 0)});
    collisions->pairContacts.push_back({nullptr, nullptr, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 0, 0)});
    menuState.fullEnter = GetParam();
    menuState.Enter();
    EXPECT_EQ(collisions->playerContacts.empty(), GetParam());
    EXPECT_EQ(collisions->pairContacts.empty(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Entries, MenuEnterBoiler, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Full" : "Return"; });

}  // namespace
