// Error information: an object filled through ICreateErrorInfo, set for the thread and taken
// back once.
#include <gtest/gtest.h>

#include <thread>

#include "com_fixture.h"

namespace {

// Builds error objects, hands them to the calling thread's error slot and checks who gets them
// back. The object is filled through ICreateErrorInfo and then read through IErrorInfo, two
// interfaces of one object, so the creating reference can be released once the query has added its
// own. The caller owns the returned reference and releases it after SetErrorInfo, because the slot
// holds one for itself. GetErrorInfo passes the slot's reference to its caller and leaves the slot
// empty.
IErrorInfo* MakeError(const char16_t* description) {
    ICreateErrorInfo* create = nullptr;
    EXPECT_EQ(CreateErrorInfo(&create), S_OK);
    create->SetGUID(IID_IDispatch);
    create->SetSource(const_cast<LPOLESTR>(u"Source"));
    create->SetDescription(const_cast<LPOLESTR>(description));
    create->SetHelpContext(42);
    IErrorInfo* info = nullptr;
    EXPECT_EQ(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)), S_OK);
    create->Release();
    return info;
}

TEST(ErrorInfo, SetOnceTakenOnce) {
    IErrorInfo* info = MakeError(u"What went wrong");
    ASSERT_EQ(SetErrorInfo(0, info), S_OK);
    info->Release();

    IErrorInfo* taken = nullptr;
    ASSERT_EQ(GetErrorInfo(0, &taken), S_OK);
    ASSERT_NE(taken, nullptr);
    BSTR text = nullptr;
    ASSERT_EQ(taken->GetDescription(&text), S_OK);
    EXPECT_EQ(std::u16string(text), u"What went wrong");
    SysFreeString(text);
    ASSERT_EQ(taken->GetSource(&text), S_OK);
    EXPECT_EQ(std::u16string(text), u"Source");
    SysFreeString(text);
    ASSERT_EQ(taken->GetHelpFile(&text), S_OK);
    EXPECT_EQ(text, nullptr) << "no help file was set";
    DWORD context = 0;
    taken->GetHelpContext(&context);
    EXPECT_EQ(context, 42u);
    GUID guid{};
    taken->GetGUID(&guid);
    EXPECT_EQ(guid, IID_IDispatch);
    taken->Release();

    // The first GetErrorInfo emptied the slot. The second one also nulls the pointer, which still
    // held the address of the released object.
    EXPECT_EQ(GetErrorInfo(0, &taken), S_FALSE);
    EXPECT_EQ(taken, nullptr);
}

TEST(ErrorInfo, EachThreadHasItsOwn) {
    IErrorInfo* info = MakeError(u"main");
    SetErrorInfo(0, info);
    info->Release();
    std::thread other([] {
        IErrorInfo* none = nullptr;
        // The error set on the main thread is still pending at this point, so S_FALSE shows that
        // it is not visible here.
        EXPECT_EQ(GetErrorInfo(0, &none), S_FALSE);
        IErrorInfo* mine = MakeError(u"other");
        SetErrorInfo(0, mine); // released when the thread ends
        mine->Release();
    });
    other.join();
    // The other thread has set an error of its own and ended by now; neither may have touched this
    // thread's slot.
    IErrorInfo* taken = nullptr;
    ASSERT_EQ(GetErrorInfo(0, &taken), S_OK);
    BSTR text = nullptr;
    taken->GetDescription(&text);
    EXPECT_EQ(std::u16string(text), u"main");
    SysFreeString(text);
    taken->Release();
    // Replacing and clearing release what was there.
    IErrorInfo* dropped = MakeError(u"dropped");
    SetErrorInfo(0, dropped);
    dropped->Release();
    SetErrorInfo(0, nullptr);
    EXPECT_EQ(GetErrorInfo(0, &taken), S_FALSE);
}

} // namespace
