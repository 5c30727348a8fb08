// Shared set-up of the row table tests: every test starts with an empty registry and no recorded
// message boxes, and unanswered boxes are not printed.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/desk/desk.h"
#include "rowtable/rowtable.h"

class RowTableTest : public ::testing::Test {
  protected:
    void SetUp() override {
        DeleteAllTables();
        desk::Reset();
        desk::SetQuiet(true);
    }
    void TearDown() override { DeleteAllTables(); }

    static void DeleteAllTables() {
        for (HRTM h = rtm_find_next("", 1); h; h = rtm_find_next("", static_cast<int>(h) + 1))
            rtm_delete(h);
    }

    // Texts of the message boxes shown so far; every one must carry the caption "RTM".
    static std::vector<std::string> Warnings() {
        std::vector<std::string> texts;
        for (const auto& box : desk::MessageBoxes()) {
            EXPECT_EQ(box.caption, "RTM");
            texts.push_back(box.text);
        }
        return texts;
    }

    static RTM_VAL Text(const char* s) { return reinterpret_cast<RTM_VAL>(s); }
    static std::string TextOf(int column, HRTMROW row) {
        return reinterpret_cast<const char*>(rtm_row_val(column, row));
    }
};
