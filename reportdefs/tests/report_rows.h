// Reading report runs the way the browser does: a column by its title path, the parameter
// columns of edits, the edit argument of a title; and building the edit table the browser
// hands to RepEditObject from a run's cells.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include "fixture.h"
#include "reportdefs/rep_edit.h"
#include "reportdefs/report_runner.h"

namespace reports_test {

// The title without its marks and edit markup: the path of labels.
inline std::string TitlePath(const std::string& title) {
    size_t at = 0;
    while (at < title.size() && (title[at] == '+' || title[at] == '~' || title[at] == '{' ||
                                 title[at] == '}' || title[at] == '|'))
        ++at;
    std::string rest = title.substr(at);
    // Markup runs "^u" fields: ^ut1<...>, ^ue1.n.p, ^un1.n<...>, ^uc1.n<...>.
    while (rest.rfind("^u", 0) == 0) {
        size_t end = 2;
        while (end < rest.size() && rest[end] != '<' && rest[end] != '^' &&
               !(rest[end] >= 'A' && rest[end] <= 'Z'))
            ++end;
        if (end < rest.size() && rest[end] == '<') end = rest.find('>', end) + 1;
        rest = rest.substr(end);
    }
    return rest;
}

// The first column whose title path is path; -1 when none.
inline int ColumnOf(HRTM t, const std::string& path) {
    for (int i = 0; i < rtm_get_ncols(t); ++i)
        if (TitlePath(rtm_col_name(t, i)) == path) return i;
    return -1;
}

// The parameter column of an edit parameter id ("~^u1.n.<id>Param<id>").
inline int ParamColumn(HRTM t, int id) {
    const std::string tail = "." + std::to_string(id) + "Param" + std::to_string(id);
    for (int i = 0; i < rtm_get_ncols(t); ++i) {
        const std::string title = rtm_col_name(t, i);
        if (title.size() >= tail.size() &&
            title.compare(title.size() - tail.size(), tail.size(), tail) == 0)
            return i;
    }
    return -1;
}

// The numeric edit argument of a title ("^un1.n<argument>"); -1 when it has none.
inline long EditArgument(HRTM t, int column) {
    const std::string title = rtm_col_name(t, column);
    const size_t at = title.find("^un1.");
    if (at == std::string::npos) return -1;
    return std::strtol(title.c_str() + title.find('<', at) + 1, nullptr, 10);
}

inline bool Editable(HRTM t, int column) {
    return std::string(rtm_col_name(t, column)).find("^ue1.") != std::string::npos;
}

// The edit table of the browser: the window row, then parameter and value rows.
class EditTable {
  public:
    explicit EditTable(HWND window) {
        table_ = rtm_create("Edits", 8, 4);
        rtm_col_add(table_, RTM_INT32, "Numbers");
        rtm_col_add(table_, RTM_STRING, "Strings");
        rtm_col_add(table_, RTM_INT32, "Parameter Id");
        rtm_col_add(table_, RTM_INT32, "Changed");
        Row(static_cast<RTM_VAL>(reinterpret_cast<uintptr_t>(window)), nullptr, 0, 0);
    }
    ~EditTable() { rtm_delete(table_); }
    EditTable(const EditTable&) = delete;
    EditTable& operator=(const EditTable&) = delete;
    void Row(RTM_VAL number, const char* text, int id, int changed) {
        const HRTMROW row = rtm_row_add(table_);
        rtm_row_set(table_, row, 0, number);
        if (text) rtm_row_set(table_, row, 1, reinterpret_cast<RTM_VAL>(text));
        rtm_row_set(table_, row, 2, id);
        rtm_row_set(table_, row, 3, changed);
    }
    // The object of a run's row (from its parameter column), then the changed value with its
    // extra row when the edit takes one.
    void Edit(HRTM run, UINT row, int objectId, int valueId, const char* text, long argument = -1) {
        Row(rtm_row_val(ParamColumn(run, objectId), rtm_nth_row(run, row)), nullptr, objectId, 0);
        Row(0, text, valueId, 1);
        if (argument >= 0) Row(argument, nullptr, 0, 0);
    }
    int Apply() { return RepEditObject(static_cast<short>(table_)); }

  private:
    HRTM table_ = 0;
};

} // namespace reports_test
