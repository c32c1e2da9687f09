// The window tests share one application object, the calculator's own, so that they see its
// handling of std::bad_alloc. Listing the tests needs no display and builds none.
#include <gtest/gtest.h>

#include <memory>

#include "calc/float_env.h"
#include "ui/application.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    std::unique_ptr<feecalc::ui::Application> app;
    if (!::testing::GTEST_FLAG(list_tests))
        app = std::make_unique<feecalc::ui::Application>(argc, argv);
    feecalc::resetFloatingPoint();
    return RUN_ALL_TESTS();
}
