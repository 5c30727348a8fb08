// The data reader of reverse engineering: forms filed by name, the block of received
// descriptions, and the record sources kept by index.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "formbuilder/data_desc.h"
#include "formbuilder/data_reader.h"
#include "formbuilder/data_source.h"
#include "formbuilder/form_desc.h"
#include "formbuilder/formbuilder.h"
#include "formbuilder/tests/recording_client.h"
#include "platform/win/globalmem.h"
#include "platform/win/sysinfo.h"

namespace {

// Drives a client's data reader the way a caller does: forms go in by name, and descriptions come
// back by name, by id or in one block of global memory. The fixture registers a recording client
// for the current process before each test and takes it out afterwards; apart from the first test,
// the reader used is the one that client hands out. Forms stay owned by the fixture while the
// reader describes them. The last two tests need no client and check the record source and the
// description alone.
class DataReaderTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(RegisterClient(&client), 1); }
    void TearDown() override { UnRegisterClient(GetCurrentProcess()); }

    CFormDesc* NamedForm(const char* name) {
        auto* form = new CFormDesc;
        EXPECT_EQ(form->Init(nullptr, nullptr, nullptr, &client, 4), 0);
        if (name) {
            EXPECT_EQ(form->SetFormName(name), 0);
        }
        forms.emplace_back(form);
        return form;
    }

    RecordingClient client{4, GetCurrentProcess()};
    // Declared after the client, so the forms are destroyed before the client they were
    // initialised with.
    std::vector<std::unique_ptr<CFormDesc>> forms;
};

TEST_F(DataReaderTest, WithoutAClientOfTheProcessInitFails) {
    // The fixture has already registered its client, so it has to be taken out for Init to find
    // none and answer 0.
    UnRegisterClient(GetCurrentProcess());
    CDataReader reader;
    EXPECT_EQ(reader.Init(4), 0);
    EXPECT_EQ(reader.GetClient(), nullptr);
}

TEST_F(DataReaderTest, FormsAreFiledByNameAndReplaced) {
    CDataReader* reader = client.GetDataReader();
    ASSERT_EQ(reader->AddForm(NamedForm("Orders")), 1);
    CDataDesc* first = reader->FindForm("Orders");
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->formName, "Orders");
    // The id marks this description. After the name is filed again, id 0 on the new one and no hit
    // for 17 prove that it was replaced, which comparing pointers could not, since an address can
    // be reused.
    first->formId = 17;
    EXPECT_EQ(reader->FindFormById(17), first);

    ASSERT_EQ(reader->AddForm(NamedForm("Orders")), 1);
    CDataDesc* second = reader->FindForm("Orders");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->formId, 0u);
    EXPECT_EQ(reader->FindFormById(17), nullptr);

    EXPECT_EQ(reader->RemoveForm(second), 1);
    EXPECT_EQ(reader->FindForm("Orders"), nullptr);
    EXPECT_EQ(reader->AddForm(NamedForm(nullptr)), 0);
}

TEST_F(DataReaderTest, DataObjectsListReceivedDescriptions) {
    CDataReader* reader = client.GetDataReader();
    for (const char* name : {"A", "B", "C"})
        ASSERT_EQ(reader->AddForm(NamedForm(name)), 1);
    // A is received, B is received and consumed, C is neither. So C is missing from both lists,
    // and B drops out once consumed ones are skipped.
    reader->FindForm("A")->received = 1;
    reader->FindForm("B")->received = 1;
    reader->FindForm("B")->consumed = 1;

    struct Case {
        int skipConsumed;
        std::set<std::string> names;
    };
    for (const Case& c : {Case{0, {"A", "B"}}, Case{1, {"A"}}}) {
        HGLOBAL block = nullptr;
        int count = -1;
        ASSERT_EQ(reader->GetDataObjs(&block, &count, c.skipConsumed), 1);
        ASSERT_NE(block, nullptr);
        ASSERT_EQ(count, static_cast<int>(c.names.size()));
        // The block holds an array of description pointers, readable only while it is locked. The
        // names go into a set, so the test does not depend on their order.
        auto* slots = static_cast<CDataDesc**>(GlobalLock(block));
        std::set<std::string> names;
        for (int i = 0; i < count; ++i)
            names.insert(slots[i]->formName);
        GlobalUnlock(block);
        EXPECT_EQ(names, c.names);
        // The block is the caller's to free; GlobalFree answers null on success.
        EXPECT_EQ(GlobalFree(block), nullptr);
    }
}

TEST_F(DataReaderTest, RunProjectAsksTheClient) {
    client.GetDataReader()->RunProject();
    ASSERT_FALSE(client.calls.empty());
    EXPECT_EQ(client.calls.back(), "RunProj");
}

TEST(DataSourceTest, TextsAreKeptByIndexAndReplaced) {
    CDataSource source;
    ASSERT_EQ(source.Init("SELECT * FROM Orders"), 1);
    EXPECT_EQ(source.AddFieldName("OrderNo", 0), 1);
    EXPECT_EQ(source.AddSourceTable("Orders", 0), 1);
    EXPECT_EQ(source.AddFieldName("Qty", 1), 1);
    // Index 1 is filled twice: the second text replaces the first, and the count stays 2 for the
    // indexes 0 and 1.
    EXPECT_EQ(source.AddFieldName("Quantity", 1), 1);
    EXPECT_EQ(source.GetCount(), 2);

    char* field = nullptr;
    char* table = nullptr;
    ASSERT_NE(source.GetIndexedItems(0, &field, &table), 0);
    EXPECT_STREQ(field, "OrderNo");
    EXPECT_STREQ(table, "Orders");
    // Index 1 has a field name but no table, and half a pair counts as not found.
    EXPECT_EQ(source.GetIndexedItems(1, &field, &table), 0);
}

TEST(DataDescTest, DataSourcesAreFiledAndHandedOver) {
    CDataDesc desc;
    ASSERT_EQ(desc.Init("Orders"), 1);
    CDataSource* source = desc.AddDataSource("datOrders");
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(desc.GetDataSource("datOrders"), source);
    // Removal only takes the source out of the description without deleting it, so the pointer
    // stays valid for the delete below.
    EXPECT_NE(desc.RemoveDataSource("datOrders"), 0);
    EXPECT_EQ(desc.GetDataSource("datOrders"), nullptr);
    EXPECT_EQ(desc.RemoveDataSource("datOrders"), 0);
    delete source; // its new owner's to free
}

} // namespace
