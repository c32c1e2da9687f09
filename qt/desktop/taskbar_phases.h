// The phases of keeping the window off the taskbar while shown and on it while minimised, as one
// table of phase x event -> (action, next phase); plain C++, no toolkit and no X.
#pragma once

namespace feecalc::ui {

// Shown: on screen or about to be, skipping the taskbar. Withdrawing: iconic, withdrawn by the
// program, until the window manager lets go of it. Relisting: mapped again iconic on the taskbar;
// a window manager that takes a window mapped iconic may say Normal for a moment before Iconic,
// so that Normal is no restore. Listed: iconic on the taskbar, where a Normal is a restore.
enum class TaskbarPhase { Shown, Withdrawing, Relisting, Listed };

// What the X side hears, each read as it is heard.
enum class TaskbarEvent {
    Iconic,                   // WM_STATE says Iconic
    Normal,                   // WM_STATE says Normal
    Withdrawn,                // WM_STATE says Withdrawn, or the window manager deleted it
    DroppedFromClients,       // _NET_CLIENT_LIST changed and no longer holds the window
    LetGoTimeUpWindowFree,    // the let-go wait ended; the window is unmapped and let go of
    LetGoTimeUpWindowHeld,    // the let-go wait ended; the window manager still holds the window
    BackOnRoot,               // a frame gave the window back to the root; no window manager named itself
    EndedWindowMapped,        // the window manager ended; the window is mapped
    EndedWindowUnmapped,      // the window manager ended; the window is unmapped
    StartedWindowWithdrawn,   // a window manager started; the window is unmapped and WM_STATE Withdrawn
    StartedWindowElsewise,    // a window manager started; the window is mapped or has a WM_STATE
};

// What the X side does.
enum class TaskbarAction {
    Nothing,
    Withdraw,                     // take the iconic window out of the frame; tell the window manager
    MapIconicOnTaskbar,           // map it again, iconic and hidden, without SKIP_TASKBAR
    AskToSkipTaskbar,             // restored: ask the window manager for SKIP_TASKBAR
    StayIconicWithWindowManager,  // the withdrawal went unheeded: ask to leave the skip list only
    ShowUnmanaged,                // no window manager: write the shown states and map the window
    WriteShownStates,             // no window manager, the window mapped: write the shown states
    LookForWindowManager,         // see whether a window manager runs, and hear that as an event
};

struct TaskbarStep {
    TaskbarAction action;
    TaskbarPhase next;
};

// The step the table gives; an event the table does not list for a phase does nothing and keeps
// the phase.
//   taskbarStep(Shown, Iconic)   -> {Withdraw, Withdrawing}
//   taskbarStep(Relisting, Normal) -> {Nothing, Relisting}
TaskbarStep taskbarStep(TaskbarPhase phase, TaskbarEvent event);

}  // namespace feecalc::ui
