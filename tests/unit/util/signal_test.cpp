/*
 * These tests cover typed GObject signal connections, using a GSimpleAction's "activate" signal as
 * the probe. A ScopedConnection disconnects its handler when it is destroyed, and moving it hands
 * the handler to the target while the source reports not connected. connect_scoped and connect
 * check the declared handler signature against the signal. In debug builds a mismatch aborts with
 * a message naming both signatures. SetUp makes GLib warnings and criticals fatal, so any
 * complaint logged during a test also fails it.
 */
#include "util/signal.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>

namespace ombrix {
namespace {

// GSimpleAction's "activate" is a plain GObject signal: void (GSimpleAction*, GVariant*).
class SignalTest : public testing::Test {
protected:
    void SetUp() override {
        // With these levels fatal, a critical from disconnecting a finalized instance aborts the
        // process, which is how the test at 350 detects it.
        g_log_set_always_fatal(
            GLogLevelFlags(G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING));
        action_ = adopt(g_simple_action_new("probe", nullptr));
    }
    void activate() { g_action_activate(G_ACTION(action_.get()), nullptr); }

    // Each test gets a fresh action from SetUp; the test at 350 resets it to drop the instance
    // while a connection still exists.
    GObjectPtr<GSimpleAction> action_;
};

TEST_F(SignalTest, ScopedConnectionEndsWithItsOwnerAndMovesWithoutDoubleDisconnect) {
    int calls = 0;
    {
        ScopedConnection outer;
        {
            ScopedConnection inner = connect_scoped<void(GSimpleAction*, GVariant*)>(
                action_.get(), "activate", [&calls](GSimpleAction*, GVariant*) { ++calls; });
            activate();
            EXPECT_EQ(calls, 1);
            // After the move, inner must report not connected, and its destruction at the closing
            // brace must leave outer's handler in place.
            outer = std::move(inner);
            EXPECT_FALSE(inner.connected());
        }
        EXPECT_TRUE(outer.connected()) << "the moved-from connection must not disconnect";
        activate();
        EXPECT_EQ(calls, 2);
    }
    // outer was destroyed at the previous brace, so this activation must not reach the handler and
    // calls stays 2.
    activate();
    EXPECT_EQ(calls, 2) << "the handler outlived its connection";
}

TEST_F(SignalTest, ScopedConnectionOutlivingItsInstanceIsHarmless) {
    ScopedConnection connection = connect_scoped<void(GSimpleAction*, GVariant*)>(
        action_.get(), "activate", [](GSimpleAction*, GVariant*) {});
    // Once the instance is dropped, the connection reports not connected, and the explicit
    // disconnect that follows must not log anything.
    action_.reset();
    EXPECT_FALSE(connection.connected());
    connection.disconnect(); // no critical about a finalized instance (criticals are fatal here)
}

// The check accepts the exact instance type, a base type such as GObject*, and a signal name
// carrying a detail after "::".
TEST_F(SignalTest, MatchingSignaturesConnect) {
    // Exact types, a base type of the instance, and a detailed signal name.
    auto exact = connect_scoped<void(GSimpleAction*, GVariant*)>(action_.get(), "activate",
                                                                 [](GSimpleAction*, GVariant*) {});
    auto base = connect_scoped<void(GObject*, GVariant*)>(action_.get(), "activate",
                                                          [](GObject*, GVariant*) {});
    auto detailed = connect_scoped<void(GObject*, GParamSpec*)>(action_.get(), "notify::enabled",
                                                                [](GObject*, GParamSpec*) {});
    EXPECT_TRUE(exact.connected());
    EXPECT_TRUE(base.connected());
    EXPECT_TRUE(detailed.connected());
}

#ifndef NDEBUG
using SignalDeathTest = SignalTest;

// Each call gets one thing wrong: too few parameters, a gboolean return for a void signal, an int
// for the GVariant*, an unrelated instance type, or a signal that does not exist. The expected
// message names the declared or the actual signature.
TEST_F(SignalDeathTest, MistypedHandlersFailLoudly) {
    // The threadsafe style re-executes the test binary for each death check instead of only
    // forking, which GLib's threads tolerate.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The type must be registered before the check can look up GCancellable by name in its
    // message.
    g_type_ensure(G_TYPE_CANCELLABLE); // registered, so its name can be compared
    auto* action = action_.get();
    EXPECT_DEATH(connect<void(GSimpleAction*)>(action, "activate", [](GSimpleAction*) {}),
                 "declared as void \\(GSimpleAction\\*\\)");
    EXPECT_DEATH(connect<gboolean(GSimpleAction*, GVariant*)>(
                     action, "activate", [](GSimpleAction*, GVariant*) { return TRUE; }),
                 "declared as int");
    EXPECT_DEATH(connect<void(GSimpleAction*, int)>(action, "activate", [](GSimpleAction*, int) {}),
                 "but the signal is void \\(GSimpleAction, GVariant\\)");
    EXPECT_DEATH(connect<void(GCancellable*, GVariant*)>(action, "activate",
                                                         [](GCancellable*, GVariant*) {}),
                 "declared as void \\(GCancellable\\*, GVariant\\*\\)");
    EXPECT_DEATH(connect<void(GSimpleAction*)>(action, "no-such-signal", [](GSimpleAction*) {}),
                 "unknown signal");
}
#endif

} // namespace
} // namespace ombrix
