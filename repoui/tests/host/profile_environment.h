// The environment of a test program of the repository client library: each process keeps its
// profile (merge options, remembered files, window positions) in a temporary folder of its own,
// since ctest runs several test processes at once and none may rewrite what another reads back.
// SetUp makes the folder, starts the application (QVInitInstance) and sets up its fonts;
// TearDown disconnects, removes the servers SeededServerOf made and then the folder. Register it
// after the cluster's environment, so that its TearDown runs while the cluster still does.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace repouitest {

class ProfileEnvironment : public ::testing::Environment {
  public:
    // The folder is made in the temporary directory, its name starting with `prefix`.
    explicit ProfileEnvironment(std::string prefix) : prefix_(std::move(prefix)) {}

    void SetUp() override;
    void TearDown() override;

  private:
    std::string prefix_;
    std::string profiles_; // "" when the folder could not be made
};

} // namespace repouitest
