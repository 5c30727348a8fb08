// The add-in menu of the environment: menus, their item collections and menu lines, whose clicks
// go to the sinks connected to them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "outside/vbide/ide_object.h"

namespace vbide {

class MenuItems;

class Menu final : public Dual<IVBMenu> {
  public:
    Menu(std::shared_ptr<IdeState> state, std::string caption);
    const std::string& Caption() const { return caption_; }
    MenuItems* Items() const { return items_.get(); }
    std::string Describe() const override { return "Menu " + caption_; }

    HRESULT get_Caption(BSTR* caption) override;
    HRESULT get_Enabled(SHORT* enabled) override;
    HRESULT put_Enabled(SHORT enabled) override;
    HRESULT get_MenuItems(IVBMenuItems** items) override;

  private:
    std::string caption_;
    SHORT enabled_ = 0;
    Held<MenuItems> items_;
};

class MenuLine final : public Dual<IVBMenuLine> {
  public:
    MenuLine(std::shared_ptr<IdeState> state, std::string caption);
    ~MenuLine() override;
    const std::string& Caption() const { return caption_; }
    std::string Describe() const override { return "MenuLine " + caption_; }
    size_t SinkCount() const { return sinks_.size(); }
    // Calls every connected sink's "InvokeClick" through IDispatch.
    HRESULT Click(VARIANT* result);
    // Lets every connected sink go (the line is being removed).
    void ReleaseSinks();

    HRESULT get_Caption(BSTR* caption) override;
    HRESULT get_Enabled(SHORT* enabled) override;
    HRESULT put_Enabled(SHORT enabled) override;
    HRESULT get_Checked(SHORT* checked) override;
    HRESULT put_Checked(SHORT checked) override;
    HRESULT get_Owner(IDispatch** owner) override;
    HRESULT putref_Owner(IDispatch* owner) override;
    HRESULT get_Tag(BSTR* tag) override;
    HRESULT put_Tag(BSTR tag) override;
    HRESULT ConnectEvent(IDispatch* sink, LONG* cookie) override;
    HRESULT DisconnectEvent(LONG cookie) override;

  private:
    std::string caption_;
    SHORT enabled_ = 0;
    SHORT checked_ = 0;
    IDispatch* owner_ = nullptr;
    std::string tag_;
    std::map<LONG, IDispatch*> sinks_;
};

class MenuItems final : public Dual<IVBMenuItems> {
  public:
    MenuItems(std::shared_ptr<IdeState> state, std::string menu);
    ~MenuItems() override;
    std::string Describe() const override { return "MenuItems of " + menu_; }

    struct Entry {
        std::string caption;
        ObjectBase* object; // held
        Menu* menu;         // when the item is a sub-menu
        MenuLine* line;     // when it is a line
    };
    const std::vector<Entry>& Entries() const { return entries_; }
    // Adds an item of the environment's own (no call is logged).
    MenuLine* AddOwnLine(const std::string& caption);

    HRESULT get_Count(SHORT* count) override;
    HRESULT Item(BSTR caption, IDispatch** item) override;
    HRESULT AddMenu(BSTR caption, IVBMenu** menu) override;
    HRESULT AddMenuLine(BSTR caption, IVBMenuLine** line) override;
    HRESULT Remove(IDispatch* item, SHORT* result) override;

  private:
    std::string menu_;
    std::vector<Entry> entries_;
};

} // namespace vbide
