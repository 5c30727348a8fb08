// The program end to end on fresh SQLite repositories seeded from samples/sync.json: the diagram
// "Billing" (Customer, Invoice, Product with a repeated attribute name, the hidden Invoice Line)
// and the process model "Billing Process" (mirrors of Customer, Invoice and the hidden Invoice
// Line, an unlinked mirror Payment, two activities with CRUD links; no mirror of Product). Rows
// are read with sqlite3.
#include <gtest/gtest.h>

#include "run.h"

namespace {

using sbtest::Repository;
using sbtest::Script;

const char kSynchronized[] = "message: Models successfully synchronized";
const char kCancelled[] = "message: Synchronization attempt cancelled.";

// Objects of a class named in a model: "name" lines in id order.
std::string Objects(const Repository& r, const std::string& model, const std::string& className) {
    return r.Rows("SELECT o.name FROM qv_object o JOIN qv_class c ON c.class_id = o.class_id "
                  "JOIN qv_object u ON u.id = o.unit_id WHERE u.name = '" +
                  model + "' AND c.name = '" + className + "' ORDER BY o.id;");
}

// A physical property of the object of that name and class in a model ("" when absent).
std::string Prop(const Repository& r, const std::string& model, const std::string& className,
                 const std::string& object, const std::string& property) {
    return r.Rows("SELECT COALESCE(p.num_value, p.ref_id, p.text_value) FROM qv_physprop p "
                  "JOIN qv_property d ON d.prop_id = p.prop_id "
                  "JOIN qv_object o ON o.id = p.object_id "
                  "JOIN qv_class c ON c.class_id = o.class_id "
                  "JOIN qv_object u ON u.id = o.unit_id WHERE u.name = '" +
                  model + "' AND c.name = '" + className + "' AND o.name = '" + object +
                  "' AND d.name = '" + property + "';");
}

std::string IdOf(const Repository& r, const std::string& model, const std::string& className,
                 const std::string& object) {
    return r.Rows("SELECT o.id FROM qv_object o JOIN qv_class c ON c.class_id = o.class_id "
                  "JOIN qv_object u ON u.id = o.unit_id WHERE u.name = '" +
                  model + "' AND c.name = '" + className + "' AND o.name = '" + object + "';");
}

class SyncBridgeEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(repo_.ready) << repo_.error; }
    Repository repo_;
};

TEST_F(SyncBridgeEndToEnd, ProcessModelIntoDiagramCreatesAndLinks) {
    const std::string out = repo_.Sync(Script("zelmo-kadmo", true));
    ASSERT_NE(out.find(kSynchronized), std::string::npos) << out;
    // The unlinked mirror became an entity with its attributes, and the mirror links to it;
    // Product, which the process model lacks, is gone; the hidden entity stays.
    EXPECT_EQ(Objects(repo_, "Billing", "Entity"), "Customer\nInvoice\nInvoice Line\nPayment");
    const std::string payment = IdOf(repo_, "Billing", "Entity", "Payment");
    EXPECT_EQ(Prop(repo_, "Billing Process", "ZLKadmoEntity", "Payment", "ZLKDEntityId"), payment);
    EXPECT_EQ(Prop(repo_, "Billing Process", "ZLKadmoAttribute", "Amount", "ZLKDAttributeId"),
              IdOf(repo_, "Billing", "Attribute", "Amount"));
    // The activity that gathered an entity became a subject area with its first display.
    EXPECT_NE(Objects(repo_, "Billing", "Subject Area").find("Collect Payment"), std::string::npos);
    // The mirror of the hidden entity keeps its link and is neither created nor orphaned.
    EXPECT_EQ(Prop(repo_, "Billing Process", "ZLKadmoEntity", "Invoice Line", "ZLKDEntityId"),
              IdOf(repo_, "Billing", "Entity", "Invoice Line"));
    EXPECT_EQ(Prop(repo_, "Billing Process", "ZLKadmoEntity", "Invoice Line", "ZLZelmoOnlyFlag"),
              "");
    EXPECT_EQ(Prop(repo_, "Billing Process", "ZLModel", "Billing Process", "ZLQuorvantIdFlag"),
              "1");
}

TEST_F(SyncBridgeEndToEnd, DiagramIntoProcessModelCreatesMirrorsWithDefinitions) {
    const std::string out = repo_.Sync(Script("kadmo-zelmo", true));
    ASSERT_NE(out.find(kSynchronized), std::string::npos) << out;
    // A new mirror for Product, with one mirror of its repeated attribute name; definitions
    // reach the existing mirrors.
    EXPECT_EQ(Objects(repo_, "Billing Process", "ZLKadmoEntity"),
              "Customer\nInvoice\nInvoice Line\nPayment\nProduct");
    EXPECT_EQ(Prop(repo_, "Billing Process", "ZLKadmoEntity", "Product", "ZLKDEntityId"),
              IdOf(repo_, "Billing", "Entity", "Product"));
    EXPECT_EQ(Prop(repo_, "Billing Process", "ZLKadmoEntity", "Invoice", "ZLDefinitionString"),
              "A bill sent to a customer");
    EXPECT_EQ(Objects(repo_, "Billing Process", "ZLKadmoAttribute").find("Code\nCode"),
              std::string::npos);
    EXPECT_NE(Objects(repo_, "Billing Process", "ZLKadmoAttribute").find("Code"),
              std::string::npos);
    // The hidden entity's mirror and its attributes keep their links and are not orphaned.
    EXPECT_EQ(Prop(repo_, "Billing Process", "ZLKadmoEntity", "Invoice Line", "ZLZelmoOnlyFlag"),
              "");
    EXPECT_EQ(Prop(repo_, "Billing Process", "ZLKadmoAttribute", "Quantity", "ZLZelmoOnlyFlag"),
              "");
    EXPECT_EQ(Prop(repo_, "Billing Process", "ZLKadmoAttribute", "Quantity", "ZLKDAttributeId"),
              IdOf(repo_, "Billing", "Attribute", "Quantity"));
    EXPECT_EQ(Prop(repo_, "Billing Process", "ZLKadmoEntity", "Payment", "ZLZelmoOnlyFlag"), "");
}

TEST_F(SyncBridgeEndToEnd, RenameAndDefinitionReachTheMirror) {
    ASSERT_NE(repo_.Sync(Script("kadmo-zelmo", true)).find(kSynchronized), std::string::npos);
    const std::string customer = IdOf(repo_, "Billing", "Entity", "Customer");
    repo_.Rows("UPDATE qv_object SET name = 'Client' WHERE id = " + customer +
               ";"
               "UPDATE qv_textprop SET value = 'Someone who buys' WHERE object_id = " +
               customer + ";");
    const std::string out = repo_.Sync(Script("kadmo-zelmo", true));
    ASSERT_NE(out.find(kSynchronized), std::string::npos) << out;
    // The mirror's "Name" is its name: the mirror is renamed and keeps its link.
    EXPECT_EQ(Objects(repo_, "Billing Process", "ZLKadmoEntity"),
              "Client\nInvoice\nInvoice Line\nPayment\nProduct");
    EXPECT_EQ(Prop(repo_, "Billing Process", "ZLKadmoEntity", "Client", "ZLKDEntityId"), customer);
    EXPECT_EQ(Prop(repo_, "Billing Process", "ZLKadmoEntity", "Client", "ZLDefinitionString"),
              "Someone who buys");
}

TEST_F(SyncBridgeEndToEnd, CancelledReviewWritesNothing) {
    for (const char* direction : {"zelmo-kadmo", "kadmo-zelmo"}) {
        const std::string before = repo_.ModelRows();
        const std::string out = repo_.Sync(Script(direction, false));
        EXPECT_NE(out.find(kCancelled), std::string::npos) << direction << "\n" << out;
        EXPECT_EQ(repo_.ModelRows(), before) << direction;
    }
}

TEST_F(SyncBridgeEndToEnd, SecondRunInEitherDirectionChangesNothing) {
    ASSERT_NE(repo_.Sync(Script("zelmo-kadmo", true)).find(kSynchronized), std::string::npos);
    ASSERT_NE(repo_.Sync(Script("kadmo-zelmo", true)).find(kSynchronized), std::string::npos);
    for (const char* direction : {"zelmo-kadmo", "kadmo-zelmo"}) {
        const std::string before = repo_.ModelRows();
        const std::string out = repo_.Sync(Script(direction, true));
        EXPECT_NE(out.find(kSynchronized), std::string::npos) << direction << "\n" << out;
        EXPECT_EQ(out.find("desk: review"), std::string::npos) << "nothing to review\n" << out;
        EXPECT_EQ(repo_.ModelRows(), before) << direction << "\n" << out;
    }
}

} // namespace
