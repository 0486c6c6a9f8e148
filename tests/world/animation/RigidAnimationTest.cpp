// The text key-frame reader and the sampling of a rigid animation.
#include "support/TestData.h"
#include "world/animation/RigidAnimation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Three samples over a duration of 1 put the keys at 0, 0.5 and 1. Only the middle key is raised
// by 0.2 in y and turned about Z.
const char* const kExample = R"(<RigidAnimation>
<Name> shake_small </Name>
<NumSamples> 3 </NumSamples>
<Duration> 1.0 </Duration>
<Position>
0 0 0
0 0.2 0
0 0 0
</Position>
<Orientation>
0 0 0 1
0 0 0.0871557 0.9961947
0 0 0 1
</Orientation>
</RigidAnimation>
)";

// The text is passed with an explicit length.
bool Parse(RigidAnimation& a, const std::string& text) { return a.Parse(text.data(), text.size()); }

void ExpectVector(const D3DXVECTOR3& v, float x, float y, float z, float eps = 1e-5f) {
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
}

// A record with recognisable contents, to see that a refused file leaves it alone.
RigidAnimation Marked() {
    RigidAnimation a;
    // Two positions, duration 7 and two orientations, as ExpectMarked reads them back.
    a.Allocate(2, 7.0f, 2);
    a.positions[1] = D3DXVECTOR3(5, 6, 7);
    return a;
}

void ExpectMarked(const RigidAnimation& a) {
    EXPECT_EQ(a.duration, 7.0f);
    ASSERT_EQ(a.NumPositions(), 2u);
    ASSERT_EQ(a.NumOrientations(), 2u);
    ExpectVector(a.positions[1], 5, 6, 7);
}

TEST(RigidAnimation, ReadsTheExampleAndSamplesItsStartMiddleAndEnd) {
    RigidAnimation a;
    ASSERT_TRUE(Parse(a, kExample));
    EXPECT_EQ(a.duration, 1.0f);
    ASSERT_EQ(a.NumPositions(), 3u);
    ASSERT_EQ(a.NumOrientations(), 3u);
    D3DXVECTOR3 p;
    D3DXQUATERNION q;
    a.SamplePosition(&p, 0.0f);
    ExpectVector(p, 0, 0, 0);
    a.SamplePosition(&p, 0.5f);
    ExpectVector(p, 0, 0.2f, 0);
    a.SampleOrientation(&q, 0.5f);
    EXPECT_NEAR(q.z, 0.0871557f, 1e-6f);
    EXPECT_NEAR(q.w, 0.9961947f, 1e-6f);
    a.SamplePosition(&p, 0.25f);
    // t = 0.25 is halfway between the keys at 0 and 0.5, so y is 0.2 / 2 = 0.1.
    ExpectVector(p, 0, 0.1f, 0);
    a.SampleOrientation(&q, 0.25f);  // halfway, normalised
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f);
    // Halfway along the arc the half-angle is halved, so z is the sine of half of asin(0.0871557).
    EXPECT_NEAR(q.z, std::sin(0.5f * std::asin(0.0871557f)), 1e-3f);
    a.SamplePosition(&p, 1.0f);
    ExpectVector(p, 0, 0, 0);
}

TEST(RigidAnimation, SamplesEvenlyAndClampsOutsideTheDuration) {
    RigidAnimation a;
    a.Allocate(5, 2.0f, 5);
    // Five samples over 2 s are spaced 0.5 s apart, and sample i has x = i.
    for (int i = 0; i < 5; ++i) a.positions[static_cast<size_t>(i)] = D3DXVECTOR3(static_cast<float>(i), 0, 0);
    D3DXVECTOR3 p;
    a.SamplePosition(&p, 1.0f);
    ExpectVector(p, 2, 0, 0);  // exactly sample 2
    a.SamplePosition(&p, 1.25f);
    ExpectVector(p, 2.5f, 0, 0);  // halfway between 2 and 3
    a.SamplePosition(&p, -3.0f);
    ExpectVector(p, 0, 0, 0);
    a.SamplePosition(&p, 9.0f);
    ExpectVector(p, 4, 0, 0);
    // Times before 0 clamp to the first key and times past the duration to the last. NaN also
    // gives the first key.
    a.SamplePosition(&p, NAN);
    ExpectVector(p, 0, 0, 0);
}

TEST(RigidAnimation, BlendsNeighbouringOrientationsAlongTheShortArc) {
    RigidAnimation a;
    a.Allocate(2, 1.0f, 2);
    // 20 and 40 degrees about Y, the second written with the opposite sign.
    const float h1 = 10.0f * D3DX_PI / 180.0f;
    const float h2 = 20.0f * D3DX_PI / 180.0f;
    a.orientations[0] = D3DXQUATERNION(0, std::sin(h1), 0, std::cos(h1));
    // The second key is negated: the same rotation written with the opposite sign.
    a.orientations[1] = D3DXQUATERNION(0, -std::sin(h2), 0, -std::cos(h2));
    D3DXQUATERNION q;
    a.SampleOrientation(&q, 0.5f);
    // 30 degrees, up to the sign.
    const float sign = q.w < 0 ? -1.0f : 1.0f;
    EXPECT_NEAR(sign * q.y, std::sin(15.0f * D3DX_PI / 180.0f), 1e-3f);
    EXPECT_NEAR(sign * q.w, std::cos(15.0f * D3DX_PI / 180.0f), 1e-3f);
}

TEST(RigidAnimation, EmptyAndZeroLengthRecordsSampleSafely) {
    RigidAnimation empty;
    D3DXVECTOR3 p(1, 1, 1);
    D3DXQUATERNION q(1, 1, 1, 1);
    empty.SamplePosition(&p, 0.5f);
    empty.SampleOrientation(&q, 0.5f);
    // An empty record overwrites the outputs with zero and identity.
    ExpectVector(p, 0, 0, 0);
    EXPECT_EQ(q, D3DXQUATERNION(0, 0, 0, 1));

    RigidAnimation still;
    ASSERT_TRUE(Parse(still, "<RigidAnimation><Name> s </Name><NumSamples> 2 </NumSamples><Duration> 0 </Duration>"
                             "<Position> 1 2 3 4 5 6 </Position><Orientation> 0 0 0 1 0 1 0 0 </Orientation>"
                             "</RigidAnimation>"));
    still.SamplePosition(&p, 0.0f);
    ExpectVector(p, 4, 5, 6);  // a duration of 0 gives the last key
    still.SampleOrientation(&q, 0.0f);
    // In file order the orientation 0 1 0 0 is x y z w, matching the D3DXQUATERNION constructor's
    // order.
    EXPECT_EQ(q, D3DXQUATERNION(0, 1, 0, 0));
}

TEST(RigidAnimation, WhiteSpaceInTheLayoutMatchesAnyRunIncludingNone) {
    RigidAnimation a;
    // Tabs, blank lines and missing spaces around tag contents are all accepted here. Only the
    // name's closing tag keeps a space before it.
    ASSERT_TRUE(Parse(a, "<RigidAnimation><Name>x </Name><NumSamples>2</NumSamples><Duration>0.5</Duration>"
                         "<Position>0 0 0\t\n\n 1 -1 2</Position><Orientation>0 0 0 1 0 0 0 1</Orientation>"
                         "</RigidAnimation>"));
    EXPECT_EQ(a.duration, 0.5f);
    ExpectVector(a.positions[1], 1, -1, 2);
}

// why is only a label. It names the case in gtest output.
struct Broken {
    const char* why;
    std::string text;
};

void PrintTo(const Broken& b, std::ostream* os) { *os << b.why; }

class RigidAnimationRefuses : public ::testing::TestWithParam<Broken> {};

TEST_P(RigidAnimationRefuses, AndLeavesTheRecordAsItWas) {
    RigidAnimation a = Marked();
    // A refused parse must leave the Marked contents in place.
    EXPECT_FALSE(Parse(a, GetParam().text));
    ExpectMarked(a);
}

// Head always writes one position and one orientation, whatever count it is given, so each broken
// case differs only in the header field under test.
std::string Head(const std::string& name, const std::string& count, const std::string& duration) {
    return "<RigidAnimation>\n<Name> " + name + " </Name>\n<NumSamples> " + count + " </NumSamples>\n<Duration> " +
           duration + " </Duration>\n<Position>\n0 0 0\n</Position>\n<Orientation>\n0 0 0 1\n</Orientation>\n"
           "</RigidAnimation>\n";
}

// 2000000000 asks for more samples than the text holds, and 99999999999 is above 2147483647. A
// name of 128 characters is refused, while 127 is accepted below. substr(16) drops the
// 16-character opening tag.
INSTANTIATE_TEST_SUITE_P(
    BrokenFiles, RigidAnimationRefuses,
    ::testing::Values(Broken{"empty file", ""}, Broken{"not the format", "<?xml version=\"1.0\"?><RigidAnimation/>"},
                      Broken{"no samples", Head("a", "0", "1")}, Broken{"negative count", Head("a", "-4", "1")},
                      Broken{"count not a number", Head("a", "many", "1")},
                      Broken{"count beyond what the file holds", Head("a", "2000000000", "1")},
                      Broken{"count beyond int", Head("a", "99999999999", "1")},
                      Broken{"duration missing", Head("a", "1", "")},
                      Broken{"name without a space before its end tag",
                             "<RigidAnimation><Name> a</Name> <NumSamples> 1 </NumSamples><Duration> 1 </Duration>"
                             "<Position> 0 0 0 </Position><Orientation> 0 0 0 1 </Orientation></RigidAnimation>"},
                      Broken{"name of 128 characters", Head(std::string(128, 'n'), "1", "1")},
                      Broken{"empty name", Head("", "1", "1")},
                      Broken{"tags in the wrong case", "<rigidanimation>" + Head("a", "1", "1").substr(16)}),
    [](const auto& info) {
        std::string name;
        // Characters other than letters and digits become '_', so "empty file" turns into
        // empty_file.
        for (char c : std::string(info.param.why)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(RigidAnimation, AcceptsANameOf127Characters) {
    RigidAnimation a;
    EXPECT_TRUE(Parse(a, Head(std::string(127, 'n'), "1", "1")));
    EXPECT_EQ(a.NumPositions(), 1u);
}

TEST(RigidAnimation, AFileThatBreaksInsideTheSamplesKeepsWhatWasReadAndFillsTheRest) {
    RigidAnimation a = Marked();
    ASSERT_TRUE(Parse(a, "<RigidAnimation><Name> cut </Name><NumSamples> 3 </NumSamples><Duration> 2 </Duration>"
                         "<Position> 1 2 3  4 5 oops"));
    EXPECT_EQ(a.duration, 2.0f);
    ASSERT_EQ(a.NumPositions(), 3u);
    ASSERT_EQ(a.NumOrientations(), 3u);
    ExpectVector(a.positions[0], 1, 2, 3);
    // The second key had only 4 and 5 before the text broke. It is zeroed rather than half filled,
    // and every key not read is zero or identity. The parse still returns true.
    ExpectVector(a.positions[1], 0, 0, 0);  // the broken sample is not half kept
    ExpectVector(a.positions[2], 0, 0, 0);
    for (const D3DXQUATERNION& q : a.orientations) EXPECT_EQ(q, D3DXQUATERNION(0, 0, 0, 1));

    ASSERT_TRUE(Parse(a, "<RigidAnimation><Name> cut </Name><NumSamples> 2 </NumSamples><Duration> 1 </Duration>"
                         "<Position> 1 2 3 4 5 6 </Position><Orientation> 0 1 0 0"));
    // Here the orientations are cut after the first key, so only the second one takes the identity
    // fill.
    EXPECT_EQ(a.orientations[0], D3DXQUATERNION(0, 1, 0, 0));
    EXPECT_EQ(a.orientations[1], D3DXQUATERNION(0, 0, 0, 1));
}

TEST(RigidAnimation, AFileThatCannotBeOpenedLeavesTheRecordAsItWas) {
    TestData data;
    RigidAnimation a = Marked();
    // A missing file, a null path and a folder must all fail without touching the record.
    EXPECT_FALSE(a.Load((data.Root() / "no_such.xml").c_str()));
    EXPECT_FALSE(a.Load(nullptr));
    EXPECT_FALSE(a.Load(data.OwnFolder("roa").c_str()));  // a folder (an empty name in the data)
    ExpectMarked(a);
    data.Write("roa", "good.xml", kExample);
    // A good file written to the same folder then loads over the marked record.
    EXPECT_TRUE(a.Load((data.OwnFolder("roa") + "good.xml").c_str()));
    EXPECT_EQ(a.NumPositions(), 3u);
}

class GeneratedRigidAnimation : public ::testing::TestWithParam<const char*> {};

TEST_P(GeneratedRigidAnimation, LoadsWithSamplesAndAPositiveDuration) {
    RigidAnimation a;
    ASSERT_TRUE(a.Load((TestData::BuiltData() / "roa" / GetParam()).c_str()));
    EXPECT_GT(a.duration, 0.0f);
    EXPECT_GE(a.NumPositions(), 2u);
    // Each built file must have a positive duration, at least two keys with equal counts, and unit
    // orientations within 1e-4.
    EXPECT_EQ(a.NumOrientations(), a.NumPositions());
    for (const D3DXQUATERNION& q : a.orientations) {
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, GeneratedRigidAnimation,
                         ::testing::Values("bush.xml", "door_short.xml", "door_long.xml", "activate_canon.xml",
                                           "shoot_canon.xml", "activate_lever.xml", "menu_next.xml",
                                           "menu_previous.xml", "player_thrown_out.xml", "player_thrown_in.xml",
                                           "player_transition.xml"),
                         [](const auto& info) {
                             std::string name = info.param;
                             // Dropping the last four characters removes ".xml" from the test
                             // name.
                             return name.substr(0, name.size() - 4);
                         });

}  // namespace
