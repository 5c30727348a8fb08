// The host's local COM server: a client creates it under either class id, connects, and walks
// the model through it; each object it publishes lands in the shared block byte for byte as the
// model access library builds its property set.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "modelapi/modelapi.h"
#include "modelapi/tests/block_fixture.h"
#include "outside/kadmo/kadmo_host.h"
#include "outside/kadmo/model_server.h"
#include "platform/desk/desk.h"
#include "platform/win/filemapping.h"

namespace {

// Publishes the object and compares the block's front with the list's own set.
void ExpectPublished(IKadmoModelServer* server, DWORD object, CHNPropertyList* list) {
    ASSERT_NE(list, nullptr);
    CHNPropertySet* set = list->GetPropertySet();
    ASSERT_NE(set, nullptr);
    std::vector<uint8_t> expected(set->GetBlockSize());
    set->WriteToBlock(expected.data());
    ASSERT_EQ(server->PublishObject(object), S_OK);
    EXPECT_EQ(modelapi_test::SharedBlockBytes(expected.size()), expected);
}

class ModelServerTest : public ::testing::TestWithParam<const CLSID*> {
  protected:
    void SetUp() override {
        const std::string session = "modelserver" + std::to_string(::getpid());
        ::setenv("SUITE_SESSION", session.c_str(), 1);
        desk::Reset();
        desk::SetQuiet(true);
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        std::string error;
        ASSERT_TRUE(host_.Open(std::string(SUITE_SAMPLES) + "/kadmo/kadmo_orders.json", &error))
            << error;
    }
    void TearDown() override { CoUninitialize(); }

    kadmo::Host host_;
};

TEST_P(ModelServerTest, AClientWalksAndPublishesTheModel) {
    IKadmoModelServer* server = nullptr;
    {
        const kadmo::ModelServerRegistration registration;
        ASSERT_TRUE(registration.Registered());
        ASSERT_EQ(CoCreateInstance(*GetParam(), nullptr, CLSCTX_LOCAL_SERVER, IID_IKadmoModelServer,
                                   reinterpret_cast<void**>(&server)),
                  S_OK);
    }
    ASSERT_NE(server, nullptr);
    const DWORD client = CoGetCurrentProcess();
    ASSERT_EQ(server->Connect(0, client, 1), S_OK);
    ASSERT_EQ(server->CheckDiagrams(), S_OK);

    // Diagrams: the same indexes as the library's walk, each published.
    std::vector<LONG> diagrams;
    LONG diagram = -1;
    DWORD object = 0;
    for (HRESULT hr = server->GetFirstDiagram(&diagram, &object); hr == S_OK;
         hr = server->GetNextDiagram(&diagram, &object)) {
        diagrams.push_back(diagram);
        CHNPropertyList* list = nullptr;
        ASSERT_EQ(HN_GetDiagram(diagram, &list), HN_OK);
        ExpectPublished(server, object, list);
    }
    EXPECT_EQ(diagrams, (std::vector<LONG>{0, 2}));

    // Entities of the first diagram: the library's walk, each published; then the first
    // entity's first attribute.
    std::vector<LONG> served, walked;
    LONG entity = -1;
    for (HRESULT hr = server->GetFirstEntity(0, &entity, &object); hr == S_OK;
         hr = server->GetNextEntity(0, &entity, &object))
        served.push_back(entity);
    int index = 0;
    CHNPropertyList* list = nullptr;
    for (int code = HN_GetFirstEntity(0, &index, &list); code == HN_OK;
         code = HN_GetNextEntity(0, &index, &list))
        walked.push_back(index);
    EXPECT_FALSE(served.empty());
    EXPECT_EQ(served, walked);
    ASSERT_EQ(server->GetFirstEntity(0, &entity, &object), S_OK);
    int first = 0;
    CHNPropertyList* entityList = nullptr;
    ASSERT_EQ(HN_GetFirstEntity(0, &first, &entityList), HN_OK);
    EXPECT_EQ(entity, first);
    ExpectPublished(server, object, entityList);
    LONG cursor = -1;
    ASSERT_EQ(server->GetFirstAttribute(0, entity, &cursor, &object), S_OK);
    int attribute = 0;
    CHNPropertyList* attributeList = nullptr;
    ASSERT_EQ(HN_GetFirstAttribute(0, first, &attribute, &attributeList), HN_OK);
    EXPECT_EQ(cursor, attribute);
    ExpectPublished(server, object, attributeList);

    // Relationships carry their parent's id; the first one's attribute comes by its id.
    LONG relation = -1, parent = -1;
    ASSERT_EQ(server->GetFirstRelation(0, &relation, &object, &parent), S_OK);
    EXPECT_EQ(parent, 101);
    LONG relCursor = -1, attributeId = 0;
    ASSERT_EQ(server->GetFirstRelAttrib(0, relation, &relCursor, &attributeId), S_OK);
    EXPECT_EQ(attributeId, 9001);
    EXPECT_NE(server->GetNextRelAttrib(0, relation, &relCursor, &attributeId), S_OK);

    EXPECT_NE(server->PublishObject(0), S_OK); // a handle never given out
    EXPECT_EQ(server->Disconnect(client, 1), S_OK);
    EXPECT_EQ(HN_ClientsConnected(), 0);
    server->Release();
    EXPECT_EQ(kadmo::LiveModelServers(), 0);
}

INSTANTIATE_TEST_SUITE_P(BothClassIds, ModelServerTest,
                         ::testing::Values(&CLSID_KadmoModelServer, &CLSID_KadmoModelServer2),
                         [](const ::testing::TestParamInfo<const CLSID*>& info) {
                             return std::string(info.index == 0 ? "FirstClassId" : "SecondClassId");
                         });

TEST(ModelServer, NoServerOnceTheHostRevokesIt) {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    { const kadmo::ModelServerRegistration registration; }
    IKadmoModelServer* server = nullptr;
    EXPECT_TRUE(FAILED(CoCreateInstance(CLSID_KadmoModelServer, nullptr, CLSCTX_LOCAL_SERVER,
                                        IID_IKadmoModelServer, reinterpret_cast<void**>(&server))));
    EXPECT_EQ(server, nullptr);
    CoUninitialize();
}

} // namespace
