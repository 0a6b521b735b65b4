// What a screen reader sees of a skinned window. The caption buttons and page tabs are drawn into the
// frame, so the standard client object of the window knows nothing of them: this object answers for
// the window through the standard one and adds the drawn elements as its first children, simple
// elements with child ids 1..k (the visible caption buttons and the tabs, in element order). The
// standard object's own children (the hosted page windows) follow with their ids moved up by k.
#include "skin/Accessible.h"

#include "skin/ElementNames.h"
#include "skin/SkinnedFrame.h"

#include <oleacc.h>

#include <vector>

namespace {

// The elements offered, as element indices: child id i names exposed[i - 1].
std::vector<int32_t> ExposedElements(HWND hWnd) {
    // Walks elements 1..nElementCount (indices start at 1) and keeps the visible caption buttons
    // and page tabs; the list is empty when the window has no skinned record. It is computed anew
    // on each call, so ids follow the current state. With element 1 a hidden caption button,
    // element 2 a visible caption button and element 3 a visible tab, exposed is {2, 3}, and child
    // id 1 names element 2.
    std::vector<int32_t> exposed;
    if (const SkinnedWindow* record = SkinnedRecord(hWnd)) {
        for (int32_t i = 1; i <= record->nElementCount; ++i) {
            const FrameElement& element = record->Element(i);
            if (element.bVisible == 1 &&
                (element.nGroup == ELEMENT_CAPTION_BUTTON || element.nGroup == ELEMENT_PAGE_TAB)) {
                exposed.push_back(i);
            }
        }
    }
    return exposed;
}

// A COM object counted by hand from 1; its destructor is private, so only Release ends it. Each
// call resolves the client's child id, answers for drawn elements itself and passes the rest to
// standard_ with the id moved down by k.
class FrameAccessible final : public IAccessible {
public:
    // Takes over the caller's reference to the standard object.
    FrameAccessible(HWND hWnd, IAccessible* standard) : hWnd_(hWnd), standard_(standard) {}
    FrameAccessible(const FrameAccessible&) = delete;
    FrameAccessible& operator=(const FrameAccessible&) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        // One object serves all three interfaces, so each gets the same pointer.
        if (IsEqualIID(riid, __uuidof(IUnknown)) || IsEqualIID(riid, __uuidof(IDispatch)) ||
            IsEqualIID(riid, __uuidof(IAccessible))) {
            *object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
    ULONG STDMETHODCALLTYPE Release() override {
        const auto left = static_cast<ULONG>(InterlockedDecrement(&references_));
        // left is a local copy, so returning it after the delete touches no member.
        if (left == 0) delete this;
        return left;
    }

    // IDispatch: clients call IAccessible directly; nothing is offered by name.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (!count) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return standard_->get_accParent(parent); }

    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        if (!count) return E_POINTER;
        long standardCount = 0;
        // The standard call's own result is not checked; a failure leaves standardCount at 0. Two
        // page windows and three elements give 5.
        standard_->get_accChildCount(&standardCount);
        *count = standardCount + static_cast<long>(ExposedElements(hWnd_).size());
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** dispatch) override {
        if (!dispatch) return E_POINTER;
        *dispatch = nullptr;
        const Target target = Resolve(child);
        if (target.element) return S_FALSE;  // a simple element, not an object of its own
        if (!target.valid) return E_INVALIDARG;
        // Ids of the window or the standard children are passed on, moved down by k.
        return standard_->get_accChild(target.standardChild, dispatch);
    }

    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (!name) return E_POINTER;
        const Target target = Resolve(child);
        if (!target.element) return Delegate(target, &IAccessible::get_accName, name);
        *name = SysAllocString(ElementName(Element(target)).c_str());
        return *name ? S_OK : E_OUTOFMEMORY;
    }

    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        // Elements carry no value, description, help or shortcut: TextOrNothing returns S_FALSE
        // with a null text for them.
        return TextOrNothing(child, value, &IAccessible::get_accValue);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        return TextOrNothing(child, description, &IAccessible::get_accDescription);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return TextOrNothing(child, help, &IAccessible::get_accHelp);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return TextOrNothing(child, shortcut, &IAccessible::get_accKeyboardShortcut);
    }

    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        const Target target = Resolve(child);
        if (!target.element) {
            if (!target.valid) return E_INVALIDARG;
            return standard_->get_accHelpTopic(file, target.standardChild, topic);
        }
        // Out pointers are cleared only where they are given; the standard object checks its own.
        if (file) *file = nullptr;
        if (topic) *topic = 0;
        return S_FALSE;
    }

    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        if (!role) return E_POINTER;
        const Target target = Resolve(child);
        if (!target.element) return Delegate(target, &IAccessible::get_accRole, role);
        role->vt = VT_I4;
        // Anything that is not a page tab is a caption button here.
        role->lVal = Element(target).nGroup == ELEMENT_PAGE_TAB ? ROLE_SYSTEM_PAGETAB : ROLE_SYSTEM_PUSHBUTTON;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        if (!state) return E_POINTER;
        const Target target = Resolve(child);
        if (!target.element) return Delegate(target, &IAccessible::get_accState, state);
        const FrameElement& element = Element(target);
        long flags = 0;
        // Each flag is set only when the element's field is exactly 1.
        if (element.bHover == 1) flags |= STATE_SYSTEM_HOTTRACKED;
        if (element.bPressed == 1) flags |= STATE_SYSTEM_PRESSED;
        // Only tabs are selectable, and a selected tab reports it.
        if (element.nGroup == ELEMENT_PAGE_TAB) {
            flags |= STATE_SYSTEM_SELECTABLE;
            if (element.bSelected == 1) flags |= STATE_SYSTEM_SELECTED;
        }
        state->vt = VT_I4;
        state->lVal = flags;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override {
        const HRESULT result = standard_->get_accFocus(child);
        // Elements are never reported as focused; a standard child's id is moved up by k before
        // the client sees it.
        MoveStandardChildUp(child);
        return result;
    }

    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        const HRESULT result = standard_->get_accSelection(children);
        // Only a single VT_I4 id is moved; a VT_DISPATCH or VT_UNKNOWN answer passes unchanged.
        MoveStandardChildUp(children);
        return result;
    }

    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        if (!action) return E_POINTER;
        const Target target = Resolve(child);
        if (!target.element) return Delegate(target, &IAccessible::get_accDefaultAction, action);
        *action = SysAllocString(Element(target).nGroup == ELEMENT_PAGE_TAB ? L"切换" : L"按下");
        return *action ? S_OK : E_OUTOFMEMORY;
    }

    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
        const Target target = Resolve(child);
        // Elements cannot be selected or focused through this call.
        if (target.element) return DISP_E_MEMBERNOTFOUND;
        if (!target.valid) return E_INVALIDARG;
        return standard_->accSelect(flags, target.standardChild);
    }

    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override {
        const Target target = Resolve(child);
        if (!target.element) {
            if (!target.valid) return E_INVALIDARG;
            return standard_->accLocation(left, top, width, height, target.standardChild);
        }
        // Checked only here; the standard object checks the pointers it is given.
        if (!left || !top || !width || !height) return E_POINTER;
        // Element rectangles are window coordinates; the whole window is client area.
        RECT window{};
        GetWindowRect(hWnd_, &window);
        // A window at (100, 50) and a hit rectangle of (10, 5, 40, 25) give left 110, top 55,
        // width 30 and height 20.
        const RECT& hit = *Element(target).rcHit;
        *left = window.left + hit.left;
        *top = window.top + hit.top;
        *width = hit.right - hit.left;
        *height = hit.bottom - hit.top;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        if (!end) return E_POINTER;
        const Target target = Resolve(start);
        if (!target.element) {
            if (!target.valid) return E_INVALIDARG;
            // Navigation from the window or a standard child is left to the standard object, and
            // any child id it returns is moved up by k.
            const HRESULT result = standard_->accNavigate(direction, target.standardChild, end);
            MoveStandardChildUp(end);
            return result;
        }
        VariantInit(end);
        long next = 0;
        // Among elements, only next and previous move, by id; other directions leave next at 0.
        // With k = 3, next from id 3 gives 4, past the last element, so the result is S_FALSE:
        // navigation never crosses into the standard children.
        if (direction == NAVDIR_NEXT) next = target.id + 1;
        if (direction == NAVDIR_PREVIOUS) next = target.id - 1;
        if (next < 1 || next > static_cast<long>(ExposedElements(hWnd_).size())) return S_FALSE;
        end->vt = VT_I4;
        end->lVal = next;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override {
        if (!child) return E_POINTER;
        RECT window{};
        GetWindowRect(hWnd_, &window);
        // The screen point is turned into window coordinates, the frame in which rcHit lies.
        const POINT point{x - window.left, y - window.top};
        const std::vector<int32_t> exposed = ExposedElements(hWnd_);
        if (const SkinnedWindow* record = SkinnedRecord(hWnd_)) {
            // Elements are tried in exposed order and the first hit wins; a point on none goes to
            // the standard object.
            for (size_t i = 0; i < exposed.size(); ++i) {
                if (PtInRect(record->Element(exposed[i]).rcHit.get(), point)) {
                    VariantInit(child);
                    child->vt = VT_I4;
                    // The child id is the position in exposed plus 1, not the element index.
                    child->lVal = static_cast<long>(i + 1);
                    return S_OK;
                }
            }
        }
        const HRESULT result = standard_->accHitTest(x, y, child);
        MoveStandardChildUp(child);
        return result;
    }

    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        const Target target = Resolve(child);
        if (!target.element) {
            if (!target.valid) return E_INVALIDARG;
            return standard_->accDoDefaultAction(target.standardChild);
        }
        // Posted: a client's call must not wait on a message box that the action may show.
        PostMessageW(hWnd_, DefaultActionMessage(), static_cast<WPARAM>(target.index), 0);
        return S_OK;
    }

    // Names and values cannot be set, for elements or for the window.
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    // What a child id names: an element (its index), the window itself or one of the standard object's
    // children (standardChild holds the id the standard object knows), or nothing valid.
    struct Target {
        bool valid = false;
        bool element = false;
        long id = 0;
        int32_t index = 0;
        // VT_I4 once valid: CHILDID_SELF for the window, otherwise the client's id less k.
        VARIANT standardChild{};
    };

    // Private, so only Release deletes; it gives back the reference the constructor took over.
    ~FrameAccessible() { standard_->Release(); }

    Target Resolve(const VARIANT& child) const {
        Target target;
        // Starts as VT_EMPTY, and stays so for an id that is not VT_I4.
        VariantInit(&target.standardChild);
        if (child.vt != VT_I4) return target;
        target.valid = true;
        target.id = child.lVal;
        target.standardChild.vt = VT_I4;
        target.standardChild.lVal = CHILDID_SELF;
        // CHILDID_SELF (0) names the window itself and is passed on as the same id.
        if (child.lVal == CHILDID_SELF) return target;
        const std::vector<int32_t> exposed = ExposedElements(hWnd_);
        const auto count = static_cast<long>(exposed.size());
        // With k = 3, id 2 names element exposed[1] and id 5 names standard child 2. Any other id,
        // negative ones included, is shifted down by 3 the same way.
        if (child.lVal >= 1 && child.lVal <= count) {
            target.element = true;
            target.index = exposed[static_cast<size_t>(child.lVal - 1)];
        } else {
            target.standardChild.lVal = child.lVal - count;
        }
        return target;
    }

    // Looks the element up anew in the window's current record by its index.
    const FrameElement& Element(const Target& target) const { return SkinnedRecord(hWnd_)->Element(target.index); }

    template <typename Out>
    HRESULT Delegate(const Target& target, HRESULT (STDMETHODCALLTYPE IAccessible::*call)(VARIANT, Out*), Out* out) {
        if (!target.valid) return E_INVALIDARG;
        return (standard_->*call)(target.standardChild, out);
    }

    HRESULT TextOrNothing(const VARIANT& child, BSTR* text,
                          HRESULT (STDMETHODCALLTYPE IAccessible::*call)(VARIANT, BSTR*)) {
        if (!text) return E_POINTER;
        const Target target = Resolve(child);
        if (!target.element) return Delegate(target, call, text);
        *text = nullptr;
        return S_FALSE;
    }

    // A child id from the standard object counts among its own children; ours come first.
    void MoveStandardChildUp(VARIANT* child) const {
        // CHILDID_SELF stays as it is; with k = 3, the standard object's child 1 becomes 4.
        if (child && child->vt == VT_I4 && child->lVal != CHILDID_SELF) {
            child->lVal += static_cast<long>(ExposedElements(hWnd_).size());
        }
    }

    HWND hWnd_;
    IAccessible* standard_;
    // Starts at 1, the reference the creator holds.
    LONG references_ = 1;
};

}  // namespace

LRESULT OnGetObject(HWND hWnd, WPARAM wParam, LPARAM lParam) {
    // The object id is a 32-bit value, sign-extended or not depending on the caller.
    if (static_cast<LONG>(lParam) != OBJID_CLIENT || !SkinnedRecord(hWnd)) return 0;
    IAccessible* standard = nullptr;
    // The interface ids by __uuidof: the import library's IID_IAccessible is a data import, which
    // without dllimport resolves to its thunk instead of the id.
    if (FAILED(CreateStdAccessibleObject(hWnd, OBJID_CLIENT, __uuidof(IAccessible),
                                         reinterpret_cast<void**>(&standard)))) {
        return 0;
    }
    // The new object holds one reference. LresultFromObject takes its own for the client, and
    // Release then drops the creator's, so the object lives as long as the client holds it.
    auto* object = new FrameAccessible(hWnd, standard);
    const LRESULT result = LresultFromObject(__uuidof(IAccessible), wParam, object);
    object->Release();
    // A negative result is a failure HRESULT; 0 is returned instead.
    return result > 0 ? result : 0;
}

UINT DefaultActionMessage() {
    // Registered on the first call and kept; the same name gives the same message id each time.
    static const UINT message = RegisterWindowMessageW(L"Velkor_DefaultAction");
    return message;
}
