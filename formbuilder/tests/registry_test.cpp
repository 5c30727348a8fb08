// Registration of client adapters (the version rules, one client per process, the data reader
// each registered client gets) and of the form objects of existing forms (records, shared form
// descriptors, reference counts).
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>

#include "formbuilder/builder_app.h"
#include "formbuilder/data_reader.h"
#include "formbuilder/form_desc.h"
#include "formbuilder/form_object.h"
#include "formbuilder/formbuilder.h"
#include "formbuilder/tests/recording_client.h"
#include "platform/win/sysinfo.h"

namespace {

// Makes a window handle out of a plain number. No window is created for it, so the tests can
// choose handle values bit by bit.
HWND Window(std::uintptr_t value) {
    return reinterpret_cast<HWND>(value);
}

void* Object(std::uintptr_t value) {
    return reinterpret_cast<void*>(value);
}

// Clients made through the fixture outlive its tear-down, which unregisters them.
class ClientFixture : public ::testing::Test {
  protected:
    // Runs before the fixture's members are destroyed, so no client is still filed when `clients`
    // frees it. The loop goes on until UnRegisterClient answers 0, which also covers a test that
    // registered nothing.
    void TearDown() override {
        while (UnRegisterClient(GetCurrentProcess())) {
        }
    }
    RecordingClient& MakeClient(WORD version, HANDLE process, int canGenerate = 1) {
        return clients.emplace_back(version, process, canGenerate);
    }

    // A deque, because emplace_back at its end leaves references to earlier elements valid. Tests
    // hold several clients at once and register their addresses, which a growing vector would
    // move.
    std::deque<RecordingClient> clients;
};

using ClientRegistration = ClientFixture;

TEST_F(ClientRegistration, NullClientIsRefused) {
    EXPECT_EQ(RegisterClient(nullptr), 0);
}

TEST_F(ClientRegistration, VersionFourIsFiledWithItsReaderAndFactory) {
    RecordingClient& client = MakeClient(4, GetCurrentProcess());
    ASSERT_EQ(RegisterClient(&client), 1);
    EXPECT_EQ(FindClientOfProcess(GetCurrentProcess()), &client);
    EXPECT_EQ(client.GetVisualizerFactory(), &AllocateVB4Visualizer);
    ASSERT_NE(client.GetDataReader(), nullptr);
    EXPECT_EQ(client.GetDataReader()->GetClient(), &client);
    EXPECT_EQ(client.GetDataReader()->GetVersion(), 4);

    // Unregistering takes the reader away from the client as well as the filing, and a repeated
    // call finds nothing and answers 0.
    EXPECT_EQ(UnRegisterClient(GetCurrentProcess()), 1);
    EXPECT_EQ(client.GetDataReader(), nullptr);
    EXPECT_EQ(FindClientOfProcess(GetCurrentProcess()), nullptr);
    EXPECT_EQ(UnRegisterClient(GetCurrentProcess()), 0);
}

TEST_F(ClientRegistration, VersionThreeKeepsItsFactoryButIsNotFiled) {
    RecordingClient& client = MakeClient(3, GetCurrentProcess());
    // The answer is 0, yet the call is not without effect: the factory for version 3 is set on the
    // client before it is turned down.
    EXPECT_EQ(RegisterClient(&client), 0);
    EXPECT_EQ(client.GetVisualizerFactory(), &AllocateVB3Visualizer);
    EXPECT_EQ(client.GetDataReader(), nullptr);
    EXPECT_EQ(FindClientOfProcess(GetCurrentProcess()), nullptr);
}

TEST_F(ClientRegistration, OtherVersionsAreRefusedWithoutReader) {
    // Values on both sides of the pair 3 and 4. Unlike version 3, these leave the client without
    // even a factory.
    for (WORD version : {WORD{0}, WORD{2}, WORD{5}}) {
        RecordingClient& client = MakeClient(version, GetCurrentProcess());
        EXPECT_EQ(RegisterClient(&client), 0) << version;
        EXPECT_EQ(client.GetDataReader(), nullptr) << version;
        EXPECT_EQ(client.GetVisualizerFactory(), nullptr) << version;
        EXPECT_EQ(FindClientOfProcess(GetCurrentProcess()), nullptr) << version;
    }
}

TEST_F(ClientRegistration, SecondClientOfTheProcessLeavesTheFirstFiled) {
    RecordingClient& first = MakeClient(4, GetCurrentProcess());
    RecordingClient& second = MakeClient(4, GetCurrentProcess());
    ASSERT_EQ(RegisterClient(&first), 1);
    // A result of 1 does not prove that this client was filed; the lookup below still gives the
    // first.
    EXPECT_EQ(RegisterClient(&second), 1);
    EXPECT_EQ(FindClientOfProcess(GetCurrentProcess()), &first);
    // The second client's reader answers for the client of the process.
    ASSERT_NE(second.GetDataReader(), nullptr);
    // The reader belongs to `second` but names `first`, so code that starts from a reader reaches
    // the filed client, not necessarily the one holding the reader.
    EXPECT_EQ(second.GetDataReader()->GetClient(), &first);
    // The second client is not filed: its reader is its host's to free.
    delete second.GetDataReader();
    // Clears the pointer to the reader just deleted. The tear-down unregisters by process and so
    // reaches only the filed client, `first`.
    second.SetDataReader(nullptr);
}

// The sanitizers' leak check sees a reader lost on the way.
TEST_F(ClientRegistration, RegisteringAgainReplacesTheReaderWithoutLosingIt) {
    RecordingClient& client = MakeClient(4, GetCurrentProcess());
    // The first round files the client; the next two register one that is already filed and has a
    // reader.
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(RegisterClient(&client), 1);
        ASSERT_NE(client.GetDataReader(), nullptr);
        EXPECT_EQ(client.GetDataReader()->GetClient(), &client);
    }
    EXPECT_EQ(FindClientOfProcess(GetCurrentProcess()), &client);
    EXPECT_EQ(UnRegisterClient(GetCurrentProcess()), 1);
    EXPECT_EQ(client.GetDataReader(), nullptr);
    // Registrations are not counted: after three of them, a single UnRegisterClient has already
    // removed the client.
    EXPECT_EQ(UnRegisterClient(GetCurrentProcess()), 0);
}

TEST_F(ClientRegistration, ClientOfAnotherProcessKeyIsNotTheCurrentOne) {
    // Lookups for the current process find only a client that reports the current process.
    RecordingClient& client = MakeClient(4, reinterpret_cast<HANDLE>(0x4242));
    EXPECT_EQ(RegisterClient(&client), 0);
    EXPECT_EQ(client.GetDataReader(), nullptr);
    EXPECT_EQ(FindClientOfProcess(reinterpret_cast<HANDLE>(0x4242)), nullptr);
}

TEST_F(ClientRegistration, CopyKeepsFactoryVersionAndReaderOnly) {
    RecordingClient& client = MakeClient(4, GetCurrentProcess(), 1);
    ASSERT_EQ(RegisterClient(&client), 1);
    // Made with version 3, a null process and a generate flag of 0, all unlike `client`, so that
    // values taken over by the assignment stand out in the checks.
    RecordingClient& copy = MakeClient(3, nullptr, 0);
    // The cast selects the assignment of the base class, so the recorded calls, scripted statuses
    // and held forms of `copy` stay its own.
    static_cast<CClntDesc&>(copy) = client;
    EXPECT_EQ(copy.GetVersion(), 4);
    EXPECT_EQ(copy.GetDataReader(), client.GetDataReader());
    EXPECT_EQ(copy.GetProcess(), GetCurrentProcess());
    EXPECT_EQ(copy.CanGenerate(), 1);
}

class FormObjectRegistration : public ClientFixture {
  protected:
    void TearDown() override {
        // Covers objects 0x1000 to 0x100F; those a test never registered just answer 0. Form
        // objects go before the clients, since form descriptors point to their client.
        for (std::uintptr_t object = 0x1000; object < 0x1010; ++object)
            UnRegisterObj(Object(object));
        ClientFixture::TearDown();
    }
};

TEST_F(FormObjectRegistration, ObjectIsRegisteredOnce) {
    EXPECT_EQ(RegisterObj(Object(0x1000), Window(0x500), GetCurrentProcess(), 4, 7), 1);
    EXPECT_TRUE(IsObjRegistered(Object(0x1000)));
    // The object alone decides: another window and another caller value do not make it new. The
    // refused call leaves no form for window 0x600 and the stored caller value stays 7, not 8.
    EXPECT_EQ(RegisterObj(Object(0x1000), Window(0x600), GetCurrentProcess(), 4, 8), 0);
    EXPECT_EQ(GetFormRefCount(Window(0x500)), 1);
    EXPECT_EQ(GetFormRefCount(Window(0x600)), 0);
    CFormDesc* form = FindFormOfWindow(Window(0x500));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetFormMgrObj(), Object(0x1000));
    ASSERT_NE(form->GetFormMgrDesc(), nullptr);
    EXPECT_EQ(form->GetFormMgrDesc()->callerValue, 7u);
    EXPECT_EQ(form->GetFormMgrDesc()->version, 4);
    EXPECT_EQ(form->GetFormHandle(), Window(0x500));
}

TEST_F(FormObjectRegistration, ObjectsOfOneWindowShareTheDescriptor) {
    ASSERT_EQ(RegisterObj(Object(0x1000), Window(0x500), GetCurrentProcess(), 4, 0), 1);
    // The second object brings version 3, but the shared descriptor keeps the 4 it got from the
    // first.
    ASSERT_EQ(RegisterObj(Object(0x1001), Window(0x500), GetCurrentProcess(), 3, 0), 1);
    EXPECT_EQ(GetFormRefCount(Window(0x500)), 2);
    CFormDesc* form = FindFormOfWindow(Window(0x500));
    EXPECT_EQ(form->GetVersion(), 4);

    // Removes the object the descriptor currently names. The descriptor survives at the same
    // address with its count down from 2 to 1, and names the remaining object instead.
    EXPECT_EQ(UnRegisterObj(Object(0x1000)), 1);
    EXPECT_EQ(FindFormOfWindow(Window(0x500)), form);
    EXPECT_EQ(GetFormRefCount(Window(0x500)), 1);
    EXPECT_EQ(form->GetFormMgrObj(), Object(0x1001));
    // The last object takes the descriptor with it, so `form` must not be used from here on.
    EXPECT_EQ(UnRegisterObj(Object(0x1001)), 1);
    EXPECT_EQ(FindFormOfWindow(Window(0x500)), nullptr);
    EXPECT_EQ(GetFormRefCount(Window(0x500)), 0);
    EXPECT_EQ(UnRegisterObj(Object(0x1001)), 0);
}

TEST_F(FormObjectRegistration, WindowsAlikeInTheLowWordAreTwoForms) {
    // Both handles have 0x0500 as their low 16 bits. A lookup that cut handles to a WORD would
    // merge them into one form with a count of 2, and would also find it under 0x500.
    ASSERT_EQ(RegisterObj(Object(0x1000), Window(0x10500), GetCurrentProcess(), 4, 0), 1);
    ASSERT_EQ(RegisterObj(Object(0x1001), Window(0x20500), GetCurrentProcess(), 4, 0), 1);
    EXPECT_EQ(GetFormRefCount(Window(0x10500)), 1);
    EXPECT_EQ(GetFormRefCount(Window(0x20500)), 1);
    EXPECT_NE(FindFormOfWindow(Window(0x10500)), FindFormOfWindow(Window(0x20500)));
    EXPECT_EQ(GetFormRefCount(Window(0x500)), 0);
}

TEST_F(FormObjectRegistration, OtherVersionStaysRegisteredButAnswersZero) {
    // Here 0 does not mean that nothing was kept: the record and its reference exist, and the
    // object still has to be unregistered.
    EXPECT_EQ(RegisterObj(Object(0x1000), Window(0x500), GetCurrentProcess(), 5, 0), 0);
    EXPECT_TRUE(IsObjRegistered(Object(0x1000)));
    EXPECT_EQ(GetFormRefCount(Window(0x500)), 1);
}

TEST_F(FormObjectRegistration, NullWindowOrObjectKeepsNoRecord) {
    EXPECT_EQ(RegisterObj(Object(0x1000), nullptr, GetCurrentProcess(), 4, 0), 0);
    EXPECT_FALSE(IsObjRegistered(Object(0x1000)));
    // With a null object the window gets no descriptor either, so its count stays 0.
    EXPECT_EQ(RegisterObj(nullptr, Window(0x500), GetCurrentProcess(), 4, 0), 0);
    EXPECT_FALSE(IsObjRegistered(nullptr));
    EXPECT_EQ(GetFormRefCount(Window(0x500)), 0);
}

TEST_F(FormObjectRegistration, DescriptorTakesTheClientOfTheGivenProcess) {
    RecordingClient& client = MakeClient(4, GetCurrentProcess());
    ASSERT_EQ(RegisterClient(&client), 1);
    ASSERT_EQ(RegisterObj(Object(0x1000), Window(0x500), GetCurrentProcess(), 4, 0), 1);
    // No client is filed for process 0x99. The object is registered all the same, and its
    // descriptor has a null client, which users of GetClntDesc must expect.
    ASSERT_EQ(RegisterObj(Object(0x1001), Window(0x501), reinterpret_cast<HANDLE>(0x99), 4, 0), 1);
    EXPECT_EQ(FindFormOfWindow(Window(0x500))->GetClntDesc(), &client);
    EXPECT_EQ(FindFormOfWindow(Window(0x501))->GetClntDesc(), nullptr);
}

} // namespace
