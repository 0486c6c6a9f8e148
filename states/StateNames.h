// The lookup names of the 18 states, as FindState takes them.
#pragma once

#include <string>

// The three screens that belong to no planet come first, in the same order as the entries of
// stateTable.
extern const std::string menuStateName;
extern const std::string creditsStateName;
extern const std::string optionsStateName;
// The flight from one planet to the other.
extern const std::string iuranusToBoilerTransitionStateName;
// Each planet has seven states in one sequence: init, play, pause, lost, end, end of game and back
// to the menu.
extern const std::string initIuranusStateName;
extern const std::string iuranusStateName;
extern const std::string pauseIuranusStateName;
extern const std::string lostIuranusStateName;
extern const std::string endIuranusStateName;
extern const std::string endGameIuranusStateName;
extern const std::string endIuranusToMenuStateName;
extern const std::string initBoilerStateName;
extern const std::string boilerStateName;
extern const std::string pauseBoilerStateName;
extern const std::string lostBoilerStateName;
extern const std::string endBoilerStateName;
extern const std::string endGameBoilerStateName;
extern const std::string endBoilerToMenuStateName;
