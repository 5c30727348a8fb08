// What the report library's tests share: a sample model open in a diagram window, the desk
// answering message boxes, a check that every copy the model core handed out was released
// exactly once and no core text was released, and helpers that select options by their labels
// and read row tables.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "outside/modelcore/appserver.h"
#include "outside/modelcore/model/kdmmodel.h"
#include "platform/desk/desk.h"
#include "reportdefs/option.h"
#include "rowtable/rowtable.h"

namespace reports_test {

inline std::string Model(const char* name) {
    return std::string(SUITE_SAMPLES) + "/models/" + name;
}

class ModelFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        desk::Reset();
        desk::SetQuiet(true);
        kdmModelStats(&before_);
    }
    void TearDown() override {
        kdmCloseAllWindows();
        ExpectBalanced();
        desk::Reset();
        desk::SetQuiet(false);
    }
    HWND Open(const char* name) {
        const HWND w = kdmOpenModelFile(Model(name).c_str());
        EXPECT_NE(w, nullptr) << kdmGetLastError();
        return w;
    }
    // Every copy released once, no refused release, no row list left.
    void ExpectBalanced() {
        KDMMODELSTATS now{};
        kdmModelStats(&now);
        EXPECT_EQ(now.copiesMade - before_.copiesMade, now.copiesReleased - before_.copiesReleased);
        EXPECT_EQ(now.refusedReleases, before_.refusedReleases);
        EXPECT_EQ(now.liveRowLists, before_.liveRowLists);
    }
    std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (const desk::MessageBoxEvent& e : desk::MessageBoxes())
            texts.push_back(e.text);
        return texts;
    }
    KDMMODELSTATS before_{};
};

// An option with children made by a test, to build a family's options under (or to be filled
// by a builder as a root or sub-report would be).
class PlainOption : public COptionTree {
  public:
    PlainOption(const char* label, int id, REPORT_OPTION_CLASS_TYPE classType,
                REPORT_OPTION_KIND kind = ROK_SUBREPORT)
        : label_(label), id_(id), classType_(classType), kind_(kind) {}
    const char* GetLabel() override { return label_.c_str(); }
    int GetId() override { return id_; }
    REPORT_OPTION_CLASS_TYPE GetClassType() override { return classType_; }
    REPORT_OPTION_KIND GetKind() override { return kind_; }

  private:
    std::string label_;
    int id_;
    REPORT_OPTION_CLASS_TYPE classType_;
    REPORT_OPTION_KIND kind_;
};

// The child of option with this label (and kind, when given).
inline COption* Child(COption* option, const std::string& label, int kind = 0) {
    for (COption* c = option ? option->GetFirstChild() : nullptr; c; c = c->GetNext())
        if (label == c->GetLabel() && (kind == 0 || c->GetKind() == kind)) return c;
    return nullptr;
}

// The option at the path of labels below root.
inline COption* At(COption* root, std::initializer_list<const char*> path) {
    COption* o = root;
    for (const char* label : path) {
        o = Child(o, label);
        if (!o) return nullptr;
    }
    return o;
}

// Selects the option at the path and its ancestors.
inline void Select(COption* root, std::initializer_list<const char*> path) {
    COption* o = At(root, path);
    ASSERT_NE(o, nullptr) << "no option " << *(path.end() - 1);
    o->SetSelected(1);
    UpdateParents(o);
}

inline std::vector<std::string> Labels(COption* option) {
    std::vector<std::string> labels;
    for (COption* c = option->GetFirstChild(); c; c = c->GetNext())
        labels.push_back(c->GetLabel());
    return labels;
}

inline HRTM Table(short handle) {
    return static_cast<HRTM>(static_cast<unsigned short>(handle));
}

inline std::vector<std::string> Titles(HRTM table) {
    std::vector<std::string> titles;
    for (int i = 0; i < rtm_get_ncols(table); ++i)
        titles.push_back(rtm_col_name(table, i));
    return titles;
}

// A cell as text: integers in decimal, "NULL" for an unset cell.
inline std::string Cell(HRTM table, UINT row, int column) {
    if (row >= rtm_get_nrows(table) || column >= rtm_get_ncols(table)) return "(no cell)";
    const HRTMROW r = rtm_nth_row(table, row);
    if (rtm_is_null(column, r)) return "NULL";
    const RTM_VAL v = rtm_row_val(column, r);
    if (rtm_col_type(table, column) == RTM_STRING) return reinterpret_cast<const char*>(v);
    return std::to_string(static_cast<long long>(v));
}

// Prints a table (for a person reading a failed test's output).
inline void Dump(HRTM table) {
    std::string text;
    for (const std::string& t : Titles(table))
        text += t + " | ";
    text += "\n";
    for (UINT r = 0; r < rtm_get_nrows(table); ++r) {
        for (int c = 0; c < rtm_get_ncols(table); ++c)
            text += Cell(table, r, c) + " | ";
        text += "\n";
    }
    std::fprintf(stderr, "%s", text.c_str());
}

inline std::vector<std::string> ColumnValues(HRTM table, int column) {
    std::vector<std::string> values;
    for (UINT r = 0; r < rtm_get_nrows(table); ++r)
        values.push_back(Cell(table, r, column));
    return values;
}

} // namespace reports_test
