// GUID texts: the braced form both ways, bad texts, and ProgIDs standing for CLSIDs.
#include <gtest/gtest.h>

#include "com_fixture.h"

namespace {

// Turns one sample GUID into text and back, through fixed buffers, allocated strings and registry
// entries. The tests compare against kSample, whose digits are also spelled out in the expected
// texts and registry paths, so changing it means changing those as well. Strings returned through
// an LPOLESTR pointer belong to the caller and are released with CoTaskMemFree.
const GUID kSample = {0x7AABD490, 0x63C5, 0x11CE, {0x9B, 0xEA, 0x52, 0x41, 0x53, 0x48, 0x00, 0x01}};

TEST(GuidText, BracedUpperCaseTextBothWays) {
    OLECHAR text[39];
    // The text has 38 characters: 32 hex digits, 4 hyphens and 2 braces. With the closing NUL that
    // makes 39, which is also the returned count; a buffer of 38 is refused with 0 instead of
    // getting a cut text.
    ASSERT_EQ(StringFromGUID2(kSample, text, 39), 39);
    EXPECT_EQ(std::u16string(text), u"{7AABD490-63C5-11CE-9BEA-524153480001}");
    EXPECT_EQ(StringFromGUID2(kSample, text, 38), 0);

    CLSID back{};
    ASSERT_EQ(CLSIDFromString(u"{7aabd490-63c5-11ce-9bea-524153480001}", &back), S_OK);
    EXPECT_TRUE(IsEqualGUID(back, kSample));
    IID iid{};
    ASSERT_EQ(IIDFromString(text, &iid), S_OK);
    EXPECT_EQ(iid, kSample);

    LPOLESTR owned = nullptr;
    ASSERT_EQ(StringFromCLSID(kSample, &owned), S_OK);
    EXPECT_EQ(std::u16string(owned), text);
    CoTaskMemFree(owned);
}

TEST(GuidText, RejectsWhatIsNoBracedGuid) {
    const char16_t* bad[] = {
        u"",
        u"7AABD490-63C5-11CE-9BEA-524153480001",    // no braces
        u"{7AABD490-63C5-11CE-9BEA-52415348000}",   // short
        u"{7AABD490-63C5-11CE-9BEA-5241534800011}", // long
        u"{7AABD490+63C5-11CE-9BEA-524153480001}",  // wrong separator
        u"{7AABD49G-63C5-11CE-9BEA-524153480001}",  // not hex
        u"{7AABD490-63C5-11CE-9BEA-52415348000\u00e9}",
    };
    // Both functions refuse the same texts, but each with an error code of its own.
    for (const char16_t* text : bad) {
        CLSID clsid = kSample;
        IID iid = kSample;
        EXPECT_EQ(CLSIDFromString(text, &clsid), CO_E_CLASSSTRING) << platform::WideToAnsi(text);
        EXPECT_EQ(IIDFromString(text, &iid), CO_E_IIDSTRING) << platform::WideToAnsi(text);
    }
}

TEST(GuidText, ProgIdReadsThroughTheRegistry) {
    comtest::RegistryFile registry;
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(u"Sample.Thing", &clsid), CO_E_CLASSSTRING);
    ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, "Sample.Thing\\CLSID", REG_SZ,
                           "{7AABD490-63C5-11CE-9BEA-524153480001}", 0),
              ERROR_SUCCESS);
    // The key was written as "Sample.Thing"; the lower-case text finds it because key names
    // compare without regard to case.
    ASSERT_EQ(CLSIDFromProgID(u"sample.thing", &clsid), S_OK);
    EXPECT_EQ(clsid, kSample);
    // CLSIDFromString takes a ProgID as well when the text is not a braced GUID.
    ASSERT_EQ(CLSIDFromString(u"Sample.Thing", &clsid), S_OK);
    EXPECT_EQ(clsid, kSample);

    LPOLESTR progId = nullptr;
    // The way back reads the ProgID key below the CLSID, not the entry written above, so it fails
    // until that key exists too.
    EXPECT_EQ(ProgIDFromCLSID(kSample, &progId), REGDB_E_CLASSNOTREG);
    ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT,
                           "CLSID\\{7AABD490-63C5-11CE-9BEA-524153480001}\\ProgID", REG_SZ,
                           "Sample.Thing", 0),
              ERROR_SUCCESS);
    ASSERT_EQ(ProgIDFromCLSID(kSample, &progId), S_OK);
    EXPECT_EQ(std::u16string(progId), u"Sample.Thing");
    CoTaskMemFree(progId);
}

} // namespace
