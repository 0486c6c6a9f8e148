/*
 * Defines the 18 state lookup names as namespace-scope std::string constants, one per state, each
 * ending in _state. Being std::string objects, they are built during dynamic initialization. A
 * static initializer in another file cannot count on them already holding their text.
 */
#include "states/StateNames.h"

const std::string menuStateName = "menu_state";
const std::string creditsStateName = "credits_state";
const std::string optionsStateName = "options_state";
// The one name that joins both planets; the other planet names carry only iuranus or only boiler.
const std::string iuranusToBoilerTransitionStateName = "iuranus_to_boiler_transition_state";
const std::string initIuranusStateName = "init_iuranus_state";
const std::string iuranusStateName = "iuranus_state";
const std::string pauseIuranusStateName = "pause_iuranus_state";
const std::string lostIuranusStateName = "lost_iuranus_state";
const std::string endIuranusStateName = "end_iuranus_state";
const std::string endGameIuranusStateName = "end_game_iuranus_state";
const std::string endIuranusToMenuStateName = "end_iuranus_to_menu_state";
const std::string initBoilerStateName = "init_boiler_state";
const std::string boilerStateName = "boiler_state";
const std::string pauseBoilerStateName = "pause_boiler_state";
const std::string lostBoilerStateName = "lost_boiler_state";
const std::string endBoilerStateName = "end_boiler_state";
const std::string endGameBoilerStateName = "end_game_boiler_state";
const std::string endBoilerToMenuStateName = "end_boiler_to_menu_state";
