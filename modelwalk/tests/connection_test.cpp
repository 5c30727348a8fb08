// Connecting to the modeller: the success, each row of the failure table (with the message box
// it shows and what stays held), the second class id, and connecting twice.
#include <gmock/gmock.h>

#include <vector>

#include "modelwalk/tests/modeller_fixture.h"
#include "modelwalk/wizard_dialog.h"
#include "modelwalk/wizard_result.h"

namespace modelwalk_test {
namespace {

using modelwalk::Connection;
using modelwalk::ConnectToModeller;
using modelwalk::DisconnectFromModeller;

// Runs ConnectToModeller and DisconnectFromModeller through success and each kind of failure,
// checking what the user is told and what stays held. Some tests open the modeller host of the
// fixture. Others register a scripted server under one of the two class ids, set its answers and
// read its counts of calls and references. Message box events are reduced to text and caption so
// that a whole attempt can be compared as one ordered list. The last two tests go through FW_Start
// and FW_Done instead and look at the wizard that a run leaves behind.
struct Box {
    std::string text;
    std::string caption;
};

// Keeps the order in which the boxes appeared, which the ElementsAre checks rely on. The box type
// is dropped, so a test that cares about the icon reads desk::MessageBoxes itself.
std::vector<Box> Boxes() {
    std::vector<Box> out;
    for (const desk::MessageBoxEvent& e : desk::MessageBoxes())
        out.push_back({e.text, e.caption});
    return out;
}

MATCHER_P2(IsBox, text, caption, "") {
    return arg.text == text && arg.caption == caption;
}

// Looks at all four handles, since a failed attempt can leave some of them set and others null.
bool NothingHeld() {
    return !Connection().library && !Connection().server && !Connection().view &&
           !Connection().mapping;
}

class ConnectionTest : public ModellerTest {
  protected:
    ScriptedServer scripted_;
    // Declared after scripted_, whose address it is given, so that it is destroyed first.
    ServerFactory factory_{&scripted_};
};

TEST_F(ConnectionTest, ConnectsMapsTheBlockAndDisconnectsEverything) {
    OpenModeller();
    ASSERT_EQ(ConnectToModeller(FW_CLIENT_VERSION3, host_->Window()), 1);
    EXPECT_TRUE(desk::MessageBoxes().empty());
    EXPECT_NE(Connection().library, nullptr);
    EXPECT_NE(Connection().server, nullptr);
    EXPECT_NE(Connection().view, nullptr);
    EXPECT_EQ(host_->Connections(), (std::vector<int>{1}));
    // Counted on the modeller's side: one live object now and none after disconnecting shows that
    // the reference was really released, not just the pointer cleared.
    EXPECT_EQ(kadmo::LiveModelServers(), 1);

    DisconnectFromModeller();
    EXPECT_TRUE(NothingHeld());
    EXPECT_EQ(kadmo::LiveModelServers(), 0);
    EXPECT_TRUE(host_->Connections().empty()); // the modeller was told
    DisconnectFromModeller();                  // harmless with nothing open
    EXPECT_TRUE(NothingHeld());
}

TEST_F(ConnectionTest, ConnectingWhileConnectedAsksTheModellerNothing) {
    const ClassRegistration registration(CLSID_KadmoModelServer, &factory_);
    ASSERT_EQ(ConnectToModeller(0, nullptr), 1);
    // The open connection answers this call, so both counts below stay at 1.
    ASSERT_EQ(ConnectToModeller(0, nullptr), 1);
    EXPECT_EQ(scripted_.connects, 1);
    EXPECT_EQ(scripted_.checks, 1);
    // Connections are not nested: one disconnect ends what two successful calls asked for, because
    // the second took no reference of its own.
    DisconnectFromModeller();
    EXPECT_EQ(scripted_.disconnects, 1);
    EXPECT_EQ(scripted_.refs, 0u);
}

TEST_F(ConnectionTest, TheSecondClassIdServesWhenTheFirstCannot) {
    // Only the second id is registered, so creation under the first fails. That failure alone
    // shows no box; the user hears of it only when both ids fail.
    const ClassRegistration registration(CLSID_KadmoModelServer2, &factory_);
    EXPECT_EQ(ConnectToModeller(0, nullptr), 1);
    EXPECT_TRUE(desk::MessageBoxes().empty());
    EXPECT_EQ(scripted_.connects, 1);
}

TEST_F(ConnectionTest, AMissingLibraryIsReportedAndNothingIsCreated) {
    const ClassRegistration registration(CLSID_KadmoModelServer, &factory_);
    // The server is registered and could be made, so the zero reference count below shows that the
    // library is loaded first and that a failure there ends the attempt.
    EXPECT_EQ(ConnectToModeller(0, nullptr, "nosuchmodelapi.DLL"), 0);
    EXPECT_THAT(Boxes(), ::testing::ElementsAre(IsBox("Unable to load DLL", "KADMO")));
    // The type also carries the button bits; the mask leaves only the icon.
    EXPECT_EQ(desk::MessageBoxes()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
    EXPECT_EQ(scripted_.refs, 0u);
    EXPECT_TRUE(NothingHeld());
}

TEST_F(ConnectionTest, EachMissingExportIsReportedAndTheServerIsStillMade) {
    const ClassRegistration registration(CLSID_KadmoModelServer, &factory_);
    // The export check does not stop at the first gap: each missing function gets a box with its
    // name as the caption, and the attempt goes on to create the server before it fails.
    EXPECT_EQ(ConnectToModeller(0, nullptr, "partialmodelapi"), 0);
    EXPECT_THAT(Boxes(),
                ::testing::ElementsAre(IsBox("Function not found", "_HN_GetNextDiagram@8"),
                                       IsBox("Function not found", "_HN_GetNextRelAttrib@16")));
    // Made but never asked; held with the library until the next disconnection.
    EXPECT_EQ(scripted_.refs, 1u);
    EXPECT_EQ(scripted_.connects, 0);
    EXPECT_NE(Connection().library, nullptr);
    DisconnectFromModeller();
    EXPECT_EQ(scripted_.refs, 0u);
    EXPECT_TRUE(NothingHeld());
}

TEST_F(ConnectionTest, MissingExportsAndNoServerGiveABoxEach) {
    // No class is registered here, so one attempt reports both kinds of failure. The order of the
    // boxes shows that exports are checked before the server is created.
    EXPECT_EQ(ConnectToModeller(0, nullptr, "partialmodelapi"), 0);
    EXPECT_THAT(Boxes(), ::testing::ElementsAre(
                             IsBox("Function not found", "_HN_GetNextDiagram@8"),
                             IsBox("Function not found", "_HN_GetNextRelAttrib@16"),
                             IsBox("Kadmo is not running or unable to connect", "Error")));
}

TEST_F(ConnectionTest, AModellerThatIsNotRunningIsReported) {
    EXPECT_EQ(ConnectToModeller(0, nullptr), 0);
    EXPECT_THAT(Boxes(), ::testing::ElementsAre(
                             IsBox("Kadmo is not running or unable to connect", "Error")));
    // The library was loaded before the server creation failed, and this failure does not free it.
    EXPECT_NE(Connection().library, nullptr); // until the next disconnection
    DisconnectFromModeller();
    EXPECT_TRUE(NothingHeld());
}

TEST_F(ConnectionTest, ARefusedConnectionSaysSoAndReleasesTheServer) {
    // Any count of checks would show that the server was asked for its diagrams; a refusal must
    // end the attempt before that question.
    scripted_.connectAnswer = 1;
    const ClassRegistration registration(CLSID_KadmoModelServer, &factory_);
    EXPECT_EQ(ConnectToModeller(0, nullptr), 0);
    EXPECT_THAT(Boxes(), ::testing::ElementsAre(IsBox("Kadmo refused the connection", "Error")));
    EXPECT_EQ(scripted_.refs, 0u);
    EXPECT_EQ(scripted_.checks, 0);
    // The pointer is cleared along with the release, so a later disconnect cannot release the
    // server again.
    EXPECT_EQ(Connection().server, nullptr);
}

TEST_F(ConnectionTest, NoDiagramsBeepsAndClosesEverythingTellingTheModeller) {
    // The connection itself is accepted here and only the diagram check fails.
    scripted_.checkAnswer = 2;
    const ClassRegistration registration(CLSID_KadmoModelServer, &factory_);
    EXPECT_EQ(ConnectToModeller(0, nullptr), 0);
    EXPECT_EQ(desk::BeepCount(), 1);
    EXPECT_THAT(Boxes(),
                ::testing::ElementsAre(IsBox("There are no diagrams loaded in Kadmo", "Error")));
    // The modeller had already accepted the connection, so it has to be told of the end before the
    // server is released. This failure leaves nothing held, unlike a modeller that is not running.
    EXPECT_EQ(scripted_.disconnects, 1);
    EXPECT_EQ(scripted_.refs, 0u);
    EXPECT_TRUE(NothingHeld());
}

TEST_F(ConnectionTest, TheHostWithoutDiagramsIsRefusedTheSameWay) {
    // The same outcome as with the scripted answer, this time from the fixture's host opened on a
    // file without diagrams.
    OpenModeller("kadmo_empty.json");
    EXPECT_EQ(ConnectToModeller(0, nullptr), 0);
    EXPECT_THAT(Boxes(),
                ::testing::ElementsAre(IsBox("There are no diagrams loaded in Kadmo", "Error")));
    EXPECT_TRUE(NothingHeld());
    EXPECT_EQ(kadmo::LiveModelServers(), 0);
}

// FW_Start: a failed connection gives 2 and makes no dialog; FW_Done after it is harmless.
TEST_F(ConnectionTest, FwStartWithoutTheModellerGivesCancelledAndNoWizard) {
    EXPECT_EQ(FW_Start(nullptr, FW_CLIENT_VERSION4), FW_RESULT_CANCELLED);
    // The single box comes from the failed connection; FW_Start adds none of its own.
    EXPECT_EQ(desk::MessageBoxes().size(), 1u);
    EXPECT_EQ(Wizard().dialog, nullptr);
    EXPECT_EQ(Wizard().result, nullptr);
    FW_Done();
    FW_Done();
    EXPECT_TRUE(NothingHeld());
}

// FW_Start with the modeller: the wizard stays alive after the run until FW_Done, and a second
// FW_Start frees the first run's wizard before it makes its own.
TEST_F(ConnectionTest, TheWizardLivesUntilFwDoneOrTheNextStart) {
    OpenModeller();
    // Nothing in this test presses OK, so only the absence of that result is checked, not a
    // particular other value.
    EXPECT_NE(FW_Start(host_->Window(), FW_CLIENT_VERSION4), FW_RESULT_OK);
    CWizardDialog* first = Wizard().dialog;
    ASSERT_NE(first, nullptr);
    // The walks' result is the dialog's own object, not a copy, so it cannot outlive the dialog.
    EXPECT_EQ(Wizard().result, first->GetResult());
    EXPECT_EQ(Wizard().result->ClientFlag(), FW_CLIENT_VERSION4);

    EXPECT_NE(FW_Start(host_->Window(), FW_CLIENT_VERSION3), FW_RESULT_OK);
    ASSERT_NE(Wizard().dialog, nullptr);
    // The first dialog is freed by now and its pointer must not be used. The new one could even
    // get the same address, so the client flag, not the pointer, tells the two runs apart.
    EXPECT_EQ(Wizard().result->ClientFlag(), FW_CLIENT_VERSION3);

    FW_Done();
    EXPECT_EQ(Wizard().dialog, nullptr);
    EXPECT_EQ(Wizard().result, nullptr);
    EXPECT_TRUE(NothingHeld());
    CWizardEntity* entity = nullptr;
    // After FW_Done a walk finds no current result and answers that there is none, here also with
    // a null list pointer.
    EXPECT_EQ(FW_GetFirstEntity(&entity, nullptr), FW_NONE);
}

} // namespace
} // namespace modelwalk_test
