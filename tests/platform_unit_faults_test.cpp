// The fault layer's count of platform calls per unit of work: call k of unit u fails, whatever the
// calls of other units and of no unit around it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/fault_injection.h"
#include "platform/platform.h"
#include "scratch.h"

namespace qent::platform {
namespace {

using test::ScratchDir;

// A platform call that goes through unless the fault layer fails it.
bool Call(const std::string& path) {
    return IdentifyFile(path).has_value();
}

TEST(UnitFaults, ScopesNestAndGiveBackTheUnitBefore) {
    EXPECT_EQ(CurrentUnit(), std::nullopt);
    {
        const UnitScope outer(4);
        EXPECT_EQ(CurrentUnit(), std::optional<size_t>(4));
        {
            const UnitScope inner(7);
            EXPECT_EQ(CurrentUnit(), std::optional<size_t>(7));
        }
        EXPECT_EQ(CurrentUnit(), std::optional<size_t>(4));
    }
    EXPECT_EQ(CurrentUnit(), std::nullopt);
}

// Two units take turns on one thread, with calls of no unit between them: only the second call of
// unit 1 fails, and the failure names its unit and its path.
TEST(UnitFaults, CallKOfUnitUFailsWhenUnitsInterleave) {
    ScratchDir dir;
    test::WriteBytes(dir.File("a"), "a");
    test::WriteBytes(dir.File("b"), "b");
    FailUnitCallAfter(1, 1);

    std::vector<bool> got;
    for (int round = 0; round < 3; ++round) {
        got.push_back(Call(dir.File("a")));  // no unit
        {
            const UnitScope unit(0);
            got.push_back(Call(dir.File("a")));
        }
        {
            const UnitScope unit(1);
            got.push_back(Call(dir.File("b")));
        }
    }
    const std::optional<FailedCall> failed = FailedPlatformCall();
    FailUnitCallAfter(0, -1);

    EXPECT_EQ(got, (std::vector<bool>{true, true, true, true, true, false, true, true, true}));
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->kind, PlatformCall::kIdentify);
    EXPECT_EQ(failed->path, dir.File("b"));
    EXPECT_EQ(failed->unit, std::optional<size_t>(1));
}

TEST(UnitFaults, EachUnitCountsItsOwnCallsFromTheArming) {
    ScratchDir dir;
    test::WriteBytes(dir.File("a"), "a");
    {
        const UnitScope unit(2);
        Call(dir.File("a"));  // before the arming: not counted
    }
    FailUnitCallAfter(9, -1);
    {
        const UnitScope unit(2);
        for (int k = 0; k < 3; ++k) Call(dir.File("a"));
    }
    {
        const UnitScope unit(3);
        Call(dir.File("a"));
    }
    Call(dir.File("a"));
    EXPECT_EQ(UnitCallCount(2), 3u);
    EXPECT_EQ(UnitCallCount(3), 1u);
    EXPECT_EQ(UnitCallCount(4), 0u);
    EXPECT_EQ(FailedPlatformCall(), std::nullopt);
}

// Units on two threads at once, each in its own scope: the failure lands in unit 1 at its fourth
// call, whichever thread runs first; the other thread's unit is untouched.
TEST(UnitFaults, AUnitsCallFailsOnItsOwnThreadWhateverTheOtherDoes) {
    ScratchDir dir;
    test::WriteBytes(dir.File("a"), "a");
    constexpr int kCalls = 200;
    FailUnitCallAfter(1, 3);
    std::vector<bool> results[2];
    auto work = [&](size_t unit) {
        const UnitScope scope(unit);
        for (int k = 0; k < kCalls; ++k) results[unit].push_back(Call(dir.File("a")));
    };
    std::thread first(work, 0);
    std::thread second(work, 1);
    first.join();
    second.join();
    const std::optional<FailedCall> failed = FailedPlatformCall();
    FailUnitCallAfter(0, -1);

    std::vector<bool> expected(kCalls, true);
    EXPECT_EQ(results[0], expected);
    expected[3] = false;
    EXPECT_EQ(results[1], expected);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->unit, std::optional<size_t>(1));
    EXPECT_EQ(CurrentUnit(), std::nullopt);
}

}  // namespace
}  // namespace qent::platform
