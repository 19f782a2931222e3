// What a piece of code prints on standard output, byte for byte.
#pragma once

#include <gtest/gtest.h>

#include <string>

template <typename Action>
std::string printedBy(Action action)
{
    testing::internal::CaptureStdout();
    action();
    return testing::internal::GetCapturedStdout();
}
