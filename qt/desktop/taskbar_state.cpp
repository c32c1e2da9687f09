#include "qt/desktop/taskbar_state.h"

namespace feecalc::ui {

void TaskbarState::wmStateChanged() {
    switch (window_.managedState()) {
    case ManagedState::Iconic:
        return handle(TaskbarEvent::Iconic);
    case ManagedState::Normal:
        return handle(TaskbarEvent::Normal);
    case ManagedState::Withdrawn:
        return handle(TaskbarEvent::Withdrawn);
    case ManagedState::Other:
        return;
    }
}

void TaskbarState::clientListChanged() {
    if (!window_.windowManagerHolds())
        handle(TaskbarEvent::DroppedFromClients);
}

// A window manager that let go of the window unheard has left it unmapped, and either said
// Withdrawn or dropped it from its clients.
void TaskbarState::letGoTimeUp() {
    const bool free = !window_.mapped() &&
                      (window_.managedState() == ManagedState::Withdrawn || !window_.windowManagerHolds());
    handle(free ? TaskbarEvent::LetGoTimeUpWindowFree : TaskbarEvent::LetGoTimeUpWindowHeld);
}

void TaskbarState::windowManagerChanged() {
    const bool runs = window_.watchWindowManager();
    const bool mapped = window_.mapped();
    if (!runs)
        handle(mapped ? TaskbarEvent::EndedWindowMapped : TaskbarEvent::EndedWindowUnmapped);
    else if (!mapped && window_.managedState() == ManagedState::Withdrawn)
        handle(TaskbarEvent::StartedWindowWithdrawn);
    else
        handle(TaskbarEvent::StartedWindowElsewise);
}

void TaskbarState::backOnRoot() { handle(TaskbarEvent::BackOnRoot); }

// The phase moves before the action is carried out: looking for the window manager hears a
// further event, which moves it on from there.
void TaskbarState::handle(TaskbarEvent event) {
    const TaskbarStep step = taskbarStep(phase_, event);
    if (step.next != phase_) {
        if (phase_ == TaskbarPhase::Withdrawing)
            window_.stopLetGoWait();
        phase_ = step.next;
        if (phase_ == TaskbarPhase::Withdrawing)
            window_.startLetGoWait();
    }
    perform(step.action);
}

void TaskbarState::perform(TaskbarAction action) {
    switch (action) {
    case TaskbarAction::Nothing:
        return;
    case TaskbarAction::Withdraw:
        return window_.withdraw();
    case TaskbarAction::MapIconicOnTaskbar:
        return window_.mapIconicOnTaskbar();
    case TaskbarAction::AskToSkipTaskbar:
        return window_.askToSkipTaskbar();
    case TaskbarAction::StayIconicWithWindowManager:
        return window_.askToLeaveSkipList();
    case TaskbarAction::ShowUnmanaged:
        return window_.showUnmanaged();
    case TaskbarAction::WriteShownStates:
        return window_.writeShownStates();
    case TaskbarAction::LookForWindowManager:
        return windowManagerChanged();
    }
}

}  // namespace feecalc::ui
