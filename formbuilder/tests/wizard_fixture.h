// A form wizard result over the data modeller stand-in, built in the test's own process as the
// wizard builds it at OK: the host of outside/kadmo opened over samples/kadmo/kadmo_forms.json,
// the wizard connected to it, entity instances added with their chosen attributes and
// parent/child links. Each test gets a session of its own for the shared block's name and a quiet
// desk that records message boxes.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "modelwalk/modeller_connection.h"
#include "modelwalk/modelwalk.h"
#include "modelwalk/wizard_module.h"
#include "modelwalk/wizard_result.h"
#include "outside/kadmo/kadmo_host.h"
#include "outside/kadmo/model_server.h"
#include "platform/desk/desk.h"
#include "platform/ole/objbase.h"

namespace formbuilder_test {

class WizardResultTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string session = "forms" + std::to_string(::getpid());
        ::setenv("SUITE_SESSION", session.c_str(), 1);
        desk::Reset();
        desk::SetQuiet(true);
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        Wizard().showPhysicalNames = TRUE;
        host_ = std::make_unique<kadmo::Host>();
        std::string error;
        ASSERT_TRUE(host_->Open(std::string(SUITE_SAMPLES) + "/kadmo/kadmo_forms.json", &error))
            << error;
        registration_ = std::make_unique<kadmo::ModelServerRegistration>();
        ASSERT_TRUE(registration_->Registered());
        ASSERT_EQ(modelwalk::ConnectToModeller(FW_CLIENT_VERSION4, host_->Window()), 1);
        result_ = std::make_unique<CWizardResult>(FW_CLIENT_VERSION4);
        result_->Entities().Load(0);
    }
    void TearDown() override {
        result_.reset();
        FW_Done();
        registration_.reset();
        host_.reset();
        CoUninitialize();
    }

    // A new instance of the model entity with the default (free-form) style.
    CWizardEntity* Add(LONG entityId) {
        return result_->AddInstance(result_->Entities().FindById(entityId));
    }
    // Chooses the named attributes of the instance, in that order.
    void Choose(CWizardEntity* instance, const std::vector<std::string>& names) {
        CWizardItemList all, chosen;
        instance->ModelEntity()->FillAttributeItems(&all);
        for (const std::string& name : names)
            for (int i = 0; i < all.GetSize(); ++i)
                if (name == static_cast<const char*>(all.GetText(i)))
                    chosen.Add(all.GetObject(i), all.GetText(i));
        instance->SetChosenAttributes(chosen);
    }
    // Links the parent to the child through their one relationship.
    void Link(CWizardEntity* parent, CWizardEntity* child) {
        parent->AddLink(child, result_->Relationships());
    }
    // Customer with its name, region and contact, Order with its date, status and buyer, Order Line
    // with its quantity, and Note without attributes; Customer is the parent of Order and Order
    // of Order Line.
    void ChooseOrders() {
        customer_ = Add(201);
        order_ = Add(202);
        line_ = Add(203);
        note_ = Add(204);
        Choose(customer_, {"CUST_NAME", "REGION", "CONTACT NAME"});
        Choose(order_, {"ORDER_DATE", "STATUS", "CUST_ID"});
        Choose(line_, {"QTY"});
        result_->LoadRelationships();
        Link(customer_, order_);
        Link(order_, line_);
        result_->Build();
    }

    std::unique_ptr<kadmo::Host> host_;
    std::unique_ptr<kadmo::ModelServerRegistration> registration_;
    std::unique_ptr<CWizardResult> result_;
    CWizardEntity* customer_ = nullptr;
    CWizardEntity* order_ = nullptr;
    CWizardEntity* line_ = nullptr;
    CWizardEntity* note_ = nullptr;
};

} // namespace formbuilder_test
