// The data modeller stand-in for the wizard's tests: the host of outside/kadmo in the test's own
// process over a model file, its model server registered under both class ids (or one), and a
// scripted server (ScriptedServer) whose answers a test sets, to reach each failure of the
// connection. Each test gets a session of its own for the shared block's name and a quiet desk
// that records message boxes.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "modelwalk/modeller_connection.h"
#include "modelwalk/modelwalk.h"
#include "modelwalk/wizard_module.h"
#include "outside/kadmo/kadmo_host.h"
#include "outside/kadmo/model_server.h"
#include "platform/desk/desk.h"
#include "platform/ole/objbase.h"

namespace modelwalk_test {

inline std::string Model(const char* name) {
    return std::string(SUITE_SAMPLES) + "/kadmo/" + name;
}

// An IKadmoModelServer that answers Connect and CheckDiagrams as told and counts the calls; its
// enumerations deliver nothing.
class ScriptedServer final : public IKadmoModelServer {
  public:
    HRESULT connectAnswer = S_OK;
    HRESULT checkAnswer = S_OK;
    int connects = 0;
    int disconnects = 0;
    int checks = 0;
    ULONG refs = 0;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        *object = nullptr;
        if (iid != IID_IUnknown && iid != IID_IKadmoModelServer) return E_NOINTERFACE;
        *object = static_cast<IKadmoModelServer*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
    HRESULT STDMETHODCALLTYPE Connect(LONG, DWORD, LONG) override {
        ++connects;
        return connectAnswer;
    }
    HRESULT STDMETHODCALLTYPE Disconnect(DWORD, LONG) override {
        ++disconnects;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CheckDiagrams() override {
        ++checks;
        return checkAnswer;
    }
    HRESULT STDMETHODCALLTYPE GetFirstDiagram(LONG*, DWORD*) override { return 2; }
    HRESULT STDMETHODCALLTYPE GetNextDiagram(LONG*, DWORD*) override { return 2; }
    HRESULT STDMETHODCALLTYPE GetFirstRelation(LONG, LONG*, DWORD*, LONG*) override { return 2; }
    HRESULT STDMETHODCALLTYPE GetNextRelation(LONG, LONG*, DWORD*, LONG*) override { return 2; }
    HRESULT STDMETHODCALLTYPE GetFirstRelAttrib(LONG, LONG, LONG*, LONG*) override { return 2; }
    HRESULT STDMETHODCALLTYPE GetNextRelAttrib(LONG, LONG, LONG*, LONG*) override { return 2; }
    HRESULT STDMETHODCALLTYPE GetFirstEntity(LONG, LONG*, DWORD*) override { return 2; }
    HRESULT STDMETHODCALLTYPE GetNextEntity(LONG, LONG*, DWORD*) override { return 2; }
    HRESULT STDMETHODCALLTYPE GetFirstAttribute(LONG, LONG, LONG*, DWORD*) override { return 2; }
    HRESULT STDMETHODCALLTYPE GetNextAttribute(LONG, LONG, LONG*, DWORD*) override { return 2; }
    HRESULT STDMETHODCALLTYPE PublishObject(DWORD) override { return 2; }
};

// Hands out one server object (the scripted one, or the host's through its own class object).
class ServerFactory final : public IClassFactory {
  public:
    explicit ServerFactory(IUnknown* server) : server_(server) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        *object = nullptr;
        if (iid != IID_IUnknown && iid != IID_IClassFactory) return E_NOINTERFACE;
        *object = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown*, REFIID iid, void** object) override {
        return server_->QueryInterface(iid, object);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

  private:
    IUnknown* server_;
};

// Registers a class object under one class id for the fixture's lifetime.
class ClassRegistration {
  public:
    ClassRegistration(const CLSID& clsid, IClassFactory* factory) {
        if (FAILED(CoRegisterClassObject(clsid, factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE,
                                         &cookie_)))
            cookie_ = 0;
    }
    ~ClassRegistration() {
        if (cookie_) CoRevokeClassObject(cookie_);
    }
    ClassRegistration(const ClassRegistration&) = delete;
    ClassRegistration& operator=(const ClassRegistration&) = delete;
    bool Registered() const { return cookie_ != 0; }

  private:
    DWORD cookie_ = 0;
};

class ModellerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string session = "wizard" + std::to_string(::getpid());
        ::setenv("SUITE_SESSION", session.c_str(), 1);
        desk::Reset();
        desk::SetQuiet(true);
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        Wizard().showPhysicalNames = TRUE;
    }
    void TearDown() override {
        FW_Done();
        registration_.reset();
        host_.reset();
        CoUninitialize();
    }
    // Opens the host over the model and registers its server under both class ids.
    void OpenModeller(const char* model = "kadmo_wizard.json") {
        host_ = std::make_unique<kadmo::Host>();
        std::string error;
        ASSERT_TRUE(host_->Open(Model(model), &error)) << error;
        registration_ = std::make_unique<kadmo::ModelServerRegistration>();
        ASSERT_TRUE(registration_->Registered());
    }
    // Opens the modeller and connects the wizard to it.
    void Connect() {
        OpenModeller();
        ASSERT_EQ(modelwalk::ConnectToModeller(FW_CLIENT_VERSION4, host_->Window()), 1);
        ASSERT_TRUE(desk::MessageBoxes().empty());
    }

    std::unique_ptr<kadmo::Host> host_;
    std::unique_ptr<kadmo::ModelServerRegistration> registration_;
};

} // namespace modelwalk_test
