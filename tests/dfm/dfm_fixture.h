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
#include "dfm/scripted_console.h"
#include "harness/temp_dir.h"
#include "platform/local_console.h"

namespace dfm::testing {

inline std::int32_t I32At(const harness::Bytes& b, std::size_t at) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
                                   (static_cast<std::uint32_t>(b[at + 2]) << 16) |
                                   (static_cast<std::uint32_t>(b[at + 3]) << 24));
}

template <class R>
void WriteFileOf(const std::string& name, const std::vector<R>& records) {
  harness::Bytes bytes;
  for (const R& r : records) {
    const auto encoded = EncodeRecord(r);
    bytes.insert(bytes.end(), encoded.begin(), encoded.end());
  }
  harness::WriteFileBytes(name, bytes);
}

template <class R>
std::vector<R> Sealed(std::vector<R> records) {
  for (R& r : records) SealRecord(r);
  return records;
}

inline std::vector<BankAccount> NumberedAccounts(int count) {
  std::vector<BankAccount> accounts;
  for (int i = 1; i <= count; ++i) {
    BankAccount a;
    char name[16];
    std::snprintf(name, sizeof name, "USER %02d", i);
    a.userName = name;
    a.userLocation = "Town";
    a.timeBanked = 10 * i;
    accounts.push_back(a);
  }
  return Sealed(accounts);
}

class ManagerScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = ::getcwd(nullptr, 0);
    ASSERT_EQ(::chdir(dir_.Path().c_str()), 0);
    auto console = std::make_unique<ScriptedConsole>();
    console_ = console.get();
    platform::SetConsole(std::move(console));
  }
  void TearDown() override {
    platform::SetConsole(nullptr);
    ASSERT_EQ(::chdir(old_), 0);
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
