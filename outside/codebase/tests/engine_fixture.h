// What the engine tests share: an engine per format that records what it reported, a folder
// of its own, and a sample table of every field type.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outside/codebase/codebase.h"
#include "outside/codebase/table.h"
#include "readers.h"

namespace xbasetest {

struct Reported {
    int code;
    std::string detail1;
    std::string detail2;
};

class EngineTest : public ::testing::TestWithParam<codebase::Format> {
  protected:
    void SetUp() override {
        engine = std::make_unique<codebase::Engine>(GetParam());
        engine->hooks.report = [this](int code, const char* d1, const char* d2) {
            reported.push_back({code, d1 ? d1 : "", d2 ? d2 : ""});
        };
        engine->hooks.stop = [this](int code) { stopped.push_back(code); };
    }

    codebase::Format format() const { return GetParam(); }
    std::string path(const std::string& name) const { return dir / name; }

    // NAME C(20), AMOUNT N(10,2), NOTE M, BORN D, RATE F(12,4), ACTIVE L.
    static std::vector<codebase::FieldSpec> SampleFields() {
        return {{"NAME", 'C', 20, 0}, {"AMOUNT", 'N', 10, 2}, {"NOTE", 'M', 10, 0},
                {"BORN", 'D', 8, 0},  {"RATE", 'F', 12, 4},   {"ACTIVE", 'L', 1, 0}};
    }

    std::unique_ptr<codebase::Engine> engine;
    std::vector<Reported> reported;
    std::vector<int> stopped;
    TempDir dir;
};

inline std::string FormatName(const ::testing::TestParamInfo<codebase::Format>& info) {
    switch (info.param) {
    case codebase::Format::kFoxPro:
        return "FoxPro";
    case codebase::Format::kDBase4:
        return "DBase4";
    case codebase::Format::kClipper:
        return "Clipper";
    }
    return "Unknown";
}

#define XBASE_ALL_FORMATS(suite)                                                                   \
    INSTANTIATE_TEST_SUITE_P(Formats, suite,                                                       \
                             ::testing::Values(codebase::Format::kFoxPro,                          \
                                               codebase::Format::kDBase4,                          \
                                               codebase::Format::kClipper),                        \
                             FormatName)

} // namespace xbasetest
