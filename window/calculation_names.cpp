#include "window/calculation_names.h"

#include <algorithm>
#include <string_view>

#include "calc/fee_boxes.h"

namespace feecalc::ui {

namespace {
using namespace feecalc::names;

// Every name of calc/fee_boxes.h, by what the calculation does with it; a name added there
// belongs here too. The fees the total adds are checked from the library's own list besides.
constexpr std::string_view kInputs[] = {kDealPrice, kAssessedPrice, kPricePaid, kFloorArea, kFundRate};
constexpr std::string_view kOptions[] = {
    kIncomeTaxFull, kIncomeTaxDifference, kDeedTaxLow, kDeedTaxHigh, kUnderFiveYears, kFiveYears, kLoan40, kLoan60,
};
constexpr std::string_view kResults[] = {
    kDeedTax,         kMaintenanceFund, kBusinessTax,         kIncomeTax,          kAssessmentFee, kAgencyFee,
    kSaleNotarialFee, kTransactionFee,  kMortgageNotarialFee, kMortgageServiceFee, kTotal,         kLoanAmount,
};
}  // namespace

std::optional<std::string> calculationNameProblem(std::span<const ControlRow> controls) {
    const auto find = [controls](std::string_view name) {
        return std::find_if(controls.begin(), controls.end(), [name](const ControlRow& r) { return r.name == name; });
    };
    using Names = std::span<const std::string_view>;
    for (const Names boxes : {Names(kInputs), Names(kResults), Names(kFeesInTotal)})
        for (std::string_view name : boxes) {
            const auto row = find(name);
            if (row == controls.end())
                return "the calculation names no control " + std::string(name);
            if (row->kind != Kind::EditBox)
                return "the calculation's box " + std::string(name) + " is no edit box";
        }
    for (std::string_view name : kOptions) {
        const auto row = find(name);
        if (row == controls.end())
            return "the calculation names no control " + std::string(name);
        if (row->kind != Kind::CheckBox && row->kind != Kind::RadioButton)
            return "the calculation's option " + std::string(name) + " is no check box or radio button";
    }
    return std::nullopt;
}

}  // namespace feecalc::ui
