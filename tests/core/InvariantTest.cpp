// INVARIANT: quiet and true when the condition holds; when it does not, a fatal failure names the place
// and the condition before it aborts, and a quiet one is just false.
#include "runtime/Invariant.h"

#include <gtest/gtest.h>

namespace {

// Restores the process-wide switch, which the test programs turn on.
class QuietInvariants {
public:
    QuietInvariants() { SetInvariantFailuresFatal(false); }
    QuietInvariants(const QuietInvariants&) = delete;
    QuietInvariants& operator=(const QuietInvariants&) = delete;
    ~QuietInvariants() { SetInvariantFailuresFatal(true); }
};

TEST(Invariant, HoldingIsTrue) {
    const int elements = 3;
    EXPECT_TRUE(INVARIANT(elements == 3));
}

TEST(InvariantDeathTest, BrokenStopsWithPlaceAndCondition) {
    const int elements = 3;
    EXPECT_DEATH(INVARIANT(elements == 4), "InvariantTest\\.cpp:[0-9]+: invariant failed: elements == 4");
}

TEST(Invariant, BrokenIsFalseWhenNotFatal) {
    const QuietInvariants quiet;
    const int elements = 3;
    EXPECT_FALSE(INVARIANT(elements == 4));
}

}  // namespace
