// The fixed orders in which Game creates, reloads and deletes every
// manager, cache and factory. The lists are written once, at the top of the
// program where every manager is visible (states/GameResources.cpp); each
// manager joins them where its place is.
#pragma once

#include <vector>

struct ResourceStep {
    const char* name;
    void (*run)();
};

// Game::LoadResources, in order.
const std::vector<ResourceStep>& LoadSteps();
// Game::ReloadEffects after the effect cache went stale, in order.
const std::vector<ResourceStep>& ReloadSteps();
// Game::ReleaseManagers, in order; DataLocatorManager is always last.
const std::vector<ResourceStep>& ReleaseSteps();
