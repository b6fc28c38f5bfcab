/*
 * Runs each screen test in its own temporary directory with a scripted console in place of the
 * real one. SetUp changes into the directory before installing the console, and TearDown undoes
 * both, so relative file names in a test stay inside that directory.
 */
#pragma once
// The manager's screen tests: a fresh data directory as the current
// directory, the scripted console installed, and small data files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/record_layout.h"
#include "common/records/bank_account.h"
#include "common/seal.h"
#include "dfm/dfm_data.h"
#include "dfm/scripted_console.h"
#include "harness/temp_dir.h"
#include "platform/local_console.h"

namespace dfm::testing {

class ManagerScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = ::getcwd(nullptr, 0);
    ASSERT_EQ(::chdir(dir_.Path().c_str()), 0);
    auto console = std::make_unique<ScriptedConsole>();
    // The plain pointer has to be taken before ownership moves to the platform, as the tests still
    // need it for keys and screen shots.
    console_ = console.get();
    platform::SetConsole(std::move(console));
  }
  void TearDown() override {
    platform::SetConsole(nullptr);
    ASSERT_EQ(::chdir(old_), 0);
    // getcwd allocated this buffer itself because it was given a null pointer, so it must be freed
    // here.
    std::free(old_);
  }
  ScriptedConsole& Keys() { return *console_; }
  const std::vector<platform::TextScreen::State>& Shots() { return console_->shots; }
  harness::Bytes FileBytes(const std::string& name) { return harness::ReadFileBytes(name).value_or(harness::Bytes{}); }

  harness::TempDir dir_;
  char* old_ = nullptr;
  ScriptedConsole* console_ = nullptr;
};

}  // namespace dfm::testing
