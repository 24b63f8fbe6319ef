/*
 * Answers a logo's WM_GETOBJECT with an accessible object that wraps the system's standard client
 * object for the logo window. Only the role, default action and doing that action are answered
 * here; every other request is forwarded. The oleacc and oleaut32 functions are loaded on the
 * first request through OleaccApi and kept for the rest of the process. LogoObject creates the
 * standard object, wraps it, hands the wrapper to LresultFromObject and then drops its own
 * reference, so the wrapper lives as long as the client holds it and releases the standard object
 * when it goes.
 */
#include "ui/win32/logo_accessible.hpp"

#include <oleacc.h>

namespace kovarra::win32 {

namespace {

// Taken from oleacc.dll (and the automation library it brings) by name at the first request and
// kept: a program that no screen reader asks never loads them.
struct Oleacc {
  // Each pointer stays null until Take fills it; OleaccApi hands out an Oleacc only when all three
  // were found.
  HRESULT(WINAPI* createStdAccessibleObject)(HWND, LONG, REFIID, void**) = nullptr;
  LRESULT(WINAPI* lresultFromObject)(REFIID, WPARAM, LPUNKNOWN) = nullptr;
  BSTR(WINAPI* sysAllocString)(const OLECHAR*) = nullptr;
};

// Looks up `name` in `dll` and stores it in `out` as the function pointer type F. Casting through
// a plain function pointer converts the FARPROC without a direct cast between unrelated function
// types. When the export is absent, returns false and leaves `out` as it was.
template <typename F>
bool Take(HMODULE dll, const char* name, F& out) {
  FARPROC p = GetProcAddress(dll, name);
  if (!p) return false;
  out = reinterpret_cast<F>(reinterpret_cast<void (*)()>(p));
  return true;
}

const Oleacc* OleaccApi() {
  // The initialiser runs once, on the first call. If either library fails to load or any export is
  // missing, `api` stays null for good and every later request answers 0. The libraries are never
  // freed, since the pointers in `a` point into them.
  static const Oleacc* api = []() -> const Oleacc* {
    HMODULE dll = LoadLibraryW(L"oleacc.dll");
    HMODULE automation = LoadLibraryW(L"oleaut32.dll");
    if (!dll || !automation) return nullptr;
    // Static, so the address returned outlives the lambda; each LogoAccessible keeps a reference
    // to it.
    static Oleacc a;
    // The && chain stops at the first missing export, and the remaining ones are not looked up.
    const bool ok = Take(dll, "CreateStdAccessibleObject", a.createStdAccessibleObject) &&
                    Take(dll, "LresultFromObject", a.lresultFromObject) &&
                    Take(automation, "SysAllocString", a.sysAllocString);
    return ok ? &a : nullptr;
  }();
  return api;
}

// True only for a VT_I4 holding CHILDID_SELF. Any other VARIANT, of any type, is passed to the
// standard object.
bool IsSelf(const VARIANT& child) {
  return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// Role and default action are a push button's; the rest (name from the window text, place,
// state, parent and neighbours) is the system's own object for the window.
class LogoAccessible final : public IAccessible, public IOleWindow {
 public:
  // Takes over the caller's one reference to `standard`, which the destructor releases.
  LogoAccessible(HWND logo, UINT press, IAccessible* standard, const Oleacc& api)
      : logo_(logo), press_(press), standard_(standard), api_(api) {}
  // A copy would release `standard` a second time.
  LogoAccessible(const LogoAccessible&) = delete;
  LogoAccessible& operator=(const LogoAccessible&) = delete;

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    if (!out) return E_POINTER;
    // IUnknown and IDispatch answer with the IAccessible base, so the same IUnknown pointer comes
    // back however the object is reached.
    if (id == __uuidof(IUnknown) || id == __uuidof(IDispatch) || id == __uuidof(IAccessible)) {
      *out = static_cast<IAccessible*>(this);
    } else if (id == __uuidof(IOleWindow)) {
      *out = static_cast<IOleWindow*>(this);
    } else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  // Deletes the object once the count reaches 0; the returned 0 is read from a local, not from the
  // deleted object.
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  // IOleWindow: how WindowFromAccessibleObject finds the logo.
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
    if (!window) return E_POINTER;
    *window = logo_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IDispatch
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    // IDispatch is forwarded unchanged to the standard object.
    return standard_->GetTypeInfoCount(count);
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
    return standard_->GetTypeInfo(index, locale, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override {
    return standard_->GetIDsOfNames(id, names, count, locale, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID id, LCID locale, WORD flags,
                                   DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                   UINT* argument) override {
    return standard_->Invoke(member, id, locale, flags, params, result, exception, argument);
  }

  // IAccessible: the push button's part.
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    // Children keep the standard object's answer; only the object itself claims the push-button
    // role.
    if (!IsSelf(child)) return standard_->get_accRole(child, role);
    if (!role) return E_POINTER;
    role->vt = VT_I4;
    role->lVal = ROLE_SYSTEM_PUSHBUTTON;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    if (!IsSelf(child)) return standard_->get_accDefaultAction(child, action);
    if (!action) return E_POINTER;
    // What Windows' own push buttons offer.
    *action = api_.sysAllocString(L"Press");
    // A null BSTR means the allocation failed.
    return *action ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    if (!IsSelf(child)) return standard_->accDoDefaultAction(child);
    // Posting returns to the screen reader at once; a failed post is reported as E_FAIL.
    return PostMessageW(logo_, press_, 0, 0) ? S_OK : E_FAIL;
  }

  // IAccessible: the system's object.
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    return standard_->get_accParent(parent);
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
    return standard_->get_accChildCount(count);
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
    return standard_->get_accChild(child, object);
  }
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    return standard_->get_accName(child, name);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    return standard_->get_accValue(child, value);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
    return standard_->get_accDescription(child, text);
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    return standard_->get_accState(child, state);
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
    return standard_->get_accHelp(child, help);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
    return standard_->get_accHelpTopic(file, child, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* keys) override {
    return standard_->get_accKeyboardShortcut(child, keys);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override {
    return standard_->get_accFocus(child);
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
    return standard_->get_accSelection(children);
  }
  HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
    return standard_->accSelect(flags, child);
  }
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                        VARIANT child) override {
    return standard_->accLocation(left, top, width, height, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
    return standard_->accNavigate(direction, start, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override {
    return standard_->accHitTest(x, y, child);
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
    return standard_->put_accName(child, name);
  }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
    return standard_->put_accValue(child, value);
  }

 private:
  // Private, so the object can only be destroyed through Release.
  ~LogoAccessible() { standard_->Release(); }

  HWND logo_;
  UINT press_;
  IAccessible* standard_;
  // Refers to the static Oleacc inside OleaccApi, which is never destroyed.
  const Oleacc& api_;
  // Starts at 1 for the reference LogoObject holds after `new`.
  ULONG references_ = 1;
};

}  // namespace

LRESULT LogoObject(HWND logo, WPARAM wParam, LPARAM lParam, UINT press) {
  // The object id arrives in the low 32 bits only.
  if (static_cast<DWORD>(lParam) != static_cast<DWORD>(OBJID_CLIENT)) return 0;
  const Oleacc* api = OleaccApi();
  // Answering 0 leaves the request to the system.
  if (!api) return 0;
  IAccessible* standard = nullptr;
  if (FAILED(api->createStdAccessibleObject(logo, OBJID_CLIENT, __uuidof(IAccessible),
                                            reinterpret_cast<void**>(&standard))) ||
      !standard) {
    return 0;
  }
  // The count is 1 here, owned by this function.
  auto* object = new LogoAccessible(logo, press, standard, *api);
  // On success, LresultFromObject takes its own reference for the client.
  const LRESULT answer =
      api->lresultFromObject(__uuidof(IAccessible), wParam, static_cast<IAccessible*>(object));
  // Drops this function's reference. If LresultFromObject failed, this deletes the wrapper, which
  // in turn releases the standard object.
  object->Release();
  // A failed LresultFromObject returns a negative HRESULT; it is turned into 0 so that the system
  // answers instead.
  return answer < 0 ? 0 : answer;
}

}  // namespace kovarra::win32
