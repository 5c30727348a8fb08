// A client adapter that records every call the generator makes, in order, as one line each
// ("GenerateCtrl TextBox", "AddCtrlProperty Caption"), and answers with statuses a test scripts
// per operation (0 unless scripted). Form and control handles it hands out are distinct non-null
// values counted up from 0x100.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "formbuilder/client_desc.h"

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

    UINT Init() override { return Record("Init"); }
    UINT GetFormName(void*, void**) override { return Record("GetFormName"); }
    UINT GetChildCount(void*, unsigned short* count) override {
        if (count) *count = 0;
        return Record("GetChildCount");
    }
    UINT GetChildList(void*, void**) override { return Record("GetChildList"); }
    UINT GetFormCtrlCount(void*, unsigned short* count) override {
        if (count) *count = 0;
        return Record("GetFormCtrlCount");
    }
    UINT GetFormCtrlList(void*, void**) override { return Record("GetFormCtrlList"); }
    UINT GetControl(void*, void*, int, void** control) override {
        if (control) *control = nullptr;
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
};
