// A library's one application object. It is made in place at load while the library's own module
// state is current, so that it becomes that state's application and not the host's, and taken
// down the same way at unload. With RunInstance its InitInstance runs at load, as a library's
// entry point would run it (a refusal fails the load), and its ExitInstance at unload.
//
// Instantiate it in the library's own code: the module handle it records is the one of the module
// the instantiation is compiled into.
#pragma once

#include <new>

#include "platform/mfc/modulestate.h"
#include "platform/win/module.h"

template <class App, AFX_MODULE_STATE* (*State)(), bool RunInstance> class CLibraryApp {
  public:
    CLibraryApp() {
        AFX_MODULE_STATE* state = State();
        state->m_hCurrentInstanceHandle = platform::ThisModule();
        state->m_hCurrentResourceHandle = platform::ThisModule();
        AFX_MANAGE_STATE(state);
        app_ = new (storage_) App;
        if (RunInstance && !app_->InitInstance()) platform::FailModuleStart(platform::ThisModule());
    }
    ~CLibraryApp() {
        AFX_MANAGE_STATE(State());
        if (RunInstance) app_->ExitInstance();
        app_->~App();
    }
    CLibraryApp(const CLibraryApp&) = delete;
    CLibraryApp& operator=(const CLibraryApp&) = delete;

    App& Get() const { return *app_; }

  private:
    alignas(App) unsigned char storage_[sizeof(App)];
    App* app_ = nullptr;
};
