// The application base without a repository: its pictures and the choice among them, the
// fonts and metrics it fills, the message filter, and the named query's parameter lookup.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host.h"
#include "platform/desk/desk.h"
#include "platform/win/windows.h"
#include "repoui/qv_base_app.h"
#include "repoui/resource_ids.h"

namespace {

using repouitest::App;

// Gives each test a quiet, freshly reset desk and an application that has just gone through
// QVInitInstance, so the tests can rely on loaded pictures and need not undo every field they
// change.
class BaseAppTest : public ::testing::Test {
  protected:
    void SetUp() override {
        desk::Reset();
        desk::SetQuiet(true);
        App().Reset();
        // A failed assertion here skips the test's body, so no test runs against pictures that
        // were not loaded.
        ASSERT_EQ(App().QVInitInstance(), 1);
    }
    // Only the desk is put back here; the application keeps its state until the next SetUp resets
    // it.
    void TearDown() override {
        desk::Reset();
        desk::SetQuiet(false);
    }
};

// The picture's resource id, read back from its dots (the last two digits of the id) and frame.
int PictureWidth(CBitmap* picture) {
    // Gives just the bitmap's width. A null pointer, an object without a handle and a failing
    // GetBitmap all give -1, so a picture that did not load fails the comparison with 12.
    BITMAP bm{};
    return picture && picture->GetSafeHandle() && picture->GetBitmap(&bm) ? bm.bmWidth : -1;
}

TEST_F(BaseAppTest, IsTheProgramsApplicationAndLoadsEveryPicture) {
    EXPECT_EQ(QVGetBaseApp(), &App());
    EXPECT_EQ(App().m_bPluginApp, 1);
    EXPECT_EQ(App().m_bReviewChanges, 1);
    EXPECT_EQ(App().m_hQueryParams, 0);
    CBitmap* pictures[] = {&App().m_bmpLibrary,           &App().m_bmpDiagram,
                           &App().m_bmpTemplate,          &App().m_bmpArchivedSnapshot,
                           &App().m_bmpActiveDiagram,     &App().m_bmpLayoutDiagram,
                           &App().m_bmpQueryDiagram,      &App().m_bmpSnapshot,
                           &App().m_bmpPhysicalDiagram,   &App().m_bmpStoredDisplay,
                           &App().m_bmpLockedBySession,   &App().m_bmpLockedByOther,
                           &App().m_bmpOpenedWithoutLock, &App().m_bmpReadOnly,
                           &App().m_bmpOtherMapRow,       &App().m_bmpSecondUnknown,
                           &App().m_bmpSecondActive,      &App().m_bmpSecondLayout,
                           &App().m_bmpSecondQuery,       &App().m_bmpSecondSnapshot,
                           &App().m_bmpSecondPhysical,    &App().m_bmpSecondStoredDisplay,
                           &App().m_bmpSecondLocked,      &App().m_bmpSecondWithoutLock,
                           &App().m_bmpSecondReadOnly,    &App().m_bmpFolderRepository,
                           &App().m_bmpFolderLibrary,     &App().m_bmpFolderDiagram,
                           &App().m_bmpFolderTemplate,    &App().m_bmpFolderArchive,
                           &App().m_bmpFolderSnapshot,    &App().m_bmpFolderSubjectArea,
                           &App().m_bmpFolderOther};
    for (CBitmap* picture : pictures)
        EXPECT_EQ(PictureWidth(picture), 12);
    // A second start-up keeps the loaded pictures; the resource source is given back.
    const HINSTANCE before = AfxGetResourceHandle();
    // The same handle after the second start-up shows that the bitmap was kept, not loaded again
    // into the same object.
    const HGDIOBJ library = App().m_bmpLibrary.GetSafeHandle();
    EXPECT_EQ(App().QVInitInstance(), 1);
    EXPECT_EQ(App().m_bmpLibrary.GetSafeHandle(), library);
    // Start-up must leave the module's resource handle as it found it, or later resource lookups
    // would go to another source.
    EXPECT_EQ(AfxGetResourceHandle(), before);
}

// The type name is matched with its case. "Active" returns 1 with its own first and second
// picture, while "active" returns 0 and gets the same general pictures as a null type. An unknown
// type thus still fills the out-pointers; only the result tells it apart. "Snapshot" is the one
// type here with a different third picture.
TEST_F(BaseAppTest, DiagramPicturesByExactTypeName) {
    CQVBaseApp& a = App();
    struct Case {
        const char* type;
        CBitmap* first;
        CBitmap* second;
        CBitmap* third;
        int known;
    } cases[] = {
        {"Active", &a.m_bmpActiveDiagram, &a.m_bmpSecondActive, &a.m_bmpFolderDiagram, 1},
        {"Query", &a.m_bmpQueryDiagram, &a.m_bmpSecondQuery, &a.m_bmpFolderDiagram, 1},
        {"Layout", &a.m_bmpLayoutDiagram, &a.m_bmpSecondLayout, &a.m_bmpFolderDiagram, 1},
        {"Snapshot", &a.m_bmpSnapshot, &a.m_bmpSecondSnapshot, &a.m_bmpFolderSnapshot, 1},
        {"Physical", &a.m_bmpPhysicalDiagram, &a.m_bmpSecondPhysical, &a.m_bmpFolderDiagram, 1},
        {"Stored Display", &a.m_bmpStoredDisplay, &a.m_bmpSecondStoredDisplay,
         &a.m_bmpFolderDiagram, 1},
        {"active", &a.m_bmpDiagram, &a.m_bmpSecondUnknown, &a.m_bmpFolderDiagram, 0},
        {"Independent", &a.m_bmpDiagram, &a.m_bmpSecondUnknown, &a.m_bmpFolderDiagram, 0},
        {nullptr, &a.m_bmpDiagram, &a.m_bmpSecondUnknown, &a.m_bmpFolderDiagram, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type ? c.type : "(null)");
        // Starting from null makes a slot that the call does not write show up, since each
        // expected picture is a real address.
        CBitmap *first = nullptr, *second = nullptr, *third = nullptr;
        EXPECT_EQ(a.GetDiagramBitmaps(c.type, &first, &second, &third), c.known);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
        EXPECT_EQ(third, c.third);
        // Out-pointers may be null.
        EXPECT_EQ(a.GetDiagramBitmaps(c.type, nullptr, &second, nullptr), c.known);
        EXPECT_EQ(second, c.second);
    }
    // The "Query" diagram has a picture of its own, not an empty slot.
    EXPECT_NE(a.m_bmpQueryDiagram.GetSafeHandle(), nullptr);
}

// The rows pin the order of the decisions. A null class gives no picture, and "Library" ignores
// type and both flags. For a diagram the archive flag wins over the template flag: "Snapshot" with
// 1, 1 gives the archive pictures. The template flag wins over the type: "Layout" with 1, 0 gives
// the template pictures, with 0, 0 the layout picture. "Active" has no icon of its own here,
// unlike in GetDiagramBitmaps.
TEST_F(BaseAppTest, MapAndFolderPicturesByClassTypeTemplateAndArchive) {
    CQVBaseApp& a = App();
    struct Case {
        const char* cls;
        const char* type;
        int isTemplate;
        int isArchive;
        CBitmap* icon;
        CBitmap* folder;
    } cases[] = {
        {nullptr, "Layout", 0, 0, nullptr, nullptr},
        {"Quorvant", nullptr, 0, 0, &a.m_bmpOtherMapRow, &a.m_bmpFolderRepository},
        {"Library", "Snapshot", 1, 1, &a.m_bmpLibrary, &a.m_bmpFolderLibrary},
        {"Diagram", "Snapshot", 1, 1, &a.m_bmpArchivedSnapshot, &a.m_bmpFolderArchive},
        {"Diagram", "Snapshot", 0, 0, &a.m_bmpSnapshot, &a.m_bmpFolderSnapshot},
        {"ZLModel", "Snapshot", 0, 0, &a.m_bmpSnapshot, &a.m_bmpFolderSnapshot},
        {"Diagram", "Layout", 1, 0, &a.m_bmpTemplate, &a.m_bmpFolderTemplate},
        {"Diagram", nullptr, 0, 0, &a.m_bmpDiagram, &a.m_bmpFolderDiagram},
        {"Diagram", "Independent", 0, 0, &a.m_bmpDiagram, &a.m_bmpFolderDiagram},
        {"Diagram", "Layout", 0, 0, &a.m_bmpLayoutDiagram, &a.m_bmpFolderOther},
        {"Diagram", "Physical", 0, 0, &a.m_bmpPhysicalDiagram, &a.m_bmpFolderOther},
        {"Diagram", "Active", 0, 0, &a.m_bmpOtherMapRow, &a.m_bmpFolderOther},
        {"Diagram", "layout", 0, 0, &a.m_bmpOtherMapRow, &a.m_bmpFolderOther},
        {"Subject Area", nullptr, 0, 0, &a.m_bmpLayoutDiagram, &a.m_bmpFolderSubjectArea},
        {"Entity", nullptr, 0, 0, &a.m_bmpOtherMapRow, &a.m_bmpFolderOther},
    };
    for (const Case& c : cases) {
        // The null checks are needed because a std::string must not be built from a null pointer.
        SCOPED_TRACE(std::string(c.cls ? c.cls : "(null)") + "/" + (c.type ? c.type : "(null)"));
        EXPECT_EQ(a.RepositoryMapIcon(c.cls, c.type, c.isTemplate, c.isArchive), c.icon);
        EXPECT_EQ(a.RepositoryMapFolderIcon(c.cls, c.type, c.isTemplate, c.isArchive), c.folder);
    }
}

// Modes 1 to 3 have a pair of pictures. The values on either side, 0 and 4, return 0 and set both
// out-pointers to null.
TEST_F(BaseAppTest, AccessModePictures) {
    CQVBaseApp& a = App();
    struct Case {
        unsigned short mode;
        CBitmap* first;
        CBitmap* second;
    } cases[] = {
        {0, nullptr, nullptr},
        {1, &a.m_bmpReadOnly, &a.m_bmpSecondReadOnly},
        {2, &a.m_bmpOpenedWithoutLock, &a.m_bmpSecondWithoutLock},
        {3, &a.m_bmpLockedBySession, &a.m_bmpSecondLocked},
        {4, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Both start at a picture that no mode gives, so the test sees whether a mode without
        // pictures really clears them.
        CBitmap* first = &a.m_bmpLibrary;
        CBitmap* second = &a.m_bmpLibrary;
        // The expected result follows from the table: 1 where a first picture is expected,
        // otherwise 0.
        EXPECT_EQ(a.GetAccessModeBitmaps(c.mode, &first, &second), c.first ? 1 : 0);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
    }
}

// A result of 1 means that the filter consumed the text, 0 that it did not. The three stages are
// before, during and after an extended process.
TEST_F(BaseAppTest, MessageFilterDuringAnExtendedProcess) {
    CQVBaseApp& a = App();
    CWnd status;
    ASSERT_TRUE(status.CreateEx(0, "STATIC", "before", WS_POPUP, CRect(0, 0, 100, 20), nullptr, 0));
    // Without a status window every text but a "%" one is consumed and dropped.
    EXPECT_EQ(a.MessageFilter("Loading"), 1);
    EXPECT_EQ(a.MessageFilter("%progress"), 0);

    // From here the application keeps a pointer to the local window object, so EndExtendedProcess
    // must run before that object goes out of scope.
    a.BeginExtendedProcess(&status);
    EXPECT_EQ(a.IsMessageFilterActive(), 1);
    EXPECT_EQ(a.m_pStatusWnd, &status);
    EXPECT_EQ(a.MessageFilter("Copying objects"), 1);
    EXPECT_EQ(desk::TextOf(status.m_hWnd), "Copying objects");
    // A "%" text is not consumed even with a status window, and leaves it alone.
    EXPECT_EQ(a.MessageFilter("%42"), 0);
    EXPECT_EQ(desk::TextOf(status.m_hWnd), "Copying objects");
    a.EndExtendedProcess();
    EXPECT_EQ(a.IsMessageFilterActive(), 0);
    EXPECT_EQ(a.m_pStatusWnd, nullptr);
    // The wait cursor count is back at zero, so the begin and the end of the process balance.
    EXPECT_EQ(a.m_nWaitCursorCount, 0);
    status.DestroyWindow();
}

TEST_F(BaseAppTest, FontsAndMetricsForTheRepositoryLists) {
    CQVBaseApp& a = App();
    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, "STATIC", "w", WS_POPUP, CRect(0, 0, 100, 20), nullptr, 0));
    CFont own;
    // The size is in tenths of a point, so this is an 8 point font. The application's normal font
    // still comes out at ten points, 10 * 96 / 72 = 13.3, cut to 13: the source window gives the
    // face but not the size.
    ASSERT_TRUE(own.CreatePointFont(80, "MS Sans Serif"));
    window.SetFont(&own, FALSE);

    a.QVSetUpQuorvantFonts(&window, &window);
    LOGFONT normal{}, bold{}, underline{}, fixed{};
    ASSERT_TRUE(a.m_fontNormal.GetLogFont(&normal));
    ASSERT_TRUE(a.m_fontBold.GetLogFont(&bold));
    ASSERT_TRUE(a.m_fontUnderline.GetLogFont(&underline));
    ASSERT_TRUE(a.m_fontFixed.GetLogFont(&fixed));
    // Ten points at 96 dots per inch, as a cell height; the face of the source window.
    EXPECT_EQ(normal.lfHeight, 13);
    EXPECT_STREQ(normal.lfFaceName, "MS Sans Serif");
    EXPECT_EQ(bold.lfWeight, 700);
    EXPECT_EQ(underline.lfWeight, 400);
    EXPECT_TRUE(underline.lfUnderline);
    EXPECT_STREQ(fixed.lfFaceName, "Courier");
    EXPECT_EQ(fixed.lfPitchAndFamily, 0x31);
    EXPECT_EQ(fixed.lfOutPrecision, 6);
    EXPECT_TRUE(fixed.lfUnderline);
    EXPECT_EQ(a.m_crMarkup, 0x800000u);
    EXPECT_EQ(a.m_crMarkupAlt, 0x800080u);
    EXPECT_EQ(a.m_nGlyphWidth, 12);
    EXPECT_EQ(a.m_nGlyphHeight, 12);
    // A line has room for the 12 high glyph with at least 2 to spare, and is never lower than the
    // text.
    EXPECT_GE(a.m_nLineHeight, 14);
    EXPECT_GE(a.m_nLineHeight, a.m_nTextHeight);
    EXPECT_GT(a.m_nTextHeight, 0);
    EXPECT_GT(a.m_nHalfCharWidth, 0);
    // The target gets its own font back.
    EXPECT_EQ(window.GetFont()->GetSafeHandle(), own.GetSafeHandle());
    // A second set-up replaces the fonts without leaking the first ones.
    a.QVSetUpQuorvantFonts(&window, &window);
    // The description is read again because the second set-up replaced the font; the size must not
    // drift from one set-up to the next.
    ASSERT_TRUE(a.m_fontNormal.GetLogFont(&normal));
    EXPECT_EQ(normal.lfHeight, 13);
    // The window still uses the font "own", which is declared later and therefore destroyed first.
    // Destroying the window here ends that use in time.
    window.DestroyWindow();
}

// The lookup reads the parameter table of the running query: exact names, values that fit the
// buffer with their terminator.
TEST_F(BaseAppTest, ParameterLookupAnswersOnlyExactNamesThatFit) {
    CQVBaseApp& a = App();
    // Eight bytes hold seven characters and the terminator, the border that the cases below test
    // from both sides.
    char buffer[8] = "xxxxxxx";
    // A null name is answered with 1 even though no query is running; a real name without a
    // parameter table gives 0.
    EXPECT_EQ(CQVBaseApp::QueryParameterLookup(nullptr, nullptr, buffer, sizeof buffer), 1);
    EXPECT_EQ(CQVBaseApp::QueryParameterLookup(nullptr, "%Library_Id", buffer, sizeof buffer), 0);

    const HRTM t = rtm_create("Query Parameters", 3, 2);
    // The order of the columns matters: the rows below are filled by index, 0 for the name and 1
    // for the value.
    rtm_col_add(t, RTM_STRING, "Parameter");
    rtm_col_add(t, RTM_STRING, "Value");
    const char* rows[][2] = {{"%Id", "1234567"}, {"%Long", "12345678"}, {"%Empty", ""}};
    for (auto& r : rows) {
        const HRTMROW row = rtm_row_add(t);
        rtm_row_set(t, row, 0, reinterpret_cast<RTM_VAL>(r[0]));
        rtm_row_set(t, row, 1, reinterpret_cast<RTM_VAL>(r[1]));
    }
    // The lookup is static and gets no table as an argument; it finds the table through this field
    // of the application.
    a.m_hQueryParams = static_cast<unsigned short>(t);
    // "%Empty" shows that an empty value counts as found, "%id" that case matters and "Id" that
    // the percent sign is part of the name.
    struct Case {
        const char* name;
        int result;
        const char* value;
    } cases[] = {
        {"%Id", 1, "1234567"}, // seven characters and the terminator fill the buffer
        {"%Long", 0, nullptr}, // as long as the buffer: refused
        {"%Empty", 1, ""},     {"%id", 0, nullptr}, {"Id", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Refilled for each case, so that a value left by the previous lookup cannot pass for this
        // one's answer.
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(CQVBaseApp::QueryParameterLookup(nullptr, c.name, buffer, sizeof buffer),
                  c.result);
        // For a refused name only the result is checked; what the buffer then holds is left open.
        if (c.value) {
            EXPECT_STREQ(buffer, c.value);
        }
    }
    // The name exists, but with a size of 0 not even the terminator fits.
    EXPECT_EQ(CQVBaseApp::QueryParameterLookup(nullptr, "%Id", buffer, 0), 0);
    // The table belongs to the test. The field is cleared with it, so the application does not go
    // on holding the handle of a deleted table.
    rtm_delete(t);
    a.m_hQueryParams = 0;
}

TEST_F(BaseAppTest, ExitInstanceLeavesNothingOfTheConnection) {
    CQVBaseApp& a = App();
    a.m_strServer = "";
    a.m_strLogin = "alice";
    a.m_strPassword = "not kept";
    a.m_strMaster = "qvmaster";
    // Any non-null address will do here; the test only looks for its reset to null.
    a.m_hServerType = &a;
    a.m_hCurrentRepository = 0x80000001u;
    // This table is handed to the application and not deleted by the test. QVExitInstance has to
    // delete it as well as clear the field, which the search by name confirms.
    const HRTM leftOver = rtm_create("Query Parameters", 1, 2);
    a.m_hQueryParams = static_cast<unsigned short>(leftOver);
    EXPECT_EQ(a.QVExitInstance(), 0);
    EXPECT_EQ(a.m_hQueryParams, 0);
    EXPECT_EQ(rtm_find("Query Parameters"), 0u);
    // The host's SetCurrentRepository(0, 0) ran.
    EXPECT_EQ(a.GetCurrentRepository(), 0u);
    EXPECT_EQ(a.m_hRepositoryList, 0u);
    EXPECT_EQ(a.m_strLogin, "");
    EXPECT_EQ(a.m_strPassword, "");
    EXPECT_EQ(a.m_strMaster, "");
    EXPECT_EQ(a.m_hServerType, nullptr);
}

// The helpers take the variable itself and set it to zero, so a released handle cannot be used
// again by mistake. A handle that is already zero is accepted.
TEST_F(BaseAppTest, ReleaseHelpersResetWhatTheyGiveBack) {
    HQVOBJ none = 0;
    QVReleaseObject(none);
    QVReleaseIterator(none);
    EXPECT_EQ(none, 0u);
    HRTM table = rtm_create("Released", 1, 1);
    QVReleaseTable(table);
    EXPECT_EQ(table, 0u);
    EXPECT_EQ(rtm_find("Released"), 0u);
    {
        // Both holders end with this block. "Held" is deleted by its holder's destructor, while
        // Release takes "Handed On" out of its holder, so that table survives the block.
        CRtmHolder held(rtm_create("Held", 1, 1));
        EXPECT_NE(rtm_find("Held"), 0u);
        CRtmHolder handedOn(rtm_create("Handed On", 1, 1));
        table = handedOn.Release();
    }
    EXPECT_EQ(rtm_find("Held"), 0u);
    EXPECT_EQ(rtm_find("Handed On"), table);
    // After Release the table belongs to the caller, so the test must delete it itself or the name
    // would remain for later searches.
    QVReleaseTable(table);
}

} // namespace
