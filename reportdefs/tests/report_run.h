// A fixture that runs a report tree over the current window the way the browser does, dumps the
// result when REPORTS_DUMP is set, and checks after every run that the model core's copies were
// released once, that no scratch table was left behind and that the run put every object field
// of its context back (but the one a one-object report keeps current).
#pragma once

#include <memory>

#include "report_rows.h"
#include "reportdefs/report_classes.h"

namespace reports_test {

using Strings = std::vector<std::string>;

class ReportRun : public ModelFixture {
  protected:
    void TearDown() override {
        EXPECT_EQ(rtm_find_next("Scratch", 1), 0u) << "a scratch table was left behind";
        ModelFixture::TearDown();
    }
    // kept: an object field the run may leave current, as a one-object report does with its
    // object; every other object field must be back at zero. The UDP meta reports leave their
    // key list and key current, so those two are not looked at.
    HRTM Run(COption* root, uintptr_t REPORTCONTEXT::*kept = nullptr) {
        REPORTCONTEXT context{};
        context.hWindow = kdmGetCurrentWindow();
        context.nDBMS = static_cast<uintptr_t>(KadmoGetDBMS(context.hWindow));
        context.nClient = static_cast<uintptr_t>(KadmoGetClient(context.hWindow));
        const HRTM result = Table(BuildReportRTM(root, &context, 1, 1));
        if (std::getenv("REPORTS_DUMP") && result) Dump(result);
        ExpectBalanced();
        EXPECT_EQ(context.hWindow, kdmGetCurrentWindow());
        if (kept) context.*kept = 0;
        uintptr_t objects = 0;
        for (uintptr_t REPORTCONTEXT::*field :
             {&REPORTCONTEXT::hEntity,         &REPORTCONTEXT::hAttribute,
              &REPORTCONTEXT::hTable,          &REPORTCONTEXT::hColumn,
              &REPORTCONTEXT::hTrigger,        &REPORTCONTEXT::hIndex,
              &REPORTCONTEXT::hIndexMember,    &REPORTCONTEXT::hKeyGroup,
              &REPORTCONTEXT::hDomain,         &REPORTCONTEXT::hValidationRule,
              &REPORTCONTEXT::hValidValue,     &REPORTCONTEXT::hDefault,
              &REPORTCONTEXT::hStyle,          &REPORTCONTEXT::hFormat,
              &REPORTCONTEXT::hRelationship,   &REPORTCONTEXT::hSubjectArea,
              &REPORTCONTEXT::hStoredDisplay,  &REPORTCONTEXT::hStoredProcTemplate,
              &REPORTCONTEXT::hScriptTemplate, &REPORTCONTEXT::hPhysicalObject,
              &REPORTCONTEXT::hSynonym,        &REPORTCONTEXT::hDWRule,
              &REPORTCONTEXT::hDWSource,       &REPORTCONTEXT::hDWSourceTable,
              &REPORTCONTEXT::hDWSourceColumn})
            objects |= context.*field;
        EXPECT_EQ(objects, 0u) << "a walk left an object current";
        return result;
    }
    // The values of the column with this title path.
    static Strings Values(HRTM t, const std::string& path) {
        const int column = ColumnOf(t, path);
        EXPECT_GE(column, 0) << "no column " << path;
        return column < 0 ? Strings{} : ColumnValues(t, column);
    }
    // The distinct values in the order they first appear (rows repeat an object's values).
    static Strings Distinct(HRTM t, const std::string& path) {
        Strings out;
        for (const std::string& v : Values(t, path))
            if (v != "NULL" && !v.empty() && (out.empty() || out.back() != v)) out.push_back(v);
        return out;
    }
    static std::unique_ptr<COptionTree> Tree(REPORT_OPTION_CLASS_TYPE type) {
        return std::unique_ptr<COptionTree>(CreateDefaultOptions(type));
    }
};

} // namespace reports_test
