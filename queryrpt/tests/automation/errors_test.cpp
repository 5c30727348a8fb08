// The engine's errors, the message box switch, the objects' common base and the table of
// continue callbacks.
#include "automation_fixture.h"
#include "platform/desk/desk.h"
#include "queryrpt/callback_cookies.h"
#include "queryrpt/engine_errors.h"

namespace {

using AutomationErrors = AutomationTest;

// Runs code and message pairs through RaiseEngineError, which makes the texts, spelling included,
// a fixed contract: changing one word of a message breaks this test. The last three rows pin the
// edges of the range: 999 and 1025 lie one step outside 1000 to 1024 and 0 is far off, and the
// three share one fallback text.
TEST_F(AutomationErrors, EveryCodeRaisesItsMessage) {
    const std::vector<std::pair<int32_t, std::string>> table = {
        {1000, "Internal Error: An unhandled internal exception has occurred."},
        {1001, "Feature is not supported."},
        {1002, "The object has been closed. Further access is not allowed."},
        {1003, "Internal Error: Failed to attach data driver to Dataset."},
        {1004, "A nonexistant file was specified."},
        {1005, "A file error occurred. The file may not exist or be the wrong internal format."},
        {1006, "Operation not allowed. Object is in collection."},
        {1007, "Operation not allowed. Object is not in collection."},
        {1008, "Property is read-only."},
        {1009, "The field does not exist."},
        {1010, "The row does not exist in the Dataset"},
        {1011, "Internal Error: An unknown Dataset data type was encountered."},
        {1012, "The object cannot be appended to the collection."},
        {1013, "The current state of the Dataset doesn't allow value retrieval."},
        {1014, "Operation is only allowed for large (BLOB) data fields."},
        {1015, "An unknown field type code was encountered."},
        {1016, "The dataset object has been closed."},
        {1017, "Invalid collection index."},
        {1018, "Object is missing its parent object."},
        {1019, "No filename has been set for the Dataset."},
        {1020, "An invalid filename was specified."},
        {1021, "No fields are defined for the Dataset."},
        {1022, "The current state of the Dataset doesn't allow storing values."},
        {1023, "All fields must have data defined."},
        {1024, "Internal Error: Improper data was produced by calculation."},
        // Codes outside the table.
        {999, "Internal Error: An unknown automation exception was raised."},
        {1025, "Internal Error: An unknown automation exception was raised."},
        {0, "Internal Error: An unknown automation exception was raised."},
    };
    for (const auto& [code, message] : table) {
        // One loop body serves the whole table, so a failure has to name the code it was at.
        SCOPED_TRACE(code);
        EXPECT_TRUE(Raised(RaiseEngineError(code, IID_IQSortBreak), message, IID_IQSortBreak));
        // Reads the record without a null check, relying on the raise just above having left one.
        // Zero and the empty name mean that no help topic goes with an engine error.
        EXPECT_EQ(LastEngineError()->helpContext, 0u);
        EXPECT_TRUE(LastEngineError()->helpFile.IsEmpty());
    }
}

// Shows that the message box comes in addition to the error and does not replace it: with the
// switch on, the raise must still give its code and interface. Both engines are used in turn to
// set and read the switch.
TEST_F(AutomationErrors, DisplayExceptionsShowsTheMessageAndStillRaises) {
    VARIANT_BOOL shown = VARIANT_TRUE;
    ASSERT_EQ(engine_->get_DisplayExceptions(&shown), S_OK);
    EXPECT_EQ(shown, VARIANT_FALSE);
    ASSERT_EQ(engine_->put_DisplayExceptions(VARIANT_TRUE), S_OK);
    // The switch is the process's: a second engine sees it.
    EngineRef<CQEngine> other(new CQEngine);
    ASSERT_EQ(other->get_DisplayExceptions(&shown), S_OK);
    EXPECT_EQ(shown, VARIANT_TRUE);

    EXPECT_TRUE(RaisedCode(RaiseEngineError(QE_READ_ONLY, IID_IQField), QE_READ_ONLY, IID_IQField));
    // Asserted, not just expected, because the next two lines index the first box. A count of one
    // also shows that a raise opens a single box.
    ASSERT_EQ(desk::MessageBoxes().size(), 1u);
    // The box puts a prefix before the message; the message compared in the table test has none.
    EXPECT_EQ(desk::MessageBoxes()[0].text, "Ole Automation Error: Property is read-only.");
    // The mask leaves the button set alone, so an icon or other flag in the type does not matter
    // here.
    EXPECT_EQ(desk::MessageBoxes()[0].type & MB_TYPEMASK, MB_OK);

    // Switched off through the other engine than the one that switched it on. The raise that
    // follows must leave the count at 1, the box from before.
    ASSERT_EQ(other->put_DisplayExceptions(VARIANT_FALSE), S_OK);
    RaiseEngineError(QE_READ_ONLY, IID_IQField);
    EXPECT_EQ(desk::MessageBoxes().size(), 1u);
}

// A sink that cannot install the error: its failure is the result, and nothing is shown.
TEST_F(AutomationErrors, AFailingSinkReturnsItsFailure) {
    struct FailingSink : CEngineErrorSink {
        HRESULT Install(const ENGINE_ERROR_RECORD&) override { return E_OUTOFMEMORY; }
    } sink;
    // Display is on so that the empty box list below proves something; with it off there would be
    // no box in either case.
    SetDisplayExceptions(1);
    // The call hands back the sink it replaces. It has to be put back before the test returns,
    // since the failing sink is a local and the engine would be left with a dangling pointer.
    CEngineErrorSink* previous = SetEngineErrorSink(&sink);
    // The sink's own code comes back unchanged. EXPECT does not leave the test on a mismatch, so
    // the line that restores the sink is still reached.
    EXPECT_EQ(RaiseEngineError(QE_BAD_INDEX, IID_IQFields), E_OUTOFMEMORY);
    SetEngineErrorSink(previous);
    EXPECT_TRUE(desk::MessageBoxes().empty());
    // An error that could not be installed leaves no record behind.
    EXPECT_EQ(LastEngineError(), nullptr);
}

TEST_F(AutomationErrors, EachObjectSupportsErrorInfoForItsOwnInterface) {
    EngineRef<CQDataset> dataset;
    ASSERT_EQ(engine_->CreateDataset(dataset.Out()), S_OK);
    EXPECT_EQ(dataset->InterfaceSupportsErrorInfo(IID_IQDataset), S_OK);
    // S_FALSE is a success code, so a caller has to compare with S_OK; SUCCEEDED would take both
    // answers for yes.
    EXPECT_EQ(dataset->InterfaceSupportsErrorInfo(IID_IQEngine), S_FALSE);
    EXPECT_TRUE(SameGuid(dataset->LibraryId(), LIBID_QEngine));
    EXPECT_EQ(dataset->MajorVersion(), 3);
    EXPECT_EQ(dataset->MinorVersion(), 0);
    EXPECT_STREQ(engine_->GetRuntimeClass()->m_lpszClassName, "CQEngine");
    // The dataset reports the class name of its helper base, while the engine reports its own.
    // Code that tells objects apart by this name cannot recognise a dataset by it.
    EXPECT_STREQ(dataset->GetRuntimeClass()->m_lpszClassName, "CDispatchHelper");
}

TEST_F(AutomationErrors, EnginesCountWhileTheyLive) {
    // Counted relative to the start, so engines that already live do not disturb the check.
    const int32_t before = CQEngine::LiveEngineCount();
    {
        // The inner scope holds the one reference; leaving it destroys the engine, and the count
        // must fall back at once.
        EngineRef<CQEngine> engine(new CQEngine);
        EXPECT_EQ(CQEngine::LiveEngineCount(), before + 1);
    }
    EXPECT_EQ(CQEngine::LiveEngineCount(), before);
}

// Serves as an address to register and look up; the test does not depend on what it returns.
int StopAlways(intptr_t) {
    return 0;
}
int GoOnAlways(intptr_t) {
    return 1;
}

// Only callbacks registered in this process can be handed to a dataset, by their cookies.
TEST_F(AutomationErrors, ContinueCallbacksGoByRegisteredCookies) {
    const int32_t stop = RegisterContinueCallback(StopAlways);
    const int32_t go = RegisterContinueCallback(GoOnAlways);
    ASSERT_NE(stop, 0);
    ASSERT_NE(go, 0);
    EXPECT_NE(stop, go);
    // Registering goes by function: a second registration of the same one gives its existing
    // cookie.
    EXPECT_EQ(RegisterContinueCallback(StopAlways), stop);
    // Zero is set aside for no callback: null registers as 0, and looking up 0 gives null.
    EXPECT_EQ(RegisterContinueCallback(nullptr), 0);
    EXPECT_EQ(ContinueCallbackOfCookie(stop), &StopAlways);
    EXPECT_EQ(ContinueCallbackOfCookie(0), nullptr);

    EngineRef<CQDataset> dataset = TextNumberDataset({{"a", 1}});
    // A function address, or any number nobody registered, is refused.
    const auto address = static_cast<LONG>(reinterpret_cast<intptr_t>(&StopAlways));
    EXPECT_EQ(dataset->_SetContinueCallback(address, 0), E_INVALIDARG);
    EXPECT_EQ(dataset->_SetContinueCallback(go + 1000, 0), E_INVALIDARG);
    EXPECT_EQ(dataset->_SetContinueCallback(go, 7), S_OK);
    EXPECT_EQ(dataset->_SetContinueCallback(0, 0), S_OK);

    // The first removal succeeds and a repeated one reports false. From here on the cookie is as
    // unknown as a made-up number, also to a dataset that accepted it earlier.
    ASSERT_TRUE(UnregisterContinueCallback(go));
    EXPECT_FALSE(UnregisterContinueCallback(go));
    EXPECT_EQ(ContinueCallbackOfCookie(go), nullptr);
    EXPECT_EQ(dataset->_SetContinueCallback(go, 0), E_INVALIDARG);
    // A cookie is never handed out again.
    const int32_t again = RegisterContinueCallback(GoOnAlways);
    EXPECT_NE(again, go);
    // Takes the test's callbacks out of the table that the process shares.
    UnregisterContinueCallback(again);
    UnregisterContinueCallback(stop);
}

} // namespace
