// The busy guard: the busy gate stays set until the outermost scope ends, and a scope left
// by an exception gives it back.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/qt/KivAction.h"
#include "platform/qt/TestHarness.h"

namespace kiv {
namespace {

class BusyGuardTest : public ::testing::Test {
protected:
    TestEnvironment env{QSize(1024, 768)};
    int runs = 0;
    KivAction action{QStringLiteral("Probe"), nullptr};

    void SetUp() override {
        action.OnExecute = [this](KivAction*) { ++runs; };
    }
};

TEST_F(BusyGuardTest, ANestedGuardKeepsBusyUntilTheOuterEnds) {
    {
        TBusyGuard outer;
        {
            TBusyGuard inner;
            EXPECT_EQ(BusyDepth(), 2);
        }
        EXPECT_TRUE(BusyHeld()) << "the inner scope must not end the outer one's busy state";
        EXPECT_EQ(BusyDepth(), 1);
        EXPECT_TRUE(action.Execute()) << "swallowed while busy counts as handled";
        EXPECT_EQ(runs, 0);
    }
    EXPECT_FALSE(BusyHeld());
    EXPECT_EQ(BusyDepth(), 0);
    EXPECT_TRUE(action.Execute());
    EXPECT_EQ(runs, 1);
}

TEST_F(BusyGuardTest, AnExceptionGivesBusyBack) {
    try {
        TBusyGuard outer;
        try {
            TBusyGuard inner;
            throw std::runtime_error("inner");
        } catch (const std::runtime_error&) {
        }
        EXPECT_TRUE(BusyHeld());
        throw std::runtime_error("outer");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(BusyHeld());
    EXPECT_EQ(BusyDepth(), 0);
}

}  // namespace
}  // namespace kiv
