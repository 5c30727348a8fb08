// The stored-procedure, script, style, trigger, physical-object, synonym and warehouse-rule
// families: their trees as the DBMS shapes them and runs over the bank model with titles and
// values, each run leaving the model core's copies balanced and the context as it found it.
#include "report_run.h"

namespace {

using namespace reports_test;

class PhysicalFamilies : public ReportRun {
  protected:
    // A model of one table for the DBMS and version.
    HWND OpenFor(int dbms, int version) {
        const std::string text = "{\"dbms\": " + std::to_string(dbms) +
                                 ", \"dbmsVersion\": " + std::to_string(version) +
                                 ", \"entities\": [{\"name\": \"T\", \"attributes\": "
                                 "[{\"name\": \"A\", \"key\": true}]}]}";
        const HWND w = kdmOpenModelText(text.c_str(), "inline.json");
        EXPECT_NE(w, nullptr) << kdmGetLastError();
        return w;
    }
};

TEST_F(PhysicalFamilies, TriggerOptionsFollowTheDbmsAndItsVersion) {
    const Strings all{"Name", "Type", "Fire", "Scope", "Old", "New", "Statement", "Update Column"};
    struct Case {
        int dbms, version;
        Strings labels; // empty: no trigger sub-report
    } cases[] = {
        {172, 0, {"Name", "Type", "Statement", "Update Column"}},
        {183, 0, {"Name", "Type", "Statement", "Update Column"}},
        {175, 0, {"Name", "Type", "Old", "New", "Statement", "Update Column"}},
        {188, 0, {"Name", "Type", "Scope", "Old", "New", "Statement", "Update Column"}},
        {179, 0, {"Name", "Type", "Fire", "Old", "New", "Statement", "Update Column"}},
        {192, 0, all},
        {174, 6, {}},
        {174, 7, all},
        {185, 3, {}},
        {185, 4, all},
        {170, 9, {}},
    };
    for (const Case& c : cases) {
        OpenFor(c.dbms, c.version);
        PlainOption table("Table", 104, ROCT_TABLE);
        BuildTriggerOptions(&table, new PlainOption("Trigger", 143, ROCT_TRIGGER), c.dbms, 1);
        COption* trigger = Child(&table, "Trigger");
        EXPECT_EQ(trigger ? Labels(trigger) : Strings{}, c.labels) << c.dbms << " " << c.version;
        // The update columns carry no client group: the column builder had client 0.
        if (trigger) {
            EXPECT_EQ(Child(Child(trigger, "Update Column"), "PowerBuilder"), nullptr);
        }
        kdmCloseAllWindows();
    }
}

TEST_F(PhysicalFamilies, TriggersRunWithTheirTextsAndUpdateColumns) {
    Open("bank.json"); // ORACLE 8
    std::unique_ptr<COptionTree> root(CreateDefaultOptions(ROCT_TABLE));
    Select(root.get(), {"Name"});
    for (const char* label : {"Name", "Type", "Fire", "Scope", "Old", "New", "Statement"})
        Select(root.get(), {"Trigger", label});
    Select(root.get(), {"Trigger", "Update Column", "Name"});
    const HRTM t = Run(root.get());
    ASSERT_NE(t, 0u);
    const Strings names = Values(t, "Table Trigger Name");
    const Strings columns = Values(t, "Table Trigger Update Column Name");
    // The audit trigger's list names a column the table no longer has: it is passed over.
    Strings audit;
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == "CUSTOMER_AUDIT") audit.push_back(columns[i]);
    EXPECT_EQ(audit, (Strings{"CUST_NAME", "BIRTH_DATE"}));
    const int type = ColumnOf(t, "Table Trigger Type");
    const int statement = ColumnOf(t, "Table Trigger Statement");
    bool sawClose = false;
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] != "ACCOUNT_CLOSE") continue;
        sawClose = true;
        EXPECT_EQ(Cell(t, static_cast<UINT>(i), type), "DELETE");
        EXPECT_EQ(Cell(t, static_cast<UINT>(i), ColumnOf(t, "Table Trigger Scope")),
                  "FOR EACH STATEMENT");
        // No update list: the sub-report is empty for it.
        EXPECT_EQ(columns[i], "");
        EXPECT_EQ(
            Cell(t, static_cast<UINT>(i), statement)
                .rfind("CREATE TRIGGER ACCOUNT_CLOSE AFTER DELETE ON ACCOUNT FOR EACH STATEMENT",
                       0),
            0u);
    }
    EXPECT_TRUE(sawClose);
    rtm_delete(t);
}

TEST_F(PhysicalFamilies, TemplatesExpandForTheModelOrForEachTable) {
    Open("bank.json");
    std::unique_ptr<COptionTree> procedures(CreateDefaultOptions(ROCT_STORED_PROCEDURE));
    EXPECT_EQ(Labels(procedures.get()), (Strings{"Name", "Attached", "Code", "Expanded Code"}));
    for (const char* label : {"Name", "Attached", "Expanded Code"})
        Select(procedures.get(), {label});
    HRTM t = Run(procedures.get());
    ASSERT_NE(t, 0u);
    EXPECT_EQ(Values(t, "Stored Procedure Name"), (Strings{"Row Count", "Purge Closed"}));
    EXPECT_EQ(Values(t, "Stored Procedure Attached"), (Strings{"No", "Yes"}));
    EXPECT_EQ(Values(t, "Stored Procedure Expanded Code")[0],
              "CREATE PROCEDURE _COUNT AS SELECT COUNT(*) FROM .");
    EXPECT_EQ(Values(t, "Stored Procedure Expanded Code")[1],
              "-- Retail Bank on ORACLE\nDELETE FROM  WHERE CLOSED = 'Y'");
    rtm_delete(t);

    std::unique_ptr<COptionTree> scripts(CreateDefaultOptions(ROCT_SCRIPT));
    EXPECT_EQ(Labels(scripts.get()),
              (Strings{"Name", "Type", "Attached", "Code", "Expanded Code"}));
    Select(scripts.get(), {"Type"});
    Select(scripts.get(), {"Attached"});
    t = Run(scripts.get());
    EXPECT_EQ(Values(t, "Script Type"), (Strings{"Post-Script", "Pre-Script"}));
    EXPECT_EQ(Values(t, "Script Attached"), (Strings{"No", "Yes"}));
    rtm_delete(t);

    // Inside the Table report: no "Attached", and the code expanded for each table.
    std::unique_ptr<COptionTree> tables(CreateDefaultOptions(ROCT_TABLE));
    EXPECT_EQ(Labels(Child(tables.get(), "Stored Procedure")),
              (Strings{"Name", "Code", "Expanded Code"}));
    Select(tables.get(), {"Name"});
    Select(tables.get(), {"Stored Procedure", "Expanded Code"});
    t = Run(tables.get());
    const Strings names = Values(t, "Table Name");
    const Strings code = Values(t, "Table Stored Procedure Expanded Code");
    Strings customer;
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == "CUSTOMER") customer.push_back(code[i]);
    EXPECT_EQ(customer,
              Strings{"CREATE PROCEDURE CUSTOMER_COUNT AS SELECT COUNT(*) FROM .CUSTOMER"});
    rtm_delete(t);
}

TEST_F(PhysicalFamilies, StylesNameTheirUsersInTheClientsWords) {
    Open("bank.json"); // Visual Basic
    std::unique_ptr<COptionTree> root(CreateDefaultOptions(ROCT_STYLE));
    EXPECT_EQ(Labels(root.get()), (Strings{"Name", "Type", "Used by Column", "Used by Domain"}));
    // Below the style, the columns carry no edit-style group of their own.
    EXPECT_EQ(Child(Child(root.get(), "Used by Column"), "Edit Style"), nullptr);
    Select(root.get(), {"Name"});
    Select(root.get(), {"Type"});
    Select(root.get(), {"Used by Column", "Name"});
    Select(root.get(), {"Used by Domain", "Name"});
    const HRTM t = Run(root.get());
    ASSERT_NE(t, 0u);
    const Strings names = Values(t, "Style Name");
    const Strings types = Values(t, "Style Type");
    const Strings columns = Values(t, "Style Used by Column Name");
    std::map<std::string, Strings> used;
    std::map<std::string, std::string> typeOf;
    for (size_t i = 0; i < names.size(); ++i) {
        typeOf[names[i]] = types[i];
        if (!columns[i].empty()) used[names[i]].push_back(columns[i]);
    }
    EXPECT_EQ(typeOf["Branch List"], "ComboBox");
    EXPECT_EQ(used["Branch List"].size(), 1u);
    EXPECT_TRUE(used["Yes No"].empty()); // used by nothing: its rows are there, empty below
    // "Name Box": the columns of the Name domain and the one that names it as migrated style.
    EXPECT_GE(used["Name Box"].size(), 2u);
    // The same style reads in PowerBuilder's words for that client.
    EXPECT_STREQ(StyleGetTypeName(kdmUdsNthRow(PBStylesGet(kdmGetCurrentWindow()), 1), 1),
                 "DropDownListBox");
    rtm_delete(t);
}

TEST_F(PhysicalFamilies, PhysicalObjectsByTypeWithTheirUsers) {
    Open("bank.json");
    std::unique_ptr<COptionTree> root(CreateDefaultOptions(ROCT_PHYSICAL_OBJECT));
    EXPECT_EQ(Labels(root.get()), (Strings{"Tablespace", "Rollback Segment", "Cluster"}));
    std::vector<int> ids;
    for (COption* o = root->GetFirstChild(); o; o = o->GetNext())
        ids.push_back(o->GetId());
    EXPECT_EQ(ids, (std::vector<int>{201, 270, 271}));
    COption* tablespace = Child(root.get(), "Tablespace");
    EXPECT_EQ(Labels(tablespace).front(), "Name");
    EXPECT_NE(Child(tablespace, "Used by Table"), nullptr);
    EXPECT_NE(Child(tablespace, "Used by Index"), nullptr);
    // A rollback segment uses nothing; its reference property is not expanded below the report.
    COption* segment = Child(root.get(), "Rollback Segment");
    EXPECT_EQ(Child(segment, "Used by Table"), nullptr);
    EXPECT_EQ(Child(segment, "TABLESPACE"), nullptr);
    EXPECT_EQ(Labels(segment),
              (Strings{"Name", "INITIAL", "NEXT", "ONLINE", "PUBLIC", "Create Statement"}));

    Select(root.get(), {"Tablespace", "Name"});
    Select(root.get(), {"Tablespace", "LOGGING"});
    Select(root.get(), {"Tablespace", "Create Statement"});
    Select(root.get(), {"Tablespace", "Used by Table", "Name"});
    Select(root.get(), {"Tablespace", "Used by Index", "Name"});
    const HRTM t = Run(root.get());
    ASSERT_NE(t, 0u);
    const Strings names = Values(t, "Physical Object Tablespace Name");
    const Strings logging = Values(t, "Physical Object Tablespace LOGGING");
    const Strings tables = Values(t, "Physical Object Tablespace Used by Table Name");
    std::map<std::string, Strings> users;
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(logging[i], names[i] == "BANK_DATA" ? "Yes" : "No");
        if (!tables[i].empty()) users[names[i]].push_back(tables[i]);
    }
    EXPECT_EQ(users["BANK_DATA"], (Strings{"CUSTOMER", "ACCOUNT"}));
    EXPECT_EQ(
        Values(t, "Physical Object Tablespace Create Statement")[0],
        "CREATE TABLESPACE BANK_DATA LOGGING DATAFILE 'bank_data01.dbf' SIZE 200M ONLINE;\r\n");
    rtm_delete(t);

    // INFORMIX keeps physical objects from version 6 on.
    for (int version : {5, 6}) {
        kdmCloseAllWindows();
        OpenFor(179, version);
        std::unique_ptr<COptionTree> r(CreateDefaultOptions(ROCT_PHYSICAL_OBJECT));
        EXPECT_EQ(r->GetFirstChild() != nullptr, version == 6);
    }
}

TEST_F(PhysicalFamilies, TablePropertiesSynonymsAndRules) {
    Open("bank.json");
    std::unique_ptr<COptionTree> root(CreateDefaultOptions(ROCT_TABLE));
    COption* properties = Child(root.get(), "Physical Property");
    ASSERT_NE(properties, nullptr);
    // A reference property of a table becomes a group over the object it names.
    COption* tablespace = Child(properties, "TABLESPACE");
    ASSERT_NE(tablespace, nullptr);
    EXPECT_EQ(tablespace->GetKind(), ROK_GROUP);
    EXPECT_EQ(tablespace->GetId(), 272);
    EXPECT_EQ(Child(tablespace, "Used by Table"), nullptr);
    EXPECT_EQ(Labels(Child(root.get(), "Synonym")).front(), "Name");
    Select(root.get(), {"Name"});
    Select(root.get(), {"Physical Property", "CACHE"});
    Select(root.get(), {"Physical Property", "TABLESPACE", "Name"});
    Select(root.get(), {"Synonym", "Create Statement"});
    const HRTM t = Run(root.get());
    ASSERT_NE(t, 0u);
    const Strings names = Values(t, "Table Name");
    const Strings cache = Values(t, "Table CACHE");
    const Strings space = Values(t, "Table TABLESPACE Name");
    const Strings synonyms = Values(t, "Table Synonym Create Statement");
    Strings customerSynonyms, customerSpace;
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == "ACCOUNT") {
            EXPECT_EQ(cache[i], "Yes");
        }
        if (names[i] == "BRANCH") {
            EXPECT_EQ(cache[i], "No");
        }
        if (names[i] == "CUSTOMER") {
            customerSpace.push_back(space[i]); // the group's one row beside the synonyms
            customerSynonyms.push_back(synonyms[i]);
        }
    }
    EXPECT_EQ(customerSpace, (Strings{"BANK_DATA", ""}));
    EXPECT_EQ(customerSynonyms, (Strings{"CREATE PUBLIC SYNONYM CUST FOR CUSTOMER;\r\n",
                                         "CREATE SYNONYM REPORTING.KUNDE FOR CUSTOMER;\r\n"}));
    rtm_delete(t);

    // The warehouse rules: six rule types under a table, each its rule's name and type.
    PlainOption table("Table", 104, ROCT_TABLE);
    BuildTableDataRuleOptions(&table, new PlainOption("Data Warehouse Rule", 286, ROCT_DW_RULE),
                              174, 0);
    COption* rules = Child(&table, "Data Warehouse Rule");
    EXPECT_EQ(Labels(rules),
              (Strings{"Refresh", "Append", "Backup", "Recovery", "Archive", "Purge"}));
    for (COption* o = rules->GetFirstChild(); o; o = o->GetNext()) {
        EXPECT_EQ(o->GetId(), 286);
        EXPECT_EQ(Child(o, "Used by Table")->GetId(), 286);
    }
    const HWND w = kdmGetCurrentWindow();
    const KDMROW purge = TableGetDataRule(find_entity_by_id(w, 1003, 0, 0, 0), 6);
    EXPECT_STREQ(reinterpret_cast<const char*>(uds_row_val(0, purge)), "Keep Seven Years");
    EXPECT_EQ(TableGetDataRule(find_entity_by_id(w, 1003, 0, 0, 0), 3), 0u);
}

} // namespace
