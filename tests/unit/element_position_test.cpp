// Where a playing element stands, from the engine's answers: it only moves on, stays within its
// length, keeps still while a seek is under way, and counts down to the end while the next
// element is on its way to the output.
#include <gtest/gtest.h>

#include <optional>

#include "media/engine/element_position.h"

namespace ksr::test {
namespace {

// The engine as a script: what it answers to the next look.
class ScriptedEngine : public PositionSource {
public:
    std::optional<int> answer;
    bool settling = false;

    std::optional<int> PositionMs() override { return answer; }
    bool Settling() override { return settling; }
};

struct Look {
    const char* what;
    std::optional<int> answer;
    int expect;
    bool settling = false;
    bool seekWaiting = false;
    int turnRemaining = -1;
    int set = -1;  // a request puts the element here first
};

TEST(ElementPositionTest, FollowsTheEngineWithoutEverRunningBack) {
    constexpr int kLength = 5000;
    const Look looks[] = {
        {"a seek landed, playing on", 1100, 1100, false, false, -1, 1000},
        {"moving on", 1300, 1300},
        {"the output catching up after a stall", 1200, 1300},
        {"an answer just behind", 1299, 1300},
        {"the engine cannot say", std::nullopt, 1300},
        {"a seek handed over, not yet landed", 400, 1300, true},
        {"a seek noted, not yet handed over", 400, 1300, false, true},
        {"past the length", 6000, kLength},
        {"behind again at the end", 4900, kLength},
        {"a request puts it back", 520, 520, false, false, -1, 500},
        {"a negative answer", -40, 520},
        {"the next element on its way", 700, kLength - 300, false, false, 300},
        {"closer to the turn", 700, kLength - 100, false, false, 100},
        {"more left than there is", 700, 0, false, false, kLength + 1, 0},
    };
    ScriptedEngine engine;
    ElementPosition position;
    for (const Look& look : looks) {
        SCOPED_TRACE(look.what);
        if (look.set >= 0) position.Set(look.set);
        engine.answer = look.answer;
        engine.settling = look.settling;
        position.SetTurnRemaining(look.turnRemaining);
        EXPECT_EQ(position.Follow(&engine, kLength, look.seekWaiting), look.expect);
        EXPECT_EQ(position.At(), look.expect);
    }
}

}  // namespace
}  // namespace ksr::test
