// A data modeller host in the test's own process, holding the sample model and registered with
// the model access library; each test gets a session of its own for the shared block's name and
// a quiet desk that records message boxes.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "modelapi/modelapi.h"
#include "outside/kadmo/kadmo_host.h"
#include "outside/kadmo/legacyapi.h"
#include "platform/desk/desk.h"

namespace modelapi_test {

inline std::string SampleModel() {
    return std::string(SUITE_SAMPLES) + "/kadmo/kadmo_orders.json";
}

class HostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string session = "hosttest" + std::to_string(::getpid());
        ::setenv("SUITE_SESSION", session.c_str(), 1);
        desk::Reset();
        desk::SetQuiet(true);
        kadmo::ResetHostCalls();
    }
    void TearDown() override {
        for (int client = 1; client < 10; ++client)
            HN_Disconnect(client, client);
        host_.reset();
    }
    // Opens the host over the sample model, naming that library as its legacyapi.
    void OpenHost(const std::string& legacyApi = "legacyapi") {
        host_ = std::make_unique<kadmo::Host>();
        std::string error;
        ASSERT_TRUE(host_->Open(SampleModel(), &error, legacyApi)) << error;
    }
    void OpenAndBuild() {
        OpenHost();
        ASSERT_EQ(HN_BuildDiagList(), HN_OK);
    }

    std::unique_ptr<kadmo::Host> host_;
};

} // namespace modelapi_test
