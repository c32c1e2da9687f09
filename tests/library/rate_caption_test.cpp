// Each rate an option chooses against the caption the window shows beside that option, read from
// the window's control table: a rate changed on one side only fails here.

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "calc/detail/ascii.h"
#include "calc/fee_boxes.h"
#include "calc/fee_rates.h"
#include "calc/numbers.h"
#include "tests/test_support.h"
#include "window/control_table.h"

namespace feecalc {
namespace {

using namespace names;

// The caption's text in the control table; "" when no control has that name.
std::string_view captionText(std::string_view label) {
    for (const auto& row : ui::kControlTable)
        if (row.name == label) return row.text;
    return {};
}

// The percentage a caption shows, as the digits and point before its "%"; "" for none.
//   shownPercent("贷40%") -> "40"     shownPercent(" 2%") -> "2"     shownPercent("否") -> ""
std::string shownPercent(std::string_view caption) {
    const auto sign = caption.find('%');
    if (sign == std::string_view::npos) return {};
    auto start = sign;
    while (start > 0 && (detail::isDigit(caption[start - 1]) || caption[start - 1] == '.'))
        --start;
    return std::string(caption.substr(start, sign - start));
}

TEST(RateCaptions, EachOptionsRateIsTheOneItsCaptionShows) {
    struct Binding {
        std::string_view option;
        std::string_view caption;  // the label beside the option that shows its rate
        rates::Rate rate;
    };
    const Binding bindings[] = {
        {kIncomeTaxFull, "标签35", rates::kIncomeTaxOnFullPrice},
        {kIncomeTaxDifference, "标签34", rates::kIncomeTaxOnDifference},
        {kDeedTaxLow, "标签16", rates::kDeedTaxLow},
        {kDeedTaxHigh, "标签17", rates::kDeedTaxHigh},
        {kLoan40, "标签40", rates::kLoan40},
        {kLoan60, "标签41", rates::kLoan60},
    };
    for (const auto& b : bindings) {
        const std::string_view text = captionText(b.caption);
        SCOPED_TRACE(std::string(b.option) + " and its caption " + std::string(b.caption) + " \"" + std::string(text) + "\"");
        const std::string percent = shownPercent(text);
        ASSERT_FALSE(percent.empty()) << "the caption shows no rate";
        EXPECT_TRUE(testing::sameBits(parseNumber(percent + "e-2"), b.rate.stated));
    }

    // Every caption that shows a rate is bound above, so none is left to go stale.
    for (const auto& row : ui::kControlTable) {
        if (shownPercent(row.text).empty()) continue;
        bool bound = false;
        for (const auto& b : bindings) bound = bound || b.caption == row.name;
        EXPECT_TRUE(bound) << row.name << " \"" << row.text << "\" shows a rate bound to no option";
    }
}

}  // namespace
}  // namespace feecalc
