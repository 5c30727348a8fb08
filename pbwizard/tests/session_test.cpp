// The library session and the exported functions over the library interface stand-in: the
// module chosen by release, golden DataWindow sources of the three styles compiled into a
// library and exported back byte for byte, the entry comment rules, the texts too long for the
// interface, a reused session on a library that cannot be made, large entries, and the list
// functions.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "outside/orca/orca.h"
#include "platform/tests/fifo_in_place.h"
#include "outside/orca/orca_control.h"
#include "pbwizard/combo_fill.h"
#include "pbwizard/orca_session.h"
#include "pbwizard/pbwizard.h"
#include "pbwizard/style_writers.h"
#include "tests/host_fixture.h"
#include "tests/model_builder.h"
#include "tests/source_parts.h"

// The wizard's view of the interface's records matches the interface's own.
static_assert(sizeof(PBORCA_ENTRYINFO) == sizeof(OrcaEntryInformation));
// Equal sizes would not reveal two fields that had changed places, so the offsets of the fields
// are compared as well.
static_assert(offsetof(PBORCA_ENTRYINFO, lObjectSize) ==
              offsetof(OrcaEntryInformation, objectSize));
static_assert(offsetof(PBORCA_ENTRYINFO, lSourceSize) ==
              offsetof(OrcaEntryInformation, sourceSize));
static_assert(offsetof(PBORCA_DIRENTRY, lpszEntryName) == offsetof(OrcaDirectoryEntry, name));
static_assert(offsetof(PBORCA_DIRENTRY, otEntryType) == offsetof(OrcaDirectoryEntry, entryType));
static_assert(offsetof(PBORCA_COMPERR, iLineNumber) == offsetof(OrcaCompileError, line));
static_assert(offsetof(PBORCA_COMPERR, iColumnNumber) == offsetof(OrcaCompileError, column));

namespace pbwizard_test {
namespace {

// Adds to the model fixture what compiling needs: a cleared call log, an application library in
// the current directory and the path of a target library. Because a library session outlives the
// single test, a test asks FreshSession for one instead of relying on what an earlier test left
// open.
class Session : public HostModel {
  protected:
    void SetUp() override {
        // The base comes first, as it sets the session name, resets the desk and opens the model.
        HostModel::SetUp();
        orca::ResetControl();
        // Compiling looks for this file in the current directory and fails without it, as
        // CompilingNeedsTheApplicationLibrary shows.
        ASSERT_TRUE(
            orca::WriteApplicationLibrary((folder_.Cwd() / "dadivizi.doz").string(), "kadmoapp"));
        // Just the path is set here; the library itself is created when a session is opened on it.
        library_ = (folder_.Cwd() / "personnel.pbl").string();
    }
    // A session of the release on the test's library, opened afresh by asking first for another
    // release (sessions are held for the whole process).
    COrcaSession* FreshSession(WORD release) {
        // The detour must name a release other than the wanted one, or the held session would
        // simply be kept. For release 6 it asks for 9 and then 6; for release 9 it asks for 8
        // first.
        GetOrcaSession(library_.c_str(), static_cast<WORD>(release == 9 ? 8 : 9));
        return GetOrcaSession(library_.c_str(), release);
    }
    // A log line starts with the module name and a blank, followed by the function. Searching for
    // the name between a blank and an opening parenthesis keeps a longer function name from being
    // counted too.
    static int Calls(const std::string& function) {
        int count = 0;
        for (const std::string& line : orca::CallLog())
            if (line.find(" " + function + "(") != std::string::npos) ++count;
        return count;
    }
    // The EMP source of the style, every column chosen, updatable.
    std::string EmpSource(int style, COrcaSession* session, const char* entry) {
        // A diagram already read is used again, so a test can ask for several sources in a row.
        // The column list is filled anew each time, because SetColumnAttributes takes the chosen
        // columns from the list box.
        if (!form_) ReadDiagram("Personnel");
        CDWEntity* emp = ListColumns(301);
        std::unique_ptr<CDataWindowWriter> writer(
            CreateStyleWriter(style, library_.c_str(), entry, "Employees", form_.get(), emp, 1, 6));
        writer->SetColumnAttributes(list_);
        // With a session the source is also compiled into the library under the entry name; with
        // null it is only generated and no library is needed.
        if (session) {
            EXPECT_EQ(writer->Compile(session), 1);
        } else {
            EXPECT_EQ(writer->Generate(), 1);
        }
        // The text is copied into the returned string, since the writer that holds it is destroyed
        // on return.
        return static_cast<const char*>(writer->GetSource());
    }
    static std::string ReadFile(const std::string& path) {
        // Binary mode keeps line ends as they are, which a comparison byte for byte needs. A file
        // that cannot be opened gives an empty string, so a missing golden file shows up as a
        // difference.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string library_;
};

// Releases 5 and 6 have modules of their own; 4 and the other numbers tried here, 7 and 0, get
// pborc040. The session still reports the release it was asked for, not that of the module.
TEST_F(Session, TheReleaseChoosesTheInterfaceModule) {
    struct Case {
        WORD release;
        const char* module;
    } cases[] = {
        {6, "pborc60"}, {5, "pborc050"}, {4, "pborc040"}, {7, "pborc040"}, {0, "pborc040"}};
    for (const Case& c : cases) {
        orca::ResetControl();
        COrcaSession* session = FreshSession(c.release);
        ASSERT_NE(session, nullptr);
        EXPECT_EQ(session->GetRelease(), c.release);
        const std::vector<std::string> log = orca::CallLog();
        ASSERT_FALSE(log.empty());
        // Searching backwards from position 0 tests whether the line starts with the module name.
        // The last line is used because FreshSession first opened another release, whose calls
        // come earlier in the log.
        EXPECT_EQ(log.back().rfind(std::string(c.module) + " ", 0), 0u) << log.back();
    }
    // The same release on another library keeps the session and creates that library.
    COrcaSession* session = GetOrcaSession(library_.c_str(), 5);
    const std::string second = (folder_.Cwd() / "second.pbl").string();
    // The session pointer stays the same while its target library changes, so a caller holding the
    // pointer from before now works on the second library.
    EXPECT_EQ(GetOrcaSession(second.c_str(), 5), session);
    EXPECT_STREQ(session->GetTargetLibrary(), second.c_str());
    EXPECT_TRUE(std::ifstream(second).good());
}

// Golden sources of the three styles, with and without PB.INI, each compiled into the library,
// exported back byte for byte and its columns listed.
struct GoldenCase {
    int style;
    // True writes PB.INI into the Windows directory before the source is generated.
    bool withSettings;
    // The file's name in the test data directory, which also supplies the name of the test.
    const char* file;
};

class Golden : public Session, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(Golden, SourcesCompileAndComeBackByteForByte) {
    const GoldenCase& c = GetParam();
    // The settings must be in place before the writer runs, as they change the generated text;
    // hence the separate golden files for the cases with PB.INI.
    if (c.withSettings) SettingsFolder::Write(folder_.Windows() / "PB.INI", kPbIni);
    COrcaSession* session = FreshSession(6);
    ASSERT_NE(session, nullptr);
    const std::string source = EmpSource(c.style, session, "d_emp");
    // The streamed message is evaluated only when the check fails, so the first box is read only
    // if there is one.
    EXPECT_TRUE(desk::MessageBoxes().empty()) << desk::MessageBoxes()[0].text;

    const std::string golden = std::string(SUITE_TEST_DATA) + "/" + c.file;
    // With this variable set, the golden file is overwritten and the comparison below then passes
    // by itself, so look through the changed files before keeping them. The temporary stream is
    // closed at the end of the statement, before the file is read back.
    if (std::getenv("PBWIZARD_WRITE_GOLDEN")) std::ofstream(golden, std::ios::binary) << source;
    EXPECT_EQ(source, ReadFile(golden));

    long size = 0;
    // The size is asked for first and does not count the terminating null, hence the extra byte in
    // the buffer and in the length passed to ExportEntry.
    ASSERT_EQ(GetDataWindowSize(library_.c_str(), "d_emp", &size, session), 1);
    std::string exported(static_cast<size_t>(size) + 1, '\0');
    session->SetEntryType(1);
    ASSERT_EQ(session->ExportEntry("d_emp", exported.data(), size + 1), 1);
    // Going through c_str cuts the buffer at its null, which would otherwise count as a differing
    // character.
    EXPECT_EQ(std::string(exported.c_str()), source);

    ASSERT_EQ(ListColumnsInDataWindow(library_.c_str(), "d_emp", combo_, 1, 6), 1);
    EXPECT_EQ(Items(combo_, true),
              (std::vector<std::string>{"ID", "NAME", "HIRE_DATE", "SALARY", "STATUS", "FULL_TIME",
                                        "DEPT_ID", "SHIFT", "NOTES"}));
}

INSTANTIATE_TEST_SUITE_P(
    Styles, Golden,
    ::testing::Values(GoldenCase{DW_STYLE_FREEFORM, false, "emp_freeform.srd"},
                      GoldenCase{DW_STYLE_TABULAR, false, "emp_tabular.srd"},
                      GoldenCase{DW_STYLE_GRID, false, "emp_grid.srd"},
                      GoldenCase{DW_STYLE_FREEFORM, true, "emp_freeform_pbini.srd"},
                      GoldenCase{DW_STYLE_TABULAR, true, "emp_tabular_pbini.srd"},
                      GoldenCase{DW_STYLE_GRID, true, "emp_grid_pbini.srd"}),
    [](const ::testing::TestParamInfo<GoldenCase>& info) {
        // Test names may hold only letters, digits and underscores, so the extension goes:
        // emp_grid_pbini.srd becomes emp_grid_pbini.
        std::string name = info.param.file;
        return name.substr(0, name.find('.'));
    });

// The stamp of 29 characters goes in front and the caller's comment is cut to 215, giving 244 at
// most. Of 250 characters 35 are lost, while exactly 215 pass whole.
TEST_F(Session, EntryCommentsAreStampedAndCut) {
    COrcaSession* session = FreshSession(5);
    ASSERT_NE(session, nullptr);
    const std::string source = EmpSource(DW_STYLE_GRID, nullptr, "d_emp");
    const std::string stamp = "{{Harnwick generated Entry}} ";
    struct Case {
        std::string comment;
        std::string stored;
    } cases[] = {{std::string(250, 'c'), stamp + std::string(215, 'c')},
                 {std::string(215, 'd'), stamp + std::string(215, 'd')},
                 {"Employees by department", stamp + "Employees by department"}};
    for (const Case& c : cases) {
        // All cases compile into the same entry, so each one also shows that the new comment
        // replaces the one before.
        ASSERT_EQ(CompileDWSyntax(library_.c_str(), "d_emp_grid", c.comment.c_str(), source.c_str(),
                                  static_cast<long>(source.size()), session),
                  1);
        char comment[256] = {};
        ASSERT_EQ(session->GetEntryComment("d_emp_grid", comment, 255), 1);
        EXPECT_EQ(comment, c.stored);
    }
    // The second and third compiles found the library list and application already set.
    EXPECT_GE(Calls("PBORCA_SessionSetLibraryList"), 3);
    // The interface answers -2 when the application is already set. The compiles above returned 1
    // all the same, so this answer must be accepted and not taken for a failure.
    bool alreadySet = false;
    for (const std::string& line : orca::CallLog())
        if (line.find("PBORCA_SessionSetCurrentAppl") != std::string::npos &&
            line.find("= -2") != std::string::npos)
            alreadySet = true;
    EXPECT_TRUE(alreadySet);
}

TEST_F(Session, TextsTooLongForTheInterfaceAreRefusedBeforeAnyCall) {
    COrcaSession* session = FreshSession(6);
    ASSERT_NE(session, nullptr);
    const std::string source = EmpSource(DW_STYLE_FREEFORM, nullptr, "d_emp");
    // Generating the source comes before this reset, so that the log checked below covers the
    // refused calls alone.
    orca::ResetControl();
    // One character over each limit: names may have 63 characters and comments 255, as the last
    // compile of this test shows.
    const std::string longName(64, 'n');
    const std::string longComment(256, 'c');
    long size = 0;
    EXPECT_EQ(CompileDWSyntax(library_.c_str(), longName.c_str(), "", source.c_str(),
                              static_cast<long>(source.size()), session),
              0);
    EXPECT_EQ(CompileDWSyntax(library_.c_str(), "d_emp", longComment.c_str(), source.c_str(),
                              static_cast<long>(source.size()), session),
              0);
    EXPECT_EQ(GetDataWindowSize(library_.c_str(), longName.c_str(), &size, session), 0);
    EXPECT_TRUE(orca::CallLog().empty());
    // The file name alone has 260 characters, and the folder comes on top. The refusal leaves the
    // held session usable, for the compile below still succeeds with it.
    const std::string longPath = (folder_.Cwd() / std::string(260, 'p')).string();
    EXPECT_EQ(GetOrcaSession(longPath.c_str(), 6), nullptr);
    EXPECT_EQ(Calls("PBORCA_LibraryCreate"), 0);
    // Names at the limits still work.
    EXPECT_EQ(CompileDWSyntax(library_.c_str(), std::string(63, 'n').c_str(),
                              std::string(255, 'c').c_str(), source.c_str(),
                              static_cast<long>(source.size()), session),
              1);
}

TEST_F(Session, AReusedSessionFailsWhenItsNewLibraryCannotBeMade) {
    // A session of release 6 must already be open, so that the next call takes the path that
    // reuses it.
    ASSERT_NE(FreshSession(6), nullptr);
    // The folder "missing" does not exist, so no file can be created in it.
    const std::string unreachable = (folder_.Cwd() / "missing" / "folder.pbl").string();
    EXPECT_EQ(GetOrcaSession(unreachable.c_str(), 6), nullptr);
    EXPECT_EQ(ListDataWindowsInPBL(unreachable.c_str(), combo_, 1, 6), 0);
    EXPECT_EQ(ListColumnsInDataWindow(unreachable.c_str(), "d_emp", combo_, 1, 6), 0);
    // Both list functions give up once they get no session, before the library's directory is
    // asked for.
    EXPECT_EQ(Calls("PBORCA_LibraryDirectory"), 0);
}

// A FIFO where the target library or the application library should be is no library file:
// the session cannot make its library, and compiling finds no application library, at once
// rather than waiting for a writer of the FIFO.
TEST_F(Session, AFifoInPlaceOfALibraryIsNoLibrary) {
    COrcaSession* session = FreshSession(6);
    ASSERT_NE(session, nullptr);
    const std::string fifoTarget = (folder_.Cwd() / "fifo.pbl").string();
    FifoInPlace target(fifoTarget);
    ASSERT_TRUE(target.Made());
    // Both results start with values that would fail the checks, so the calls have to have run and
    // overwritten them.
    COrcaSession* onFifo = session;
    int listed = 1;
    EXPECT_TRUE(target.ReturnsByItself(
        [&] {
            onFifo = GetOrcaSession(fifoTarget.c_str(), 6);
            listed = ListDataWindowsInPBL(fifoTarget.c_str(), combo_, 1, 6);
        },
        std::chrono::seconds(20)))
        << "the session waited for a writer of the FIFO";
    EXPECT_EQ(onFifo, nullptr);
    EXPECT_EQ(listed, 0);

    // A session on the regular library again, so that only the application library is at fault in
    // the second half.
    session = FreshSession(6);
    ASSERT_NE(session, nullptr);
    // The regular file has to go before a FIFO can be made under its name.
    std::filesystem::remove(folder_.Cwd() / "dadivizi.doz");
    FifoInPlace application((folder_.Cwd() / "dadivizi.doz").string());
    ASSERT_TRUE(application.Made());
    int compiled = 1;
    EXPECT_TRUE(application.ReturnsByItself(
        [&] {
            compiled = CompileDWSyntax(library_.c_str(), "d_emp", "", "release 6;", 10, session);
        },
        std::chrono::seconds(20)))
        << "compiling waited for a writer of the FIFO";
    EXPECT_EQ(compiled, 0);
    // To the user a FIFO is reported under the same caption as an application library that is
    // absent, and the import is not attempted.
    ASSERT_FALSE(desk::MessageBoxes().empty());
    EXPECT_EQ(desk::MessageBoxes().back().caption, "Error Generating DataWindows");
    EXPECT_EQ(Calls("PBORCA_CompileEntryImport"), 0);
}

TEST_F(Session, EntriesLargerThanThirtyTwoThousandBytesListTheirColumns) {
    COrcaSession* session = FreshSession(6);
    ASSERT_NE(session, nullptr);
    // A wide table: sixty columns with long headings make a source of more than 32,000 bytes.
    MemoryModel model;
    CDWEntity* wide = model.AddEntity(7, {{"ID", 7}, {"PHYSICAL_NAME", std::string("WIDE")}});
    // The writer is made directly and given its columns one by one, since this model lives in
    // memory and no list box was filled from it.
    CFreeformWriter writer(library_.c_str(), "d_wide", "", &model.Form(), wide, 1, 6);
    std::vector<std::string> names;
    for (int i = 1; i <= 60; ++i) {
        const std::string name = "MEASURE_" + std::to_string(i);
        names.push_back(name);
        writer.AddColumnAttribute(model.AddAttribute(
            wide, static_cast<unsigned short>(i), {{"PHYSICAL_NAME", name}, {"CD_TYP", "long"}},
            {{COL_PROP, "CD_PBT", std::string("long")},
             {COL_PROP, "CD_PLB", "Measurement number " + std::to_string(i) + " of the series"}}));
    }
    ASSERT_EQ(writer.Compile(session), 1);
    // Guards the premise of the test: if the generated text became shorter, the listing below
    // would succeed without trying a large entry at all.
    ASSERT_GT(writer.GetSource().GetLength(), 32000);
    ASSERT_EQ(ListColumnsInDataWindow(library_.c_str(), "d_wide", combo_, 1, 6), 1);
    // The names must come back complete and in the order they were added, MEASURE_1 to MEASURE_60.
    EXPECT_EQ(Items(combo_, true), names);
}

TEST_F(Session, CompileErrorsAreShownOneBoxEach) {
    COrcaSession* session = FreshSession(6);
    ASSERT_NE(session, nullptr);
    // The color is not a number, which the compiler rejects.
    const char* broken = "release 6;\ndatawindow(units=1 color=abc processing=0)\n";
    EXPECT_EQ(CompileDWSyntax(library_.c_str(), "d_broken", "", broken,
                              static_cast<long>(std::strlen(broken)), session),
              0);
    // Without this check the loop below would pass even if no box had been shown.
    ASSERT_FALSE(desk::MessageBoxes().empty());
    for (const desk::MessageBoxEvent& box : desk::MessageBoxes()) {
        EXPECT_EQ(box.caption, "Compilation Error");
        EXPECT_EQ(box.text.rfind("Line ", 0), 0u) << box.text;
        EXPECT_EQ(box.text.back(), '\n');
    }
}

TEST_F(Session, CompilingNeedsTheApplicationLibrary) {
    COrcaSession* session = FreshSession(6);
    ASSERT_NE(session, nullptr);
    // The file is removed after the session was opened, which shows that it is looked for at
    // compile time. The length 10 passed below is that of "release 6;".
    std::filesystem::remove(folder_.Cwd() / "dadivizi.doz");
    EXPECT_EQ(CompileDWSyntax(library_.c_str(), "d_emp", "", "release 6;", 10, session), 0);
    ASSERT_EQ(desk::MessageBoxes().size(), 1u);
    EXPECT_EQ(desk::MessageBoxes()[0].text,
              "Could not locate DADIVIZI.DOZ.  Please ensure that this file is in your Kadmo "
              "directory.");
    EXPECT_EQ(desk::MessageBoxes()[0].caption, "Error Generating DataWindows");
    EXPECT_EQ(Calls("PBORCA_CompileEntryImport"), 0);
}

TEST_F(Session, AModuleThatDoesNotLoadIsReported) {
    // A module once loaded stays in the process, and refusing the load would then have no effect.
    if (GetModuleHandleA("pborc050")) GTEST_SKIP() << "pborc050 was loaded by an earlier test";
    orca::RefuseLoad("pborc050");
    // Opens another release first, so that asking for release 5 has to load its module and cannot
    // reuse a held session.
    GetOrcaSession(library_.c_str(), 6);
    EXPECT_EQ(GetOrcaSession(library_.c_str(), 5), nullptr);
    // The refusal is lifted before the assertions, because a failing ASSERT leaves the test at
    // once and later tests would find the module still refused.
    orca::RefuseLoad("pborc050", false);
    ASSERT_EQ(desk::MessageBoxes().size(), 1u);
    EXPECT_EQ(desk::MessageBoxes().back().text,
              "Unable to Load PBORC050.DLL.   Perhaps PowerBuilder is not on your path. Please "
              "check your path and re-try.");
}

TEST_F(Session, ListingEntriesKeepsTheComboText) {
    COrcaSession* session = FreshSession(6);
    ASSERT_NE(session, nullptr);
    // Called for their side effect of compiling an entry into the library; the returned sources
    // are not needed.
    EmpSource(DW_STYLE_TABULAR, session, "d_emp_tab");
    EmpSource(DW_STYLE_GRID, session, "d_emp_grid");
    // This text names no entry of the library. The listing appends it after the two entries and
    // selects it, so what the user typed survives as item 2.
    SetWindowTextA(combo_, "d_other");
    ASSERT_EQ(ListDataWindowsInPBL(library_.c_str(), combo_, 1, 6), 1);
    EXPECT_EQ(Items(combo_, true),
              (std::vector<std::string>{"d_emp_tab", "d_emp_grid", "d_other"}));
    EXPECT_EQ(SendMessageA(combo_, CB_GETCURSEL, 0, 0), 2);

    SendMessageA(combo_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("kept"));
    SetWindowTextA(combo_, "typed");
    // A call without a library or an entry name fails before the combo box is emptied: the three
    // listed items and "kept" are still there.
    EXPECT_EQ(ListDataWindowsInPBL("", combo_, 1, 6), 0);
    EXPECT_EQ(ListColumnsInDataWindow(library_.c_str(), "", combo_, 1, 6), 0);
    EXPECT_EQ(Items(combo_, true).size(), 4u);
}

TEST(ColumnNames, AreTakenFromTheColumnItemsOfTheRetrieveStatement) {
    const HWND combo = CreateWindowExA(0, "ComboBox", "", WS_POPUP | CBS_DROPDOWN, 0, 0, 100, 200,
                                       nullptr, nullptr, nullptr, nullptr);
    // Only COLUMN in capitals counts, so the lower-case item is passed over, as is the table's
    // name. The part up to the dot is dropped: EMP.ID gives ID.
    ParseColumnNames("retrieve=\"PBSELECT(TABLE(NAME=~\"EMP~\") COLUMN(NAME=~\"EMP.ID~\") "
                     "column(NAME=~\"EMP.X~\") COLUMN(NAME=~\"EMP.NAME~\") )\"",
                     combo, 1);
    char text[32] = {};
    ASSERT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 2);
    SendMessageA(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "ID");
    SendMessageA(combo, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "NAME");
    DestroyWindow(combo);
}

} // namespace
} // namespace pbwizard_test
