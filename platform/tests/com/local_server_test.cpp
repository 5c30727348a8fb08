// A program that serves a class itself (a "local server"): its class library factory registers
// the class object in-process, clients asking for a local server get objects from it, and its
// registration names the program.
#include <gtest/gtest.h>

#include "com_fixture.h"
#include "platform/mfc/mfc.h"

namespace {

// {6A0E1F70-3C2D-4B1A-8E5F-112233445566}
const CLSID kLocalClsid = {
    0x6A0E1F70, 0x3C2D, 0x4B1A, {0x8E, 0x5F, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66}};

// Goes up in the constructor and down in the destructor of CLocalThing, so the test can see
// whether the last Release really destroyed the object.
int liveThings = 0;

} // namespace

// The class under test. The OLECREATE macros give it a static factory, which the calls on
// COleObjectFactory register, revoke and enter in the registry; clients never construct it
// directly. It offers ISupportErrorInfo through a nested part that the interface map ties to the
// IID.
class CLocalThing : public CCmdTarget {
    DECLARE_DYNCREATE(CLocalThing)
    DECLARE_OLECREATE(CLocalThing)
  public:
    // Each living object holds one lock on the application, given back in the destructor. That is
    // what makes AfxOleCanExitApp answer no while a client still has an object.
    CLocalThing() {
        ++liveThings;
        AfxOleLockApp();
    }
    ~CLocalThing() override {
        --liveThings;
        AfxOleUnlockApp();
    }

    BEGIN_INTERFACE_PART(Support, ISupportErrorInfo)
    STDMETHOD(InterfaceSupportsErrorInfo)(REFIID riid);
    END_INTERFACE_PART(Support)

    DECLARE_INTERFACE_MAP()
};

// The CLSID given to the factory must equal kLocalClsid and the digits in the LocalServer32 path
// of the test, or clients would ask for a class nobody serves.
IMPLEMENT_DYNCREATE(CLocalThing, CCmdTarget)
IMPLEMENT_OLECREATE(CLocalThing, "ComTest.LocalThing", 0x6A0E1F70, 0x3C2D, 0x4B1A, 0x8E, 0x5F, 0x11,
                    0x22, 0x33, 0x44, 0x55, 0x66)

BEGIN_INTERFACE_MAP(CLocalThing, CCmdTarget)
INTERFACE_PART(CLocalThing, IID_ISupportErrorInfo, Support)
END_INTERFACE_MAP()

ULONG CLocalThing::XSupport::AddRef() {
    // The macro works out pThis, the enclosing object, from the address of the nested part. The
    // part has no count of its own: references taken on it are counted on the object as a whole.
    METHOD_PROLOGUE(CLocalThing, Support)
    return pThis->ExternalAddRef();
}
ULONG CLocalThing::XSupport::Release() {
    METHOD_PROLOGUE(CLocalThing, Support)
    return pThis->ExternalRelease();
}
// Passing the query to the enclosing object lets a client reach the object's other interfaces from
// this one, as COM's identity rules ask.
HRESULT CLocalThing::XSupport::QueryInterface(REFIID iid, LPVOID* ppvObj) {
    METHOD_PROLOGUE(CLocalThing, Support)
    return static_cast<HRESULT>(pThis->ExternalQueryInterface(&iid, ppvObj));
}
HRESULT CLocalThing::XSupport::InterfaceSupportsErrorInfo(REFIID riid) {
    return riid == IID_IDispatch ? S_OK : S_FALSE;
}

namespace {

TEST(LocalServer, TheProgramServesItsClassInProcess) {
    comtest::RegistryFile registry;
    ASSERT_TRUE(AfxOleInit());
    ASSERT_TRUE(COleObjectFactory::UpdateRegistryAll());
    char program[1024];
    ASSERT_GT(GetModuleFileNameA(nullptr, program, sizeof program), 0u);
    char served[1024] = "";
    LONG size = sizeof served;
    // Size goes in as the room in the buffer and comes back as the length of the text.
    ASSERT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT,
                             "CLSID\\{6A0E1F70-3C2D-4B1A-8E5F-112233445566}\\LocalServer32", served,
                             &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(served, program);

    ISupportErrorInfo* thing = nullptr;
    // Being in the registry is not enough: the class object has to be registered in the running
    // process as well.
    EXPECT_EQ(CoCreateInstance(kLocalClsid, nullptr, CLSCTX_LOCAL_SERVER, IID_ISupportErrorInfo,
                               reinterpret_cast<void**>(&thing)),
              REGDB_E_CLASSNOTREG)
        << "not served before RegisterAll";
    ASSERT_TRUE(COleObjectFactory::RegisterAll());
    EXPECT_TRUE(CLocalThing::factory.IsRegistered());
    ASSERT_EQ(CoCreateInstance(kLocalClsid, nullptr, CLSCTX_LOCAL_SERVER, IID_ISupportErrorInfo,
                               reinterpret_cast<void**>(&thing)),
              S_OK);
    EXPECT_EQ(thing->InterfaceSupportsErrorInfo(IID_IDispatch), S_OK);
    EXPECT_EQ(liveThings, 1);
    EXPECT_FALSE(AfxOleCanExitApp());
    // The client's only reference goes, so the destructor runs, lowers the count and gives back
    // the application lock.
    thing->Release();
    EXPECT_EQ(liveThings, 0);
    EXPECT_TRUE(AfxOleCanExitApp());

    COleObjectFactory::RevokeAll();
    EXPECT_FALSE(CLocalThing::factory.IsRegistered());
    EXPECT_EQ(CoCreateInstance(kLocalClsid, nullptr, CLSCTX_LOCAL_SERVER, IID_ISupportErrorInfo,
                               reinterpret_cast<void**>(&thing)),
              REGDB_E_CLASSNOTREG);
    // FALSE takes the entries out of the registry again, so the ProgID no longer leads to a CLSID.
    ASSERT_TRUE(COleObjectFactory::UpdateRegistryAll(FALSE));
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(u"ComTest.LocalThing", &clsid), CO_E_CLASSSTRING);
    CoUninitialize();
}

} // namespace
