/*
 * Gives a Win32 control or window its own accessible name, description and role.
 * accessibleObjectResult answers WM_GETOBJECT for OBJID_CLIENT by wrapping the system's standard
 * object in a ControlAccessible. That object answers those three questions for the control itself
 * and passes every other call, and every call about a child, to the standard object.
 * giveAccessibleText installs a subclass whose procedure owns a heap copy of the text. The
 * procedure uses that copy for each WM_GETOBJECT and deletes it at WM_NCDESTROY.
 */
#include "win32/accessibility/accessible_control.h"

#include <memory>
#include <new>
#include <utility>

#include <commctrl.h>
// With a static link, IID_IAccessible must be defined here: the import library's is a stub that
// makes every QueryInterface fail.
#include <initguid.h>
#include <oleacc.h>

#include "win32/platform/callback_guard.h"

namespace feecalc::win32 {

namespace {
// Together with accessibleProc, this id names the subclass for SetWindowSubclass and
// RemoveWindowSubclass.
constexpr UINT_PTR kSubclassId = 3;

// Only requests about the object itself, not about a child id, get the answers of its own.
bool isSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// A null out gives E_INVALIDARG. Empty text gives S_FALSE with a null string. Otherwise the text
// is copied into a new BSTR, and E_OUTOFMEMORY is returned if that allocation fails.
HRESULT textResult(const std::wstring& text, BSTR* out) {
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    if (text.empty())
        return S_FALSE;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

// The standard object with the name, description and role put right.
class ControlAccessible final : public IAccessible {
public:
    // Takes over the caller's one reference to standard, which the destructor releases.
    ControlAccessible(IAccessible* standard, const AccessibleText& text) : standard_(standard), text_(text) {}
    ControlAccessible(const ControlAccessible&) = delete;
    ControlAccessible& operator=(const ControlAccessible&) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out)
            return E_POINTER;
        // IUnknown and IDispatch are answered with the same IAccessible pointer, since IAccessible
        // derives from IDispatch. Any other interface the standard object offers is not passed
        // through.
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, IID_IAccessible)) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // Interlocked, so the count stays exact if AddRef and Release are called from more than one
    // thread.
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = InterlockedDecrement(&references_);
        // The destructor is private, so reaching zero here is the only way the object is
        // destroyed.
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return standard_->GetTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return standard_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override {
        return standard_->GetIDsOfNames(iid, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argument) override {
        return standard_->Invoke(id, iid, locale, flags, params, result, exception, argument);
    }

    // IAccessible: the three answers of our own
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        // An empty name falls back to whatever the standard object says.
        if (!isSelf(child) || text_.name.empty())
            return standard_->get_accName(child, name);
        return textResult(text_.name, name);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        if (!isSelf(child) || text_.description.empty())
            return standard_->get_accDescription(child, description);
        return textResult(text_.description, description);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        // A role of 0 falls back to the standard object's role.
        if (!isSelf(child) || text_.role == 0)
            return standard_->get_accRole(child, role);
        if (!role)
            return E_INVALIDARG;
        // VariantInit starts the variant as VT_EMPTY before the role is written into it.
        VariantInit(role);
        role->vt = VT_I4;
        role->lVal = text_.role;
        return S_OK;
    }

    // IAccessible: the rest as the standard object answers
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return standard_->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override { return standard_->get_accChildCount(count); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
        return standard_->get_accChild(child, out);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return standard_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return standard_->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return standard_->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
        return standard_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return standard_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return standard_->get_accFocus(child); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        return standard_->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return standard_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
        return standard_->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override {
        return standard_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
        return standard_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG left, LONG top, VARIANT* child) override {
        return standard_->accHitTest(left, top, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        return standard_->accDoDefaultAction(child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        return standard_->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return standard_->put_accValue(child, value);
    }

private:
    ~ControlAccessible() { standard_->Release(); }

    // Starts at 1 for the creator; accessibleObjectResult drops that reference once
    // LresultFromObject holds its own.
    LONG references_ = 1;
    IAccessible* standard_;
    AccessibleText text_;
};

LRESULT CALLBACK accessibleProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                DWORD_PTR data) {
    return guardCallback([&] {
        // data is the AccessibleText that giveAccessibleText handed over with the subclass.
        auto* text = reinterpret_cast<AccessibleText*>(data);
        if (message == WM_GETOBJECT) {
            // A zero answer, for another object or a failed creation, falls through to
            // DefSubclassProc.
            if (const LRESULT answer = accessibleObjectResult(control, wParam, lParam, *text))
                return answer;
        } else if (message == WM_NCDESTROY) {
            // The subclass is removed before the text is freed, so no later message reaches this
            // procedure with a dangling pointer; the message itself is still passed on.
            RemoveWindowSubclass(control, accessibleProc, kSubclassId);
            delete text;
        }
        return DefSubclassProc(control, message, wParam, lParam);
    });
}
}  // namespace

LRESULT accessibleObjectResult(HWND window, WPARAM wParam, LPARAM lParam, const AccessibleText& text) {
    // Compared as LONG because OBJID_CLIENT is negative and a 64-bit lParam may carry it with or
    // without sign extension.
    if (static_cast<LONG>(lParam) != OBJID_CLIENT)
        return 0;
    IAccessible* standard = nullptr;
    if (FAILED(CreateStdAccessibleObject(window, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void**>(&standard))))
        return 0;
    // nothrow lets standard be released before bad_alloc is thrown; a throwing new would leave it
    // unreleased.
    auto* own = new (std::nothrow) ControlAccessible(standard, text);
    if (!own) {
        standard->Release();
        throw std::bad_alloc();
    }
    const LRESULT answer = LresultFromObject(IID_IAccessible, wParam, static_cast<IAccessible*>(own));
    own->Release();
    // A failed HRESULT becomes 0, so the caller falls back to the default answer.
    return FAILED(static_cast<HRESULT>(answer)) ? 0 : answer;
}

bool giveAccessibleText(HWND control, AccessibleText text) {
    // The unique_ptr frees the text if the subclass cannot be installed. Once it is installed,
    // ownership passes to the subclass, which frees the text at WM_NCDESTROY.
    auto held = std::make_unique<AccessibleText>(std::move(text));
    if (!SetWindowSubclass(control, accessibleProc, kSubclassId, reinterpret_cast<DWORD_PTR>(held.get())))
        return false;
    held.release();
    return true;
}

}  // namespace feecalc::win32
