/*
 * Gives the calculator's controls what a screen reader says of them. kTable maps each control to
 * caption labels, whose trimmed texts joined by a space become its accessible name, and to
 * description labels, whose joined texts become its description; kSeparatorTable names the four
 * grey bars outright. accessibleNameProblem checks such tables against a control table and returns
 * the first mismatch as a sentence, and applyAccessibleNames applies them to a built MainWindow,
 * ending the process through qFatal on any name it cannot find. installAccessibleFactory
 * registers, once, a factory that gives the loan options, the bars and the window their roles.
 */
#include "ui/window/accessible_names.h"

#include <algorithm>
#include <array>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QStringList>

#include "calc/fee_boxes.h"
#include "ui/widgets/loan_radio_button.h"
#include "ui/widgets/separator_bar.h"
#include "ui/window/main_window.h"
#include "ui/window/qt_text.h"

namespace feecalc::ui {

namespace {
using namespace feecalc::names;

constexpr std::string_view kResults = "透明标签1";  // the heading "计算结果" of the results side

// Empty entries in a caption or description are skipped. 按钮1 has a row with neither, so
// accessibleNameProblem counts it as named; applyAccessibleNames then leaves its accessible name
// as Qt gives it and sets its description to the empty text.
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

// The four grey bars are the edges of the frame around the results; a listener hears which.
constexpr std::array kSeparatorTable = {
    SeparatorName{"分隔条3", "计算结果框上边"},
    SeparatorName{"分隔条2", "计算结果框下边"},
    SeparatorName{"分隔条1", "计算结果框左边"},
    SeparatorName{"分隔条5", "计算结果框右边"},
};

// qFatal ends the process, so callers use the control right after without a null check; for a
// missing 标签11 the message is "no label or control named 标签11 for a screen reader".
[[noreturn]] void missingControl(std::string_view name) {
    qFatal("no label or control named %.*s for a screen reader", static_cast<int>(name.size()), name.data());
}

// The trimmed texts of the labels named, joined by a space.
QString joinedText(const MainWindow& window, std::span<const std::string_view> labels) {
    QStringList texts;
    for (std::string_view name : labels) {
        if (name.empty())
            continue;
        // A name that finds no control and one that finds a control other than a QLabel both give
        // null here, and both are fatal.
        const auto* label = qobject_cast<const QLabel*>(window.control(name));
        if (!label)
            missingControl(name);
        // Labels reading " A " and "B" give "A B".
        texts.append(label->text().trimmed());
    }
    return texts.join(QLatin1Char(' '));
}
// The loan options are radio buttons on screen, but not auto-exclusive ones, so that both may be
// clear; Qt would call them check boxes. This says what they are.
class LoanOptionAccessible : public QAccessibleWidget {
public:
    // Fixes the role as RadioButton whatever role Qt would derive for the button.
    explicit LoanOptionAccessible(LoanRadioButton* button) : QAccessibleWidget(button, QAccessible::RadioButton) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // Both flags are set on every query, so a reader hears the option as clear or chosen even
        // with both clear.
        state.checkable = true;
        state.checked = button()->isChecked();
        return state;
    }
    // Adds the press action to whatever Qt already offers for the widget.
    QStringList actionNames() const override { return QAccessibleWidget::actionNames() << pressAction(); }
    void doAction(const QString& action) override {
        // click() goes the way a mouse click does, emitting the button's signals, so a reader's
        // press has the same effect as the pointer.
        if (action == pressAction())
            button()->click();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    // The wrapped widget is always the LoanRadioButton the constructor was given, which makes the
    // static_cast hold.
    LoanRadioButton* button() const { return static_cast<LoanRadioButton*>(widget()); }
};

// Qt reports a plain widget as a filler: the calculator window is a frame, and the grey bars are
// separators that still take the focus.
QAccessibleInterface* calculatorFactory(const QString&, QObject* object) {
    // Returning null for any other object leaves it to Qt's other factories and its built-in
    // interfaces.
    if (auto* button = qobject_cast<LoanRadioButton*>(object))
        return new LoanOptionAccessible(button);
    if (auto* bar = qobject_cast<SeparatorBar*>(object))
        return new QAccessibleWidget(bar, QAccessible::Separator);
    if (auto* window = dynamic_cast<MainWindow*>(object))
        return new QAccessibleWidget(window, QAccessible::Window);
    return nullptr;
}
}  // namespace

// Views of the file's own tables, which callers pass to accessibleNameProblem and
// applyAccessibleNames.
const std::span<const AccessibleRow> kAccessibleNames = kTable;
const std::span<const SeparatorName> kSeparatorNames = kSeparatorTable;

// Checks run in a fixed order and stop at the first problem: a row naming an unknown control, a
// caption or description that is not a label or transparent label, a separator entry that is not a
// bar, then a control the keyboard reaches with no row. A caption naming an edit box 编辑框1 gives
// "编辑框1 is no label".
std::optional<std::string> accessibleNameProblem(std::span<const AccessibleRow> rows,
                                                 std::span<const SeparatorName> separators,
                                                 std::span<const ControlRow> controls) {
    // Linear search by name; an absent name gives nullopt, which compares unequal to every Kind.
    const auto kindOf = [controls](std::string_view name) -> std::optional<Kind> {
        const auto row =
            std::find_if(controls.begin(), controls.end(), [name](const ControlRow& r) { return r.name == name; });
        return row == controls.end() ? std::nullopt : std::optional<Kind>(row->kind);
    };
    for (const AccessibleRow& row : rows) {
        if (!kindOf(row.control))
            return "a screen-reader name is given to no control " + std::string(row.control);
        for (std::span<const std::string_view> labels : {std::span(row.caption), std::span(row.description)})
            for (std::string_view label : labels) {
                const auto kind = kindOf(label);
                // The empty test comes first, so unused label slots pass whatever kindOf says of
                // them.
                if (!label.empty() && kind != Kind::Label && kind != Kind::TransparentLabel)
                    return std::string(label) + " is no label";
            }
    }
    // A bar missing from controls also fails here, since nullopt is not SeparatorBar.
    for (const SeparatorName& separator : separators)
        if (kindOf(separator.control) != Kind::SeparatorBar)
            return std::string(separator.control) + " is no separator bar";
    // A control the keyboard reaches without a row would be heard by its kind alone ("edit").
    for (const ControlRow& control : controls) {
        // Only these four kinds take the keyboard focus here; labels and bars need no row, and
        // bars get their names from the separator table.
        const bool reachable = control.kind == Kind::EditBox || control.kind == Kind::CheckBox ||
                               control.kind == Kind::RadioButton || control.kind == Kind::PushButton;
        const bool named = std::any_of(rows.begin(), rows.end(),
                                       [&control](const AccessibleRow& row) { return row.control == control.name; });
        if (reachable && !named)
            return std::string(control.name) + " has no screen-reader name";
    }
    return std::nullopt;
}

void installAccessibleFactory() {
    // The static's initialiser, through the comma operator, runs installFactory on the first call
    // only; later calls find it done and add no second copy of the factory.
    static const bool installed = (QAccessible::installFactory(calculatorFactory), true);
    (void)installed;
}

void applyAccessibleNames(MainWindow& window, std::span<const AccessibleRow> rows,
                          std::span<const SeparatorName> separators) {
    // The title keeps the carriage return and line feed that end it; a listener hears the words.
    window.setAccessibleName(window.windowTitle().trimmed());
    for (const AccessibleRow& row : rows) {
        QWidget* control = window.control(row.control);
        if (!control)
            missingControl(row.control);
        const QString name = joinedText(window, row.caption);
        // An empty name would replace the name Qt gives on its own, such as a button's text, so it
        // is set only when the captions give one; the description is set always, empty when the
        // row names no labels.
        if (!name.isEmpty())
            control->setAccessibleName(name);
        control->setAccessibleDescription(joinedText(window, row.description));
        // Each caption labels its control: Qt reports the buddy as a labelled-by relation.
        for (std::string_view caption : row.caption)
            if (!caption.empty())  // a label, as joinedText found
                qobject_cast<QLabel*>(window.control(caption))->setBuddy(control);
    }
    for (const SeparatorName& bar : separators) {
        QWidget* control = window.control(bar.control);
        if (!control)
            missingControl(bar.control);
        // The bars have no caption labels, so their names come from the table's own text.
        control->setAccessibleName(qtText(bar.name));
    }
}

}  // namespace feecalc::ui
