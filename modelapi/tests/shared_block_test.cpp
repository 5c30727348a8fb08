// Clients and the shared block: one mapping while any client is connected, the set written at
// the block's front byte for byte, the refusals, and the library's exports by their decorated
// names.
#include <cstring>
#include <string>
#include <vector>

#include "modelapi/tests/block_fixture.h"
#include "modelapi/tests/host_fixture.h"
#include "platform/ole/oleauto.h"
#include "platform/win/filemapping.h"
#include "platform/win/module.h"

namespace {

using modelapi_test::HostTest;
using modelapi_test::SharedBlockBytes;

// Whether the shared block's name can be opened now.
bool BlockExists() {
    // The probe closes its handle before returning, so it does not keep the name alive and distort
    // a later check.
    HANDLE h = OpenFileMappingA(FILE_MAP_READ, FALSE, HN_SHARED_BLOCK_NAME);
    if (!h) return false;
    CloseHandle(h);
    return true;
}

TEST_F(HostTest, ClientsShareOneBlockUntilTheLastLeaves) {
    OpenAndBuild();
    CHNPropertyList* list;
    ASSERT_EQ(HN_GetDiagram(0, &list), HN_OK);
    // The list is valid here; with no client connected there is no block to write to, and that
    // alone causes the refusal.
    EXPECT_EQ(HN_GetPropertySet(list), HN_NO_SHARED_BLOCK);
    EXPECT_EQ(HN_ClientsConnected(), 0);

    // A zero second argument is refused: the host sees no connection and no mapping is created.
    EXPECT_EQ(HN_Connect(100, 0, 5), 0);
    EXPECT_TRUE(host_->Connections().empty());
    EXPECT_FALSE(BlockExists());

    ASSERT_EQ(HN_Connect(100, 1, 0x10001), 1);
    ASSERT_EQ(HN_Connect(100, 2, 2), 1);
    ASSERT_EQ(HN_Connect(100, 2, 2), 1); // the same client again: nothing more
    // The host hears of all three accepted calls, the repeat included, but the repeat adds no
    // client: one disconnection below brings the count to 1, not 2.
    EXPECT_EQ(host_->Connections(), (std::vector<int>{1, 2, 2}));
    ASSERT_EQ(HN_GetPropertySet(list), HN_OK);
    const std::vector<uint8_t> expected = modelapi_test::Written(*list->GetPropertySet());
    EXPECT_EQ(SharedBlockBytes(expected.size()), expected);

    ASSERT_EQ(HN_Disconnect(1, 0x10001), 1);
    EXPECT_EQ(HN_ClientsConnected(), 1);
    EXPECT_TRUE(BlockExists());
    // The copied list went with the disconnection; rebuilt, the block still takes sets.
    ASSERT_EQ(HN_BuildDiagList(), HN_OK);
    // The pointer fetched earlier belonged to the discarded list, so it must be fetched again
    // before use.
    ASSERT_EQ(HN_GetDiagram(2, &list), HN_OK);
    EXPECT_EQ(HN_GetPropertySet(list), HN_OK);

    ASSERT_EQ(HN_Disconnect(2, 2), 1);
    EXPECT_EQ(HN_ClientsConnected(), 0);
    EXPECT_EQ(HN_Disconnect(0, 2), 0);
    // Nothing of the block is left held: its name is gone.
    EXPECT_FALSE(BlockExists());
    // Building and reading the list works without clients; only publishing needs the block.
    ASSERT_EQ(HN_BuildDiagList(), HN_OK);
    ASSERT_EQ(HN_GetDiagram(2, &list), HN_OK);
    EXPECT_EQ(HN_GetPropertySet(list), HN_NO_SHARED_BLOCK);
}

TEST_F(HostTest, PublishingRefusesWhatItCannotWrite) {
    OpenAndBuild();
    // A client is connected first, so the refusals below come from the argument and not from a
    // missing block.
    ASSERT_EQ(HN_Connect(100, 1, 1), 1);
    EXPECT_EQ(HN_GetPropertySet(nullptr), HN_NULL_ARGUMENT);
    CHNPropertyList bare;
    EXPECT_EQ(HN_GetPropertySet(&bare), HN_NO_PROPERTY_SET);

    // A set larger than the block is refused and the block keeps what it held.
    CHNPropertyList small;
    small.AddTextEntry("ENT_PROP", "PHYSICAL_NAME", "SMALL");
    small.BuildPropertySet();
    ASSERT_EQ(HN_GetPropertySet(&small), HN_OK);
    // The snapshot covers the whole block, not just the small set, so a partial write anywhere in
    // it would show.
    const std::vector<uint8_t> before = SharedBlockBytes(HN_SHARED_BLOCK_SIZE);
    CHNPropertyList large;
    // The text alone is as long as the block, so whatever else the set holds pushes it over the
    // limit.
    const std::string text(HN_SHARED_BLOCK_SIZE, 'x');
    large.AddTextEntry("ENT_PROP", "DEFINITION", text.c_str());
    large.BuildPropertySet();
    EXPECT_EQ(HN_GetPropertySet(&large), HN_SET_TOO_LARGE);
    EXPECT_EQ(SharedBlockBytes(HN_SHARED_BLOCK_SIZE), before);

    // A set that fills the block exactly is written.
    CHNPropertyList exact;
    // Measures what a set takes with an empty text. If that were 100 bytes, the fill would be the
    // block size less 100.
    const DWORD overhead = [] {
        CHNPropertyList probe;
        probe.AddTextEntry("ENT_PROP", "DEFINITION", "");
        probe.BuildPropertySet();
        return probe.GetPropertySet()->GetBlockSize();
    }();
    const std::string fill(HN_SHARED_BLOCK_SIZE - overhead, 'y');
    exact.AddTextEntry("ENT_PROP", "DEFINITION", fill.c_str());
    exact.BuildPropertySet();
    // Confirms that each added character costs one byte; otherwise the next check might not test
    // the exact limit.
    ASSERT_EQ(exact.GetPropertySet()->GetBlockSize(), static_cast<DWORD>(HN_SHARED_BLOCK_SIZE));
    EXPECT_EQ(HN_GetPropertySet(&exact), HN_OK);
}

TEST_F(HostTest, TheTwinKeepsItsOwnState) {
    OpenAndBuild();
    ASSERT_EQ(HN_Connect(100, 1, 1), 1);
    HMODULE twin = LoadLibraryA("modelapi_alt");
    ASSERT_NE(twin, nullptr);
    using Connected = int(WINAPI*)();
    // Looked up by name because a direct call would reach the library the test is linked to. The
    // suffix @0 is the stdcall count of argument bytes.
    auto twinConnected =
        reinterpret_cast<Connected>(GetProcAddress(twin, "_HN_ClientsConnected@0"));
    ASSERT_NE(twinConnected, nullptr);
    EXPECT_EQ(twinConnected(), 0);
    EXPECT_EQ(HN_ClientsConnected(), 1);
    // The pointer into the twin must not be called after this.
    FreeLibrary(twin);
}

TEST(ModelApiExports, DecoratedNamesAndOleStrings) {
    // GetModuleHandleA finds only a module already loaded and adds no reference, so there is
    // nothing to free.
    HMODULE api = GetModuleHandleA("modelapi");
    ASSERT_NE(api, nullptr);
    // The number after @ is the size of the arguments: three of 4 bytes give the 12 of HN_Connect.
    // Changing a signature therefore changes the exported name.
    const struct {
        const char* name;
        FARPROC proc;
    } exports[] = {
        {"_HN_Connect@12", reinterpret_cast<FARPROC>(&HN_Connect)},
        {"_HN_GetFirstProperty@28", reinterpret_cast<FARPROC>(&HN_GetFirstProperty)},
        {"_API_RegisterKadmo@8", reinterpret_cast<FARPROC>(&API_RegisterKadmo)},
        {"?AllocateOleString@@YGPADPBD@Z", reinterpret_cast<FARPROC>(&AllocateOleString)},
        {"?ReleaseAPIString@@YGXPAD@Z", reinterpret_cast<FARPROC>(&ReleaseAPIString)},
    };
    for (const auto& e : exports)
        EXPECT_EQ(GetProcAddress(api, e.name), e.proc) << e.name;

    EXPECT_EQ(AllocateOleString(nullptr), nullptr);
    EXPECT_EQ(GetOleString(nullptr), nullptr);
    ReleaseAPIString(nullptr);
    // The literal is split because the e after \xDF is a hex digit and would be read as part of
    // the escape.
    const char text[] = "Gr\xFC\xDF"
                        "e \x80";
    char* ole = AllocateOleString(text);
    ASSERT_NE(ole, nullptr);
    BSTR b = reinterpret_cast<BSTR>(ole);
    // Seven bytes become seven UTF-16 units. The last byte, 0x80, must become the euro sign, which
    // a plain widening of bytes would not give.
    ASSERT_EQ(SysStringLen(b), 7u);
    EXPECT_EQ(b[2], u'\u00FC');
    EXPECT_EQ(b[6], u'\u20AC');
    char* back = GetOleString(ole);
    EXPECT_STREQ(back, text);
    // The two results are released differently: the 8-bit text by ReleaseAPIString, the OLE string
    // by SysFreeString.
    ReleaseAPIString(back);
    SysFreeString(b);
}

} // namespace
