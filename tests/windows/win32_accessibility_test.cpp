// Reads the calculator window as a screen reader does, from another process: starts the program
// named on the command line, finds its window, and asks every control the keyboard reaches for
// its accessible object (AccessibleObjectFromWindow, OBJID_CLIENT), its name, description and
// role, then compares them with the window description's tables. Closes the window and expects
// exit code 0. Exits 0 when all is as described, 1 otherwise.
// Usage: win32_accessibility_test PROGRAM.exe
#include <cstdio>
#include <string>

#include <windows.h>
#include <initguid.h>  // IID_IAccessible defined here: the static import library's is a stub
#include <oleacc.h>

#include "win32/platform/wide_text.h"
#include "win32/window/main_window.h"
#include "window/accessible_names.h"
#include "window/control_table.h"
#include "window/window_title.h"

namespace {

using namespace feecalc::ui;
using feecalc::win32::utf8Text;
using feecalc::win32::wideText;

int failures = 0;

void expectText(const char* what, std::string_view control, const std::string& seen, const std::string& expected) {
    if (seen == expected)
        return;
    ++failures;
    std::printf("%.*s: %s is \"%s\", expected \"%s\"\n", static_cast<int>(control.size()), control.data(), what,
                seen.c_str(), expected.c_str());
}

LONG expectedRole(Kind kind) {
    switch (kind) {
    case Kind::EditBox: return ROLE_SYSTEM_TEXT;
    case Kind::CheckBox: return ROLE_SYSTEM_CHECKBUTTON;
    case Kind::RadioButton: return ROLE_SYSTEM_RADIOBUTTON;
    case Kind::PushButton: return ROLE_SYSTEM_PUSHBUTTON;
    case Kind::SeparatorBar: return ROLE_SYSTEM_SEPARATOR;
    default: return 0;
    }
}

// The name and description the description's tables give a control; the push button says its
// own text, which no caption repeats.
std::pair<std::string, std::string> expectedText(const ControlRow& row) {
    for (const SeparatorName& bar : kSeparatorNames)
        if (bar.control == row.name)
            return {std::string(bar.name), ""};
    for (const AccessibleRow& names : kAccessibleNames)
        if (names.control == row.name) {
            std::string name = accessibleName(names, kControlTable);
            return {name.empty() ? std::string(row.text) : name, accessibleDescription(names, kControlTable)};
        }
    return {"(no row)", ""};
}

struct Answers {
    std::string name, description;
    LONG role = 0;
    bool found = false;
};

struct WindowSearch {
    DWORD process;
    HWND found;
};

BOOL CALLBACK findCalculatorWindow(HWND window, LPARAM data) {
    auto& search = *reinterpret_cast<WindowSearch*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    if (owner != search.process || std::wstring_view(className) != feecalc::win32::kMainWindowClass)
        return TRUE;
    search.found = window;
    return FALSE;
}

// The calculator window of process, or nullptr (other programs may show calculator windows too).
HWND calculatorWindowOf(DWORD process) {
    WindowSearch search{process, nullptr};
    EnumWindows(findCalculatorWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

Answers read(HWND window) {
    Answers answers;
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&object))) || !object)
        return answers;
    answers.found = true;
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    if (object->get_accName(self, &text) == S_OK && text)
        answers.name = utf8Text(text);
    SysFreeString(text);
    text = nullptr;
    if (object->get_accDescription(self, &text) == S_OK && text)
        answers.description = utf8Text(text);
    SysFreeString(text);
    VARIANT role;
    VariantInit(&role);
    if (object->get_accRole(self, &role) == S_OK && role.vt == VT_I4)
        answers.role = role.lVal;
    VariantClear(&role);
    object->Release();
    return answers;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PROGRAM.exe\n", argv[0]);
        return 2;
    }
    std::wstring commandLine = L"\"" + wideText(argv[1]) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        std::printf("cannot start %s (error %lu)\n", argv[1], GetLastError());
        return 1;
    }
    // Idle for input: its window is made and shown, and its message loop waits.
    WaitForInputIdle(process.hProcess, 120000);
    HWND window = nullptr;
    while (!(window = calculatorWindowOf(process.dwProcessId)) &&
           WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT)
        WaitForInputIdle(process.hProcess, 1000);  // idle again once the window is up
    if (!window) {
        std::printf("the calculator window never opened\n");
        return 1;
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    const Answers windowAnswers = read(window);
    expectText("the window's name", "window", windowAnswers.name, std::string(kWindowTitleWords));
    int reachable = 0;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const int id = GetDlgCtrlID(child);
        if (id < 1 || id > kControlCount) {
            ++failures;
            std::printf("a child window with id %d, which is no row of the table\n", id);
            continue;
        }
        const ControlRow& row = kControlTable[static_cast<std::size_t>(id - 1)];
        const LONG role = expectedRole(row.kind);
        if (role == 0)
            continue;  // a label: the keyboard never reaches it
        ++reachable;
        const Answers answers = read(child);
        if (!answers.found) {
            ++failures;
            std::printf("%.*s: no accessible object\n", static_cast<int>(row.name.size()), row.name.data());
            continue;
        }
        const auto [name, description] = expectedText(row);
        expectText("the name", row.name, answers.name, name);
        expectText("the description", row.name, answers.description, description);
        if (answers.role != role) {
            ++failures;
            std::printf("%.*s: role %ld, expected %ld\n", static_cast<int>(row.name.size()), row.name.data(),
                        answers.role, role);
        }
    }
    constexpr int kReachable = 30;  // 17 edit boxes, 8 options, the button, the 4 separator bars
    if (reachable != kReachable) {
        ++failures;
        std::printf("%d controls the keyboard reaches, expected %d\n", reachable, kReachable);
    }
    CoUninitialize();

    PostMessageW(window, WM_CLOSE, 0, 0);
    DWORD exitCode = 1;
    if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(process.hProcess, &exitCode) || exitCode != 0) {
        ++failures;
        std::printf("the calculator ended with %lu after its window was closed, expected 0\n", exitCode);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    std::printf("%d controls read back, %d problems\n", reachable, failures);
    return failures == 0 ? 0 : 1;
}
