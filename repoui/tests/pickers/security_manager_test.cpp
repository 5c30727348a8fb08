// The security manager at the desk on the seeded repository: a profile made, granted and made
// the default in the profile manager (a name that differs only in case refused), users assigned
// by dragging them onto profiles and by the buttons, an assignment dragged back off, and
// everything written through the review in one step (a declined review first, then OK again
// without a second merge); then the rights the assignments give are enforced: a user without
// "Delete" on the library sees the deletes of an update prohibited in the review and nothing
// goes.
#include <algorithm>
#include <string>
#include <vector>

#include "fixture.h"
#include "objmodel/qvapi.h"
#include "objmodel/qvfactory.h"
#include "objmodel/qvobject.h"
#include "objmodel/qvrepo.h"
#include "objmodel/qvupdate.h"
#include "platform/win/window.h"
#include "platform/win/windows.h"
#include "repoui/permissions_dialog.h"
#include "repoui/profile_table.h"
#include "repoui/profiles_dialog.h"
#include "repoui/security_ids.h"
#include "repoui/users_ids.h"

namespace pickertest {
namespace {

// Control id of the list in the review window; its item data are the handles of the update items
// that ReadReview queries.
constexpr int kReviewList = 3160;
// Toolbar commands of the review window: the first lets the update go ahead, the second declines
// it.
constexpr UINT kContinue = 8035, kCancel = 8109;

class SecurityManagerTest : public PickersTest {
  protected:
    // "profile=user" of the stored assignments on the object (0: the repository), sorted.
    std::string StoredAssignments(uint32_t object) {
        // Several rows come back joined by line breaks, as in "Designer=Alice\nDesigner=Bob", so
        // the sort order is part of what the tests compare.
        return Rows("SELECT p.name || '=' || u.name FROM qv_assignment a JOIN qv_object u ON "
                    "u.id = a.user_id JOIN qv_object p ON p.id = a.profile_id WHERE a.object_id "
                    "= " +
                    Id(object) + " ORDER BY 1");
    }
};

// The names of a tree's lines in order, the default profile's with " *".
std::vector<std::string> TreeLines(CProfileTree& tree) {
    std::vector<std::string> out;
    for (int i = 0; i < tree.GetCount(); ++i) {
        auto* node = dynamic_cast<CProfileTreeNode*>(tree.GetNode(i));
        // Lines that are not profile tree nodes are left out, so an index into the result need not
        // be a line number of the tree. LineNamed gives those.
        if (!node) continue;
        // Level 2 holds the users below a profile; the indent lets one flat list show who belongs
        // to which profile.
        std::string line = std::string(node->m_nLevel == 2 ? "  " : "") +
                           static_cast<const char*>(node->m_strName);
        // The user check keeps the mark off users assigned to the default profile: Bob under
        // Writer reads "  Bob", not "  Bob *".
        if (!node->m_pUser && QVIsDefaultProfile(node->m_pProfile)) line += " *";
        out.push_back(line);
    }
    return out;
}

// Searches by the bare name, without the indent and mark that TreeLines adds, and returns the
// first match or -1. Look a line up again after each change to the tree, because assignments shift
// the lines below them.
int LineNamed(CHNTree& tree, const char* name) {
    for (int i = 0; i < tree.GetCount(); ++i)
        if (tree.GetName(i) == name) return i;
    return -1;
}

// Starting from -1 searches the list from its top. The match covers the whole text but ignores
// letter case, and LB_ERR, which is -1, comes back when there is none.
int ListLine(HWND list, const char* text) {
    return static_cast<int>(::SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>(text)));
}

// The point is in the list's own client coordinates, as the item rectangle is, so it belongs with
// that list's window in the mouse calls.
CPoint LineCentre(HWND list, int line) {
    RECT r{};
    ::SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(&r));
    return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// Presses on a line of the source list, moves the pointer past the drag distance and across to
// the line of the target, and releases it there, as the user drags.
void Drag(HWND source, int sourceLine, HWND target, int targetLine) {
    // The source point is computed before the press, while the list is still as the caller saw it.
    const CPoint from = LineCentre(source, sourceLine);
    ASSERT_TRUE(desk::PressMouse(source, from));
    // Without this first move of 8 pixels inside the source, the press would remain a plain click
    // and no drag would begin.
    desk::MoveMouse(source, from + CPoint(8, 0));
    // A negative target line means no particular line: the pointer is then released at a fixed
    // point near the top of the target.
    const CPoint to = targetLine >= 0 ? LineCentre(target, targetLine) : CPoint(20, 5);
    desk::MoveMouse(target, to);
    // Holds for refused drops too, so a passing Drag does not show that the target accepted
    // anything; callers compare the tree's lines for that. A failed assertion here ends this
    // helper, not the calling test.
    ASSERT_TRUE(desk::ReleaseMouse(target, to));
}

// The review window's lines as the user reads them, and the status of each (2 prohibited).
struct Review {
    // The four vectors run in parallel: index i describes the same review item in each of them.
    std::vector<std::string> lines;
    std::vector<int> status;
    std::vector<int> kind; // 1 create, 2 delete, 3 update
    std::vector<uint32_t> ids;
};

Review ReadReview(HWND window) {
    Review review;
    const HWND list = desk::FindControl(window, kReviewList);
    // A window without the list gives an empty review instead of a failure here, so the tests have
    // to check the contents.
    const int count = list ? static_cast<int>(::SendMessageA(list, LB_GETCOUNT, 0, 0)) : 0;
    for (int i = 0; i < count; ++i) {
        const auto item = static_cast<HQVITEM>(::SendMessageA(list, LB_GETITEMDATA, i, 0));
        char text[512] = {};
        // An entry without an item is skipped before anything is stored, which keeps the four
        // vectors in step.
        if (!item) continue;
        QVUpdateDisplayGetDescription(item, text, sizeof text);
        review.lines.push_back(text);
        // Properties are asked for by number: 1 is the kind of change, 6 its status and 0 the
        // handle of the object concerned.
        review.kind.push_back(static_cast<int>(QVUpdateDisplayGetProp(item, 1)));
        review.status.push_back(static_cast<int>(QVUpdateDisplayGetProp(item, 6)));
        // The id is taken while the review is open, since the tests look the object up in the
        // database after the window has closed.
        review.ids.push_back(QVObjectId(static_cast<HQVOBJ>(QVUpdateDisplayGetProp(item, 0))));
    }
    return review;
}

// Compares beginnings only, so a test can name the change and its object and ignore any details
// that follow on the line.
bool Has(const std::vector<std::string>& lines, const std::string& prefix) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

// Each handler is queued just before the click that opens its dialog, and that click returns once
// the inner dialog has ended. What the handlers see is collected in locals and mostly checked
// after DoModal, when the stored rows can be compared as well.
TEST_P(SecurityManagerTest, ProfilesAndDraggedAssignmentsAreWrittenThroughTheReviewInOneStep) {
    const uint32_t sales = seeded_->repository.salesId;
    CPermissionsDlg dialog(nullptr, "Repository Map To Diagrams");
    std::vector<std::string> atStart, onSales, afterProfiles, afterDrag, afterDragBack, onRepo;
    std::vector<std::string> profileLines, permissionLines;
    std::string label, designerGrants;
    // Each flag starts opposite to the expected value, so a step that was skipped fails its check.
    bool okAtStart = true, okAfterProfiles = false, defaultButtonAfter = true;
    Review declined, written;
    // Answers the one message box of this test, the refusal of the duplicate profile name.
    desk::QueueAnswers({IDOK});
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        ASSERT_EQ(e.templateId, IDD_QV_PERMISSIONS);
        const HWND users = ::GetDlgItem(e.hwnd, IDC_QVPERM_USERS);
        const HWND tree = ::GetDlgItem(e.hwnd, IDC_QVPERM_PROFILE_TREE);
        const HWND objects = ::GetDlgItem(e.hwnd, IDC_QVPERM_OBJECT_TREE);
        // The host's word for a model replaces the placeholder.
        label = desk::TextOf(::GetDlgItem(e.hwnd, IDC_QVPERM_OBJECTS_LABEL));
        okAtStart = ::IsWindowEnabled(::GetDlgItem(e.hwnd, IDOK));
        atStart = TreeLines(dialog.m_profileTree);
        // The tree shows the assignments of the selected object, so Sales must be selected before
        // users appear below the profiles.
        ASSERT_TRUE(desk::SelectLine(objects, LineNamed(dialog.m_objectTree, "Sales")));
        onSales = TreeLines(dialog.m_profileTree);

        // The profile manager: a new profile, granted on libraries and made the default.
        desk::QueueDialogHandler([&](const desk::DialogEvent& p) {
            ASSERT_EQ(p.templateId, IDD_QV_PROFILES);
            const HWND name = ::GetDlgItem(p.hwnd, IDC_QVPROF_NAME);
            const HWND list = ::GetDlgItem(p.hwnd, IDC_QVPROF_PROFILES);
            const HWND permissions = ::GetDlgItem(p.hwnd, IDC_QVPROF_PERMISSIONS);
            // Designer exists already and differs only in case, so New must refuse this name; the
            // profile count below shows that nothing was added.
            ASSERT_TRUE(desk::SetText(name, "designer"));
            desk::Click(::GetDlgItem(p.hwnd, IDC_QVPROF_NEW));
            ASSERT_TRUE(desk::SetText(name, "Writer"));
            desk::Click(::GetDlgItem(p.hwnd, IDC_QVPROF_NEW));
            for (int i = 0; i < static_cast<int>(::SendMessageA(list, LB_GETCOUNT, 0, 0)); ++i) {
                char text[64] = {};
                ::SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i),
                               reinterpret_cast<LPARAM>(text));
                profileLines.push_back(text);
            }
            // The list is sorted by name: Default, Designer, Reader, Writer, which puts the new
            // profile at index 3.
            EXPECT_EQ(::SendMessageA(list, LB_GETCURSEL, 0, 0), 3) << "the new profile is selected";
            ASSERT_TRUE(desk::SelectLine(::GetDlgItem(p.hwnd, IDC_QVPROF_CLASSES), 1)); // Library
            for (int i = 0; i < static_cast<int>(::SendMessageA(permissions, LB_GETCOUNT, 0, 0));
                 ++i) {
                char text[64] = {};
                ::SendMessageA(permissions, LB_GETTEXT, static_cast<WPARAM>(i),
                               reinterpret_cast<LPARAM>(text));
                permissionLines.push_back(text);
            }
            // Grants four of the five library rights and leaves out Delete; the rows read back at
            // the end must name exactly these four.
            for (const char* right : {"Read", "Update", "Create", "Lock"})
                ASSERT_TRUE(desk::SelectLine(permissions, ListLine(permissions, right)));
            desk::Click(::GetDlgItem(p.hwnd, IDC_QVPROF_DEFAULT));
            // Writer has just become the default, so there is nothing left for the button to do
            // and it must be disabled.
            defaultButtonAfter = ::IsWindowEnabled(::GetDlgItem(p.hwnd, IDC_QVPROF_DEFAULT));
            // Another profile shows its grants for the class chosen before.
            ASSERT_TRUE(desk::SelectLine(list, 1));
            // Writes one digit for each right in list order, so "11101" means that the fourth
            // right, Delete, is missing.
            for (int i = 0; i < static_cast<int>(::SendMessageA(permissions, LB_GETCOUNT, 0, 0));
                 ++i)
                designerGrants +=
                    ::SendMessageA(permissions, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0 ? "1"
                                                                                          : "0";
            // Goes back to Writer, so the picture and OK both find the new profile selected.
            ASSERT_TRUE(desk::SelectLine(list, 3));
            if (!platform::SaveWindowPng(p.hwnd, PngName("profile_manager", GetParam()).c_str()))
                ADD_FAILURE();
            desk::Click(::GetDlgItem(p.hwnd, IDOK));
        });
        desk::Click(::GetDlgItem(e.hwnd, IDC_QVPERM_EDIT_PROFILES));
        // Nothing is written to the server yet: the tree shows the accepted profile edits already,
        // while the rows follow only after the review.
        afterProfiles = TreeLines(dialog.m_profileTree);
        okAfterProfiles = ::IsWindowEnabled(::GetDlgItem(e.hwnd, IDOK));

        // Bob dragged onto Writer; Alice's line dragged back onto the user list.
        Drag(users, ListLine(users, "Bob"), tree, LineNamed(dialog.m_profileTree, "Writer"));
        afterDrag = TreeLines(dialog.m_profileTree);
        // After the drop the dragged user is the selected one in the tree, which must be the same
        // user object that the list holds.
        EXPECT_EQ(dialog.m_profileTree.GetSelectedUser(),
                  dialog.m_userList.GetUser(ListLine(users, "Bob")));
        // Dropping a user line on the user list takes the assignment away; the line within that
        // list does not matter, so 0 will do.
        Drag(tree, LineNamed(dialog.m_profileTree, "Alice"), users, 0);
        afterDragBack = TreeLines(dialog.m_profileTree);

        // On the repository: Alice gets Reader with the buttons.
        ASSERT_TRUE(desk::SelectLine(objects, 0));
        // The assign button works on the current selections, so both the user and the profile are
        // chosen first.
        ASSERT_TRUE(desk::SelectLine(users, ListLine(users, "Alice")));
        ASSERT_TRUE(desk::SelectLine(tree, LineNamed(dialog.m_profileTree, "Reader")));
        EXPECT_TRUE(desk::Click(::GetDlgItem(e.hwnd, IDC_QVPERM_ASSIGN)));
        onRepo = TreeLines(dialog.m_profileTree);
        if (!platform::SaveWindowPng(e.hwnd, PngName("security_manager", GetParam()).c_str()))
            ADD_FAILURE();

        // Declined in review: the dialog stays; OK again writes.
        desk::QueueDialogHandler([&](const desk::DialogEvent& r) {
            // The first review is kept for comparison: cancelling it must leave the pending
            // changes as they were, neither lost nor merged once more.
            declined = ReadReview(r.hwnd);
            EXPECT_TRUE(desk::ClickToolbarButton(r.hwnd, kCancel));
        });
        desk::Click(::GetDlgItem(e.hwnd, IDOK));
        // Declining the review ends the update but not the dialog, whose window must still exist
        // for the second OK.
        EXPECT_TRUE(::IsWindow(e.hwnd));
        desk::QueueDialogHandler([&](const desk::DialogEvent& r) {
            written = ReadReview(r.hwnd);
            EXPECT_TRUE(desk::ClickToolbarButton(r.hwnd, kContinue));
        });
        desk::Click(::GetDlgItem(e.hwnd, IDOK));
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);

    // In a plug-in host the label names no subject areas, so the expected text depends on the kind
    // of application.
    EXPECT_EQ(label, repouitest::App().IsPluginApp() ? "&Quorvant/Library/Diagram"
                                                     : "&Quorvant/Library/Diagram/Subject Area");
    EXPECT_FALSE(okAtStart);
    EXPECT_EQ(atStart, (std::vector<std::string>{"Default *", "Designer", "Reader"}));
    EXPECT_EQ(onSales,
              (std::vector<std::string>{"Default *", "Designer", "  Alice", "Reader", "  Bob"}));
    ASSERT_EQ(desk::MessageBoxes().size(), 1u);
    EXPECT_EQ(desk::MessageBoxes()[0].text,
              "The profile 'designer' already exists.  Please choose a unique name for the "
              "profile.");
    EXPECT_EQ(profileLines, (std::vector<std::string>{"Default", "Designer", "Reader", "Writer"}));
    EXPECT_EQ(permissionLines,
              (std::vector<std::string>{"Read", "Update", "Create", "Delete", "Lock"}));
    EXPECT_FALSE(defaultButtonAfter);
    EXPECT_EQ(designerGrants, "11101") << "Read, Update, Create and Lock, no Delete";
    EXPECT_TRUE(okAfterProfiles);
    EXPECT_EQ(afterProfiles, (std::vector<std::string>{"Default", "Designer", "  Alice", "Reader",
                                                       "  Bob", "Writer *"}));
    EXPECT_EQ(afterDrag, (std::vector<std::string>{"Default", "Designer", "  Alice", "Reader",
                                                   "Writer *", "  Bob"}));
    EXPECT_EQ(afterDragBack,
              (std::vector<std::string>{"Default", "Designer", "Reader", "Writer *", "  Bob"}));
    EXPECT_EQ(onRepo,
              (std::vector<std::string>{"Default", "Designer", "Reader", "  Alice", "Writer *"}));
    EXPECT_EQ(declined.lines, written.lines) << "the second OK merged nothing twice";
    EXPECT_TRUE(Has(written.lines, "{\\bCreate\\} Permission Profile 'Writer'"))
        << ::testing::PrintToString(written.lines);
    // A move shows as a single update of the library with the old and new profile, not as a
    // removal and an addition.
    EXPECT_TRUE(Has(written.lines,
                    "{\\bUpdate\\} Library 'Sales': {\\uProfile of Bob\\} 'Reader' -> 'Writer'"));

    // The rows as the server keeps them.
    EXPECT_EQ(StoredAssignments(sales), "Writer=Bob");
    // Object 0 stands for the repository itself, where the buttons gave Alice her profile; her
    // assignment on Sales is gone.
    EXPECT_EQ(StoredAssignments(0), "Reader=Alice");
    // Rows that are present but not granted are filtered out. The names come back alphabetically,
    // unlike the order in the permission list.
    EXPECT_EQ(
        Rows(
            "SELECT DISTINCT t.name FROM qv_profile_perm g JOIN qv_perm_type t ON t.perm_type_id = "
            "g.perm_type_id JOIN qv_object o ON o.id = g.profile_id WHERE o.name = "
            "'Writer' AND g.granted <> 0 ORDER BY 1"),
        "Create\nLock\nRead\nUpdate");
    // A single name in the result also shows that the former default lost its mark.
    EXPECT_EQ(Rows("SELECT o.name FROM qv_profile p JOIN qv_object o ON o.id = p.profile_id "
                   "WHERE p.is_default <> 0"),
              "Writer");
}

// Bob, dragged onto Designer on Sales (no "Delete"), updates Stock like Orders: the review shows
// the creates allowed and every delete prohibited, and nothing is deleted.
TEST_P(SecurityManagerTest, AUserWithoutDeleteSeesTheDeleteProhibitedAndNothingGoes) {
    const uint32_t sales = seeded_->repository.salesId;
    CPermissionsDlg dialog(nullptr, "Repository Map To Diagrams");
    Review assigned;
    // The first half runs under the fixture's own login and stores Bob's new profile, because the
    // rights to be tested must be in the database before he connects.
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        const HWND users = ::GetDlgItem(e.hwnd, IDC_QVPERM_USERS);
        const HWND tree = ::GetDlgItem(e.hwnd, IDC_QVPERM_PROFILE_TREE);
        ASSERT_TRUE(desk::SelectLine(::GetDlgItem(e.hwnd, IDC_QVPERM_OBJECT_TREE),
                                     LineNamed(dialog.m_objectTree, "Sales")));
        Drag(users, ListLine(users, "Bob"), tree, LineNamed(dialog.m_profileTree, "Designer"));
        desk::QueueDialogHandler([&](const desk::DialogEvent& r) {
            assigned = ReadReview(r.hwnd);
            EXPECT_TRUE(desk::ClickToolbarButton(r.hwnd, kContinue));
        });
        desk::Click(::GetDlgItem(e.hwnd, IDOK));
    });
    // Asserted, not merely expected: the rest means nothing unless the assignment was really
    // written.
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(assigned.lines,
              std::vector<std::string>{
                  "{\\bUpdate\\} Library 'Sales': {\\uProfile of Bob\\} 'Reader' -> 'Designer'"});
    ASSERT_EQ(StoredAssignments(sales), "Designer=Alice\nDesigner=Bob");
    // Counted after the assignment is stored, so that only the update below can change the number.
    const std::string before = Rows("SELECT COUNT(*) FROM qv_object");

    // Reconnecting as the other login makes Bob's rights the ones in force. Handles belong to a
    // connection, so the repository and library are fetched anew afterwards, while the seeded ids
    // stay valid.
    repouitest::Disconnect();
    ASSERT_EQ(ConnectAs(seeded_->server.otherLogin, seeded_->server.otherPassword), 0);
    auto* repository =
        dynamic_cast<CQVPluginRepository*>(CQVObject::Deref(repository_, QV_CLASS_ANY));
    ASSERT_NE(repository, nullptr);
    HQVOBJ library = 0;
    ASSERT_EQ(QVObjectAllocateClosed(sales, repository_, &library), 0);
    // Returns the unit's object still open, or null if no unit came back. The caller has to close
    // and drop it, as the loop at the end does.
    auto open = [&](const char* key) -> CQVObject* {
        CQVFactoryContext context(0, "", IdOf(key));
        CQVPersistenceUnit* unit = nullptr;
        EXPECT_EQ(repository->OpenPersistenceUnit(CQVObject::Deref(library, QV_CLASS_ANY), &context,
                                                  QV_OPEN_READWRITE, unit),
                  0);
        return unit ? unit->GetUnitObject() : nullptr;
    };
    CQVObject* orders = open("orders");
    CQVObject* stock = open("stock");
    ASSERT_TRUE(orders && stock);
    // Stock is the target of the update and is locked under "Design" first; the matching Unlock
    // below must use the same name.
    ASSERT_EQ(stock->Lock(nullptr, "Design"), 0);
    Review shown;
    desk::QueueDialogHandler([&](const desk::DialogEvent& r) {
        shown = ReadReview(r.hwnd);
        EXPECT_TRUE(desk::ClickToolbarButton(r.hwnd, kContinue));
    });
    // Makes the first argument, Stock, like the second, Orders. Prohibited items do not make the
    // call fail: it still returns 0 after Continue.
    EXPECT_EQ(repository->Update(stock, orders, 1, 0, nullptr, nullptr), 0);
    int deletes = 0, creates = 0;
    for (size_t i = 0; i < shown.kind.size(); ++i) {
        if (shown.kind[i] == 2) {
            ++deletes;
            // Status 2 marks the item as prohibited. Looking up its id then proves that the object
            // survived even though the review was confirmed.
            EXPECT_EQ(shown.status[i], 2) << "prohibited: " << shown.lines[i];
            EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_object WHERE id = " + Id(shown.ids[i])), "1")
                << "kept: " << shown.lines[i];
        }
        if (shown.kind[i] == 1) {
            ++creates;
            // Designer does grant Create, so the same review has to tell the two kinds of change
            // apart instead of refusing everything.
            EXPECT_NE(shown.status[i], 2) << "granted: " << shown.lines[i];
        }
    }
    // Without these two checks the loop would also pass on an empty review.
    EXPECT_GT(deletes, 0) << "Stock holds what Orders lacks";
    EXPECT_GT(creates, 0);
    // Compared with "at least", because the permitted creates may raise the count. The checks by
    // id above are the stricter proof for the deletes.
    EXPECT_GE(std::stoi(Rows("SELECT COUNT(*) FROM qv_object")), std::stoi(before))
        << "nothing was deleted";
    stock->Unlock(nullptr, "Design");
    // The units are closed and dropped before the library they were opened through.
    for (CQVObject* unit : {stock, orders}) {
        unit->Close(0);
        unit->Drop();
    }
    QVObjectDrop(library);
}

// A user renamed in the users dialog: the check that no other session holds the user gives its
// lock back at once, and the new name is written with the update.
TEST_P(SecurityManagerTest, ARenamedUserIsCheckedWithoutKeepingALock) {
    // The id is read under the old name, since after the rename "Bob" would no longer find the
    // row.
    const std::string bob = Rows("SELECT id FROM qv_object WHERE name = 'Bob'");
    ASSERT_FALSE(bob.empty());
    CPermissionsDlg dialog(nullptr, "Repository Map To Diagrams");
    // An empty string means that nobody holds the lock, so the start value must be something else
    // to expose a handler that did not run.
    std::string lockAfterUsers = "?";
    std::vector<std::string> users;
    Review shown;
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        desk::QueueDialogHandler([&](const desk::DialogEvent& u) {
            const HWND logins = ::GetDlgItem(u.hwnd, IDC_QVUSERS_LOGINS);
            const HWND name = ::GetDlgItem(u.hwnd, IDC_QVUSERS_NAME);
            int line = -1;
            // The list shows logins, not user names, so each line is selected in turn and the name
            // field tells whose it is. The loop ends on the last line, which is why the line found
            // is selected again below.
            for (int i = 0; i < static_cast<int>(::SendMessageA(logins, LB_GETCOUNT, 0, 0)); ++i) {
                ASSERT_TRUE(desk::SelectLine(logins, i));
                if (desk::TextOf(name) == "Bob") line = i;
            }
            ASSERT_GE(line, 0);
            ASSERT_TRUE(desk::SelectLine(logins, line));
            ASSERT_TRUE(desk::SetText(name, "Robert"));
            desk::Click(::GetDlgItem(u.hwnd, IDOK));
        });
        desk::Click(::GetDlgItem(e.hwnd, IDC_QVPERM_EDIT_USERS));
        // Read after the users dialog has closed but before the review, so a lock kept until the
        // final update would be noticed here.
        lockAfterUsers = LockHolder(static_cast<uint32_t>(std::stoul(bob)));
        const HWND list = ::GetDlgItem(e.hwnd, IDC_QVPERM_USERS);
        // The user list must show the new name before anything is saved, as the profile tree does
        // with edited profiles.
        for (int i = 0; i < static_cast<int>(::SendMessageA(list, LB_GETCOUNT, 0, 0)); ++i) {
            char text[64] = {};
            ::SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i),
                           reinterpret_cast<LPARAM>(text));
            users.push_back(text);
        }
        desk::QueueDialogHandler([&](const desk::DialogEvent& r) {
            shown = ReadReview(r.hwnd);
            EXPECT_TRUE(desk::ClickToolbarButton(r.hwnd, kContinue));
        });
        desk::Click(::GetDlgItem(e.hwnd, IDOK));
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(lockAfterUsers, "") << "the check gave its lock back";
    EXPECT_EQ(users, (std::vector<std::string>{"Alice", "Robert"}));
    // The review names the user by the new name already, although the row still holds the old one
    // at that point.
    EXPECT_TRUE(Has(shown.lines, "{\\bUpdate\\} User 'Robert'"))
        << ::testing::PrintToString(shown.lines);
    EXPECT_EQ(Rows("SELECT name FROM qv_object WHERE id = " + bob), "Robert");
    // Shows that the check for other sessions let the rename pass without a message.
    EXPECT_TRUE(desk::MessageBoxes().empty());
}

// Drags the tree refuses change nothing: a profile line does not start a drag, a user line
// dropped on the tree itself or a user dropped on a user line is refused, and OK stays off.
TEST_P(SecurityManagerTest, RefusedDragsChangeNothing) {
    CPermissionsDlg dialog(nullptr, "Repository Map To Diagrams");
    std::vector<std::string> onSales;
    std::vector<std::vector<std::string>> after;
    bool ok = true;
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        const HWND users = ::GetDlgItem(e.hwnd, IDC_QVPERM_USERS);
        const HWND tree = ::GetDlgItem(e.hwnd, IDC_QVPERM_PROFILE_TREE);
        ASSERT_TRUE(desk::SelectLine(::GetDlgItem(e.hwnd, IDC_QVPERM_OBJECT_TREE),
                                     LineNamed(dialog.m_objectTree, "Sales")));
        // Recorded with Sales selected, where Alice is under Designer and Bob under Reader; every
        // later copy must equal this one.
        onSales = TreeLines(dialog.m_profileTree);
        CProfileTree& t = dialog.m_profileTree;
        // If a profile line could be dragged, this drop on the user list might take an assignment
        // away.
        Drag(tree, LineNamed(t, "Designer"), users, 0);
        after.push_back(TreeLines(t));
        // Dropping on Reader within the same tree does not move Alice there; reassigning is done
        // from the user list.
        Drag(tree, LineNamed(t, "Alice"), tree, LineNamed(t, "Reader"));
        after.push_back(TreeLines(t));
        // The target here is Bob's own line below Reader, not the profile's, so Alice must not end
        // up with Reader.
        Drag(users, ListLine(users, "Alice"), tree, LineNamed(t, "Bob"));
        after.push_back(TreeLines(t));
        ok = ::IsWindowEnabled(::GetDlgItem(e.hwnd, IDOK));
        desk::Click(::GetDlgItem(e.hwnd, IDCANCEL));
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Makes sure that all three drags were recorded before the loop compares them.
    ASSERT_EQ(after.size(), 3u);
    for (const std::vector<std::string>& lines : after)
        EXPECT_EQ(lines, onSales);
    EXPECT_FALSE(ok);
    // The stored assignments are still the seeded ones, so nothing reached the database either.
    EXPECT_EQ(StoredAssignments(seeded_->repository.salesId), "Designer=Alice\nReader=Bob");
}

// The profile manager refuses a rename onto another profile's name, ignores a rename that only
// changes letter case, beeps for a delete without a selection, and Cancel discards its edits.
TEST_P(SecurityManagerTest, TheProfileManagerRefusesDuplicatesAndCancelDiscards) {
    CPermissionsDlg dialog(nullptr, "Repository Map To Diagrams");
    std::vector<std::string> lines, before, after;
    // Starts at -1 so that neither the expected single beep nor silence can be mistaken for a step
    // that never ran.
    int beeps = -1;
    bool ok = true;
    desk::QueueAnswers({IDOK});
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        before = TreeLines(dialog.m_profileTree);
        desk::QueueDialogHandler([&](const desk::DialogEvent& p) {
            const HWND list = ::GetDlgItem(p.hwnd, IDC_QVPROF_PROFILES);
            const HWND name = ::GetDlgItem(p.hwnd, IDC_QVPROF_NAME);
            // The count is taken as a difference, so earlier beeps do not matter. The delete is
            // then sent as a command message, which reaches the dialog directly instead of through
            // a click on the button.
            const int beepsBefore = desk::BeepCount();
            ::SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
            ::SendMessageA(p.hwnd, WM_COMMAND, MAKEWPARAM(IDC_QVPROF_DELETE, BN_CLICKED), 0);
            beeps = desk::BeepCount() - beepsBefore;
            ASSERT_TRUE(desk::SelectLine(list, ListLine(list, "Reader")));
            // Same letters in another case: no message appears, and the list read below still says
            // "Reader".
            ASSERT_TRUE(desk::SetText(name, "READER"));
            desk::Click(::GetDlgItem(p.hwnd, IDC_QVPROF_UPDATE));
            // This name belongs to another profile, so Update must show the one message box,
            // answered by the queued IDOK.
            ASSERT_TRUE(desk::SetText(name, "designer"));
            desk::Click(::GetDlgItem(p.hwnd, IDC_QVPROF_UPDATE));
            // Deletes Designer in the dialog's working copy. The list then shows Default and
            // Reader, which gives Cancel a real change to discard.
            ASSERT_TRUE(desk::SelectLine(list, ListLine(list, "Designer")));
            desk::Click(::GetDlgItem(p.hwnd, IDC_QVPROF_DELETE));
            for (int i = 0; i < static_cast<int>(::SendMessageA(list, LB_GETCOUNT, 0, 0)); ++i) {
                char text[64] = {};
                ::SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i),
                               reinterpret_cast<LPARAM>(text));
                lines.push_back(text);
            }
            desk::Click(::GetDlgItem(p.hwnd, IDCANCEL));
        });
        desk::Click(::GetDlgItem(e.hwnd, IDC_QVPERM_EDIT_PROFILES));
        after = TreeLines(dialog.m_profileTree);
        // With the edits discarded there is nothing to save, so OK in the security manager has to
        // stay disabled.
        ok = ::IsWindowEnabled(::GetDlgItem(e.hwnd, IDOK));
        desk::Click(::GetDlgItem(e.hwnd, IDCANCEL));
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(beeps, 1);
    ASSERT_EQ(desk::MessageBoxes().size(), 1u) << "only the rename onto Designer is refused";
    EXPECT_EQ(desk::MessageBoxes()[0].text,
              "The profile 'designer' already exists.  Please choose a unique name for the "
              "profile.");
    EXPECT_EQ(lines, (std::vector<std::string>{"Default", "Reader"}));
    EXPECT_EQ(after, before) << "Cancel discards the edited copy";
    EXPECT_FALSE(ok);
}

INSTANTIATE_TEST_SUITE_P(Servers, SecurityManagerTest, ::testing::Values("SQLite", "PostgreSQL"));

} // namespace
} // namespace pickertest
