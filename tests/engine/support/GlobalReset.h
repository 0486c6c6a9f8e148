// The game's global state as a fresh process has it. Every test binary that
// links tests/engine/support/GlobalReset.cpp runs ResetGlobalState before
// each test, so tests hold in any order within one process; a fixture may
// also call it where it starts the game twice.
#pragma once

// Deletes every manager, cache and factory and what a test left of the
// device, and brings the globals (state table, current state, cameras,
// input, configuration, fades, flags, menu, random draws, harness) back to
// their start values.
void ResetGlobalState();
