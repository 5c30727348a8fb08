// The application object of the environment.
#include "outside/vbide/application.h"

namespace vbide {

Application::Application(std::shared_ptr<IdeState> state)
    : Dual(state, "Application", IID_IVBApplication), menu_(new Menu(state, "Add-Ins")) {
    menu_->Items()->AddOwnLine("Data Manager...");
}

void Application::OpenProject(const std::string& name) {
    projects_.emplace_back(new Project(state_, name));
    // The project opened last becomes the active one. active_ does not own it; projects_ does, and
    // its growth does not move the Project itself.
    active_ = projects_.back().get();
}

void Application::CloseProjects() {
    // Cleared before the projects are released, so active_ does not point at a project that is
    // gone.
    active_ = nullptr;
    projects_.clear();
}

HRESULT Application::get_Name(BSTR* name) {
    if (!name) return E_POINTER;
    *name = nullptr;
    if (state_->Call("Application.Name")) return E_FAIL;
    *name = MakeBstr("Visual Basic");
    return S_OK;
}

HRESULT Application::get_Version(BSTR* version) {
    if (!version) return E_POINTER;
    *version = nullptr;
    if (state_->Call("Application.Version")) return E_FAIL;
    // With no version set in the state the call still succeeds and hands back a null string.
    if (state_->version) *version = MakeBstr(*state_->version);
    return S_OK;
}

HRESULT Application::get_AddInMenu(IVBMenu** menu) {
    if (!menu) return E_POINTER;
    *menu = nullptr;
    if (state_->Call("Application.AddInMenu")) return E_FAIL;
    return HandOut(menu_.get(), menu);
}

HRESULT Application::get_ActiveProject(IVBProject** project) {
    if (!project) return E_POINTER;
    *project = nullptr;
    if (state_->Call("Application.ActiveProject")) return E_FAIL;
    return HandOut(active_, project);
}

} // namespace vbide
