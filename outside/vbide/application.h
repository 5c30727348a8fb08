// The application object an add-in is handed: the environment's name and version, its add-in
// menu and its projects, one of which is the active project.
#pragma once

#include <string>
#include <vector>

#include "outside/vbide/forms.h"
#include "outside/vbide/menus.h"

namespace vbide {

class Application final : public Dual<IVBApplication> {
  public:
    explicit Application(std::shared_ptr<IdeState> state);
    Menu* AddInMenu() const { return menu_.get(); }
    Project* Active() const { return active_; }
    const std::vector<Held<Project>>& Projects() const { return projects_; }
    void OpenProject(const std::string& name);
    void CloseProjects();
    std::string Describe() const override { return "Application"; }

    HRESULT get_Name(BSTR* name) override;
    HRESULT get_Version(BSTR* version) override;
    HRESULT get_AddInMenu(IVBMenu** menu) override;
    HRESULT get_ActiveProject(IVBProject** project) override;

  private:
    Held<Menu> menu_;
    std::vector<Held<Project>> projects_;
    Project* active_ = nullptr;
};

} // namespace vbide
