#pragma once
// A local console for the manager's screen tests: the keys come from a script,
// and the screen is kept as it stood at every key read, so that a test can
// look at each screen the SysOp saw.  With the script used up it answers Esc,
// which leaves every level of the manager.
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "datafile-manager/list_browser.h"
#include "platform/local_console.h"

namespace dfm::testing {

class ScriptedConsole final : public platform::LocalConsole {
 public:
  bool Headless() const override { return false; }
  bool KeyWaiting() override { return !keys_.empty(); }
  int ReadKey() override {
    if (!scanPending_) {
      shots.push_back(screen_.Save());
      readsAtShot.push_back(ListRecordReads());
    }
    if (keys_.empty()) {
      if (++emptyReads_ > 1000) std::abort();  // a loop that Esc does not end
      return 27;
    }
    const int key = keys_.front();
    keys_.pop_front();
    scanPending_ = key == 0;
    return key;
  }

  void Type(std::string_view text) {
    for (char c : text) keys_.push_back(static_cast<unsigned char>(c));
  }
  void Extended(int scan, int times = 1) {
    for (int i = 0; i < times; ++i) {
      keys_.push_back(0);
      keys_.push_back(scan);
    }
  }

  std::vector<platform::TextScreen::State> shots;
  std::vector<std::uint64_t> readsAtShot;  // records the list browsers had read by each shot

 private:
  std::deque<int> keys_;
  bool scanPending_ = false;
  int emptyReads_ = 0;
};

inline std::string RowOf(const platform::TextScreen::State& s, int row) {
  const auto& r = s.chars[static_cast<std::size_t>(row - 1)];
  return std::string(r.data(), r.size());
}
inline int AttrOf(const platform::TextScreen::State& s, int column, int row) {
  return s.attrs[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
}

}  // namespace dfm::testing
