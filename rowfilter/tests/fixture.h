// Shared set-up of the filter tests: filters made through the fixture are destroyed at the end,
// message boxes are recorded quietly, and the clock and time zone go back to the real ones.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/desk/desk.h"
#include "platform/win/clock.h"
#include "rowfilter/rowfilter.h"
#include "rowtable/rowtable.h"

class FilterFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        desk::Reset();
        desk::SetQuiet(true);
    }
    void TearDown() override {
        for (HNFILTER f : made_)
            HnFilterDestroy(f);
        platform::clock::Unpin();
        platform::clock::SetTimeZone(nullptr);
        EXPECT_TRUE(desk::MessageBoxes().empty()) << desk::MessageBoxes().front().text;
    }

    // Compiles a filter that must be valid.
    HNFILTER Make(const std::string& text) {
        char buffer[256] = "untouched";
        HNFILTER f = HnFilterCreate(text.c_str(), buffer, sizeof buffer);
        EXPECT_NE(f, nullptr) << "\"" << text << "\": " << buffer;
        if (f) {
            EXPECT_STREQ(buffer, "") << text;
            made_.push_back(f);
        }
        return f;
    }

    // The message of a text that must fail.
    static std::string Error(const std::string& text) {
        char buffer[256] = "untouched";
        HNFILTER f = HnFilterCreate(text.c_str(), buffer, sizeof buffer);
        EXPECT_EQ(f, nullptr) << "\"" << text << "\" compiled";
        HnFilterDestroy(f);
        return buffer;
    }

    static int Word(HNFILTER f, HNFILTERITEM word, std::string* message = nullptr) {
        char buffer[256] = "untouched";
        const int result = HnFilterApply(f, &word, buffer, sizeof buffer);
        if (message) *message = buffer;
        return result;
    }
    static int Number(HNFILTER f, int32_t value) { return Word(f, value); }
    static int Text(HNFILTER f, const char* text) {
        return Word(f, reinterpret_cast<HNFILTERITEM>(text));
    }
    static int Time(HNFILTER f, int64_t seconds) { return Word(f, seconds); }
    static int Missing(HNFILTER f) { return HnFilterApply(f, nullptr, nullptr, 0); }

    // Row tables alive in this copy of the row table library.
    static int LiveTables() {
        int count = 0;
        for (HRTM h = rtm_find_next("", 1); h; h = rtm_find_next("", static_cast<int>(h) + 1))
            ++count;
        return count;
    }

  private:
    std::vector<HNFILTER> made_;
};
