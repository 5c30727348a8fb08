// The change-control review as the object-model library's update callback: connecting installs
// it (a host's own callback stays), and comparing two versions of a diagram at the desk opens
// the review window with the difference between them.
#include <string>
#include <vector>

#include "fixture.h"
#include "objmodel/qvapi.h"
#include "objmodel/qvfactory.h"
#include "objmodel/qvobject.h"
#include "objmodel/qvupdate.h"
#include "repoui/review_hook.h"
#include "repoui/update_callback.h"

namespace pickertest {
namespace {

CQVClassFactory* FactoryInForce() {
    return CQVObject::m_pClassFactory ? CQVObject::m_pClassFactory : QVDefaultClassFactory();
}

KDMURC HostsOwnReview(HQVOBJ, QVDISPLAYLIST*, QVDISPLAYLIST*, HQVSCRIPT, HQVSCRIPT, void*,
                      const char*, int, unsigned short, int, int, QVTOGGLEPROC) {
    return 0;
}

class ReviewHookTest : public PickersTest {
  protected:
    // A version of the diagram as it is stored now.
    uint32_t SaveVersion(uint32_t unit, const char* name) {
        HQVOBJ h = 0;
        if (QVObjectAllocateClosed(unit, repository_, &h) != 0) return 0;
        uint32_t id = 0;
        if (QVObjectOpen(h, QV_OPEN_READWRITE) == 0) {
            id = QVDiagramSnapshot(h, name, "");
            QVObjectClose(h);
        }
        QVObjectDrop(h);
        return id;
    }
};

TEST(ReviewHook, AHostsOwnCallbackIsKept) {
    CQVClassFactory* factory = FactoryInForce();
    const QVUPDATECALLBACK before = factory->m_pfnUpdateCallback;
    factory->m_pfnUpdateCallback = HostsOwnReview;
    QVInstallReviewCallback();
    EXPECT_EQ(factory->m_pfnUpdateCallback, &HostsOwnReview);
    factory->m_pfnUpdateCallback = nullptr;
    QVInstallReviewCallback();
    EXPECT_EQ(factory->m_pfnUpdateCallback, &QVCllbckUpdateCallback);
    factory->m_pfnUpdateCallback = before;
}

TEST_P(ReviewHookTest, ComparingTwoVersionsOpensTheReviewWithTheirDifference) {
    CQVClassFactory* factory = FactoryInForce();
    ASSERT_EQ(factory->m_pfnUpdateCallback, &QVCllbckUpdateCallback) << "installed on connect";
    const uint32_t first = SaveVersion(IdOf("orders"), "V1: Orders");
    ASSERT_NE(first, 0u);
    Rows("UPDATE qv_object SET name = 'Client' WHERE id = " + Id(IdOf("cust")));
    const uint32_t second = SaveVersion(IdOf("orders"), "V2: Orders");
    Rows("UPDATE qv_object SET name = 'Customer' WHERE id = " + Id(IdOf("cust")));
    ASSERT_NE(second, 0u);

    std::string caption;
    std::vector<std::string> lines;
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        caption = e.caption;
        lines = ReadReviewAndContinue(e.hwnd);
    });
    EXPECT_EQ(QVDiagramDiff(first, second, factory->m_pfnUpdateCallback, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(caption, "Differences between V1: Orders and V2: Orders");
    // One difference: the entity's name, from one version's to the other's.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Name"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("'Customer'"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("'Client'"), std::string::npos) << lines[0];
}

INSTANTIATE_TEST_SUITE_P(Servers, ReviewHookTest, ::testing::Values("SQLite", "PostgreSQL"));

} // namespace
} // namespace pickertest
