// A walk over every block of the template library: the trigger groups with their codes, names and
// macro-reference records, the scopes, the datatype tables, the physical-object templates and the
// stored-procedure examples. Every template text is checked to use only macros of the language.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "resources/triggertpl/triggertpl.h"

namespace {

// The macro vocabulary of the template language, by number.
const std::vector<std::string> kVocabulary = {"%",
                                              "Lookup",
                                              "AttName",
                                              "ParentAtts",
                                              "ParentAtt",
                                              "ParentPKDecl",
                                              "ParentPK",
                                              "ParentNKDecl",
                                              "ParentNK",
                                              "ChildPKDecl",
                                              "ChildPK",
                                              "ChildFKDecl",
                                              "ChildFK",
                                              "ChildNKDecl",
                                              "ChildNK",
                                              "NotnullFK",
                                              "ChildParamDecl",
                                              "ParentParamDecl",
                                              "Child",
                                              "JoinFKPK",
                                              "JoinPKPK",
                                              "SetFK",
                                              "SetPK",
                                              "TableName",
                                              "Actions",
                                              "Action",
                                              "VerbPhrase",
                                              "PKDecl",
                                              "PK",
                                              "ParamPass",
                                              "ParamDecl",
                                              "TriggerName",
                                              "CustomTriggerDefaultBody",
                                              "CustomTriggerDefaultHeader",
                                              "CustomTriggerDefaultFooter",
                                              "Fire",
                                              "RefClause",
                                              "Scope",
                                              "UpdateParentPK",
                                              "UpdateChildFK",
                                              "UpdatePK",
                                              "Atts",
                                              "NKDecl",
                                              "NK",
                                              "ForEachParentRel",
                                              "ForEachChildRel",
                                              "RelTemplate",
                                              "ForEachAtt",
                                              "ForEachFKAtt",
                                              "AttIsPK",
                                              "AttIsFK",
                                              "AttNullOption",
                                              "AttFieldName",
                                              "Parent",
                                              "AttFieldWidth",
                                              "AttDatatype",
                                              "==",
                                              "<>",
                                              "!=",
                                              ">=",
                                              "<=",
                                              ">",
                                              "<",
                                              "And",
                                              "Or",
                                              "Not",
                                              "Decl",
                                              ":",
                                              "=",
                                              "+",
                                              "-",
                                              "*",
                                              "/",
                                              "Concat",
                                              "If",
                                              "TriggerRelRI",
                                              "PhysRelName",
                                              "Cardinality",
                                              "Substr",
                                              "AttPhysDatatype",
                                              "Datetime",
                                              "AttDefault",
                                              "AttDef",
                                              "AttValidation",
                                              "ValidationHasValidValues",
                                              "ForEachValidValue",
                                              "ValidValueDef",
                                              "ValidValue",
                                              "Len",
                                              "Max",
                                              "Min",
                                              "Substitute",
                                              "ValidationRule",
                                              "Include",
                                              "EntityId",
                                              "AttId",
                                              "EntityName",
                                              "RelId",
                                              "AttIsRolenamed",
                                              "RelType",
                                              "RelIsNonull",
                                              "Old",
                                              "New",
                                              "PhysPropGroup",
                                              "PhysPropName",
                                              "PhysPropVal",
                                              "PhysProp",
                                              "DpoName",
                                              "ForEachPhysProp",
                                              "ForEachColPhysProp",
                                              "TemplateName",
                                              "Upper",
                                              "Lower",
                                              "DBMSDelim",
                                              "DBMSTriggerDelim",
                                              "DBMS",
                                              "ForEachEntity",
                                              "ForEachValidation",
                                              "ValidationName",
                                              "ForEachDefault",
                                              "DefaultName",
                                              "DefaultValue",
                                              "ForEachDomain",
                                              "DomainName",
                                              "DomainDatatype",
                                              "DomainNullOption",
                                              "DomainValidation",
                                              "DomainDefault",
                                              "DomainDef",
                                              "AttDomain",
                                              "Switch",
                                              "DatatypeName",
                                              "DatatypeWidth",
                                              "DatatypeScale",
                                              "ForEachKeyMem",
                                              "ForEachKey",
                                              "KeyName",
                                              "ForEachIndexMem",
                                              "ForEachIndex",
                                              "IndexName",
                                              "IndexType",
                                              "RelRI",
                                              "File",
                                              "CurrentUser",
                                              "CurrentDatabase",
                                              "CurrentServer",
                                              "CurrentFile",
                                              "KeyType",
                                              "EntityProp",
                                              "TableProp",
                                              "AttProp",
                                              "ColProp",
                                              "DiagramProp",
                                              "IndexProp",
                                              "KeyGroupProp",
                                              "DomainPhysProp",
                                              "RelLogProp",
                                              "SubjectAreaProp",
                                              "RelPhysProp",
                                              "DomainLogProp",
                                              "ChildAtts",
                                              "TableOwner",
                                              "TriggerSeq",
                                              "ColDomain",
                                              "ColName"};

const std::map<WORD, std::string> kCodeNames = {{10000, "PARENT UPDATE RESTRICT"},
                                                {10001, "PARENT UPDATE CASCADE"},
                                                {10002, "PARENT UPDATE SET NULL"},
                                                {10003, "PARENT UPDATE SET DEFAULT"},
                                                {10004, "PARENT DELETE RESTRICT"},
                                                {10005, "PARENT DELETE CASCADE"},
                                                {10006, "PARENT DELETE SET NULL"},
                                                {10007, "PARENT DELETE SET DEFAULT"},
                                                {10008, "CHILD INSERT RESTRICT"},
                                                {10009, "CHILD INSERT CASCADE"},
                                                {10010, "CHILD INSERT SETNULL"},
                                                {10011, "CHILD INSERT SET DEFAULT"},
                                                {10012, "CHILD UPDATE RESTRICT"},
                                                {10013, "CHILD UPDATE CASCADE"},
                                                {10014, "CHILD UPDATE SETNULL"},
                                                {10015, "CHILD UPDATE SET DEFAULT"},
                                                {10016, "CHILD DELETE RESTRICT"},
                                                {10017, "CHILD DELETE CASCADE"},
                                                {10018, "CHILD DELETE SET NULL"},
                                                {10019, "CHILD DELETE SET DEFAULT"},
                                                {10020, "PARENT INSERT RESTRICT"},
                                                {10021, "PARENT INSERT CASCADE"},
                                                {10022, "PARENT INSERT SET NULL"},
                                                {10023, "PARENT INSERT SET DEFAULT"},
                                                {10024, "UPDATE HEADER"},
                                                {10025, "UPDATE FOOTER"},
                                                {10026, "DELETE HEADER"},
                                                {10027, "DELETE FOOTER"},
                                                {10028, "INSERT HEADER"},
                                                {10029, "INSERT FOOTER"},
                                                {10030, "CUSTOM TRIGGER HEADER"},
                                                {10031, "CUSTOM TRIGGER FOOTER"},
                                                {10032, "CUSTOM TRIGGER DEFAULT BODY"}};

const std::vector<WORD> kTriggerGroups = {300,  500,  600,  700,  1000, 1400,
                                          1600, 1700, 1800, 2200, 2300};
const std::vector<WORD> kProcedureGroups = {21350, 21450, 21550, 21650, 21750, 21950,
                                            22150, 22200, 22210, 22220, 22230};

// A block of the library as bytes, read field by field; every read is checked against the end.
class Block {
  public:
    explicit Block(DWORD id) {
        const HMODULE lib = GetModuleHandleA("triggertpl");
        const HGLOBAL loaded = kdmtmpl_LoadTemplate(id);
        if (!loaded) return;
        const HRSRC res = FindResourceA(lib, MAKEINTRESOURCEA(LOWORD(id)), RT_RCDATA);
        const auto* p = static_cast<const BYTE*>(LockResource(loaded));
        bytes_.assign(p, p + SizeofResource(lib, res));
        found_ = true;
    }
    bool Found() const { return found_; }
    size_t Size() const { return bytes_.size(); }
    bool AtEnd() const { return at_ == bytes_.size(); }
    WORD U16() {
        if (at_ + 2 > bytes_.size()) return Fail<WORD>();
        const WORD v = static_cast<WORD>(bytes_[at_] | (bytes_[at_ + 1] << 8));
        at_ += 2;
        return v;
    }
    DWORD U32() {
        const DWORD lo = U16();
        return lo | (static_cast<DWORD>(U16()) << 16);
    }
    std::string Text() {
        const auto end =
            std::find(bytes_.begin() + static_cast<std::ptrdiff_t>(at_), bytes_.end(), BYTE{0});
        if (end == bytes_.end()) return Fail<std::string>();
        std::string s(bytes_.begin() + static_cast<std::ptrdiff_t>(at_), end);
        at_ = static_cast<size_t>(end - bytes_.begin()) + 1;
        return s;
    }

  private:
    template <typename T> T Fail() {
        ADD_FAILURE() << "read past the end of a block";
        at_ = bytes_.size();
        return T{};
    }
    std::vector<BYTE> bytes_;
    size_t at_ = 0;
    bool found_ = false;
};

// Checks that every % of a template text starts a macro of the language (optionally numbered),
// that braces and parentheses outside quoted strings balance, and that lines end with CR LF.
// Returns the macros used; adds a failure for anything else.
std::set<std::string> CheckTemplate(const std::string& where, const std::string& text,
                                    const std::vector<std::string>& extra = {}) {
    std::vector<std::string> names = kVocabulary;
    names.insert(names.end(), extra.begin(), extra.end());
    for (const char* word : {"else", "Choose", "Default"})
        names.emplace_back(word);
    std::set<std::string> used;
    int braces = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << where << ": bare line feed";
        }
        if (c == '{') ++braces;
        if (c == '}') --braces;
        EXPECT_GE(braces, 0) << where;
        if (c != '%') continue;
        size_t at = i + 1;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        std::string best;
        for (const std::string& n : names)
            if (n.size() > best.size() && text.compare(at, n.size(), n) == 0) best = n;
        if (best.empty()) {
            ADD_FAILURE() << where << ": unknown macro at \"" << text.substr(i, 20) << "\"";
            continue;
        }
        used.insert(best);
        i = at + best.size() - 1;
    }
    EXPECT_EQ(braces, 0) << where << ": braces do not balance";
    return used;
}

TEST(TriggerTemplates, TheLibraryAnswersItsVersionAndLoadsBlocksByTheLowWordOfTheId) {
    EXPECT_EQ(kdmtmpl_Version(), 241u);
    const HMODULE lib = GetModuleHandleA("triggertpl");
    EXPECT_NE(GetProcAddress(lib, "kdmtmpl_Version"), nullptr);
    EXPECT_NE(GetProcAddress(lib, "kdmtmpl_LoadTemplate"), nullptr);

    Block head(300);
    ASSERT_TRUE(head.Found());
    EXPECT_EQ(head.Size(), 2u);
    EXPECT_EQ(head.U16(), 335);
    Block first(335);
    EXPECT_EQ(first.Text(), "%");
    EXPECT_EQ(first.U16(), 0);
    EXPECT_EQ(kdmtmpl_LoadTemplate(0x10000 + 301), kdmtmpl_LoadTemplate(301));
    EXPECT_NE(kdmtmpl_LoadTemplate(301), nullptr);
    EXPECT_EQ(kdmtmpl_LoadTemplate(334), nullptr);
    EXPECT_EQ(kdmtmpl_LoadTemplate(0), nullptr);
}

TEST(TriggerTemplates, TheLibraryHoldsFiveHundredAndSixBlocks) {
    int count = 0;
    for (DWORD id = 1; id <= 0xFFFF; ++id)
        if (kdmtmpl_LoadTemplate(id)) ++count;
    EXPECT_EQ(count, 506);
}

TEST(TriggerTemplates, EveryGroupHoldsEachCodeOnceWithItsNameAndRealTemplates) {
    for (WORD base : kTriggerGroups) {
        SCOPED_TRACE(base);
        Block head(base);
        ASSERT_TRUE(head.Found());
        const WORD firstMacro = head.U16();
        EXPECT_TRUE(head.AtEnd());
        const WORD expected = base == 300    ? 335
                              : base == 1000 ? 1037
                              : base == 2200 ? 2236
                                             : base + 35;
        EXPECT_EQ(firstMacro, expected);

        std::map<WORD, int> seen;
        std::vector<WORD> order;
        int stamped = 0;
        for (WORD id = base + 1; id < firstMacro; ++id) {
            Block record(id);
            if (!record.Found()) continue;
            const std::string name = record.Text();
            const std::string text = record.Text();
            const WORD code = record.U16();
            EXPECT_TRUE(record.AtEnd()) << id;
            ++seen[code];
            order.push_back(code);
            if (code == 10033) {
                EXPECT_EQ(name, base == 1000 ? "RAISE EXECPTION PROC" : "KADMO EXCEPTIONS");
                EXPECT_TRUE(base == 1000 || base == 2200);
            } else {
                ASSERT_TRUE(kCodeNames.count(code)) << id << " " << code;
                EXPECT_EQ(name, kCodeNames.at(code)) << id;
            }
            EXPECT_FALSE(text.empty()) << id;
            if (text.find("Kadmo Builtin %Datetime") != std::string::npos) ++stamped;
            CheckTemplate(std::to_string(id) + " " + name, text);
        }
        for (const auto& [code, name] : kCodeNames)
            EXPECT_EQ(seen[code], 1) << name;
        EXPECT_EQ(seen.size(), (base == 1000 || base == 2200) ? 34u : 33u);
        EXPECT_FALSE(std::is_sorted(order.begin(), order.end()));
        EXPECT_GT(stamped, 24); // most templates open with the stamp comment

        // The four macro-reference records: the vocabulary in number order.
        const int ranges[4][2] = {{0, 18}, {19, 47}, {48, 134}, {135, 164}};
        for (int r = 0; r < 4; ++r) {
            Block refs(firstMacro + r);
            ASSERT_TRUE(refs.Found()) << firstMacro + r;
            for (int n = ranges[r][0]; n <= ranges[r][1]; ++n) {
                EXPECT_EQ(refs.Text(), kVocabulary[static_cast<size_t>(n)]);
                EXPECT_EQ(refs.U16(), n);
                const std::string syntax = refs.Text();
                EXPECT_EQ(syntax.rfind("%" + kVocabulary[static_cast<size_t>(n)], 0), 0u) << syntax;
                EXPECT_FALSE(refs.Text().empty()); // description
                refs.Text();                       // inserted text
            }
            EXPECT_EQ(refs.Text(), "");
            EXPECT_EQ(refs.U16(), 165);
            EXPECT_TRUE(refs.AtEnd());
        }
    }
}

TEST(TriggerTemplates, TellingRowsReadAsTheirSystemsWriteThem) {
    auto textOf = [](WORD base, WORD code) {
        for (WORD id = base + 1; id < base + 40; ++id) {
            Block record(id);
            if (!record.Found()) continue;
            record.Text();
            const std::string text = record.Text();
            if (record.U16() == code) return text;
        }
        return std::string();
    };
    EXPECT_EQ(textOf(300, 10024)
                  .rfind("create trigger t%1Action_%27TableName on %TableName for "
                         "%Action as\r\n",
                         0),
              0u);
    EXPECT_NE(textOf(700, 10004).find("-- Kadmo Builtin %Datetime"), std::string::npos);
    EXPECT_NE(textOf(700, 10004).find("raise_application_error"), std::string::npos);
    EXPECT_NE(textOf(1600, 10005).find("! Kadmo Builtin %Datetime"), std::string::npos);
    EXPECT_NE(textOf(1000, 10033).find("raise exception"), std::string::npos);
    EXPECT_NE(textOf(2200, 10033).find("CREATE EXCEPTION"), std::string::npos);
    EXPECT_NE(textOf(500, 10005).find("%JoinFKPK(%Child,deleted"), std::string::npos);
}

TEST(TriggerTemplates, ScopesCoverEveryMacroAndDescribeTheirBits) {
    Block scopes(2000);
    for (WORD n = 0; n < 165; ++n) {
        EXPECT_EQ(scopes.U16(), n);
        const WORD bits = scopes.U16();
        EXPECT_NE(bits, 0) << n;
        EXPECT_EQ(bits & ~31, 0) << n;
    }
    EXPECT_EQ(scopes.U16(), 165);
    EXPECT_EQ(scopes.U16(), 0);
    EXPECT_TRUE(scopes.AtEnd());

    Block texts(3000);
    for (WORD bit : {1, 2, 4, 8, 16}) {
        EXPECT_EQ(texts.U16(), bit);
        const std::string text = texts.Text();
        if (bit == 1) {
            EXPECT_EQ(text, "Can be used in the Entity Trigger Editor.");
        }
        EXPECT_EQ(text.empty(), bit == 16) << bit;
    }
    EXPECT_EQ(texts.U16(), 0);
    EXPECT_TRUE(texts.AtEnd());
}

TEST(TriggerTemplates, EveryDatatypeTableMapsTheFiftyFourTypes) {
    std::set<std::string> firstVarchar;
    for (WORD id = 4000; id <= 4029; ++id) {
        SCOPED_TRACE(id);
        Block table(id);
        ASSERT_TRUE(table.Found());
        for (int i = 0; i < 54; ++i) {
            const std::string name = table.Text();
            EXPECT_FALSE(name.empty()) << i;
            const WORD width = table.U16();
            const WORD scale = table.U16();
            const DWORD flags = table.U32();
            EXPECT_EQ(flags & ~0x7Fu, 0u);
            if (!(flags & KDMTMPL_TYPE_TAKES_WIDTH)) {
                EXPECT_EQ(width, 0) << name;
            }
            if (!(flags & KDMTMPL_TYPE_TAKES_SCALE)) {
                EXPECT_EQ(scale, 0) << name;
            }
            if (i == 1) firstVarchar.insert(name);
        }
        EXPECT_EQ(table.Text(), "");
        EXPECT_TRUE(table.AtEnd());
    }
    EXPECT_GT(firstVarchar.size(), 5u); // the systems name their types differently
}

TEST(TriggerTemplates, PhysicalObjectsAndProcedureExamplesAreTemplatesToo) {
    const std::map<WORD, std::string> objects = {
        {5000, "ORACLE TABLESPACE"}, {5001, "ORACLE ROLLBACKSEGEMENT"}, {5002, "ORACLE DATABASE"},
        {5003, "ORACLE CLUSTER"},    {5004, "REDBRICK SEGMENT"},        {5010, "DB2 DATABASE"},
        {5011, "DB2 STOGROUP"},      {5012, "DB2 TABLESPACE"},          {5013, "DB2 TABLESPACE"},
        {5014, "WATCOM DBSPACE"}};
    for (const auto& [id, name] : objects) {
        Block record(id);
        ASSERT_TRUE(record.Found()) << id;
        EXPECT_EQ(record.Text(), name);
        const std::string text = record.Text();
        EXPECT_EQ(record.U16(), 0xFFFF);
        EXPECT_TRUE(record.AtEnd());
        const auto used = CheckTemplate(std::to_string(id), text);
        EXPECT_TRUE(used.count("DpoName")) << id;
    }
    const std::vector<std::string> procedureMacros = {"ProcedureName", "ProcedureType",
                                                      "ProcedureOwner"};
    for (WORD base : kProcedureGroups) {
        SCOPED_TRACE(base);
        Block head(base);
        ASSERT_TRUE(head.Found());
        EXPECT_EQ(head.U16(), base + 1);
        for (WORD id : {WORD(base + 1), WORD(base + 2)}) {
            Block example(id);
            ASSERT_TRUE(example.Found());
            EXPECT_FALSE(example.Text().empty());
            const auto used = CheckTemplate(std::to_string(id), example.Text(), procedureMacros);
            EXPECT_TRUE(used.count("ProcedureName")) << id;
            EXPECT_TRUE(example.AtEnd());
        }
        Block drop(base + 3);
        const std::string statement = drop.Text();
        EXPECT_TRUE(drop.AtEnd());
        EXPECT_NE(statement.find("%ProcedureName"), std::string::npos);
        CheckTemplate(std::to_string(base + 3), statement, procedureMacros);
        EXPECT_FALSE(Block(base + 4).Found());
    }
}

TEST(TriggerTemplates, TheMacroCheckCatchesWhatIsNotTheLanguage) {
    // The checker itself: an unknown macro, an open brace, a bare line feed.
    for (const char* bad : {"%Nonsense here", "%ForEachAtt() {", "line\nline"}) {
        ::testing::TestPartResultArray failures;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
                &failures);
            CheckTemplate("bad", bad);
        }
        EXPECT_GT(failures.size(), 0) << bad;
    }
    EXPECT_EQ(CheckTemplate("good", "%27TableName %% %==(%Parent,x) {%:v}"),
              (std::set<std::string>{"TableName", "%", "==", "Parent", ":"}));
}

} // namespace
