/*
 * A subclass on an EDIT control. WM_CHAR is filtered and translated before the edit sees it, and
 * the text is rewritten through wholeNumberText when the focus leaves.
 */
#include "win32/controls/whole_number_box.h"

#include <algorithm>

#include <commctrl.h>

#include "calc/whole_number.h"
#include "win32/platform/callback_guard.h"
#include "win32/platform/wide_text.h"

namespace feecalc::win32 {

namespace {
constexpr UINT_PTR kSubclassId = 1;

// The character as it is typed into the box: a full-width digit or minus sign as its ASCII twin.
wchar_t asciiTwin(wchar_t c) {
    // Worked example: '０' is U+FF10, and U+FF10 - 0xFEE0 gives U+0030, '0'. '－' is U+FF0D, which
    // gives U+002D, '-'.
    if ((c >= L'０' && c <= L'９') || c == L'－')
        return static_cast<wchar_t>(c - 0xFEE0);
    return c;
}

// Codes below 32 pass, so Backspace, Ctrl+A, Ctrl+V and the like keep their usual editing.
bool typeable(wchar_t c) { return c < 32 || c == L'-' || (c >= L'0' && c <= L'9'); }

void tidy(HWND edit) {
    const std::wstring text = windowText(edit);
    const std::wstring tidied = wideText(wholeNumberText(utf8Text(text)));
    if (tidied == text)
        return;
    DWORD selectionStart = 0;
    // Only the selection's start is read. The caret goes there afterwards, clipped to the new
    // length: a start of 7 in a text tidied to 5 characters puts the caret at 5.
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&selectionStart), 0);
    SetWindowTextW(edit, tidied.c_str());
    const auto caret = static_cast<WPARAM>(std::min<std::size_t>(selectionStart, tidied.size()));
    SendMessageW(edit, EM_SETSEL, caret, static_cast<LPARAM>(caret));
    SendMessageW(edit, EM_SCROLLCARET, 0, 0);
}

LRESULT CALLBACK wholeNumberProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    return guardCallback([&]() -> LRESULT {
        switch (message) {
        case WM_CHAR: {
            const wchar_t typed = asciiTwin(static_cast<wchar_t>(wParam));
            if (!typeable(typed))
                return 0;
            // The translated character goes on in place of the typed one, so the edit inserts the
            // ASCII twin.
            return DefSubclassProc(edit, message, typed, lParam);
        }
        case WM_KILLFOCUS:
            // The text is tidied before the edit's own handling of the focus loss runs.
            tidy(edit);
            break;
        case WM_NCDESTROY:
            RemoveWindowSubclass(edit, wholeNumberProc, kSubclassId);
            break;
        default:
            break;
        }
        return DefSubclassProc(edit, message, wParam, lParam);
    });
}
}  // namespace

bool makeWholeNumberBox(HWND edit) { return SetWindowSubclass(edit, wholeNumberProc, kSubclassId, 0); }

}  // namespace feecalc::win32
