#include "qt/desktop/taskbar_phases.h"

#include <array>
#include <cstddef>

namespace feecalc::ui {

namespace {

struct Row {
    TaskbarPhase phase;
    TaskbarEvent event;
    TaskbarAction action;
    TaskbarPhase next;
};

using enum TaskbarPhase;
using enum TaskbarEvent;
using enum TaskbarAction;

// A window manager that ends gives the window back to the root and maps it if it was unmapped, or
// swallows the program's map request; whatever the phase, the window's states are the program's
// to write again, and a restore asked of the window manager just before it ended went unanswered.
// A window manager that starts takes only the windows that are mapped or iconic: a withdrawn one
// would stay unmapped for good.
constexpr Row kRows[] = {
    // phase        event                   action                        next
    {Shown,       Iconic,                 Withdraw,                     Withdrawing},
    {Shown,       BackOnRoot,             LookForWindowManager,         Shown},
    {Shown,       EndedWindowMapped,      WriteShownStates,             Shown},
    {Shown,       EndedWindowUnmapped,    ShowUnmanaged,                Shown},
    {Shown,       StartedWindowWithdrawn, ShowUnmanaged,                Shown},

    // The window manager has let go of the window when it says Withdrawn, when it drops the window
    // from its clients (some leave WM_STATE as it was), or, heard neither, once the wait is up.
    {Withdrawing, Normal,                 AskToSkipTaskbar,             Shown},
    {Withdrawing, Withdrawn,              MapIconicOnTaskbar,           Relisting},
    {Withdrawing, DroppedFromClients,     MapIconicOnTaskbar,           Relisting},
    {Withdrawing, LetGoTimeUpWindowFree,  MapIconicOnTaskbar,           Relisting},
    {Withdrawing, LetGoTimeUpWindowHeld,  StayIconicWithWindowManager,  Listed},
    // The program itself moved the window to the root as it withdrew it.
    {Withdrawing, BackOnRoot,             Nothing,                      Withdrawing},
    {Withdrawing, EndedWindowMapped,      WriteShownStates,             Shown},
    {Withdrawing, EndedWindowUnmapped,    ShowUnmanaged,                Shown},
    // The let-go wait maps the window iconic for the window manager that started.
    {Withdrawing, StartedWindowWithdrawn, Nothing,                      Withdrawing},

    {Relisting,   Iconic,                 Nothing,                      Listed},
    // The window manager's moment of Normal before Iconic is no restore.
    {Relisting,   Normal,                 Nothing,                      Relisting},
    {Relisting,   BackOnRoot,             LookForWindowManager,         Relisting},
    {Relisting,   EndedWindowMapped,      WriteShownStates,             Shown},
    {Relisting,   EndedWindowUnmapped,    ShowUnmanaged,                Shown},
    {Relisting,   StartedWindowWithdrawn, ShowUnmanaged,                Shown},

    {Listed,      Normal,                 AskToSkipTaskbar,             Shown},
    {Listed,      BackOnRoot,             LookForWindowManager,         Listed},
    {Listed,      EndedWindowMapped,      WriteShownStates,             Shown},
    {Listed,      EndedWindowUnmapped,    ShowUnmanaged,                Shown},
    {Listed,      StartedWindowWithdrawn, ShowUnmanaged,                Shown},
};

constexpr bool eachPairOnce() {
    for (std::size_t i = 0; i < std::size(kRows); ++i)
        for (std::size_t j = i + 1; j < std::size(kRows); ++j)
            if (kRows[i].phase == kRows[j].phase && kRows[i].event == kRows[j].event)
                return false;
    return true;
}
static_assert(eachPairOnce(), "a phase and an event have one row at most");

}  // namespace

TaskbarStep taskbarStep(TaskbarPhase phase, TaskbarEvent event) {
    for (const Row& row : kRows)
        if (row.phase == phase && row.event == event)
            return {row.action, row.next};
    return {Nothing, phase};
}

}  // namespace feecalc::ui
