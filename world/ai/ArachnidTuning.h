// The tuning of an enemy kind, named as the attributes of its
// `ai_controller` element in the enemy file, which Read takes from one
// table of attribute names and fields. Every value is 0 until read.
#pragma once

#include "engine/data/CXMLParser.h"
#include "platform/d3dx9/math/D3DXMath.h"

struct ArachnidTuning {
    D3DXVECTOR3 local_slot{0, 0, 0};      // where a partner comes to stand, in the enemy's frame
    float mouth_idle_distance = 0;        // walking to the mouth stops this far past its radius
    float mouth_slotable_distance = 0;    // a mouth place is reached this far past its radius
    float ass_idle_distance = 0;          // as mouth_idle_distance, for the ass
    float ass_slotable_distance = 0;      // as mouth_slotable_distance, for the ass
    float attack_distance = 0;            // the attack places' radius round the player
    float attack_direction = 0;           // kept; nothing uses it
    float groupment_distance = 0;         // a partner's place is reached this near
    float foolished_time = 0;             // kept; nothing uses it
    float walk_speed = 0;
    float hit_speed = 0;                  // the leap; it also scales kicked and expelled flights
    float prepare_attack_time = 0;        // seconds
    float attack_speed = 0;               // approaching the player
    float runaway_speed = 0;
    float vision_distance = 0;            // the vision cone's length; a scared enemy this near frightens
    float vision_angle = 0;               // the cone's half-angle in radians (the file: full opening, degrees)
    float vision_radius = 0;              // the player is seen from every side this near
    int max_player_attacants = 0;         // attack places the player offers at most
    float stop_following_player_distance = 0;  // farther than this from its attack place it gives up

    // Every attribute of the table from the element (a missing or
    // unreadable one reads 0).
    static ArachnidTuning Read(XMLAttributes& attributes);
};
