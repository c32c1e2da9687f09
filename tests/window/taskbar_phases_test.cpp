// The taskbar's phases against window managers played by a fake of their X side: each sequence is
// what a window manager does, step by step, and the requests the program answers each step with.
// The X requests themselves are the desktop tests' (tests/desktop/taskbar_test.cpp).
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "qt/desktop/taskbar_state.h"

namespace feecalc::ui {
namespace {

enum class Request {
    Withdraw,
    MapIconicOnTaskbar,
    AskToSkipTaskbar,
    AskToLeaveSkipList,
    ShowUnmanaged,
    WriteShownStates,
    StartLetGoWait,
    StopLetGoWait,
};

std::ostream& operator<<(std::ostream& out, Request request) {
    constexpr const char* kNames[] = {"withdraw",         "map iconic on the taskbar",   "ask to skip the taskbar",
                                      "ask to leave the skip list", "show unmanaged", "write the shown states",
                                      "start the let-go wait",      "stop the let-go wait"};
    return out << kNames[static_cast<int>(request)];
}

// What the X side hears: a change of the window's WM_STATE or of the root's _NET_CLIENT_LIST, the
// end of the let-go wait, a change of the window manager's check window, the window reparented to
// the root with no check window named.
enum class Heard { WmState, ClientList, LetGoTimeUp, WindowManagerCheck, BackOnRoot };

// What the X server answers the reads with, as the window manager has left it.
struct World {
    ManagedState wmState = ManagedState::Normal;
    bool mapped = true;
    bool held = true;  // in _NET_CLIENT_LIST
    bool windowManagerRuns = true;
};

// What the window manager changes before the program hears of it; the rest stays as it was.
struct Change {
    std::optional<ManagedState> wmState = std::nullopt;
    std::optional<bool> mapped = std::nullopt;
    std::optional<bool> held = std::nullopt;
    std::optional<bool> windowManagerRuns = std::nullopt;
};

// The X side, its reads answered from the world and its requests recorded. What the program does
// to the window by itself takes effect: a withdrawal unmaps it, showing it unmanaged maps it; what
// a window manager makes of a request is the sequence's next step.
class FakeX : public TaskbarWindow {
public:
    World world;
    std::vector<Request> requests;
    bool letGoWaits = false;

    ManagedState managedState() override { return world.wmState; }
    bool mapped() override { return world.mapped; }
    bool windowManagerHolds() override { return world.held; }
    bool watchWindowManager() override { return world.windowManagerRuns; }

    void withdraw() override {
        requests.push_back(Request::Withdraw);
        world.mapped = false;
    }
    void mapIconicOnTaskbar() override { requests.push_back(Request::MapIconicOnTaskbar); }
    void askToSkipTaskbar() override { requests.push_back(Request::AskToSkipTaskbar); }
    void askToLeaveSkipList() override { requests.push_back(Request::AskToLeaveSkipList); }
    void showUnmanaged() override {
        requests.push_back(Request::ShowUnmanaged);
        world.mapped = true;
    }
    void writeShownStates() override { requests.push_back(Request::WriteShownStates); }
    void startLetGoWait() override {
        requests.push_back(Request::StartLetGoWait);
        letGoWaits = true;
    }
    void stopLetGoWait() override {
        requests.push_back(Request::StopLetGoWait);
        letGoWaits = false;
    }
};

struct Step {
    const char* what;
    Change change;
    Heard heard;
    std::vector<Request> expected;
};

struct Sequence {
    const char* name;
    std::vector<Step> steps;
};

using enum Request;
using enum Heard;
constexpr auto kWithdrawn = ManagedState::Withdrawn, kNormal = ManagedState::Normal, kIconic = ManagedState::Iconic;

std::vector<Step> joined(std::vector<Step> first, const std::vector<Step>& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

// The window manager minimises the shown window, lets go of it once the program withdraws it, and
// takes it back mapped iconic: the window ends listed on the taskbar.
const std::vector<Step> kMinimised = {
    {"WM_STATE Iconic", {.wmState = kIconic, .mapped = false}, WmState, {StartLetGoWait, Withdraw}},
    {"let go: WM_STATE Withdrawn", {.wmState = kWithdrawn, .held = false}, WmState, {StopLetGoWait, MapIconicOnTaskbar}},
    {"taken back iconic", {.wmState = kIconic, .held = true}, WmState, {}},
};

const std::vector<Step> kRestored = {
    {"restored: WM_STATE Normal", {.wmState = kNormal, .mapped = true}, WmState, {AskToSkipTaskbar}},
};

const Sequence kSequences[] = {
    {"a minimise heeded, then a restore", joined(kMinimised, kRestored)},
    {"a window manager that says Normal for a moment as it takes the window back iconic",
     joined({
         {"WM_STATE Iconic", {.wmState = kIconic, .mapped = false}, WmState, {StartLetGoWait, Withdraw}},
         {"let go: WM_STATE Withdrawn", {.wmState = kWithdrawn, .held = false}, WmState,
          {StopLetGoWait, MapIconicOnTaskbar}},
         {"taken back: WM_STATE Normal first", {.wmState = kNormal, .held = true}, WmState, {}},
         {"then Iconic", {.wmState = kIconic}, WmState, {}},
     }, kRestored)},
    {"a window manager that leaves WM_STATE as it was and drops the client",
     joined({
         {"WM_STATE Iconic", {.wmState = kIconic, .mapped = false}, WmState, {StartLetGoWait, Withdraw}},
         {"another client comes", {}, ClientList, {}},
         {"the window dropped from the clients", {.held = false}, ClientList, {StopLetGoWait, MapIconicOnTaskbar}},
         {"taken back among the clients", {.held = true}, ClientList, {}},
         {"WM_STATE Iconic anew", {}, WmState, {}},
     }, kRestored)},
    {"a window manager that ignores the withdrawal",
     joined({
         {"WM_STATE Iconic", {.wmState = kIconic, .mapped = false}, WmState, {StartLetGoWait, Withdraw}},
         {"the let-go wait ends, the window still held", {}, LetGoTimeUp, {StopLetGoWait, AskToLeaveSkipList}},
     }, kRestored)},
    {"a window manager that lets go of the window unheard",
     joined({
         {"WM_STATE Iconic", {.wmState = kIconic, .mapped = false}, WmState, {StartLetGoWait, Withdraw}},
         {"the let-go wait ends, the window no client", {.held = false}, LetGoTimeUp,
          {StopLetGoWait, MapIconicOnTaskbar}},
         {"taken back iconic", {.held = true}, WmState, {}},
     }, kRestored)},
    {"a window manager that restores the window before it lets go of it",
     {
         {"WM_STATE Iconic", {.wmState = kIconic, .mapped = false}, WmState, {StartLetGoWait, Withdraw}},
         {"restored: WM_STATE Normal", {.wmState = kNormal, .mapped = true}, WmState, {StopLetGoWait, AskToSkipTaskbar}},
     }},
    {"the window manager ends as it restores the window, before it heeds the program",
     joined(joined(kMinimised, kRestored),
            {{"the window manager ends, the window mapped", {.windowManagerRuns = false}, WindowManagerCheck,
              {WriteShownStates}}})},
    {"the window manager ends while the window is shown and unmapped",
     {
         {"the window manager ends, the window unmapped", {.mapped = false, .windowManagerRuns = false},
          WindowManagerCheck, {ShowUnmanaged}},
     }},
    {"the window manager ends while the program withdraws the window",
     {
         {"WM_STATE Iconic", {.wmState = kIconic, .mapped = false}, WmState, {StartLetGoWait, Withdraw}},
         {"the window manager ends", {.windowManagerRuns = false}, WindowManagerCheck, {StopLetGoWait, ShowUnmanaged}},
     }},
    {"the window manager ends as it takes the window back iconic",
     {
         {"WM_STATE Iconic", {.wmState = kIconic, .mapped = false}, WmState, {StartLetGoWait, Withdraw}},
         {"let go: WM_STATE Withdrawn", {.wmState = kWithdrawn, .held = false}, WmState,
          {StopLetGoWait, MapIconicOnTaskbar}},
         {"the window manager ends", {.windowManagerRuns = false}, WindowManagerCheck, {ShowUnmanaged}},
     }},
    {"the window manager ends while the window is listed, and the server maps it",
     joined(kMinimised,
            {
                {"the window manager ends", {.mapped = true, .windowManagerRuns = false}, WindowManagerCheck,
                 {WriteShownStates}},
                {"another starts and takes the window shown", {.wmState = kNormal, .windowManagerRuns = true},
                 WindowManagerCheck, {}},
                {"and minimises it", {.wmState = kIconic, .mapped = false}, WmState, {StartLetGoWait, Withdraw}},
            })},
    {"a window manager starts while no one shows the window",
     {
         {"it starts, the window unmapped and withdrawn", {.wmState = kWithdrawn, .mapped = false}, WindowManagerCheck,
          {ShowUnmanaged}},
     }},
    {"a window manager starts while the window is withdrawn, and the let-go wait maps it iconic",
     {
         {"WM_STATE Iconic", {.wmState = kIconic, .mapped = false}, WmState, {StartLetGoWait, Withdraw}},
         {"a window manager starts", {.wmState = kWithdrawn, .held = false}, WindowManagerCheck, {}},
         {"the let-go wait ends", {}, LetGoTimeUp, {StopLetGoWait, MapIconicOnTaskbar}},
     }},
    {"a window manager that names no check window ends while the window is shown",
     {
         {"the window back on the root", {.windowManagerRuns = false}, BackOnRoot, {WriteShownStates}},
     }},
    {"a withdrawal with a window manager that names no check window",
     {
         {"WM_STATE Iconic", {.wmState = kIconic, .mapped = false, .windowManagerRuns = false}, WmState,
          {StartLetGoWait, Withdraw}},
         {"the program's own move to the root", {}, BackOnRoot, {}},
         {"let go: WM_STATE Withdrawn", {.wmState = kWithdrawn, .held = false}, WmState,
          {StopLetGoWait, MapIconicOnTaskbar}},
         {"the window manager ends before it maps the window; its frame gives the window back", {}, BackOnRoot,
          {ShowUnmanaged}},
     }},
};

void apply(const Change& change, World& world) {
    world.wmState = change.wmState.value_or(world.wmState);
    world.mapped = change.mapped.value_or(world.mapped);
    world.held = change.held.value_or(world.held);
    world.windowManagerRuns = change.windowManagerRuns.value_or(world.windowManagerRuns);
}

void hear(TaskbarState& state, Heard heard) {
    switch (heard) {
    case WmState:
        return state.wmStateChanged();
    case ClientList:
        return state.clientListChanged();
    case LetGoTimeUp:
        return state.letGoTimeUp();
    case WindowManagerCheck:
        return state.windowManagerChanged();
    case BackOnRoot:
        return state.backOnRoot();
    }
}

// Each sequence starts with the window shown, held by a window manager that runs. The let-go wait
// can only end while it runs, and runs only while the program waits for a withdrawal.
TEST(TaskbarPhases, EachWindowManagersAnswersGetTheirRequests) {
    for (const Sequence& sequence : kSequences) {
        SCOPED_TRACE(sequence.name);
        FakeX x;
        TaskbarState state(x);
        for (const Step& step : sequence.steps) {
            SCOPED_TRACE(step.what);
            if (step.heard == LetGoTimeUp) {
                ASSERT_TRUE(x.letGoWaits) << "the let-go wait is not running";
            }
            apply(step.change, x.world);
            x.requests.clear();
            hear(state, step.heard);
            EXPECT_EQ(x.requests, step.expected);
            EXPECT_EQ(x.letGoWaits, state.phase() == TaskbarPhase::Withdrawing);
        }
    }
}

}  // namespace
}  // namespace feecalc::ui
