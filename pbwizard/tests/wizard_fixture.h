// The data modeller stand-in with the DataWindow sample model, the library interface stand-in
// with the application library on the search path and a target library of the test's own, and
// what the desk tests of the wizard and the bulk dialog need: controls by id, list contents,
// the library's entries and the DataWindows' sources, and PNGs of the dialogs.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "outside/orca/orca_control.h"
#include "pbwizard/orca_session.h"
#include "pbwizard/pbwizard.h"
#include "pbwizard/style_writers.h"
#include "platform/win/window.h"
#include "tests/host_fixture.h"

namespace pbwizard_test {

class WizardDesk : public HostModel {
  protected:
    void SetUp() override {
        HostModel::SetUp();
        orca::ResetControl();
        ASSERT_TRUE(
            orca::WriteApplicationLibrary((folder_.Cwd() / "dadivizi.doz").string(), "kadmoapp"));
        UseLibrary("sales.pbl");
    }
    // Makes the library of that name in the test's folder the target. Sessions are held for the
    // whole process, and the one of an earlier test knows that test's application library: a
    // fresh session is opened by asking first for another release.
    void UseLibrary(const char* name) {
        library_ = (folder_.Cwd() / name).string();
        GetOrcaSession(library_.c_str(), 5);
        ASSERT_NE(GetOrcaSession(library_.c_str(), 6), nullptr);
    }

    static HWND Control(HWND dialog, int id) { return desk::FindControl(dialog, id); }
    static std::string Text(HWND dialog, int id) { return desk::TextOf(Control(dialog, id)); }
    static bool Enabled(HWND dialog, int id) { return IsWindowEnabled(Control(dialog, id)) != 0; }
    static bool Visible(HWND dialog, int id) { return IsWindowVisible(Control(dialog, id)) != 0; }
    static void Click(HWND dialog, int id) { ASSERT_TRUE(desk::Click(Control(dialog, id))); }
    static std::vector<std::string> List(HWND dialog, int id) {
        return Items(Control(dialog, id), false);
    }
    // Selects exactly these lines of an extended-selection list, as clicks with Ctrl held do.
    static void SelectLines(HWND dialog, int id, std::initializer_list<int> lines) {
        const HWND list = Control(dialog, id);
        bool first = true;
        for (int line : lines) {
            if (first) {
                ASSERT_TRUE(desk::SelectLine(list, line));
                first = false;
            } else {
                SendMessageA(list, LB_SETSEL, TRUE, line);
                SendMessageA(GetParent(list), WM_COMMAND,
                             MAKEWPARAM(GetDlgCtrlID(list), LBN_SELCHANGE),
                             reinterpret_cast<LPARAM>(list));
            }
        }
    }
    // The DataWindow entries of the library, in the order they were first stored.
    std::vector<std::string> Entries() {
        ListDataWindowsInPBL(library_.c_str(), combo_, 1, 6);
        return Items(combo_, true);
    }
    // The source of a DataWindow entry, empty when there is none.
    std::string Source(const char* entry) {
        COrcaSession* session = GetOrcaSession(library_.c_str(), 6);
        long size = 0;
        if (!session || !session->GetEntrySize(entry, &size)) return std::string();
        std::string text(static_cast<size_t>(size) + 1, '\0');
        if (!session->ExportEntry(entry, text.data(), size + 1)) return std::string();
        text.resize(text.find('\0'));
        return text;
    }
    // Stores a DataWindow of the table's typed columns, as an earlier run would have.
    void MakeEntry(const char* diagram, unsigned short tableId, const char* entry) {
        std::unique_ptr<CDWForm> form(FindDiagramForm(diagram));
        ASSERT_NE(form, nullptr);
        form->ReadEntities();
        CDWEntity* table = form->FindEntity(tableId);
        ASSERT_NE(table, nullptr);
        SendMessageA(list_, LB_RESETCONTENT, 0, 0);
        table->FillColumnList(form->GetDiagramIndex(), list_, nullptr);
        std::unique_ptr<CDataWindowWriter> writer(CreateStyleWriter(
            DW_STYLE_FREEFORM, library_.c_str(), entry, "made earlier", form.get(), table, 0, 6));
        writer->SetColumnAttributes(list_);
        ASSERT_EQ(writer->Compile(GetOrcaSession(library_.c_str(), 6)), 1);
    }
    // Saves a picture of the dialog beside the test program, for a person to look at.
    static void SavePicture(HWND dialog, const std::string& name) {
        const std::string path = std::string(PBWIZARD_PNG_DIR) + "/" + name;
        EXPECT_TRUE(platform::SaveWindowPng(dialog, path.c_str())) << path;
    }
    // The dialogs' ends, in the order they closed.
    static std::vector<INT_PTR> Ends(WORD templateId) {
        std::vector<INT_PTR> ends;
        for (const desk::DialogRecord& record : desk::Dialogs())
            if (record.event.templateId == templateId) ends.push_back(record.result);
        return ends;
    }

    std::string library_;
};

} // namespace pbwizard_test
