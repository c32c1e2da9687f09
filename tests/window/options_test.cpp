// The option pairs, the Calculate button and the delivery of clicked and rightPressed, driven
// through the window with the mouse and keys as a user drives them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <QSignalSpy>

#include "calc/fee_boxes.h"
#include "tests/test_support.h"
#include "tests/window/window_fixture.h"
#include "qt/window/handler_binding.h"

namespace {

using namespace feecalc::ui;
using feecalc::ui::testing::WindowTest;

// Step 1: the state tables. A pair's state is its two checked flags, with the visibility of
// 编辑框3 for the five-year pair.
struct State {
    // first and second are the pair's two checked flags. boxShown defaults to true, so the plain
    // {a, b} states used by the income-tax, deed-tax and loan tables expect 编辑框3 to be on screen,
    // and they compare equal to what state() reads back.
    bool first, second;
    bool boxShown = true;
    friend bool operator==(const State&, const State&) = default;
};
// Prints a State in gtest traces and failures. The bools stream as 1 or 0, so kFirst with the box
// visible reads {1,0, shown}.
std::ostream& operator<<(std::ostream& out, const State& s) {
    return out << "{" << s.first << "," << s.second << (s.boxShown ? ", shown}" : ", hidden}");
}

// FocusPassing tabs onto an option and off it again without any other input to it. The tables
// expect it to change nothing.
enum class Input { Click, SpaceBar, RightPress, ArrowKey, FocusPassing };
const char* nameOf(Input input) {
    switch (input) {
    case Input::Click: return "click";
    case Input::SpaceBar: return "space bar";
    case Input::RightPress: return "right press";
    case Input::ArrowKey: return "arrow key";
    case Input::FocusPassing: return "focus arriving and leaving";
    }
    return "?";
}

// An input on the first (0) or second (1) option of a pair.
struct Action {
    // option indexes the pair's two names in apply(), so it must be 0 for first or 1 for second.
    Input input;
    int option;
};

// One line of a state table: the pair is put into from, the action is applied, and to is expected
// afterwards.
struct Row {
    State from;
    Action action;
    State to;
};

struct Pair {
    const char* what;
    std::string_view first, second;
};

class PairTest : public WindowTest {
protected:
    // Sets the flags through the window rather than by user input, so no clicked is raised. 编辑框3's
    // visibility is set for every pair, so each row starts with the box in a known state even when
    // its pair never touches it.
    void setState(const Pair& pair, State s) {
        window.setChecked(pair.first, s.first);
        window.setChecked(pair.second, s.second);
        window.setControlVisible("编辑框3", s.boxShown);
    }
    // Reads back in the same shape as setState() writes, so a row's to can be compared with ==
    // directly.
    State state(const Pair& pair) const {
        return {window.isChecked(pair.first), window.isChecked(pair.second), window.control("编辑框3")->isVisible()};
    }

    // Applies action and returns the options whose clicked was raised, in order.
    std::vector<std::string> apply(const Pair& pair, Action action) {
        const std::string_view names[] = {pair.first, pair.second};
        // For example, Action{Input::Click, 1} on the income-tax pair targets 选择框2.
        const std::string_view target = names[action.option];
        std::vector<std::string> clicks;
        // Each connection uses a watcher owned by this call as its context. When watchers is
        // destroyed on return, Qt drops those connections, so a later apply() never appends to
        // this call's clicks vector after it is gone.
        std::vector<std::unique_ptr<QObject>> watchers;
        for (std::string_view name : names) {
            auto watcher = std::make_unique<QObject>();
            QObject::connect(button(name), &QAbstractButton::clicked, watcher.get(),
                             [&clicks, name] { clicks.emplace_back(name); });
            watchers.push_back(std::move(watcher));
        }
        switch (action.input) {
        case Input::Click:
            click(target);
            break;
        case Input::SpaceBar:
            // The target takes the focus first so that the space bar reaches it and not whatever
            // held the focus before.
            focus(target);
            key(Qt::Key_Space);
            break;
        case Input::RightPress:
            rightPress(target);
            break;
        case Input::ArrowKey:
            focus(target);
            // Down on the first option and Up on the second, so the key always points from the
            // focused option toward its partner.
            key(action.option == 0 ? Qt::Key_Down : Qt::Key_Up);
            break;
        case Input::FocusPassing:
            // Tabbing starts from 编辑框17 and repeats until the target holds the focus, then one
            // more Tab moves the focus on. The target must be in the Tab chain from 编辑框17, or this
            // loop never ends.
            focus("编辑框17");
            while (focused() != target)
                key(Qt::Key_Tab);
            key(Qt::Key_Tab);
            break;
        }
        return clicks;
    }
};

// All three keep boxShown at true.
const State kNone{false, false}, kFirst{true, false}, kSecond{false, true};
// A right press, an arrow key and focus passing, each on both options. For the check-box pairs
// every one must leave the state as it was and raise no clicked.
const Action kOtherInputs[] = {{Input::RightPress, 0}, {Input::RightPress, 1}, {Input::ArrowKey, 0},
                               {Input::ArrowKey, 1},   {Input::FocusPassing, 0}, {Input::FocusPassing, 1}};

TEST_F(PairTest, IncomeTaxAndDeedTaxPairsFollowTheirStateTable) {
    const Row clicks[] = {
        {kNone, {Input::Click, 0}, kFirst},   {kNone, {Input::Click, 1}, kSecond},
        {kFirst, {Input::Click, 0}, kNone},   {kFirst, {Input::Click, 1}, kSecond},
        {kSecond, {Input::Click, 0}, kFirst}, {kSecond, {Input::Click, 1}, kNone},
    };
    // The six click rows run twice, once as mouse clicks and once as the space bar, which must
    // behave identically. row is a copy, so changing its input leaves clicks untouched.
    std::vector<Row> rows;
    for (Input how : {Input::Click, Input::SpaceBar})
        for (Row row : clicks) {
            row.action.input = how;
            rows.push_back(row);
        }
    // 3 states × 6 other inputs add 18 unchanged rows, so each pair runs 12 + 18 = 30 rows.
    for (State from : {kNone, kFirst, kSecond})
        for (Action other : kOtherInputs)
            rows.push_back({from, other, from});

    for (const Pair& pair : {Pair{"income tax", "选择框1", "选择框2"}, Pair{"deed tax", "选择框3", "选择框4"}})
        for (const Row& row : rows) {
            SCOPED_TRACE(::testing::Message() << pair.what << ": from " << row.from << ", " << nameOf(row.action.input)
                                              << " on option " << row.action.option + 1);
            setState(pair, row.from);
            const auto raised = apply(pair, row.action);
            EXPECT_EQ(state(pair), row.to);
            // Exactly one clicked is expected, from the target, even when the click also clears
            // the partner. From kFirst, a click on option 1 clears 选择框1, but only 选择框2 raises
            // clicked.
            const bool isClick = row.action.input == Input::Click || row.action.input == Input::SpaceBar;
            const std::string target(row.action.option == 0 ? pair.first : pair.second);
            EXPECT_EQ(raised, isClick ? std::vector<std::string>{target} : std::vector<std::string>{});
        }
}

TEST_F(PairTest, FiveYearPairFollowsItsStateTableAndShowsOrHidesTheBusinessTaxBox) {
    // Here first is 选择框8 and second is 选择框7, so option 0 means the five-year choice.
    const Pair pair{"five years", "选择框8", "选择框7"};
    // noneShown and noneHidden differ only in the box. Clearing 选择框8 from fiveYears keeps the box
    // hidden, while clearing 选择框7 from underFive keeps it shown.
    const State noneShown{false, false, true}, fiveYears{true, false, false}, underFive{false, true, true},
        noneHidden{false, false, false};
    std::vector<Row> rows = {
        {noneShown, {Input::Click, 0}, fiveYears},  {noneShown, {Input::Click, 1}, underFive},
        {fiveYears, {Input::Click, 0}, noneHidden}, {fiveYears, {Input::Click, 1}, underFive},
        {underFive, {Input::Click, 0}, fiveYears},  {underFive, {Input::Click, 1}, noneShown},
        {noneHidden, {Input::Click, 0}, fiveYears}, {noneHidden, {Input::Click, 1}, underFive},
        {noneShown, {Input::SpaceBar, 0}, fiveYears}, {fiveYears, {Input::SpaceBar, 1}, underFive},
    };
    // 4 states × 6 other inputs add 24 unchanged rows to the 10 click rows.
    for (State from : {noneShown, fiveYears, underFive, noneHidden})
        for (Action other : kOtherInputs)
            rows.push_back({from, other, from});
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "from " << row.from << ", " << nameOf(row.action.input) << " on "
                                          << (row.action.option == 0 ? "选择框8" : "选择框7"));
        setState(pair, row.from);
        const auto raised = apply(pair, row.action);
        EXPECT_EQ(state(pair), row.to);
        // Whatever the pair does to 编辑框3, 标签3 must stay visible.
        EXPECT_TRUE(control("标签3")->isVisible());
        const bool isClick = row.action.input == Input::Click || row.action.input == Input::SpaceBar;
        const std::string target(row.action.option == 0 ? pair.first : pair.second);
        EXPECT_EQ(raised, isClick ? std::vector<std::string>{target} : std::vector<std::string>{});
    }
}

TEST_F(PairTest, LoanPairFollowsItsStateTableWithAStateOfNoLoan) {
    const Pair pair{"loan", "单选框1", "单选框2"};
    const State& noLoan = kNone;
    const State& loan40 = kFirst;
    const State& loan60 = kSecond;
    // The loan rows carry their own expected clicked list because the radio buttons differ from
    // the check boxes. A click on the checked one still raises clicked, and an arrow key raises it
    // on the option the key moves to rather than on the target.
    struct LoanRow {
        State from;
        Action action;
        State to;
        std::vector<std::string> raised;
    };
    const std::vector<std::string> none, on40{"单选框1"}, on60{"单选框2"};
    std::vector<LoanRow> rows = {
        // From no loan, 40 % and 60 %: a click on each, a right press on each, an arrow key with
        // the focus on each.
        {noLoan, {Input::Click, 0}, loan40, on40},      {noLoan, {Input::Click, 1}, loan60, on60},
        {noLoan, {Input::RightPress, 0}, noLoan, none}, {noLoan, {Input::RightPress, 1}, noLoan, none},
        {noLoan, {Input::ArrowKey, 0}, loan60, on60},   {noLoan, {Input::ArrowKey, 1}, loan40, on40},
        {loan40, {Input::Click, 0}, loan40, on40},      {loan40, {Input::Click, 1}, loan60, on60},
        {loan40, {Input::RightPress, 0}, noLoan, none}, {loan40, {Input::RightPress, 1}, loan40, none},
        {loan40, {Input::ArrowKey, 0}, loan60, on60},   {loan40, {Input::ArrowKey, 1}, loan40, on40},
        {loan60, {Input::Click, 0}, loan40, on40},      {loan60, {Input::Click, 1}, loan60, on60},
        {loan60, {Input::RightPress, 0}, loan60, none}, {loan60, {Input::RightPress, 1}, noLoan, none},
        {loan60, {Input::ArrowKey, 0}, loan60, on60},   {loan60, {Input::ArrowKey, 1}, loan40, on40},
        // The space bar is a click; the focus passing over a radio button changes nothing.
        {noLoan, {Input::SpaceBar, 1}, loan60, on60},   {loan40, {Input::SpaceBar, 0}, loan40, on40},
        {noLoan, {Input::FocusPassing, 0}, noLoan, none}, {loan60, {Input::FocusPassing, 1}, loan60, none},
        {loan40, {Input::FocusPassing, 1}, loan40, none},
    };
    for (const LoanRow& row : rows) {
        SCOPED_TRACE(::testing::Message() << "from " << row.from << ", " << nameOf(row.action.input) << " on "
                                          << (row.action.option == 0 ? "单选框1" : "单选框2"));
        setState(pair, row.from);
        const auto raised = apply(pair, row.action);
        EXPECT_EQ(state(pair), row.to);
        EXPECT_EQ(raised, row.raised);
        // Every ArrowKey row has a non-empty raised list, so front() names the option now checked,
        // and that option must also hold the focus.
        if (row.action.input == Input::ArrowKey) {
            EXPECT_EQ(focused(), row.raised.front()) << "the focus follows the loan choice";
        }
    }
}

// Through any mix of user input, no pair ever shows both options checked.
TEST_F(PairTest, NoInputEverChecksBothOptionsOfAPair) {
    const Pair pairs[] = {{"income tax", "选择框1", "选择框2"},
                          {"deed tax", "选择框3", "选择框4"},
                          {"five years", "选择框8", "选择框7"},
                          {"loan", "单选框1", "单选框2"}};
    // FocusPassing is not among the random inputs.
    const Input inputs[] = {Input::Click, Input::SpaceBar, Input::RightPress, Input::ArrowKey};
    // A fixed seed gives the same sequence on every run, so a failure at a given step number can
    // be reproduced.
    std::mt19937 random(20240417);
    // No setState() runs between steps, so each step starts from whatever the previous step left.
    // After every step, all four pairs are checked, not only the one that was touched.
    for (int step = 0; step < 300; ++step) {
        const Pair& pair = pairs[random() % 4];
        const Action action{inputs[random() % 4], static_cast<int>(random() % 2)};
        SCOPED_TRACE(::testing::Message() << "step " << step << ": " << pair.what << ", " << nameOf(action.input));
        apply(pair, action);
        for (const Pair& p : pairs)
            ASSERT_FALSE(window.isChecked(p.first) && window.isChecked(p.second)) << p.what;
    }
}

// Step 2: how the two events reach the handlers, seen by handlers of a test table bound beside
// the window's own.
struct Seen {
    // checkedThen is the option's flag read inside the handler, which shows whether the control
    // had already changed when the handler ran. The edit-box handler always records false.
    std::string control;
    ControlEvent event;
    EventArgs args;
    bool checkedThen;
};
// The handlers take only the window and the args, so they record into this shared vector.
// DeliveryTest clears it on construction and again before each case.
std::vector<Seen> seen;

void onDeedTaxLowClicked(CalculatorWindow& w, const EventArgs& a) {
    seen.push_back({"选择框3", ControlEvent::Clicked, a, w.isChecked("选择框3")});
}
void onLoan40Clicked(CalculatorWindow& w, const EventArgs& a) {
    seen.push_back({"单选框1", ControlEvent::Clicked, a, w.isChecked("单选框1")});
}
void onLoan40RightPressed(CalculatorWindow& w, const EventArgs& a) {
    seen.push_back({"单选框1", ControlEvent::RightPressed, a, w.isChecked("单选框1")});
}
void onDealPriceRightPressed(CalculatorWindow&, const EventArgs& a) {
    seen.push_back({"编辑框9", ControlEvent::RightPressed, a, false});
}

// Covers a check box's clicked, a radio button's clicked and rightPressed, and an edit box's
// rightPressed.
const Handler kRecording[] = {
    {"选择框3", ControlEvent::Clicked, onDeedTaxLowClicked},
    {"单选框1", ControlEvent::Clicked, onLoan40Clicked},
    {"单选框1", ControlEvent::RightPressed, onLoan40RightPressed},
    {"编辑框9", ControlEvent::RightPressed, onDealPriceRightPressed},
};

class DeliveryTest : public WindowTest {
public:
    DeliveryTest() {
        // Cleared before binding, so records left by an earlier test cannot reach this one.
        seen.clear();
        bindHandlers(window, kRecording);
    }
    // What was seen since the last call: each record as "control:checked-then".
    std::vector<std::string> takeClicks() {
        // Only Clicked records are kept, for example "选择框3:checked". RightPressed records are
        // dropped, but they are still cleared with the rest.
        std::vector<std::string> clicks;
        for (const Seen& s : seen)
            if (s.event == ControlEvent::Clicked)
                clicks.push_back(s.control + (s.checkedThen ? ":checked" : ":unchecked"));
        seen.clear();
        return clicks;
    }
};

// Each case starts with every option clear, but for the one it checks first.
TEST_F(DeliveryTest, ClickedComesOncePerCompletedClickAfterTheControlsOwnChange) {
    using Clicks = std::vector<std::string>;
    struct Case {
        const char* what;
        std::function<void(DeliveryTest&)> input;
        Clicks expected;
        // Names the option checked before the input. nullptr means none is.
        const char* checkedFirst = nullptr;
    } const cases[] = {
        {"a click checks the box first", [](DeliveryTest& t) { t.click("选择框3"); }, {"选择框3:checked"}},
        {"a click on the checked box clears it first",
         [](DeliveryTest& t) { t.click("选择框3"); },
         {"选择框3:unchecked"},
         "选择框3"},
        {"a double click is two clicks",
         [](DeliveryTest& t) { QTest::mouseDClick(t.handle(), Qt::LeftButton, {}, t.at("选择框3")); },
         {"选择框3:checked", "选择框3:unchecked"}},
        {"the space bar",
         [](DeliveryTest& t) {
             t.focus("选择框3");
             t.key(Qt::Key_Space);
         },
         {"选择框3:checked"}},
        {"a press released outside the box is no click",
         [](DeliveryTest& t) {
             // The press starts on the box, but the release lands on 标签15, so no click completes.
             t.press(t.at("选择框3"));
             t.moveMouse(t.at("标签15"));
             t.release(t.at("标签15"));
         },
         {}},
        {"setChecked", [](DeliveryTest& t) { t.window.setChecked("选择框3", true); }, {}},
        {"a right press", [](DeliveryTest& t) { t.rightPress("选择框3"); }, {}},
        {"Tab onto the box and off it",
         [](DeliveryTest& t) {
             t.focus("选择框2");
             t.key(Qt::Key_Tab);
             t.key(Qt::Key_Tab);
         },
         {}},
        {"a click on a radio button checks it first", [](DeliveryTest& t) { t.click("单选框1"); }, {"单选框1:checked"}},
        {"a click on the checked radio button keeps it and still counts",
         [](DeliveryTest& t) { t.click("单选框1"); },
         {"单选框1:checked"},
         "单选框1"},
        {"a double click on the radio button",
         [](DeliveryTest& t) { QTest::mouseDClick(t.handle(), Qt::LeftButton, {}, t.at("单选框1")); },
         {"单选框1:checked", "单选框1:checked"}},
        {"setChecked on the radio button", [](DeliveryTest& t) { t.window.setChecked("单选框1", true); }, {}},
        {"a press on the radio button released outside it is no click",
         [](DeliveryTest& t) {
             t.press(t.at("单选框1"));
             t.moveMouse(t.at("标签40"));
             t.release(t.at("标签40"));
         },
         {}},
        {"a click on another control takes the focus from the radio button",
         [](DeliveryTest& t) {
             // The radio button's own click record is taken and discarded inside the input, so
             // only what the later click on 编辑框9 raises is compared.
             t.click("单选框1");
             t.takeClicks();
             t.click("编辑框9");
         },
         {}},
        {"the focus arriving at and leaving the radio button",
         [](DeliveryTest& t) {
             // Tab from 分隔条5 brings the focus to the radio button, and Shift+Backtab takes it away
             // again.
             t.focus("分隔条5");
             t.key(Qt::Key_Tab);
             t.key(Qt::Key_Backtab, Qt::ShiftModifier);
         },
         {}},
    };
    // Each case resets all options and the records before its input, so cases do not depend on
    // their order.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::string_view name : feecalc::testing::kAllOptions)
            window.setChecked(name, name == (c.checkedFirst ? c.checkedFirst : ""));
        seen.clear();
        c.input(*this);
        EXPECT_EQ(takeClicks(), c.expected);
    }
}

TEST_F(DeliveryTest, RightPressedComesOnThePressWithThePointAndTheKeysHeld) {
    struct Case {
        const char* control;
        QPoint point;
        Qt::KeyboardModifiers keys;
        // The bitmask of kCtrlKey, kShiftKey and kAltKey that args.keys must carry for the
        // modifiers held.
        std::uint8_t expectedKeys;
    } const cases[] = {
        {"单选框1", {3, 4}, Qt::NoModifier, 0},
        {"单选框1", {15, 15}, Qt::ControlModifier, kCtrlKey},
        {"单选框1", {0, 0}, Qt::ShiftModifier, kShiftKey},
        {"单选框1", {8, 2}, Qt::AltModifier, kAltKey},
        {"单选框1", {1, 9}, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier, kCtrlKey | kShiftKey | kAltKey},
        {"编辑框9", {55, 23}, Qt::ShiftModifier | Qt::AltModifier, kShiftKey | kAltKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.control << " at " << c.point.x() << "," << c.point.y());
        seen.clear();
        // at(control, point) places the press at that offset inside the control. args.x and args.y
        // must equal the offset itself, so {55, 23} on 编辑框9 expects x 55 and y 23, not window
        // coordinates.
        press(at(c.control, c.point), Qt::RightButton, c.keys);
        // The record must exist right after the press, before any release is sent.
        ASSERT_EQ(seen.size(), 1u) << "the press alone raises it";
        release(at(c.control, c.point), Qt::RightButton, c.keys);
        ASSERT_EQ(seen.size(), 1u) << "the release raises nothing";
        EXPECT_EQ(seen[0].control, c.control);
        EXPECT_EQ(seen[0].event, ControlEvent::RightPressed);
        EXPECT_EQ(seen[0].args.x, c.point.x());
        EXPECT_EQ(seen[0].args.y, c.point.y());
        EXPECT_EQ(seen[0].args.keys, c.expectedKeys);
    }
}

// A right press on an option or on the button leaves the keyboard focus where it was, so the
// whole-number box keeps it and its text; a left press takes it.
TEST_F(DeliveryTest, OnlyALeftPressMovesTheFocusToAnOptionOrTheButton) {
    struct Case {
        const char* control;
        Qt::MouseButton button;
        const char* focusAfter;
        // "0" stays while 编辑框1 keeps the focus. A left press moves the focus away, after which the
        // box reads as empty.
        const char* deedTaxAfter;
    } const cases[] = {
        {"选择框3", Qt::RightButton, "编辑框1", "0"}, {"单选框2", Qt::RightButton, "编辑框1", "0"},
        {"按钮1", Qt::RightButton, "编辑框1", "0"},   {"选择框7", Qt::MiddleButton, "编辑框1", "0"},
        {"选择框3", Qt::LeftButton, "选择框3", ""},   {"单选框2", Qt::LeftButton, "单选框2", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.control << " button " << c.button);
        // The focus is placed first and the text written after, so "0" is written while the box
        // already holds the focus.
        focus("编辑框1");
        window.writeText("编辑框1", "0");
        press(at(c.control), c.button);
        release(at(c.control), c.button);
        EXPECT_EQ(focused(), c.focusAfter);
        EXPECT_EQ(window.readText("编辑框1"), c.deedTaxAfter) << "the box tidies its text only when it loses the focus";
    }
}

// Step 3: the options as the calculation then finds them, and the Calculate button.
class CalculateTest : public WindowTest {
protected:
    // Every CalculateTest starts from these five inputs with no option checked. 编辑框10 is the price
    // that the first test below drops to 100000.
    CalculateTest() {
        window.writeText("编辑框9", "320000");
        window.writeText("编辑框10", "300000");
        window.writeText("编辑框11", "200000");
        window.writeText("编辑框16", "30");
        window.writeText("编辑框17", "90");
    }
};

// The first press of 计算 sees the inputs above; before the second, the assessed price drops to
// 100000, so a step that ran again would write a new figure.
TEST_F(CalculateTest, AClearedPairWritesNothingAndItsBoxesKeepCountingInTheTotal) {
    // before lists the options clicked ahead of the first calculation, between clears them, and
    // expected gives box texts after the second calculation.
    struct Case {
        const char* what;
        std::vector<std::string_view> before;
        std::function<void(CalculateTest&)> between;
        std::vector<std::pair<std::string_view, const char*>> expected;
    } const cases[] = {
        {"1.5 % deed tax chosen, then cleared by a second click",
         {"选择框3"},
         [](CalculateTest& t) { t.click("选择框3"); },
         {{"编辑框1", "4500"}, {"编辑框7", "300"}, {"编辑框14", "11240"}}},
        {"under five years, then 是 clicked twice: box hidden, neither computed nor zeroed",
         {"选择框7"},
         [](CalculateTest& t) {
             t.click("选择框8");
             t.click("选择框8");
         },
         {{"编辑框3", "16950"}, {"编辑框14", "23690"}}},
        {"a 40 % loan cleared by a right press",
         {"单选框1"},
         [](CalculateTest& t) { t.rightPress("单选框1"); },
         {{"编辑框15", "120000"}, {"编辑框13", "2400"}, {"编辑框5", "1200"}, {"编辑框12", "600"}, {"编辑框14", "10940"}}},
    };
    // In the first case, 1.5 % of 300000 is 4500, written by the first press. After 编辑框10 becomes
    // 100000 and 选择框3 is cleared, the box must still read 4500 rather than 1500. Likewise 编辑框15
    // keeps 120000, which is 40 % of 300000.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::string_view name : c.before)
            click(name);
        click("按钮1");
        window.writeText("编辑框10", "100000");
        c.between(*this);
        // Each case's between must have cleared its own options before the second press.
        for (std::string_view name : c.before)
            EXPECT_FALSE(window.isChecked(name));
        click("按钮1");
        for (const auto& [name, text] : c.expected)
            EXPECT_EQ(window.readText(name), text) << name;
        // Back to the opening state for the next case.
        for (std::string_view name : feecalc::testing::kAllBoxes)
            if (name != "编辑框9" && name != "编辑框11" && name != "编辑框16" && name != "编辑框17")
                window.writeText(name, name == "编辑框10" ? "300000" : "");
        window.setControlVisible("编辑框3", true);
    }
}

TEST_F(CalculateTest, FiveYearsThenUnderFiveShowsTheZeroWrittenWhileHidden) {
    // 选择框8 hides 编辑框3, and the calculation then writes 0 into the hidden box.
    click("选择框8");
    click("按钮1");
    EXPECT_FALSE(control("编辑框3")->isVisible());
    EXPECT_EQ(window.readText("编辑框3"), "0");
    click("选择框7");
    EXPECT_TRUE(control("编辑框3")->isVisible());
    // box() reads the widget's own text, so this checks what is actually on screen once 选择框7 shows
    // the box again.
    EXPECT_EQ(box("编辑框3")->text(), QStringLiteral("0"));
}

TEST_F(CalculateTest, TheButtonCalculatesOnAClickOrTheSpaceBarButNeverOnEnter) {
    // With these four options checked, a calculation writes 52990 into the total.
    click("选择框3");
    click("选择框2");
    click("选择框7");
    click("单选框1");
    struct Case {
        const char* what;
        std::function<void(CalculateTest&)> input;
        bool calculates;
    } const cases[] = {
        {"Enter with the focus on the button", [](CalculateTest& t) { t.focus("按钮1"); t.key(Qt::Key_Return); }, false},
        {"keypad Enter on the button", [](CalculateTest& t) { t.focus("按钮1"); t.key(Qt::Key_Enter, Qt::KeypadModifier); }, false},
        {"Enter in an input box", [](CalculateTest& t) { t.focus("编辑框10"); t.key(Qt::Key_Return); }, false},
        {"Enter in the total box", [](CalculateTest& t) { t.focus("编辑框14"); t.key(Qt::Key_Return); }, false},
        {"a right press on the button", [](CalculateTest& t) { t.rightPress("按钮1"); }, false},
        {"a press on the button released outside it",
         [](CalculateTest& t) {
             t.press(t.at("按钮1"));
             t.moveMouse(t.at("标签24"));
             t.release(t.at("标签24"));
         },
         false},
        {"the space bar on the button", [](CalculateTest& t) { t.focus("按钮1"); t.key(Qt::Key_Space); }, true},
        {"a click on the button", [](CalculateTest& t) { t.click("按钮1"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The total is emptied before each case, so only that case's input can fill it. The two
        // calculating cases come last, so the 编辑框1 check below runs before any calculation has
        // filled it.
        window.writeText("编辑框14", "");
        c.input(*this);
        EXPECT_EQ(window.readText("编辑框14"), c.calculates ? "52990" : "");
        if (!c.calculates) {
            // An empty 编辑框1 shows that the deed-tax step did not run either, not just that the
            // total was left blank.
            EXPECT_EQ(window.readText("编辑框1"), "") << "no step ran";
        }
    }
}

TEST_F(CalculateTest, APressOnTheLabelBesideAnOptionLeavesTheOptionAlone) {
    // Each label sits beside an option. A press and release on it must leave every option clear,
    // as the fixture started them.
    for (const char* label : {"标签31", "标签32", "标签40", "标签41", "标签12", "标签16"}) {
        SCOPED_TRACE(label);
        press(at(label));
        release(at(label));
        for (std::string_view name : feecalc::testing::kAllOptions)
            EXPECT_FALSE(window.isChecked(name)) << name;
    }
}

}  // namespace
