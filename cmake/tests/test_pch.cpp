// The program that makes the test programs' precompiled header (SUITE_TEST_PCH in
// cmake/SuiteModule.cmake); it runs no test of its own.
#include <gtest/gtest.h>
