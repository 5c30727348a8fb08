// What the tests of the model core's modeller half share: the sample models' folder and a test
// base that closes every window after a test, then checks that every copy the core handed out
// was released exactly once, that no release was refused and that no row list was left.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "outside/modelcore/appserver.h"
#include "outside/modelcore/model/kdmmodel.h"

namespace modeltest {

inline const std::string kModels = SUITE_SAMPLES "/models/";

class BalancedModelTest : public ::testing::Test {
  protected:
    void SetUp() override { kdmModelStats(&before_); }
    void TearDown() override {
        kdmCloseAllWindows();
        KDMMODELSTATS after{};
        kdmModelStats(&after);
        EXPECT_EQ(after.copiesMade - before_.copiesMade,
                  after.copiesReleased - before_.copiesReleased);
        EXPECT_EQ(after.refusedReleases, before_.refusedReleases);
        EXPECT_EQ(after.liveRowLists, before_.liveRowLists);
    }
    // The releases refused so far were the test's own doing: the end checks no more of them.
    void AcceptRefusedReleases() {
        KDMMODELSTATS now{};
        kdmModelStats(&now);
        before_.refusedReleases = now.refusedReleases;
    }

    KDMMODELSTATS before_{};
};

} // namespace modeltest
