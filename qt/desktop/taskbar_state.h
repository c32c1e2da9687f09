// The window's taskbar phase, moved by what the X side hears through the table of
// taskbar_phases.h; plain C++, with the X side's reads and requests behind TaskbarWindow.
#pragma once

#include "qt/desktop/taskbar_phases.h"

namespace feecalc::ui {

// ICCCM's WM_STATE as the table tells it apart; Other for the states it has no use for.
enum class ManagedState { Withdrawn, Normal, Iconic, Other };

// The program's top-level window as the taskbar phases see it on X. Each read asks the X server
// as it is called; each request is sent as it is called (the X side flushes after each event).
class TaskbarWindow {
public:
    virtual ~TaskbarWindow() = default;

    // WM_STATE's state field; Withdrawn when no window manager has set it or one deleted it.
    virtual ManagedState managedState() = 0;
    // Whether the window is mapped (viewable or not).
    virtual bool mapped() = 0;
    // Whether the window is in the window manager's _NET_CLIENT_LIST.
    virtual bool windowManagerHolds() = 0;
    // Whether an EWMH window manager runs, whose end is then heard; reads the root anew.
    virtual bool watchWindowManager() = 0;

    // The actions of TaskbarAction, as named there.
    virtual void withdraw() = 0;
    virtual void mapIconicOnTaskbar() = 0;
    virtual void askToSkipTaskbar() = 0;
    virtual void askToLeaveSkipList() = 0;
    virtual void showUnmanaged() = 0;
    virtual void writeShownStates() = 0;
    // The wait for the window manager to let go of a withdrawn window; its end is letGoTimeUp().
    virtual void startLetGoWait() = 0;
    virtual void stopLetGoWait() = 0;
};

// Turns what the X side hears into the table's events, reading the window where an event needs
// it, and carries out the step the table gives: the let-go wait runs exactly while the phase is
// Withdrawing.
//   Shown, wmStateChanged() with WM_STATE Iconic -> withdraw(), startLetGoWait(); Withdrawing
class TaskbarState {
public:
    explicit TaskbarState(TaskbarWindow& window) : window_(window) {}

    // The window's WM_STATE changed.
    void wmStateChanged();
    // The root's _NET_CLIENT_LIST changed.
    void clientListChanged();
    // The let-go wait ended.
    void letGoTimeUp();
    // A window manager may have started or ended: the root's _NET_SUPPORTING_WM_CHECK changed or
    // the window it named was destroyed.
    void windowManagerChanged();
    // The window was reparented to the root while no window manager had named itself.
    void backOnRoot();

    TaskbarPhase phase() const { return phase_; }

private:
    void handle(TaskbarEvent event);
    void perform(TaskbarAction action);

    TaskbarWindow& window_;
    TaskbarPhase phase_ = TaskbarPhase::Shown;
};

}  // namespace feecalc::ui
