// Running script text in tests.
#pragma once

#include <string>

#include <gtest/gtest.h>

class Value;

// What one run of script text gave.
struct ScriptRun {
    bool ok = false;
    Value* result = nullptr;   // the last statement's value when ok
    std::string printed;       // result->print() when ok
    std::string listener;      // listener text written during the run
    std::string error;         // the thread's error message when not ok
};

// Runs `text` through ExecuteMAXScriptScript with the given quiet flag and collects the outcome.
ScriptRun RunScript(const std::string& text, bool quiet = true);

// A fresh host per test (HostCtlReset before and after).
class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};
