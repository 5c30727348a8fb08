// The clause writers, the edit styles' clauses and choice, border codes, datatype lengths and the
// escaping of model texts in DataWindow strings, over attributes built in memory.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "pbwizard/clause_writers.h"
#include "pbwizard/column_size.h"
#include "pbwizard/dw_text.h"
#include "pbwizard/edit_style_writers.h"
#include "platform/desk/desk.h"
#include "tests/model_builder.h"

namespace pbwizard_test {
namespace {

// Each test runs on a fresh fixture object with its own in-memory model, so value lists and
// attributes added by one test are not seen by another. Within a test everything hangs on the
// single entity that SetUp creates, and Attribute must not be called before that, as entity_ is
// null until then.
class Clauses : public ::testing::Test {
  protected:
    void SetUp() override {
        desk::Reset();
        desk::SetQuiet(true);
        entity_ = model_.AddEntity(1, {{"ID", 1}, {"PHYSICAL_NAME", std::string("EMP")}});
    }
    // The property sets come first here because most cases need only them; AddAttribute takes the
    // attribute's own properties before them. The id is raised before use, so the first attribute
    // gets 11 and several can live side by side in one test.
    CDWAttribute* Attribute(const std::vector<GroupProperty>& groups,
                            const std::vector<Property>& own = {}) {
        return model_.AddAttribute(entity_, ++lastId_, own, groups);
    }
    // The clauses the edit style of the code writes for the attribute.
    std::string StyleText(int code, CDWAttribute* attribute) {
        // A new writer is made per call and owned here, so one attribute can be run through
        // several style codes. The text is copied into the returned string before the CString goes
        // away.
        std::unique_ptr<CEditStyleWriter> writer(
            CreateEditStyleWriter(code, &model_.Form(), entity_, attribute));
        CString out;
        writer->Write(out);
        return static_cast<const char*>(out);
    }

    MemoryModel model_;
    CDWEntity* entity_ = nullptr;
    unsigned short lastId_ = 10;
};

// A number counts as yes when it is not zero, so -3 is yes. For a text only the second character
// decides, in either case: "NY" gives yes, "YN" gives no, and "Y" or an empty text, having no
// second character, gives no.
TEST_F(Clauses, YesNoReadsNumbersByValueAndTextsByTheirSecondCharacter) {
    struct Case {
        Value value;
        int isText;
        const char* expected;
    } cases[] = {
        {1, 0, " edit.required= yes"},
        {0, 0, " edit.required= no"},
        {-3, 0, " edit.required= yes"},
        {std::string("NY"), 1, " edit.required= yes"},
        {std::string("Ny"), 1, " edit.required= yes"},
        {std::string("Y"), 1, " edit.required= no"},
        {std::string("YN"), 1, " edit.required= no"},
        {std::string(""), 1, " edit.required= no"},
    };
    for (const Case& c : cases) {
        CDWAttribute* attribute = Attribute({{CP_EST, "FLAG", c.value}});
        CString out;
        EXPECT_EQ(WriteYesNoClause(attribute, "edit.required", FMTID_CP_EST, "FLAG", out, c.isText),
                  1);
        EXPECT_STREQ(out, c.expected);
    }
    CString out;
    // A missing property returns 0 and leaves the output untouched, which differs from a stored
    // zero: that returns 1 and writes "no".
    EXPECT_EQ(WriteYesNoClause(Attribute({}), "edit.required", FMTID_CP_EST, "FLAG", out, 0), 0);
    EXPECT_STREQ(out, "");
}

// All three calls append to the same string, each clause bringing its own leading blank. With a
// blank as the quote character the name ends up with two blanks before it and one after it.
TEST_F(Clauses, QuotedClausesEscapeQuotesAndTildesAndShowAnEmptyTextAsABlank) {
    CDWAttribute* attribute = Attribute({{CP_DFM, "FORMAT", std::string("#,##0 \"pcs\" ~ net")},
                                         {INIT_VALUE, "VALUE", std::string("")},
                                         {CP_EST, "ESDNAM", std::string("d_dept")}});
    CString out;
    WriteQuotedClause(attribute, "edit.format", FMTID_CP_DFM, "FORMAT", out, '"');
    WriteQuotedClause(attribute, "initial", FMTID_INIT_VALUE, "VALUE", out, '"');
    WriteQuotedClause(attribute, "dddw.name", FMTID_CP_EST, "ESDNAM", out, ' ');
    EXPECT_STREQ(out,
                 " edit.format= \"#,##0 ~\"pcs~\" ~~ net\" initial= \" \" dddw.name=  d_dept ");
    // A nested string is escaped twice: A"B~C becomes A~"B~~C in the first pass and A~~~"B~~~~C in
    // the second.
    EXPECT_STREQ(pbwizard::DwNestedString("A\"B~C"), "A~~~\"B~~~~C");
}

// Each entry is written as display text, tab, data value and a closing slash, the last entry
// included. The attribute holds just the list's name, which is looked up in the form.
TEST_F(Clauses, ValueListsComeInTheOrderTheModellerGaveThemWithTheirTextsEscaped) {
    model_.AddValueList("Shifts", {{"Day", "D"}, {"Late \"shift\"", "L~"}});
    CDWAttribute* attribute = Attribute({}, {{"EST_VLDLIST", std::string("Shifts")}});
    CString out;
    EXPECT_EQ(WriteValuesClause(attribute, "values", "EST_VLDLIST", out, &model_.Form(), '/'), 1);
    EXPECT_STREQ(out, "values= \"Day\tD/Late ~\"shift~\"\tL~~/\"");
    EXPECT_EQ(CountValidValues(attribute, "EST_VLDLIST", &model_.Form()), 2);
    CString none;
    // A name that matches no list returns 0 and writes nothing, not even an empty values clause.
    EXPECT_EQ(WriteValuesClause(Attribute({}, {{"EST_VLDLIST", std::string("Nope")}}), "values",
                                "EST_VLDLIST", none, &model_.Form(), '/'),
              0);
    EXPECT_STREQ(none, "");
}

// The one attribute carries properties of all six styles, so each expected text also shows that a
// writer picks up its own properties and ignores the rest. Codes 4, 7 and -1 all lead to the plain
// edit style.
TEST_F(Clauses, TheEditStyleCodeChoosesTheWriter) {
    CDWAttribute* attribute = Attribute({{CP_EST, "ESECAS", 27},
                                         {CP_EST, "ESLCAS", 26},
                                         {CP_EST, "ESDCAS", 28},
                                         {CP_EST, "ESRACC", 2},
                                         {CP_EST, "ESCSCL", 1},
                                         {CP_EST, "ESMSPN", 0}});
    EXPECT_EQ(StyleText(4, attribute), " edit.case= upper");
    EXPECT_EQ(StyleText(7, attribute), " edit.case= upper");
    EXPECT_EQ(StyleText(-1, attribute), " edit.case= upper");
    EXPECT_EQ(StyleText(2, attribute), " ddlb.case= any");
    EXPECT_EQ(StyleText(3, attribute), " dddw.case= lower");
    EXPECT_EQ(StyleText(1, attribute), " radiobuttons.columns= 2");
    EXPECT_EQ(StyleText(0, attribute), " checkbox.scale= yes");
    EXPECT_EQ(StyleText(5, attribute), " editmask.spin= no");
    // Without any properties the edit writer adds no defaults.
    EXPECT_EQ(StyleText(4, Attribute({})), "");
}

// An explicit ESELIM wins over the datatype even when it is 0. The datatype counts only if it is
// char, in either case, and a missing closing parenthesis does no harm; varchar gives no limit.
// For ESEPAS it is enough that the property exists: a stored 0 still writes yes. An accelerator
// that is itself a quote is escaped.
TEST_F(Clauses, LimitsComeFromTheLimitPropertyOrACharDatatype) {
    struct Case {
        std::vector<GroupProperty> groups;
        const char* expected;
    } cases[] = {
        {{{COL_PROP, "CD_PBT", std::string("char(20)")}}, " edit.limit= 20"},
        {{{COL_PROP, "CD_PBT", std::string("CHAR(8")}}, " edit.limit= 8"},
        {{{COL_PROP, "CD_PBT", std::string("varchar(20)")}}, ""},
        {{{CP_EST, "ESELIM", 0}, {COL_PROP, "CD_PBT", std::string("char(20)")}}, " edit.limit= 0"},
        {{{CP_EST, "ESEPAS", 0}}, " edit.password= yes"},
        {{{CP_EST, "ESEACC", 'k'}}, " accelerator=\"k\""},
        {{{CP_EST, "ESEACC", '"'}}, " accelerator=\"~\"\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StyleText(4, Attribute(c.groups)), c.expected);
}

// The first entry supplies both the box's text and its on value; the second and third supply just
// their data values, for off and other. A fourth entry is ignored. These clauses end in a blank as
// well as starting with one, hence the double blanks between them.
TEST_F(Clauses, CheckBoxesTakeTextOnOffAndOtherFromTheFirstThreeValues) {
    model_.AddValueList("One", {{"Active", "A"}});
    model_.AddValueList("Two", {{"Yes", "Y"}, {"No", "N"}});
    model_.AddValueList("Four", {{"Yes", "Y"}, {"No", "N"}, {"Maybe", "M"}, {"Never", "X"}});
    EXPECT_EQ(StyleText(0, Attribute({}, {{"EST_VLDLIST", std::string("One")}})),
              " checkbox.text= \"Active\"  checkbox.on= \"A\" ");
    EXPECT_EQ(StyleText(0, Attribute({}, {{"EST_VLDLIST", std::string("Two")}})),
              " checkbox.text= \"Yes\"  checkbox.on= \"Y\"  checkbox.off= \"N\" ");
    EXPECT_EQ(StyleText(0, Attribute({}, {{"EST_VLDLIST", std::string("Four")}})),
              " checkbox.text= \"Yes\"  checkbox.on= \"Y\"  checkbox.off= \"N\"  "
              "checkbox.other= \"M\" ");
}

// The tilde inside the mask is doubled by escaping, while the two tildes in the range are the
// separator between minimum and maximum. Either limit may be stored as a text or a number, as "1"
// and 99 show.
TEST_F(Clauses, EditMasksWriteMaskSpinRangeAndIncrement) {
    EXPECT_EQ(StyleText(5, Attribute({{CP_EST, "ESMMSK", std::string("##~##")},
                                      {CP_EST, "ESMMIN", std::string("1")},
                                      {CP_EST, "ESMMAX", 99},
                                      {CP_EST, "ESMINC", 5}})),
              " editmask.mask= \"##~~##\" editmask.spinrange= \"1~~99\" editmask.spinincr= 5");
    // A range needs both ends: a minimum alone writes nothing.
    EXPECT_EQ(StyleText(5, Attribute({{CP_EST, "ESMMIN", 1}})), "");
}

// The two names are written with a blank as their quote character and so have a trailing blank;
// the number and yes/no clauses have none, which explains the uneven spacing.
TEST_F(Clauses, DropDownDataWindowsNameTheirDataWindowBetweenBlanks) {
    EXPECT_EQ(StyleText(3, Attribute({{CP_EST, "ESDNAM", std::string("d_dept")},
                                      {CP_EST, "ESDDAT", std::string("dept_id")},
                                      {CP_EST, "ESDWID", 150},
                                      {CP_EST, "ESDVSC", 1}})),
              " dddw.name=  d_dept  dddw.datacolumn=  dept_id  dddw.percentwidth= 150 "
              "dddw.vscrollbar= yes");
}

// Several names share a code, and an unknown name or a null pointer gives 0, the same as "None",
// so a caller cannot tell these apart by the result.
TEST(BorderCodes, NamesMapToCodesIgnoringCase) {
    struct Case {
        const char* name;
        short code;
    } cases[] = {{"None", 0},       {"shadow BOX", 1}, {"Shadow", 1},    {"box", 2},
                 {"Rectangle", 2},  {"RESIZE", 3},     {"Underline", 4}, {"line", 4},
                 {"3D Lowered", 5}, {"3d raised", 6},  {"Dotted", 0},    {nullptr, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(GetBorderCode(c.name), c.code) << (c.name ? c.name : "null");
}

// Without a parenthesis, or for null, the length is 10 by default, whereas empty parentheses give
// 0. In decimal(10,2) the number ends at the comma, so that 10 is read from the text.
TEST(TypeLengths, TheNumberAfterTheLastParenthesis) {
    EXPECT_EQ(GetTypeLength("integer"), 10);
    EXPECT_EQ(GetTypeLength("char(20)"), 20);
    EXPECT_EQ(GetTypeLength("decimal(10,2)"), 10);
    EXPECT_EQ(GetTypeLength("char()"), 0);
    EXPECT_EQ(GetTypeLength(nullptr), 10);
    // Rounding goes to the nearest whole number: 7.5 becomes 8, and -960 / 72, about -13.3,
    // becomes -13. The negative case matters because adding half the divisor regardless of sign
    // would give -924 / 72, which truncates to -12.
    EXPECT_EQ(MulDivRounded(15, 1, 2), 8);
    EXPECT_EQ(MulDivRounded(96, 12, 72), 16);
    EXPECT_EQ(MulDivRounded(96, -10, 72), -13);
}

} // namespace
} // namespace pbwizard_test
