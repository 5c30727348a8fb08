// Menus, item collections and menu lines of the environment's add-in menu.
#include "outside/vbide/menus.h"

namespace vbide {

// Models the add-in menu as a tree: a menu owns an item collection, whose entries are further
// menus or lines in the order added. An add-in builds the tree with AddMenu and AddMenuLine,
// connects a sink to a line, and Click then calls that sink by name until it is disconnected or
// the line removed. The interface methods check their out pointer, then log the call and ask the
// failure switch before they touch the tree, so a switched failure leaves the tree as it was.
Menu::Menu(std::shared_ptr<IdeState> state, std::string caption)
    : Dual(state, "Menu", IID_IVBMenu), caption_(std::move(caption)),
      items_(new MenuItems(state, caption_)) {}

// The out pointer is nulled before the failure switch is asked, so a caller that frees it after
// E_FAIL does not free a stale value.
HRESULT Menu::get_Caption(BSTR* caption) {
    if (!caption) return E_POINTER;
    *caption = nullptr;
    if (state_->Call("Menu.Caption", caption_)) return E_FAIL;
    *caption = MakeBstr(caption_);
    return S_OK;
}

// On a switched failure the caller's variable keeps its old value; unlike a string or object, it
// holds nothing to free.
HRESULT Menu::get_Enabled(SHORT* enabled) {
    if (!enabled) return E_POINTER;
    if (state_->Call("Menu.Enabled", caption_)) return E_FAIL;
    *enabled = enabled_;
    return S_OK;
}

// The trailing "=" gives the setter its own failure key. Disabling a menu called Tools logs
// "Menu.Enabled= Tools 0".
HRESULT Menu::put_Enabled(SHORT enabled) {
    if (state_->Call("Menu.Enabled=", caption_ + " " + std::to_string(enabled))) return E_FAIL;
    enabled_ = enabled;
    return S_OK;
}

HRESULT Menu::get_MenuItems(IVBMenuItems** items) {
    if (!items) return E_POINTER;
    *items = nullptr;
    if (state_->Call("Menu.MenuItems", caption_)) return E_FAIL;
    return HandOut(items_.get(), items);
}

MenuLine::MenuLine(std::shared_ptr<IdeState> state, std::string caption)
    : Dual(std::move(state), "MenuLine", IID_IVBMenuLine), caption_(std::move(caption)) {}

MenuLine::~MenuLine() {
    ReleaseSinks();
    if (owner_) owner_->Release();
}

// The map is emptied before any sink is released. A sink that calls DisconnectEvent while it is
// being destroyed then finds no entry and gets E_INVALIDARG, where it would otherwise be released
// twice.
void MenuLine::ReleaseSinks() {
    std::map<LONG, IDispatch*> sinks;
    sinks.swap(sinks_);
    for (auto& [cookie, sink] : sinks)
        sink->Release();
}

// Sinks are called in cookie order, which is the order they connected. A failing sink does not
// stop the rest: if the second of three fails, the third is still called and the second's code is
// returned. With several answers, result ends up with the last one.
HRESULT MenuLine::Click(VARIANT* result) {
    HRESULT last = S_OK;
    // A copy: a sink may disconnect itself while it is called.
    std::vector<IDispatch*> sinks;
    for (auto& [cookie, sink] : sinks_) {
        // This extra reference keeps a sink alive until its turn. A sink disconnected by an
        // earlier one is therefore still called in this click, while one connected meanwhile waits
        // for the next.
        sink->AddRef();
        sinks.push_back(sink);
    }
    for (IDispatch* sink : sinks) {
        LPOLESTR names[] = {const_cast<LPOLESTR>(u"InvokeClick")};
        DISPID id = DISPID_UNKNOWN;
        HRESULT hr = sink->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &id);
        if (SUCCEEDED(hr)) {
            DISPPARAMS none = {nullptr, nullptr, 0, 0};
            VARIANT answer;
            VariantInit(&answer);
            hr = sink->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_METHOD, &none, &answer,
                              nullptr, nullptr);
            if (result) {
                // Frees the answer of the previous sink, so the caller must pass an initialized
                // variant. The new answer is then moved, not copied, and the caller has to clear
                // it.
                VariantClear(result);
                *result = answer;
            } else {
                VariantClear(&answer);
            }
        }
        if (FAILED(hr)) last = hr;
        sink->Release();
    }
    return last;
}

HRESULT MenuLine::get_Caption(BSTR* caption) {
    if (!caption) return E_POINTER;
    *caption = nullptr;
    if (state_->Call("MenuLine.Caption", caption_)) return E_FAIL;
    *caption = MakeBstr(caption_);
    return S_OK;
}

HRESULT MenuLine::get_Enabled(SHORT* enabled) {
    if (!enabled) return E_POINTER;
    if (state_->Call("MenuLine.Enabled", caption_)) return E_FAIL;
    *enabled = enabled_;
    return S_OK;
}

HRESULT MenuLine::put_Enabled(SHORT enabled) {
    if (state_->Call("MenuLine.Enabled=", caption_ + " " + std::to_string(enabled))) return E_FAIL;
    enabled_ = enabled;
    return S_OK;
}

HRESULT MenuLine::get_Checked(SHORT* checked) {
    if (!checked) return E_POINTER;
    if (state_->Call("MenuLine.Checked", caption_)) return E_FAIL;
    *checked = checked_;
    return S_OK;
}

HRESULT MenuLine::put_Checked(SHORT checked) {
    if (state_->Call("MenuLine.Checked=", caption_ + " " + std::to_string(checked))) return E_FAIL;
    checked_ = checked;
    return S_OK;
}

HRESULT MenuLine::get_Owner(IDispatch** owner) {
    if (!owner) return E_POINTER;
    *owner = nullptr;
    if (state_->Call("MenuLine.Owner", caption_)) return E_FAIL;
    *owner = owner_;
    if (owner_) owner_->AddRef();
    return S_OK;
}

HRESULT MenuLine::putref_Owner(IDispatch* owner) {
    if (state_->Call("MenuLine.Owner=", caption_ + (owner ? " (object)" : " (none)")))
        return E_FAIL;
    // The new owner is referenced before the old one is released; otherwise setting the same
    // object again could destroy it in between.
    if (owner) owner->AddRef();
    if (owner_) owner_->Release();
    owner_ = owner;
    return S_OK;
}

HRESULT MenuLine::get_Tag(BSTR* tag) {
    if (!tag) return E_POINTER;
    *tag = nullptr;
    if (state_->Call("MenuLine.Tag", caption_)) return E_FAIL;
    *tag = MakeBstr(tag_);
    return S_OK;
}

HRESULT MenuLine::put_Tag(BSTR tag) {
    if (state_->Call("MenuLine.Tag=", caption_ + " " + FromBstr(tag))) return E_FAIL;
    tag_ = FromBstr(tag);
    return S_OK;
}

// Cookies come from the shared state and start at 1, so they are unique across the environment's
// lines and 0 can mean no connection. The line holds a reference to the sink until it is
// disconnected or its sinks are released.
HRESULT MenuLine::ConnectEvent(IDispatch* sink, LONG* cookie) {
    if (!cookie) return E_POINTER;
    *cookie = 0;
    if (state_->Call("MenuLine.ConnectEvent", caption_)) return E_FAIL;
    if (!sink) return E_INVALIDARG;
    sink->AddRef();
    *cookie = state_->nextCookie++;
    sinks_[*cookie] = sink;
    return S_OK;
}

HRESULT MenuLine::DisconnectEvent(LONG cookie) {
    if (state_->Call("MenuLine.DisconnectEvent", caption_)) return E_FAIL;
    auto found = sinks_.find(cookie);
    if (found == sinks_.end()) return E_INVALIDARG;
    IDispatch* sink = found->second;
    // Erased before the release, so a sink that calls back into this line no longer finds its own
    // entry.
    sinks_.erase(found);
    sink->Release();
    return S_OK;
}

MenuItems::MenuItems(std::shared_ptr<IdeState> state, std::string menu)
    : Dual(std::move(state), "MenuItems", IID_IVBMenuItems), menu_(std::move(menu)) {}

// A line can outlive the collection through an outside reference, so its sinks are released
// explicitly. A sink that itself holds the line would otherwise keep both alive.
MenuItems::~MenuItems() {
    for (Entry& entry : entries_) {
        if (entry.line) entry.line->ReleaseSinks();
        entry.object->Drop();
    }
}

// Adds a line on the environment's own behalf: nothing is logged, no failure switch applies, and
// the returned pointer carries no reference for the caller.
MenuLine* MenuItems::AddOwnLine(const std::string& caption) {
    auto* line = new MenuLine(state_, caption);
    line->Hold();
    entries_.push_back({caption, line, nullptr, line});
    return line;
}

HRESULT MenuItems::get_Count(SHORT* count) {
    if (!count) return E_POINTER;
    if (state_->Call("MenuItems.Count", menu_)) return E_FAIL;
    *count = static_cast<SHORT>(entries_.size());
    return S_OK;
}

// Captions are compared exactly, including case. Duplicates are accepted when items are added, and
// the first one added is the one found.
HRESULT MenuItems::Item(BSTR caption, IDispatch** item) {
    if (!item) return E_POINTER;
    *item = nullptr;
    const std::string wanted = FromBstr(caption);
    if (state_->Call("MenuItems.Item", wanted)) return E_FAIL;
    for (Entry& entry : entries_) {
        if (entry.caption == wanted) {
            *item = entry.object->Dispatch();
            (*item)->AddRef();
            return S_OK;
        }
    }
    return E_INVALIDARG;
}

HRESULT MenuItems::AddMenu(BSTR caption, IVBMenu** menu) {
    if (!menu) return E_POINTER;
    *menu = nullptr;
    const std::string text = FromBstr(caption);
    if (state_->Call("MenuItems.AddMenu", text)) return E_FAIL;
    auto* made = new Menu(state_, text);
    // This hold belongs to the collection and keeps the menu in place after the caller releases
    // its own reference, which HandOut adds. On return refs_ is 2 and external_ is 1.
    made->Hold();
    entries_.push_back({text, made, made, nullptr});
    return HandOut(made, menu);
}

HRESULT MenuItems::AddMenuLine(BSTR caption, IVBMenuLine** line) {
    if (!line) return E_POINTER;
    *line = nullptr;
    const std::string text = FromBstr(caption);
    if (state_->Call("MenuItems.AddMenuLine", text)) return E_FAIL;
    auto* made = new MenuLine(state_, text);
    made->Hold();
    entries_.push_back({text, made, nullptr, made});
    return HandOut(made, line);
}

// Only direct entries are searched, by comparing interface pointers, so an item of a nested menu
// counts as unknown. The result is 0 after a removal; an unknown item and a refused removal both
// give S_OK with -1.
HRESULT MenuItems::Remove(IDispatch* item, SHORT* result) {
    if (!result) return E_POINTER;
    *result = -1;
    std::string caption = "(unknown)";
    auto found = entries_.begin();
    for (; found != entries_.end(); ++found) {
        if (found->object->Dispatch() == item) {
            caption = found->caption;
            break;
        }
    }
    if (state_->Call("MenuItems.Remove", caption)) return E_FAIL;
    if (found == entries_.end() || state_->removeAnswer == -1) return S_OK;
    // Taken out first because erase invalidates found, while the collection's hold still has to be
    // dropped.
    ObjectBase* object = found->object;
    // Done explicitly because the line survives the Drop if the add-in still references it, and a
    // removed line should not keep its sinks.
    if (found->line) found->line->ReleaseSinks();
    entries_.erase(found);
    object->Drop();
    *result = 0;
    return S_OK;
}

} // namespace vbide
