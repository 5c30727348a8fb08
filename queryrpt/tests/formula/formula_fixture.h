// A small table of typed columns with one current row that serves as both compile site and
// evaluation site, and helpers that compile a formula, show a tree or a value as text.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "queryrpt/aggregate.h"
#include "queryrpt/format.h"
#include "queryrpt/formula_tree.h"
#include "queryrpt/functions.h"

struct TestColumn {
    std::string name;
    DATUM_TYPE type;
    CDatum value;
};

class TestSite : public CFormulaCompileSite, public CFormulaEvalSite {
  public:
    TestSite();
    void GetColumnType(CDatum& out, uint16_t column) override;
    void FindColumn(uint16_t& out, const char* name, uint16_t defaultColumn) override;
    CAccumulatorList* GetAccumulatorList() override { return &accumulators; }
    int32_t GroupIndex(int32_t group) override {
        return group >= 1 && group <= groups ? group - 1 : -1;
    }
    int32_t GroupCount() override { return groups; }

    void GetColumnValue(CDatum& out, uint16_t column) override;
    const FORMATSETTINGS* GetFormatSettings() override { return DefaultFormatSettings(); }
    int32_t GetPageNumber() override { return 7; }
    double GetRecordNumber() override { return 42.0; }
    void CompleteAccumulator(int32_t level, CAccumulator* accumulator) override {
        completed.push_back(level);
        (void)accumulator;
    }

    uint16_t Column(const std::string& name);
    void Set(const std::string& name, const CDatum& value) { columns[Column(name)].value = value; }

    std::vector<TestColumn> columns;
    int32_t groups = 0;
    int typeLookups = 0; // calls of GetColumnType
    CAccumulatorList accumulators;
    std::vector<int32_t> completed;
};

// The outcome of one compile; owns the tree.
struct Compiled {
    std::unique_ptr<CExprNode> root;
    std::string error;
    uint32_t flags = 0;
};

Compiled Compile(TestSite& site, const std::string& text, uint16_t band = BAND_NONE);

// A tree as text: Plus(1,Times(2,3)), Not(Eq(a,b)), If(c,1,2), Sum[0,run](a), ...
std::string Shape(CExprNode* node, TestSite& site);

// A value as "type:text" with the default settings: "Double:3", "String:abc", "null",
// "empty", "error4".
std::string Show(const CDatum& value);

// Compiles and evaluates a formula on the site's current row; "compile: <message>" when the
// compile fails.
std::string Eval(TestSite& site, const std::string& text);

// The result type that the compile reported: the type name or "error<kind>".
std::string TypeOf(TestSite& site, const std::string& text);

CDatum DateValue(int year, int month, int day);
CDatum DateTimeValue(int year, int month, int day, int hour, int minute, int second);
CDatum TimeValue(int hour, int minute, int second);
CDatum Text(const char* text);
