// The data modeller stand-in in the test's own process, holding the DataWindow sample model and
// registered with the model access library, with a parent window, a list box and a combo box for
// the functions that fill windows, and a fresh current and Windows directory. Each test gets a
// session of its own for the shared block's name and a quiet desk that records message boxes.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "outside/kadmo/kadmo_host.h"
#include "pbwizard/dw_entity.h"
#include "pbwizard/dw_form.h"
#include "platform/desk/desk.h"
#include "platform/win/winuser.h"
#include "tests/settings_folder.h"

namespace pbwizard_test {

inline std::string SampleModel() {
    return std::string(SUITE_SAMPLES) + "/kadmo/kadmo_datawindows.json";
}

class HostModel : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string session = "pbwizard" + std::to_string(::getpid());
        ::setenv("SUITE_SESSION", session.c_str(), 1);
        desk::Reset();
        desk::SetQuiet(true);
        host_ = std::make_unique<kadmo::Host>();
        std::string error;
        ASSERT_TRUE(host_->Open(SampleModel(), &error)) << error;
        parent_ = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr,
                                  nullptr, nullptr);
        list_ = CreateWindowExA(0, "ListBox", "", WS_CHILD, 0, 0, 100, 200, parent_, nullptr,
                                nullptr, nullptr);
        combo_ = CreateWindowExA(0, "ComboBox", "", WS_CHILD | CBS_DROPDOWN, 110, 0, 100, 200,
                                 parent_, nullptr, nullptr, nullptr);
        ASSERT_NE(list_, nullptr);
        ASSERT_NE(combo_, nullptr);
    }
    void TearDown() override {
        form_.reset();
        DestroyWindow(parent_);
        host_.reset();
    }

    // Reads the diagram's form and its entities.
    CDWForm* ReadDiagram(const char* name) {
        form_.reset(FindDiagramForm(name));
        if (form_) {
            EXPECT_EQ(form_->ReadEntities(), 0);
        }
        return form_.get();
    }
    // The entity's columns listed in the list box (emptied first).
    CDWEntity* ListColumns(unsigned short entityId) {
        SendMessageA(list_, LB_RESETCONTENT, 0, 0);
        CDWEntity* entity = form_->FindEntity(entityId);
        EXPECT_NE(entity, nullptr);
        if (entity) {
            EXPECT_EQ(entity->FillColumnList(form_->GetDiagramIndex(), list_, nullptr), 1);
        }
        return entity;
    }
    static std::vector<std::string> Items(HWND window, bool combo) {
        std::vector<std::string> items;
        const int count =
            static_cast<int>(SendMessageA(window, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            char text[256] = {};
            SendMessageA(window, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(i),
                         reinterpret_cast<LPARAM>(text));
            items.push_back(text);
        }
        return items;
    }

    SettingsFolder folder_;
    std::unique_ptr<kadmo::Host> host_;
    std::unique_ptr<CDWForm> form_;
    HWND parent_ = nullptr;
    HWND list_ = nullptr;
    HWND combo_ = nullptr;
};

} // namespace pbwizard_test
