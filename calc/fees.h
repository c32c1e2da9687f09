// The Calculate action: reads the input boxes and options of a sheet, writes every tax and fee
// in whole yuan and their total.
#pragma once

#include <string>
#include <string_view>

namespace feecalc {

// The calculation's view of the window. Boxes and options are named by their control names,
// UTF-8 as the window spells them ("编辑框10", "选择框3").
class FeeSheet {
public:
    virtual ~FeeSheet() = default;
    // Returns the box's current text; "" for an empty box. A hidden box answers all the same.
    virtual std::string readText(std::string_view box) const = 0;
    // Replaces the box's whole text; the next readText of that box returns it.
    virtual void writeText(std::string_view box, std::string_view text) = 0;
    // Returns true when the option is checked.
    virtual bool isChecked(std::string_view option) const = 0;
};

// Runs the steps of the calculation (numbered in fees.cpp) once against sheet, in order. Never
// fails: every text has a value and extreme values pass through as infinities or NaNs with fixed
// texts. An unchecked option's step reads and writes nothing, so its boxes keep their previous
// text; both options of a pair run when both are checked, the later write remaining. The mortgage
// fees use the loan amount as written into its box and read back; the total adds the fee boxes
// (names::kFeesInTotal) as they stand, with an extended-precision running sum rounded once.
void calculateFees(FeeSheet& sheet);

}  // namespace feecalc
