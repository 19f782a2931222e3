// The end-to-end tests share one display per test program: a virtual X
// server of their own when DISPLAY is unset, ended when the tests are done.
#include <gtest/gtest.h>

#include <cstdio>

#include "programUnderTest.h"
#include "xDisplay.h"

namespace {

struct testDisplayEnvironment : ::testing::Environment {
    void TearDown() override { closeTestDisplay(); }
};

}  // namespace

int main(int argc, char** argv)
{
    const std::string problem = chooseProgramUnderTest(argc, argv);
    if (!problem.empty()) {
        std::fprintf(stderr, "e2eTests: %s\n", problem.c_str());
        return 2;
    }
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new testDisplayEnvironment);
    return RUN_ALL_TESTS();
}
