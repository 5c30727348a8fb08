// Forms built from a form wizard result over the data modeller stand-in and written as form text:
// a one-entity form and a parent/child form compared byte for byte with golden files that the
// test-side reader also accepts, the same form built through the recording client with its call
// log compared, and every allocation of a generation failing in turn: the generation then fails,
// an existing form file stays as it was, no other file is left, and the run that finally
// succeeds writes the golden form.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formbuilder/tests/failing_allocator.h"
#include "formbuilder/tests/form_text_reader.h"
#include "formbuilder/tests/model_form.h"
#include "formbuilder/tests/recording_client.h"
#include "formbuilder/tests/wizard_fixture.h"
#include "platform/win/tempfile.h"

namespace formbuilder_test {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

size_t FilesIn(const fs::path& dir) {
    return static_cast<size_t>(
        std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

// Compares the text with the golden file; FORMBUILDER_WRITE_GOLDEN=1 writes it anew after a
// deliberate change, to be reviewed before it is committed.
void ExpectGolden(const std::string& written, const char* golden) {
    const fs::path path = fs::path(SUITE_TEST_DATA) / golden;
    if (std::getenv("FORMBUILDER_WRITE_GOLDEN")) {
        std::ofstream out(path, std::ios::binary);
        out << written;
    }
    const std::string expected = ReadFile(path);
    ASSERT_FALSE(expected.empty()) << golden;
    EXPECT_EQ(written, expected) << golden;
}

class ModelFormTextTest : public WizardResultTest {
  protected:
    void SetUp() override {
        WizardResultTest::SetUp();
        dir_ = fs::temp_directory_path() / ("modelform" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        platform::SetTempDirectory(dir_.string() + "/");
    }
    void TearDown() override {
        platform::SetTempDirectory("");
        fs::remove_all(dir_);
        WizardResultTest::TearDown();
    }

    // Customer with its name, region and contact.
    void ChooseCustomer() {
        customer_ = Add(201);
        Choose(customer_, {"CUST_NAME", "REGION", "CONTACT NAME"});
        result_->LoadRelationships();
        result_->Build();
    }
    // Customer as above, the parent of Order with its date, status and buyer.
    void ChooseCustomerOrders() {
        customer_ = Add(201);
        order_ = Add(202);
        Choose(customer_, {"CUST_NAME", "REGION", "CONTACT NAME"});
        Choose(order_, {"ORDER_DATE", "STATUS", "CUST_ID"});
        result_->LoadRelationships();
        Link(customer_, order_);
        result_->Build();
    }

    // The form file written in file mode, checked by the reader.
    std::string WriteForm(ModelForm& form, RecordingClient& client, FormTextSummary* summary) {
        const fs::path file = dir_ / "form.frm";
        form.SetFilespec(file.string().c_str());
        EXPECT_EQ(form.GenerateForm(1, 0), 0);
        EXPECT_EQ(client.calls, (std::vector<std::string>{"LoadForm " + file.string()}));
        EXPECT_EQ(FilesIn(dir_), 1u);
        const std::string written = ReadFile(file);
        std::string error;
        EXPECT_TRUE(ReadFormText(written, summary, &error)) << error;
        return written;
    }

    // Fails every allocation of a file-mode generation in turn, over an existing form file,
    // until the generation no longer reaches the failing allocation; that run writes the golden.
    // A failure after the file is in place (the recording client's own log of LoadForm) leaves
    // the whole new form; any other leaves the old file. Each failed run is tried again.
    void FailEveryAllocation(const char* golden) {
        const fs::path file = dir_ / "form.frm";
        bool done = false;
        for (size_t n = 1; n < 100000 && !done; ++n) {
            SCOPED_TRACE(n);
            {
                std::ofstream existing(file, std::ios::binary | std::ios::trunc);
                existing << "kept";
            }
            RecordingClient client(4, nullptr, 0);
            ModelForm form;
            ASSERT_EQ(form.Build(&client, "frmCustomer", "Customers"), 0u);
            form.SetFilespec(file.string().c_str());
            FailAllocation(n);
            const int status = form.GenerateForm(1, 0);
            const bool failed = StopFailing();
            if (failed) {
                ASSERT_EQ(status, 1);
                const std::string left = ReadFile(file);
                ASSERT_EQ(FilesIn(dir_), 1u);
                if (left != "kept") {
                    ExpectGolden(left, golden);
                } else {
                    // The failed run drew nothing: trying again writes the whole form.
                    ASSERT_EQ(form.GenerateForm(1, 0), 0);
                    ExpectGolden(ReadFile(file), golden);
                }
            } else {
                ASSERT_EQ(status, 0);
                ExpectGolden(ReadFile(file), golden);
                ASSERT_EQ(FilesIn(dir_), 1u);
                done = true;
            }
        }
        EXPECT_TRUE(done);
    }

    fs::path dir_;
};

TEST_F(ModelFormTextTest, OneEntityFormMatchesItsGolden) {
    ChooseCustomer();
    RecordingClient client(4, nullptr, 0);
    ModelForm form;
    ASSERT_EQ(form.Build(&client, "frmCustomer", "Customers"), 0u);
    FormTextSummary summary;
    const std::string written = WriteForm(form, client, &summary);
    ExpectGolden(written, "customer_model.frm");
    EXPECT_EQ(summary.formName, "frmCustomer");
    EXPECT_EQ(summary.controls,
              (std::vector<std::string>{
                  "Label lblE1CUST_NAME", "TextBox tbxE1CUST_NAME", "Label lblE1REGION",
                  "TextBox tbxE1REGION", "Label lblE1CONTACT_NAME", "TextBox tbxE1CONTACT_NAME",
                  "Label lblE1CUST_ID", "TextBox tbxE1CUST_ID", "Data datE1"}));
    // The wizard adds the key; the select text quotes the column whose name needs it.
    EXPECT_NE(written.find("\"SELECT CUST_NAME,REGION,[CONTACT NAME],CUST_ID FROM CUSTOMER\""),
              std::string::npos);
}

TEST_F(ModelFormTextTest, ParentChildFormMatchesItsGolden) {
    ChooseCustomerOrders();
    RecordingClient client(4, nullptr, 0);
    ModelForm form;
    ASSERT_EQ(form.Build(&client, "frmCustomer", "Customers"), 0u);
    FormTextSummary summary;
    ExpectGolden(WriteForm(form, client, &summary), "customer_orders_model.frm");
    // Customer's four attributes and data control, then Order's four (the key added).
    ASSERT_EQ(summary.controls.size(), 18u);
    EXPECT_EQ(summary.controls[8], "Data datE1");
    EXPECT_EQ(summary.controls[17], "Data datE2");
    EXPECT_EQ(summary.subs, (std::vector<std::string>{"Form_Load"}));
    EXPECT_EQ(summary.deepestBlock, 1);
}

TEST_F(ModelFormTextTest, ClientModeCallLogMatchesItsGolden) {
    ChooseCustomerOrders();
    RecordingClient client(4, nullptr, 1);
    ModelForm form;
    ASSERT_EQ(form.Build(&client, "frmCustomer", "Customers"), 0u);
    ASSERT_EQ(form.GenerateForm(0, 1), 0);
    std::string log;
    for (const std::string& call : client.calls)
        log += call + "\r\n";
    ExpectGolden(log, "customer_orders_calls.txt");
    EXPECT_NE(client.insertedCode.find("\tdatE2.Connect = kdmDBConn.Connect\r\n"),
              std::string::npos);
    EXPECT_EQ(FilesIn(dir_), 0u); // the code's temporary file is gone
}

TEST_F(ModelFormTextTest, EveryFailedAllocationLeavesTheFormFileAsItWas) {
    ChooseCustomer();
    FailEveryAllocation("customer_model.frm");
}

TEST_F(ModelFormTextTest, EveryFailedAllocationOfAParentChildFormToo) {
    ChooseCustomerOrders();
    FailEveryAllocation("customer_orders_model.frm");
}

// In client mode a failed allocation ends the generation with 1 (or lets it go on without what
// could not be made, when the client already built the form) and leaves no temporary file.
TEST_F(ModelFormTextTest, EveryFailedAllocationInClientModeLeavesNoFile) {
    ChooseCustomer();
    bool done = false;
    for (size_t n = 1; n < 100000 && !done; ++n) {
        SCOPED_TRACE(n);
        RecordingClient client(4, nullptr, 1);
        ModelForm form;
        ASSERT_EQ(form.Build(&client, "frmCustomer", "Customers"), 0u);
        FailAllocation(n);
        const int status = form.GenerateForm(0, 1);
        done = !StopFailing();
        ASSERT_TRUE(status == 0 || status == 1) << status;
        if (done) {
            ASSERT_EQ(status, 0);
        }
        ASSERT_EQ(FilesIn(dir_), 0u);
    }
    EXPECT_TRUE(done);
}

} // namespace
} // namespace formbuilder_test
