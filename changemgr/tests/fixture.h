// The fixtures of the change-control manager's tests.
//
// LibraryTest: the library's own copy in this program (its module state current for the test),
// its shared resources made from a host window, as a review would.
// RepositoryTest: profiles in a folder of the test's own; a fresh server of the kind ("SQLite",
// "PostgreSQL") seeded with the sample repository, the application connected as its owner, the
// seeded units opened on request, the stored rows as sqlite3 or psql shows them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host.h"
#include "objmodel/qvapi.h"
#include "objmodel/qvrepo.h"
#include "platform/desk/desk.h"
#include "platform/mfc/mfc.h"

namespace cmtest {

// A plain top-level window standing for the host program's main window.
class CHostWindow : public CWnd {
  public:
    BOOL Make();
};

class LibraryTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    CHostWindow host_;
    AFX_MODULE_STATE* previous_ = nullptr;
};

// A display list's items through a review callback: the object-model library calls `review` with
// the lists of the script it built.
using ReviewFunction =
    std::function<KDMURC(HQVOBJ object, QVDISPLAYLIST* first, QVDISPLAYLIST* second,
                         HQVSCRIPT script, HQVSCRIPT opposing, QVTOGGLEPROC toggled)>;
void SetReview(ReviewFunction review);
KDMURC ReviewThroughFunction(HQVOBJ object, QVDISPLAYLIST* first, QVDISPLAYLIST* second,
                             HQVSCRIPT script, HQVSCRIPT opposing, void* appCallback,
                             const char* title, int reserved, unsigned short cancelFlags,
                             int dependentsExist, int namesExist, QVTOGGLEPROC toggled);

class RepositoryTest : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Opens a seeded unit ("orders", "stock") through the plug-in repository; locked "Design"
    // when asked. Closed at the end of the test.
    CQVObject* OpenUnit(const std::string& key, bool lock);
    CQVPluginRepository* Repository();
    std::string Rows(const std::string& sql);
    std::string Id(const std::string& key) { return std::to_string(seeded_.ids[key]); }
    // Adds two versions of "Orders" that rename "Customer" their own ways ("Client" and "Buyer");
    // each also makes an entity "Extra" of its own: a two-way diff of the two against their common
    // ancestor has conflicts, and unpaired creates of objects of the same designation.
    void AddConflictingVersions();
    // The description of an item.
    static std::string Description(HQVITEM item);
    static HQVITEM ItemOf(const QVDISPLAYLIST* list, const std::string& prefix);

    // The folder that stands for the Windows directory (profiles) during the test.
    std::string profileFolder_;
    repouitest::TestServer server_;
    repouitest::SeededRepository seeded_;
    HQVOBJ repository_ = 0;
    HQVOBJ library_ = 0;
    std::vector<std::pair<CQVObject*, bool>> opened_;
};

// Names of files written for people to look at, in the test's build folder.
std::string PngName(const std::string& what, const std::string& kind);

} // namespace cmtest
