// A ball's flight: still while waiting, whatever time it holds; otherwise
// the parabola in the launch frame, landed once below the launch height.
#include "world/animation/FireballAnimation.h"
#include "world/objects/AnimatedObject.h"

#include <gtest/gtest.h>

namespace {

// A launch frame turned a quarter about Z (x along world y, y along world
// -x) at (3, 4, 5).
D3DXMATRIX Launch() {
    return D3DXMATRIX(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 3, 4, 5, 1);
}

TEST(FireballAnimation, AWaitingBallStaysWhateverItsFlightTime) {
    FireballAnimation flight;
    flight.launchMatrix = Launch();
    flight.verticalSpeed = 10;
    flight.horizontalSpeed = 2;
    flight.flightTime = 5;
    AnimatedObject ball;
    ball.SetPosition(D3DXVECTOR3(7, 7, 7));
    flight.Update(&ball, 0.5f);
    EXPECT_EQ(ball.position, D3DXVECTOR3(7, 7, 7));
    EXPECT_EQ(flight.flightTime, 5.0f);
    EXPECT_FALSE(flight.landed);
}

TEST(FireballAnimation, TheArcRisesInTheLaunchFrameAndLandsPastOneSecond) {
    struct Case {
        float time;     // flight time after the step
        float along;    // t h along the frame's x (world +y)
        float height;   // v t (1 - t) along the frame's y (world -x)
        bool landed;
    };
    // v 8, h 2: the top (2 high) at half a second, back at the launch height at 1.
    const Case cases[] = {{0.25f, 0.5f, 1.5f, false}, {0.5f, 1.0f, 2.0f, false}, {1.0f, 2.0f, 0.0f, false},
                          {1.5f, 3.0f, -6.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        FireballAnimation flight;
        flight.launchMatrix = Launch();
        flight.verticalSpeed = 8;
        flight.horizontalSpeed = 2;
        flight.waiting = false;
        AnimatedObject ball;
        flight.Update(&ball, c.time);
        EXPECT_FLOAT_EQ(flight.flightTime, c.time);
        EXPECT_NEAR(ball.position.x, 3 - c.height, 1e-5f);
        EXPECT_NEAR(ball.position.y, 4 + c.along, 1e-5f);
        EXPECT_NEAR(ball.position.z, 5, 1e-5f);
        EXPECT_EQ(flight.landed, c.landed);
    }
}

TEST(FireballAnimation, ACopyKeepsTheFlight) {
    FireballAnimation flight;
    flight.launchMatrix = Launch();
    flight.startPoint = D3DXVECTOR3(1, 2, 3);
    flight.verticalSpeed = 8;
    flight.waiting = false;
    AnimatedObject prototype;
    prototype.SetAnimationController(new FireballAnimation(flight));
    AnimatedObject copy(prototype);
    auto* copied = dynamic_cast<FireballAnimation*>(copy.animationController);
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, prototype.animationController);
    EXPECT_EQ(copied->startPoint, D3DXVECTOR3(1, 2, 3));
    EXPECT_EQ(copied->verticalSpeed, 8.0f);
    EXPECT_FALSE(copied->waiting);
}

}  // namespace
