// The window tests share one application object, the calculator's own, so that they see its
// handling of std::bad_alloc. Listing the tests needs no display and builds none.
// Each --environment=NAME=VALUE argument sets a variable before the application starts: ctest's
// registration of discovered tests hands on a single variable of its own, the platform.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "calc/float_env.h"
#include "qt/app/application.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    constexpr std::string_view kEnvironment = "--environment=";
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const std::size_t equals = argument.find('=', kEnvironment.size());
        if (!argument.starts_with(kEnvironment) || equals == std::string_view::npos)
            continue;
        const std::string name(argument.substr(kEnvironment.size(), equals - kEnvironment.size()));
        ::setenv(name.c_str(), argv[i] + equals + 1, 1);
    }
    std::unique_ptr<feecalc::ui::Application> app;
    if (!::testing::GTEST_FLAG(list_tests))
        app = std::make_unique<feecalc::ui::Application>(argc, argv);
    feecalc::resetFloatingPoint();
    return RUN_ALL_TESTS();
}
