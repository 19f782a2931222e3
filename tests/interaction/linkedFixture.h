// What the tests of edits sent to the script server start from: the
// program's start state linked to a recording server on 127.0.0.1:8080 that
// answers every line with "0", and a frame drawn.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "interactionFixture.h"
#include "link/scriptLink.h"
#include "recordingServer.h"

class LinkedToRecorder : public ::testing::Test {
protected:
    void SetUp() override
    {
        enterStartState();
        leftButtonHeld = false;
        server = std::make_unique<RecordingServer>("0");
        connectLink();
        ASSERT_TRUE(linkUp);
        drawFrame();
    }
    void TearDown() override
    {
        closeLink();
        server.reset();
    }

    std::unique_ptr<RecordingServer> server;
};
