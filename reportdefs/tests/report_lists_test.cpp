// The host's report lists: browser paths, finding, removing and renaming reports (names and
// report file paths may contain "^"), and the report list table.
#include <map>

#include "fixture.h"
#include "platform/win/msgbox.h"
#include "reportdefs/report_lists.h"
#include "reportdefs/report_runner.h"

namespace {

using namespace reports_test;

class ReportLists : public ModelFixture {
  protected:
    void SetUp() override {
        ModelFixture::SetUp();
        Open("library.json");
        pReportList = new CMapStringToPtr(10);
        (*pReportList)["Entities"] = Make("all entities");
        (*pReportList)["Cost^Centre"] = Make("a name with a caret");
        pQVReportList = new CMapStringToPtr(10);
        (*pQVReportList)["Shared One"] = Make("shared");
        zCurrentReportFile = "/home/ann/my^reports.rpt";
        zRootPath.Empty();
        zQVRootPath.Empty();
        bQVAdmin = 0;
    }
    void TearDown() override {
        DeleteReportList(pReportList);
        DeleteReportList(pQVReportList);
        pReportList = pQVReportList = nullptr;
        zCurrentReportFile.Empty();
        zRootPath.Empty();
        zQVRootPath.Empty();
        ModelFixture::TearDown();
    }
    static CReport* Make(const char* def) {
        auto* r = new CReport(ROCT_ENTITY);
        r->SetDef(def);
        r->Compress();
        return r;
    }
    static std::string Local(const char* name) {
        return std::string("1^Kadmo Reports[/home/ann/my^reports.rpt]^") + name;
    }
};

TEST_F(ReportLists, PathsBeforeTheListTableIsBuiltCountAsLocal) {
    EXPECT_EQ(RepWhichList("6^Shared Kadmo Reports^Shared One"), 1);
    EXPECT_STREQ(RepTrimName("6^Shared Kadmo Reports^Shared One"), "Shared One");
    EXPECT_STREQ(RepTrimName("6^Shared Kadmo Reports^"), "");
    EXPECT_EQ(RepTrimName("6^no second caret"), nullptr);
    EXPECT_EQ(FindReport("1^x^", nullptr), 0);
}

TEST_F(ReportLists, TheListTableShowsBothListsAndSetsThePrefixes) {
    bQVAdmin = 0;
    const HRTM table = Table(BuildReportRTMList());
    EXPECT_EQ(Titles(table), (std::vector<std::string>{"Name", "Path", "Can Edit Report",
                                                       "Can Edit Object", "Definition"}));
    ASSERT_EQ(rtm_get_nrows(table), 3u);
    std::map<std::string, std::vector<std::string>> rows;
    for (UINT r = 0; r < 3; ++r)
        rows[Cell(table, r, 0)] = {Cell(table, r, 1), Cell(table, r, 2), Cell(table, r, 3),
                                   Cell(table, r, 4)};
    // A key with "^" is listed under its last part; its path keeps the whole key.
    EXPECT_EQ(rows.count("Cost^Centre"), 0u);
    EXPECT_EQ(rows["Centre"],
              (std::vector<std::string>{Local("Cost^Centre"), "1", "1", "a name with a caret"}));
    EXPECT_EQ(rows["Entities"],
              (std::vector<std::string>{Local("Entities"), "1", "1", "all entities"}));
    EXPECT_EQ(rows["Shared One"],
              (std::vector<std::string>{"6^Shared Kadmo Reports^Shared One", "0", "1", "shared"}));
    rtm_delete(table);
    EXPECT_TRUE(zRootPath == "1^Kadmo Reports[/home/ann/my^reports.rpt]^");
    EXPECT_TRUE(zQVRootPath == "6^Shared Kadmo Reports^");

    // Names and file paths with "^" are found through the whole prefix.
    CReport* found = nullptr;
    EXPECT_EQ(FindReport(Local("Cost^Centre").c_str(), &found), 1);
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(found->GetDef() == "a name with a caret");
    EXPECT_STREQ(RepTrimName(Local("Cost^Centre").c_str()), "Cost^Centre");
    // The level digit of a shared path is not compared.
    EXPECT_EQ(FindReport("3^Shared Kadmo Reports^Shared One", &found), 2);
    EXPECT_EQ(FindReport("1^Kadmo Reports[other.rpt]^Entities", &found), 0);
    EXPECT_EQ(found, nullptr);
}

TEST_F(ReportLists, RenamingAsksBeforeReplacingAndOwnNamesAreHarmless) {
    BuildReportRTMList();
    rtm_delete(rtm_find("Report List"));
    // Onto itself: nothing asked, nothing deleted.
    EXPECT_EQ(RepRename(Local("Entities").c_str(), Local("Entities").c_str()), 1);
    EXPECT_TRUE(desk::MessageBoxes().empty());
    CReport* found = nullptr;
    ASSERT_EQ(FindReport(Local("Entities").c_str(), &found), 1);
    EXPECT_TRUE(found->GetDef() == "all entities");

    desk::QueueAnswers({IDNO});
    EXPECT_EQ(RepRename(Local("Entities").c_str(), Local("Cost^Centre").c_str()), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Report exists, overwrite?"});
    EXPECT_EQ(pReportList->GetCount(), 2);

    desk::QueueAnswers({IDYES});
    EXPECT_EQ(RepRename(Local("Entities").c_str(), Local("Cost^Centre").c_str()), 1);
    EXPECT_EQ(pReportList->GetCount(), 1);
    ASSERT_EQ(FindReport(Local("Cost^Centre").c_str(), &found), 1);
    EXPECT_TRUE(found->GetDef() == "all entities");

    // A shared report stays in the shared list, whatever prefix the new path has.
    EXPECT_EQ(RepRename("6^Shared Kadmo Reports^Shared One", Local("Renamed").c_str()), 1);
    EXPECT_EQ(FindReport("6^Shared Kadmo Reports^Renamed", nullptr), 2);

    EXPECT_EQ(RepRemove(Local("Nope").c_str()), 0);
    EXPECT_EQ(RepRemove(Local("Cost^Centre").c_str()), 1);
    EXPECT_EQ(pReportList->GetCount(), 0);
}

TEST_F(ReportLists, CopiesOfTheLocalListAreDeep) {
    CMapStringToPtr* copy = CopyLocalReportList();
    ASSERT_EQ(copy->GetCount(), 2);
    void* a = nullptr;
    void* b = nullptr;
    copy->Lookup("Entities", a);
    pReportList->Lookup("Entities", b);
    EXPECT_NE(a, b);
    DeleteReportList(copy);
    // Scripts own their commands: copies and assignments copy them.
    hn_script script;
    const HWND w = kdmGetCurrentWindow();
    ASSERT_EQ(KDM_AppendCreateTable(script.GetSchemaCommandsArray(), w,
                                    find_entity_by_id(w, 101, 0, 0, 0)),
              0);
    hn_script other;
    other = script;
    hn_script third(other);
    script = hn_script();
    EXPECT_EQ(SchemaCommandsCount(script.GetSchemaCommandsArray()), 0u);
    ASSERT_EQ(SchemaCommandsCount(third.GetSchemaCommandsArray()), 1u);
    char* text = SchemaCommands2String(third.GetSchemaCommandsArray());
    EXPECT_EQ(std::string(text).rfind("CREATE TABLE MEMBER (", 0), 0u);
    kdmFreeMem(text);
}

} // namespace
