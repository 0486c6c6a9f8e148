// An enemy kind's tuning read from its `ai_controller` element: each of the
// nineteen attributes lands in its own field (the vision angle as the
// half-angle in radians), and what is missing or unreadable reads 0.
#include "world/ai/ArachnidTuning.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Table-driven checks of `ArachnidTuning::Read`, where each `Value` row pairs an attribute name
// with the text to store, the float it should read as, and an accessor that pulls the matching
// field out of the result. Both tests loop over the same table: one fills every attribute and
// checks each field, the other leaves the table's attributes out and checks that each field reads
// 0.
struct Value {
    const char* attribute;
    const char* text;
    float expected;
    std::function<float(const ArachnidTuning&)> field;
};

const std::vector<Value>& Values() {
    // Built once on the first call and shared by both tests. The `vision_angle` row expects 90 to
    // become pi/4: half of 90 degrees is 45, which is pi/4 in radians.
    static const std::vector<Value> values = {
        {"mouth_idle_distance", "1.5", 1.5f, [](const ArachnidTuning& t) { return t.mouth_idle_distance; }},
        {"mouth_slotable_distance", "2.5", 2.5f, [](const ArachnidTuning& t) { return t.mouth_slotable_distance; }},
        {"ass_idle_distance", "3.5", 3.5f, [](const ArachnidTuning& t) { return t.ass_idle_distance; }},
        {"ass_slotable_distance", "4.5", 4.5f, [](const ArachnidTuning& t) { return t.ass_slotable_distance; }},
        {"attack_distance", "5.5", 5.5f, [](const ArachnidTuning& t) { return t.attack_distance; }},
        {"attack_direction", "6.5", 6.5f, [](const ArachnidTuning& t) { return t.attack_direction; }},
        {"groupment_distance", "7.5", 7.5f, [](const ArachnidTuning& t) { return t.groupment_distance; }},
        {"foolished_time", "8.5", 8.5f, [](const ArachnidTuning& t) { return t.foolished_time; }},
        {"walk_speed", "9.5", 9.5f, [](const ArachnidTuning& t) { return t.walk_speed; }},
        {"hit_speed", "10.5", 10.5f, [](const ArachnidTuning& t) { return t.hit_speed; }},
        {"prepare_attack_time", "11.5", 11.5f, [](const ArachnidTuning& t) { return t.prepare_attack_time; }},
        {"attack_speed", "12.5", 12.5f, [](const ArachnidTuning& t) { return t.attack_speed; }},
        {"runaway_speed", "13.5", 13.5f, [](const ArachnidTuning& t) { return t.runaway_speed; }},
        {"vision_distance", "14.5", 14.5f, [](const ArachnidTuning& t) { return t.vision_distance; }},
        {"vision_angle", "90", 3.1415927f / 4, [](const ArachnidTuning& t) { return t.vision_angle; }},
        {"vision_radius", "16.5", 16.5f, [](const ArachnidTuning& t) { return t.vision_radius; }},
        {"max_player_attacants", "3", 3, [](const ArachnidTuning& t) { return float(t.max_player_attacants); }},
        {"stop_following_player_distance", "18.5", 18.5f,
         [](const ArachnidTuning& t) { return t.stop_following_player_distance; }},
    };
    return values;
}

TEST(ArachnidTuning, EveryAttributeLandsInItsOwnField) {
    // `local_slot` is not in the table because it reads into a three-float vector: "0.7 -1 2"
    // gives (0.7, -1, 2).
    XMLAttributes attributes{{"local_slot", "0.7 -1 2"}};
    for (const Value& v : Values()) attributes[v.attribute] = v.text;
    const ArachnidTuning tuning = ArachnidTuning::Read(attributes);
    EXPECT_EQ(tuning.local_slot, D3DXVECTOR3(0.7f, -1, 2));
    // `EXPECT_FLOAT_EQ` allows a few ulps of error, which the computed `vision_angle` may need.
    // Streaming the attribute name shows which row failed.
    for (const Value& v : Values()) EXPECT_FLOAT_EQ(v.field(tuning), v.expected) << v.attribute;
}

TEST(ArachnidTuning, MissingOrUnreadableValuesReadZero) {
    // These cover an empty string, too few numbers and non-numeric text, and each one must leave
    // the slot at zero.
    for (const char* slot : {"", "1 2", "one two three"}) {
        XMLAttributes attributes{{"local_slot", slot}};
        const ArachnidTuning tuning = ArachnidTuning::Read(attributes);
        EXPECT_EQ(tuning.local_slot, D3DXVECTOR3(0, 0, 0)) << "'" << slot << "'";
        // None of the table's attributes are set here, so each field must read exactly 0.
        for (const Value& v : Values()) EXPECT_EQ(v.field(tuning), 0.0f) << v.attribute;
    }
}

}  // namespace
