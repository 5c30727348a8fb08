/*
 * Checks how string and resource lookups pass along a chain of extension libraries that hangs off
 * the module state. The chain is filled either by loading real libraries or by making
 * CDynLinkLibrary objects by hand, and is then read through the string and resource functions. The
 * chain and the resource handle outlive a single test, so a test has to empty the one and put back
 * the other before it ends.
 */
#include "platform/mfc/extension.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/mfc/cstring.h"
#include "platform/mfc/messagebox.h"
#include "platform/mfc/modulestate.h"
#include "platform/mfc/winapp.h"
#include "platform/win/module.h"
#include "platform/win/resource.h"
#include "test_ids.h"

namespace {

// Owns one loaded library. Copying is deleted because two owners would free the same handle twice.
class Loaded {
  public:
    explicit Loaded(const char* name) : h_(LoadLibraryA(name)) {}
    ~Loaded() { Free(); }
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;
    HMODULE get() const { return h_; }
    // Clearing the handle makes a second call harmless, so a test may unload early and still let
    // the destructor run.
    void Free() {
        if (h_) FreeLibrary(h_);
        h_ = nullptr;
    }

  private:
    HMODULE h_;
};

// The result of LoadString is ignored: an id that is found nowhere shows up as an empty string.
std::string Load(UINT id) {
    CString s;
    s.LoadString(id);
    return static_cast<LPCTSTR>(s);
}

int ChainLength() {
    int n = 0;
    for (CDynLinkLibrary* lib = AfxGetModuleState()->m_pFirstLibrary; lib; lib = lib->m_pNextDLL)
        ++n;
    return n;
}

TEST(ResourceChain, HostFirstThenLibrariesInAttachOrder) {
    CWinApp app("Chain Test");
    ASSERT_EQ(ChainLength(), 0);
    // Library two is loaded before library one, so attach order differs from the order of the
    // names and IDS_BOTH_LIBS can tell which rule is used.
    Loaded two("mfctest_two");
    Loaded one("mfctest_one");
    ASSERT_NE(two.get(), nullptr);
    ASSERT_NE(one.get(), nullptr);
    ASSERT_EQ(ChainLength(), 2);
    EXPECT_EQ(AfxGetModuleState()->m_pFirstLibrary->m_hModule, two.get());

    // The program's own string wins over the libraries'.
    EXPECT_EQ(Load(IDS_HOST_AND_LIBS), "host");
    // Strings the program lacks come from the libraries, the first attached first, even when
    // the program has other strings of the same block of sixteen.
    EXPECT_EQ(Load(IDS_LIB_ONE_ONLY), "only in library one");
    EXPECT_EQ(Load(IDS_LIB_TWO_ONLY), "only in library two");
    EXPECT_EQ(Load(IDS_BOTH_LIBS), "both: library two");
    EXPECT_EQ(Load(IDS_NOWHERE), "");
    EXPECT_EQ(std::string(static_cast<LPCTSTR>(CString(MAKEINTRESOURCE(IDS_LIB_ONE_ONLY)))),
              "only in library one");

    char buffer[8];
    // Eight bytes hold seven characters and the terminator, so "only in library two" is cut to
    // "only in" and the result is 7.
    EXPECT_EQ(AfxLoadString(IDS_LIB_TWO_ONLY, buffer, sizeof buffer), 7);
    EXPECT_STREQ(buffer, "only in");
    EXPECT_EQ(AfxLoadString(IDS_NOWHERE, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");

    // Resources by name and type.
    EXPECT_EQ(AfxFindResourceHandle("LibOneBitmap", RT_RCDATA), two.get());
    // Strings are stored in blocks of sixteen named (id >> 4) + 1, so id 1 lies in block 1.
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE((IDS_GREETING >> 4) + 1), RT_STRING),
              GetModuleHandleA(nullptr));
    // A failed search gives the current resource handle, not null, so the result alone does not
    // prove that the resource exists.
    EXPECT_EQ(AfxFindResourceHandle("NoSuchThing", RT_RCDATA), AfxGetResourceHandle());

    // Message boxes and numbered arguments read through the chain too.
    CString text;
    AfxFormatString1(text, IDS_LIB_ONE_ONLY, "unused");
    EXPECT_EQ(text, "only in library one");

    // A library that goes away leaves the chain.
    two.Free();
    EXPECT_EQ(ChainLength(), 1);
    EXPECT_EQ(Load(IDS_BOTH_LIBS), "both: library one");
    EXPECT_EQ(Load(IDS_LIB_TWO_ONLY), "");
    EXPECT_EQ(AfxFindResourceHandle("LibOneBitmap", RT_RCDATA), one.get());
    one.Free();
    EXPECT_EQ(ChainLength(), 0);
    EXPECT_EQ(Load(IDS_LIB_ONE_ONLY), "");
}

TEST(ResourceChain, AnotherResourceModuleIsSearchedFirst) {
    Loaded one("mfctest_one");
    ASSERT_NE(one.get(), nullptr);
    // Kept so that the handle can be put back; otherwise later tests would look for the program's
    // strings in an unloaded library.
    const HINSTANCE program = AfxGetResourceHandle();
    AfxSetResourceHandle(one.get());
    EXPECT_EQ(Load(IDS_HOST_AND_LIBS), "library one");
    EXPECT_EQ(Load(IDS_GREETING), ""); // the program is not part of the chain then
    AfxSetResourceHandle(program);
    EXPECT_EQ(Load(IDS_HOST_AND_LIBS), "host");
}

TEST(ResourceChain, LinkObjectsMadeByHand) {
    AFX_EXTENSION_MODULE module;
    EXPECT_FALSE(AfxInitExtensionModule(module, nullptr));
    EXPECT_TRUE(AfxInitExtensionModule(module, GetModuleHandleA(nullptr)));
    EXPECT_TRUE(module.bInitialized);
    EXPECT_EQ(module.hResource, GetModuleHandleA(nullptr));

    // Made first but expected last: the TRUE argument, not the order of creation, puts it behind
    // the ordinary libraries.
    auto* system = new CDynLinkLibrary(module, TRUE);
    auto* first = new CDynLinkLibrary(module);
    auto* second = new CDynLinkLibrary(module);
    // Ordinary libraries in attach order, system libraries after them.
    CDynLinkLibrary* lib = AfxGetModuleState()->m_pFirstLibrary;
    EXPECT_EQ(lib, first);
    EXPECT_EQ(lib->m_pNextDLL, second);
    EXPECT_EQ(second->m_pNextDLL, system);
    EXPECT_EQ(system->m_pNextDLL, nullptr);
    EXPECT_TRUE(first->IsKindOf(RUNTIME_CLASS(CDynLinkLibrary)));

    delete second;
    EXPECT_EQ(first->m_pNextDLL, system);
    // Ending the module also removes the objects still linked to it, so first and system must not
    // be deleted by hand.
    AfxTermExtensionModule(module);
    EXPECT_FALSE(module.bInitialized);
    EXPECT_EQ(ChainLength(), 0);
}

} // namespace
