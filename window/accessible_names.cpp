/*
 * Gives each control the keyboard reaches in the calculator window a screen-reader name and
 * description by pointing at labels of the control table, and names the four separator bars
 * outright. accessibleNameProblem checks these tables against a control table so that a row naming
 * a missing or wrong control is reported. accessibleName and accessibleDescription then turn a row
 * into text by looking up the captions of its labels. Every lookup scans the control table by
 * exact UTF-8 name.
 */
#include "window/accessible_names.h"

#include <algorithm>
#include <array>

#include "calc/fee_boxes.h"

namespace feecalc::ui {

namespace {
using namespace feecalc::names;

// Every result box takes this heading as its description, so a listener hears "计算结果" after each
// result's caption.
constexpr std::string_view kResults = "透明标签1";  // the heading "计算结果" of the results side

// Rows are found by control name, so their order here does not matter to the check or to the text,
// and an empty slot of caption or description is skipped. The 按钮1 row names no labels; it is here
// so that the reachability check finds a row for the button.
constexpr std::array kTable = {
    // control                          caption labels      description labels
    AccessibleRow{kDealPrice,           {"标签11"},           {"标签30"}},
    AccessibleRow{kAssessedPrice,       {"标签9"},            {"标签27"}},
    AccessibleRow{kPricePaid,           {"标签10"},           {"标签29"}},
    AccessibleRow{kFloorArea,           {"标签38"},           {"标签39"}},
    AccessibleRow{kFundRate,            {"标签36"},           {"标签37"}},
    AccessibleRow{kDeedTax,             {"标签1"},            {kResults}},
    AccessibleRow{kMaintenanceFund,     {"标签4"},            {kResults}},
    AccessibleRow{kBusinessTax,         {"标签3"},            {kResults}},
    AccessibleRow{kIncomeTax,           {"标签2"},            {kResults}},
    AccessibleRow{kAssessmentFee,       {"标签8"},            {kResults}},
    AccessibleRow{kAgencyFee,           {"标签7"},            {kResults}},
    AccessibleRow{kSaleNotarialFee,     {"标签6"},            {kResults}},
    AccessibleRow{kTransactionFee,      {"标签5"},            {kResults}},
    AccessibleRow{kMortgageNotarialFee, {"标签22"},           {kResults}},
    AccessibleRow{kMortgageServiceFee,  {"标签23"},           {kResults}},
    AccessibleRow{kLoanAmount,          {"标签33"},           {kResults}},
    AccessibleRow{kTotal,               {"标签25", "标签26"}, {kResults}},
    AccessibleRow{kIncomeTaxFull,       {"标签12", "标签35"}, {"标签14"}},
    AccessibleRow{kIncomeTaxDifference, {"标签13", "标签34"}, {"标签14"}},
    AccessibleRow{kDeedTaxLow,          {"标签16"},           {"标签15"}},
    AccessibleRow{kDeedTaxHigh,         {"标签17"},           {"标签15"}},
    AccessibleRow{kFiveYears,           {"标签31"},           {"标签28"}},
    AccessibleRow{kUnderFiveYears,      {"标签32"},           {"标签28"}},
    AccessibleRow{kLoan40,              {"标签40"},           {}},
    AccessibleRow{kLoan60,              {"标签41"},           {}},
    AccessibleRow{"按钮1",              {},                   {}},
};

// The grey bars are the edges of the frame around the results; a listener hears which.
constexpr std::array kSeparatorTable = {
    SeparatorName{"分隔条3", "计算结果框上边"},
    SeparatorName{"分隔条2", "计算结果框下边"},
    SeparatorName{"分隔条1", "计算结果框左边"},
    SeparatorName{"分隔条5", "计算结果框右边"},
};

}  // namespace

// Views over the arrays above, which have static storage, so the spans stay valid for the whole
// run.
const std::span<const AccessibleRow> kAccessibleNames = kTable;
const std::span<const SeparatorName> kSeparatorNames = kSeparatorTable;

std::optional<std::string> accessibleNameProblem(std::span<const AccessibleRow> rows,
                                                 std::span<const SeparatorName> separators,
                                                 std::span<const ControlRow> controls) {
    // Maps a control name to its kind by a linear scan of controls. A name absent from controls
    // gives nothing, and so does "" in any table that tableProblem accepts.
    const auto kindOf = [controls](std::string_view name) -> std::optional<Kind> {
        const auto row =
            std::find_if(controls.begin(), controls.end(), [name](const ControlRow& r) { return r.name == name; });
        return row == controls.end() ? std::nullopt : std::optional<Kind>(row->kind);
    };
    for (const AccessibleRow& row : rows) {
        if (!kindOf(row.control))
            return "a screen-reader name is given to no control " + std::string(row.control);
        // Both fixed slots of caption and description are visited, including the "" of an unused
        // second slot, which is why the empty label is let through below.
        for (std::span<const std::string_view> labels : {std::span(row.caption), std::span(row.description)})
            for (std::string_view label : labels) {
                const auto kind = kindOf(label);
                // Comparing the optional kind with an enumerator is false when the label is
                // missing, so an unknown label name is reported here as well.
                if (!label.empty() && kind != Kind::Label && kind != Kind::TransparentLabel)
                    return std::string(label) + " is no label";
            }
    }
    // Only the control's kind is checked; the spoken name of a separator is taken as written.
    for (const SeparatorName& separator : separators)
        if (kindOf(separator.control) != Kind::SeparatorBar)
            return std::string(separator.control) + " is no separator bar";
    // A control the keyboard reaches without a row would be heard by its kind alone ("edit").
    for (const ControlRow& control : controls) {
        // Labels, transparent labels and separator bars take no focus, so they need no row.
        const bool reachable = control.kind == Kind::EditBox || control.kind == Kind::CheckBox ||
                               control.kind == Kind::RadioButton || control.kind == Kind::PushButton;
        const bool named = std::any_of(rows.begin(), rows.end(),
                                       [&control](const AccessibleRow& row) { return row.control == control.name; });
        if (reachable && !named)
            return std::string(control.name) + " has no screen-reader name";
    }
    // Reached only when every row, every separator and every reachable control has passed.
    return std::nullopt;
}

namespace {
// The trimmed texts of the labels named, joined by a space.
std::string joinedText(std::span<const std::string_view> labels, std::span<const ControlRow> controls) {
    constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";
    std::string joined;
    for (std::string_view name : labels) {
        const auto row =
            std::find_if(controls.begin(), controls.end(), [name](const ControlRow& r) { return r.name == name; });
        // An empty slot or a label missing from controls adds nothing, not even a space.
        if (name.empty() || row == controls.end())
            continue;
        std::string_view text = row->text;
        // When the text is all white space, find_first_not_of gives npos and the min clips it to
        // the size, so everything goes. For " 2%" of 标签35 one byte goes, leaving "2%".
        text.remove_prefix(std::min(text.find_first_not_of(kWhiteSpace), text.size()));
        // find_last_not_of plus one is the length to keep: for "2%" the last non-space is at 1, so
        // two bytes stay. On an empty view npos plus one wraps to 0, which keeps nothing.
        text = text.substr(0, text.find_last_not_of(kWhiteSpace) + 1);
        // A label whose text trims to nothing still adds a separating space when some text came
        // before it.
        if (!joined.empty())
            joined += ' ';
        joined += text;
    }
    return joined;
}
}  // namespace

// Uses the captions only; the description labels never take part in the name.
std::string accessibleName(const AccessibleRow& row, std::span<const ControlRow> controls) {
    return joinedText(row.caption, controls);
}

std::string accessibleDescription(const AccessibleRow& row, std::span<const ControlRow> controls) {
    return joinedText(row.description, controls);
}

}  // namespace feecalc::ui
