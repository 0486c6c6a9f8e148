/*
 * Console entry that runs WinMain with this module and no arguments.
 */
#include "engine/app/Game.h"

int main() { return WinMain(GetModuleHandleA(nullptr), nullptr, nullptr, 0); }
