/*
 * Reads an enemy kind's tuning from XML attributes. A table pairs each attribute name with a
 * pointer to a float, int or vector member, and Read visits every entry so the pointer's type
 * picks the matching ReadValue overload. An absent or unreadable attribute leaves its field zero,
 * and the vision angle is converted once all fields are read.
 */
#include "world/ai/ArachnidTuning.h"

#include <cstdio>
#include <variant>

namespace {

using Field = std::variant<D3DXVECTOR3 ArachnidTuning::*, float ArachnidTuning::*, int ArachnidTuning::*>;

// One tuning attribute: its name in the file and the member it fills.
struct Attribute {
    const char* name;
    Field field;
};

// In the enemy file's order.
const Attribute kAttributes[] = {
    {"local_slot", &ArachnidTuning::local_slot},
    {"mouth_idle_distance", &ArachnidTuning::mouth_idle_distance},
    {"mouth_slotable_distance", &ArachnidTuning::mouth_slotable_distance},
    {"ass_idle_distance", &ArachnidTuning::ass_idle_distance},
    {"ass_slotable_distance", &ArachnidTuning::ass_slotable_distance},
    {"attack_distance", &ArachnidTuning::attack_distance},
    {"attack_direction", &ArachnidTuning::attack_direction},
    {"groupment_distance", &ArachnidTuning::groupment_distance},
    {"foolished_time", &ArachnidTuning::foolished_time},
    {"walk_speed", &ArachnidTuning::walk_speed},
    {"hit_speed", &ArachnidTuning::hit_speed},
    {"prepare_attack_time", &ArachnidTuning::prepare_attack_time},
    {"attack_speed", &ArachnidTuning::attack_speed},
    {"runaway_speed", &ArachnidTuning::runaway_speed},
    {"vision_distance", &ArachnidTuning::vision_distance},
    {"vision_angle", &ArachnidTuning::vision_angle},
    {"vision_radius", &ArachnidTuning::vision_radius},
    {"max_player_attacants", &ArachnidTuning::max_player_attacants},
    {"stop_following_player_distance", &ArachnidTuning::stop_following_player_distance},
};

void ReadValue(XMLAttributes& attributes, const char* name, float& value) {
    value = GetFloatAttribute(attributes, name, 0);
}

void ReadValue(XMLAttributes& attributes, const char* name, int& value) {
    value = GetIntAttribute(attributes, name, 0);
}

// "x y z"; zero unless all three read.
void ReadValue(XMLAttributes& attributes, const char* name, D3DXVECTOR3& value) {
    const std::string text = GetStringAttribute(attributes, name, "");
    // sscanf may fill x and y before failing, so a partial read such as "1 2" (which returns 2) is
    // reset to zero rather than left half set.
    if (std::sscanf(text.c_str(), "%f %f %f", &value.x, &value.y, &value.z) != 3) {
        value = D3DXVECTOR3(0, 0, 0);
    }
}

}  // namespace

ArachnidTuning ArachnidTuning::Read(XMLAttributes& attributes) {
    ArachnidTuning tuning;
    for (const Attribute& attribute : kAttributes) {
        // tuning.*field yields a reference to that member, so each overload writes straight into
        // the new tuning.
        std::visit([&](auto field) { ReadValue(attributes, attribute.name, tuning.*field); }, attribute.field);
    }
    // For example, 90 read as degrees becomes 90 × π / 360 ≈ 0.785 radians, a 45° half-angle.
    tuning.vision_angle = tuning.vision_angle * 3.1415927f / 360.0f;  // full opening in degrees to half-angle
    return tuning;
}
