// The library under each rounding mode a caller may have set: every figure must come out with
// the same bits as under the default, rounding to nearest.

#include <bit>
#include <cfenv>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "calc/fee_boxes.h"
#include "calc/fees.h"
#include "calc/memory_sheet.h"
#include "calc/numbers.h"
#include "tests/test_support.h"

namespace feecalc {
namespace {

// Sets a rounding mode for its lifetime and puts back the one before.
class RoundingModeScope {
public:
    explicit RoundingModeScope(int mode) : saved_(std::fegetround()) { set_ = std::fesetround(mode) == 0; }
    ~RoundingModeScope() { std::fesetround(saved_); }
    bool set() const { return set_; }

private:
    int saved_;
    bool set_ = false;
};

struct Mode {
    const char* name;
    int mode;
};

const std::vector<Mode> kDirectedModes = {
#ifdef FE_UPWARD
    {"FE_UPWARD", FE_UPWARD},
#endif
#ifdef FE_DOWNWARD
    {"FE_DOWNWARD", FE_DOWNWARD},
#endif
#ifdef FE_TOWARDZERO
    {"FE_TOWARDZERO", FE_TOWARDZERO},
#endif
};

// A computation and its result as text: a double's or a float's bits, or the boxes' texts. The
// bits are shown in hex alone, as printf's decimals follow the rounding mode too.
struct Case {
    std::string name;
    std::function<std::string()> run;
};

std::string hex(std::uint64_t bits) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(bits));
    return text;
}
std::string parsed(const char* text) { return hex(testing::bitsOf(parseNumber(text))); }
std::string rounded(double value) { return hex(testing::bitsOf(roundWhole(value))); }
std::string narrowed(double value) { return hex(std::bit_cast<std::uint32_t>(toSingle(value))); }

// Every box's text after one press on a sheet with these inputs and options.
std::string press(std::vector<std::pair<std::string_view, const char*>> inputs, std::vector<std::string_view> options) {
    MemorySheet sheet;
    for (auto [box, text] : inputs) sheet.writeText(box, text);
    for (auto option : options) sheet.setChecked(option, true);
    calculateFees(sheet);
    std::string all;
    for (auto box : testing::kAllBoxes) all += std::string(box) + "=" + sheet.readText(box) + " ";
    return all;
}

// The cases whose results are compared: each hardware operation that could round, and the
// integer roundings that replaced the others.
std::vector<Case> casesToCompare() {
    using namespace names;
    const char* const texts[] = {
        "1234.56", "0.015", "-0.3", "12.50元",  // the one-division fast path
        "9007199254740995", "123456789012345678901234", "3.14159265358979323846264338",  // integers, a quotient
        "1.79769313486231580793729e308",   // a rounding that carries past the largest double
        "2.47032822920623272088285e-324",  // one onto the smallest subnormal
    };
    const double narrowedValues[] = {
        0.015, -0.03, 0.4, 0.6,                // rates
        0x1.000003p0,                          // a tie
        0x1.ffffffp127, -1e300,                // beyond the single range
        0x1.8p-150, 0x1p-150,                  // below the smallest subnormal single
    };
    const double roundedValues[] = {0.4999999999995, -8192.499999999998};

    std::vector<Case> all;
    for (const char* text : texts)
        all.push_back({"parseNumber(\"" + std::string(text) + "\")", [text] { return parsed(text); }});
    for (double value : narrowedValues)
        all.push_back({"toSingle(" + testing::describe(value) + ")", [value] { return narrowed(value); }});
    for (double value : roundedValues)
        all.push_back({"roundWhole(" + testing::describe(value) + ")", [value] { return rounded(value); }});
    all.push_back({"worked example A", [] {
                       return press({{kDealPrice, "320000"}, {kAssessedPrice, "300000"}, {kPricePaid, "200000"},
                                     {kFundRate, "30"}, {kFloorArea, "90"}},
                                    {kDeedTaxLow, kIncomeTaxDifference, kUnderFiveYears, kLoan40});
                   }});
    all.push_back({"deed tax 1.5 % of 100, just below its half",
                   [] { return press({{kAssessedPrice, "100"}}, {kDeedTaxLow}); }});
    return all;
}

TEST(RoundingMode, FiguresAreTheSameUnderEveryMode) {
    const std::vector<Case> cases = casesToCompare();
    ASSERT_EQ(std::fegetround(), FE_TONEAREST);
    std::vector<std::string> nearest;
    for (const auto& c : cases) nearest.push_back(c.run());
    for (const auto& mode : kDirectedModes) {
        RoundingModeScope scope(mode.mode);
        if (!scope.set()) {
            ADD_FAILURE() << mode.name << " cannot be set";
            continue;
        }
        for (std::size_t i = 0; i < cases.size(); ++i) {
            EXPECT_EQ(cases[i].run(), nearest[i]) << cases[i].name << " under " << mode.name;
        }
    }
    EXPECT_EQ(std::fegetround(), FE_TONEAREST) << "the mode is put back";
}

}  // namespace
}  // namespace feecalc
