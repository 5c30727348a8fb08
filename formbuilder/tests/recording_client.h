// A client adapter that records every call the generator makes, in order, as one line each
// ("GenerateCtrl TextBox", "AddCtrlProperty Caption"), and answers with statuses a test scripts
// per operation (0 unless scripted). Form and control handles it hands out are distinct non-null
// values counted up from 0x100.
//
// It can also hold existing forms, by form object, as a client that describes forms already made:
// it gives a held form's name and, when asked for the form's controls, describes each of them
// through the generator's callbacks (AddControl or AddDataControl, SetControlName, AddProperty).
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "formbuilder/client_desc.h"
#include "formbuilder/formbuilder.h"
#include "platform/win/globalmem.h"

class RecordingClient : public CClntDesc {
  public:
    RecordingClient(WORD version, HANDLE process, int canGenerate = 1) {
        m_nVersion = version;
        m_bCanGenerate = canGenerate;
        m_bCanWriteToFile = 1;
        m_bCanWriteToVirtualSpace = 1;
        SetProcess(process);
    }

    void AllowFiles(int flag) { m_bCanWriteToFile = flag; }

    std::vector<std::string> calls;
    std::map<std::string, UINT> statuses;
    // The window GenerateForm reports: a made-up handle counted like the others, the given one,
    // or none at all (the out argument left unwritten) when writeWindow is false.
    HWND window = nullptr;
    bool writeWindow = true;
    // When nonzero, the call of that number (counted from 1 over every operation) fails with 5.
    int failCall = 0;
    // The code text InsertCode was given (read from the file it names).
    std::string insertedCode;

    // A control of a held form: its class, name, whether it is a data control, and its text
    // properties in order.
    struct HeldControl {
        std::string className;
        std::string name;
        bool data = false;
        std::vector<std::pair<std::string, std::string>> properties;
    };
    struct HeldForm {
        std::string name;
        std::vector<HeldControl> controls;
    };
    // The held forms by form object.
    std::map<void*, HeldForm> heldForms;

    UINT Init() override { return Record("Init"); }
    UINT GetFormName(void* object, void** block) override {
        const auto held = heldForms.find(object);
        if (held != heldForms.end() && block) {
            const std::string& name = held->second.name;
            *block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, name.size() + 1);
            if (auto* text = static_cast<char*>(GlobalLock(*block))) {
                std::memcpy(text, name.c_str(), name.size() + 1);
                GlobalUnlock(*block);
            }
        }
        return Record("GetFormName");
    }
    UINT GetChildCount(void*, unsigned short* count) override {
        if (count) *count = 0;
        return Record("GetChildCount");
    }
    UINT GetChildList(void*, void**) override { return Record("GetChildList"); }
    UINT GetFormCtrlCount(void* object, unsigned short* count) override {
        const auto held = heldForms.find(object);
        if (count)
            *count = held == heldForms.end()
                         ? 0
                         : static_cast<unsigned short>(held->second.controls.size());
        return Record("GetFormCtrlCount");
    }
    UINT GetFormCtrlList(void* object, void** handles) override {
        const auto held = heldForms.find(object);
        for (size_t i = 0; held != heldForms.end() && handles && i < held->second.controls.size();
             ++i) {
            // A control keeps its handle from one reading to the next, as the client's own
            // controls do.
            HeldControl* control = &held->second.controls[i];
            size_t number = 0;
            while (number < m_heldHandles.size() && m_heldHandles[number] != control)
                ++number;
            if (number == m_heldHandles.size()) m_heldHandles.push_back(control);
            handles[i] = reinterpret_cast<void*>(kHeldHandleBase + number + 1);
        }
        return Record("GetFormCtrlList");
    }
    UINT GetControl(void* handle, void* owner, int topLevel, void** control) override {
        if (control) *control = nullptr;
        const auto index = reinterpret_cast<std::uintptr_t>(handle) - kHeldHandleBase;
        if (control && index >= 1 && index <= m_heldHandles.size()) {
            HeldControl& held = *m_heldHandles[index - 1];
            CCtrlDesc* made = nullptr;
            char* className = held.className.data();
            const int status =
                held.data ? AddDataControl(static_cast<CFormDesc*>(owner), className, m_nVersion,
                                           handle, &made)
                          : AddControl(owner, topLevel, className, m_nVersion, handle, &made);
            if (status == 0 && made) {
                SetControlName(made, held.name.data());
                for (auto& [name, value] : held.properties) {
                    VARIANT text{};
                    text.vt = VT_BSTR;
                    text.byref = value.data();
                    AddProperty(made, text, name.data());
                }
                *control = made;
            }
        }
        return Record("GetControl");
    }
    UINT LoadForm(char* path) override { return Record("LoadForm", path); }
    UINT LoadCodeWindow(void*, void**) override { return Record("LoadCodeWindow"); }
    UINT PasteCode(void*, void*) override { return Record("PasteCode"); }
    UINT RunProj() override { return Record("RunProj"); }
    UINT GenerateForm(void** form, HWND* out) override {
        if (form) *form = NextHandle();
        if (out && writeWindow) *out = window ? window : static_cast<HWND>(NextHandle());
        return Record("GenerateForm");
    }
    UINT AddFormProperty(char* name, VARIANT*, void*) override {
        return Record("AddFormProperty", name);
    }
    UINT GenerateCtrl(char* className, void** control, void*, void*) override {
        if (control) *control = NextHandle();
        return Record("GenerateCtrl", className);
    }
    UINT AddCtrlProperty(char* name, VARIANT*, void*) override {
        return Record("AddCtrlProperty", name);
    }
    UINT CtrlNameToHandle(void*, char* name, void**) override {
        return Record("CtrlNameToHandle", name);
    }
    UINT InsertCode(void*, char* path) override {
        std::ifstream file(path, std::ios::binary);
        insertedCode.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        return Record("InsertCode");
    }
    UINT SendKeys(char* keys, int) override { return Record("SendKeys", keys); }
    UINT AddGridBindingInfo(char* grid, char*) override {
        return Record("AddGridBindingInfo", grid);
    }
    GRIDBINDINFO* GetGridBindingInfo(char* grid) override {
        Record("GetGridBindingInfo", grid);
        return nullptr;
    }
    UINT BindGrids(HWND) override { return Record("BindGrids"); }

  private:
    UINT Record(const char* operation, const char* text = nullptr) {
        calls.push_back(text ? std::string(operation) + " " + text : std::string(operation));
        if (failCall != 0 && static_cast<int>(calls.size()) == failCall) return 5;
        const auto scripted = statuses.find(operation);
        return scripted == statuses.end() ? 0 : scripted->second;
    }
    void* NextHandle() { return reinterpret_cast<void*>(m_nextHandle++); }

    std::uintptr_t m_nextHandle = 0x100;
    // The handles of held controls count up from here, one per control described.
    static constexpr std::uintptr_t kHeldHandleBase = 0x10000;
    std::vector<HeldControl*> m_heldHandles;
};
