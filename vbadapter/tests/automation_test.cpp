#include <gtest/gtest.h>
#include "vbadapter/automation.h"
TEST(Automation, Builds) { EXPECT_EQ(VarTypeName(73), std::string("Unknown variant type")); }
