// The whole-number form of the deed-tax box's text.
#include <gtest/gtest.h>

#include <string>

#include "calc/whole_number.h"

namespace {

TEST(WholeNumberText, ReadsAWholeNumberLimitsItTo32BitsAndWritesZeroAsNothing) {
    struct Case {
        const char* text;
        const char* want;
    } const cases[] = {
        // What the reading takes: white space, one sign, digits up to the first other character.
        {"42", "42"},
        {"  42", "42"},
        {"\t\n\v\f\r-12x", "-12"},
        {"+5", "5"},
        {"007", "7"},
        {"1.9", "1"},
        {"12 34", "12"},
        {"4.5e+13", "4"},
        {"1.#INF", "1"},
        // No digits read as 0, which is the empty text.
        {"", ""},
        {"0", ""},
        {"-0", ""},
        {"abc", ""},
        {"--5", ""},
        {"- 5", ""},
        {"+", ""},
        {"\xC2\xA0" "5", ""},                 // no-break space is not white space here
        {"\xEF\xBC\x91\xEF\xBC\x92", ""},     // full-width "１２"
        {"5\xEF\xBC\x90", "5"},               // full-width zero ends the digits
        // The 32-bit limits, and readings past them and past 64 bits.
        {"2147483647", "2147483647"},
        {"2147483648", "2147483647"},
        {"-2147483648", "-2147483648"},
        {"-2147483649", "-2147483648"},
        {"99999999999", "2147483647"},
        {"-99999999999", "-2147483648"},
        {"99999999999999999999999999", "2147483647"},
        {"-99999999999999999999999999", "-2147483648"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << '"' << c.text << '"');
        EXPECT_EQ(feecalc::wholeNumberText(c.text), c.want);
    }
}

}  // namespace
