// Every test process starts from the floating-point environment the program sets at start-up,
// whatever test runs first.
#include <gtest/gtest.h>

#include "calc/float_env.h"

namespace {
class FloatingPointEnvironment : public ::testing::Environment {
public:
    void SetUp() override { feecalc::resetFloatingPoint(); }
};
}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new FloatingPointEnvironment);
    return RUN_ALL_TESTS();
}
