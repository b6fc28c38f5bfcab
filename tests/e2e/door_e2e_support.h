#pragma once
// Shared pieces of the door's end-to-end tests: a fixture with pauses off,
// waits on the caller's screen, and readers that know only byte offsets.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "common/crc32.h"
#include "common/seal.h"
#include "harness/bbs_files.h"
#include "harness/door_fixture.h"
#include "harness/temp_dir.h"
#include "support/bytes.h"

namespace door_e2e {

// Values at literal offsets of a file's bytes.
using testsupport::I16At;
using testsupport::I32At;
using testsupport::Put32;
using testsupport::PutText;
using testsupport::TextAt;
using testsupport::U16At;

// The account record at `at` carries a seal (1306: length 5, then the text)
// that decodes to the CRC of its bytes 0..1305.
inline bool AccountSealVerifies(const harness::Bytes& b, std::size_t at = 0) {
  const std::span<const std::uint8_t> record(b.data() + at, 1313);
  const std::string seal(reinterpret_cast<const char*>(record.data()) + 1307, record[1306]);
  return seal.size() == 5 && SealValue(seal) == Crc32OfBuffer(record.first(1306));
}

// A 1313-byte BANKINFO.DAT record, sealed.
struct AccountBytes {
  std::string name = "John Caller";
  std::string location = "Testville, ON";
  std::uint8_t robbingEnabled = 1;
  std::uint8_t lockoutDays = 0;
  std::int32_t timeBanked = 0, kbBanked = 0, timeLoan = 0, kbLoan = 0;

  harness::Bytes Make() const {
    harness::Bytes b(1313, 0);
    PutText(b, 0, name);
    PutText(b, 100, location);
    b[200] = robbingEnabled;
    b[205] = lockoutDays;
    Put32(b, 266, timeBanked);
    Put32(b, 270, kbBanked);
    Put32(b, 274, timeLoan);
    Put32(b, 278, kbLoan);
    PutText(b, 1306, SealText(std::span<const std::uint8_t>(b).first(1306)));
    return b;
  }
};

// A 167-byte CHEQUES.DAT record, sealed (currency 0 KB, 1 minutes).
inline harness::Bytes ChequeRecord(const std::string& from, const std::string& to, std::int32_t amount,
                                   std::uint8_t currency) {
  harness::Bytes b(167, 0);
  PutText(b, 0, from);
  PutText(b, 31, to);
  Put32(b, 93, amount);
  b[97] = currency;
  PutText(b, 139, "Mon, Dec 21, 2026");
  PutText(b, 160, SealText(std::span<const std::uint8_t>(b).first(160)));
  return b;
}

// BANKINFO.DAT of the fixture: the given records, or the one account.
inline void WriteBankFile(harness::DoorFixture& fx, const harness::Bytes& records) {
  harness::WriteFileBytes(fx.DataFile("BANKINFO.DAT"), records);
}
inline void WriteAccount(harness::DoorFixture& fx, const AccountBytes& account = {}) {
  WriteBankFile(fx, account.Make());
}

inline harness::Bytes Concat(const std::vector<harness::Bytes>& parts) {
  harness::Bytes all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The texts of the activity log, without the style-2 prefix "> dd-Mon hh:mm:ss VX01 ".
inline std::vector<std::string> LogTexts(const std::string& path) {
  std::vector<std::string> texts;
  const auto text = harness::ReadFileText(path);
  if (!text) return texts;
  std::size_t start = 0;
  while (start < text->size()) {
    std::size_t end = text->find("\r\n", start);
    if (end == std::string::npos) end = text->size();
    const std::string line = text->substr(start, end - start);
    texts.push_back(line.size() > 23 && line.compare(0, 2, "> ") == 0 ? line.substr(23) : line);
    start = end + 2;
  }
  return texts;
}

inline bool LogHas(const std::string& path, const std::string& text) {
  for (const auto& t : LogTexts(path))
    if (t == text) return true;
  return false;
}

// Pauses off, so that nothing waits on the wall clock.
inline void FastConfig(harness::DoorFixture& fx) { fx.config.pauseSeconds = 0; }

// The door started as a BBS starts it, with no SysOp terminal: what the local
// screen shows goes to standard error as plain lines.
inline std::unique_ptr<harness::PtyProgram> StartHeadless(harness::DoorFixture& fx) {
  harness::LaunchOptions options = fx.DoorLaunch();
  options.console = harness::Console::kHeadless;
  return fx.Start(options);
}

// The drop files of a caller without ANSI (line 6 and the graphics line), and
// no ANSI correction; the files are written again.
inline void CallerWithoutAnsi(harness::DoorFixture& fx) {
  fx.config.ansiCorrection = 0;
  fx.dorinfo.line6 = "0";
  fx.dorinfo.graphics = "0";
  fx.WriteFiles();
}

// The menu is up and waits for a key: "[Q] Quit" is written, then the cursor
// goes after the select prompt (column 11 of row 21).
inline bool AtMenu(harness::PtyProgram& door, harness::Millis bound = harness::kDefaultWait) {
  return door.WaitUntil(
      [&] {
        const auto& screen = door.CallerScreen();
        return screen.Row(21).find("[Q] Quit") != std::string::npos && screen.CursorRow() == 21 &&
               screen.CursorCol() == 11;
      },
      "the main menu", bound);
}

// The amount question of an operation: its title in the work area and the
// prompt's "<verb>?" (the maximum may stand on the next row).
inline bool AmountQuestion(harness::PtyProgram& door, const std::string& title, const std::string& verb) {
  return door.WaitUntil(
      [&] {
        const auto& screen = door.CallerScreen();
        return screen.RowSpan(6, 41, 40 + static_cast<int>(title.size())) == title &&
               screen.Contains(verb + "?");
      },
      "the question \"" + title + "\"");
}

// Columns 27..35 of a balance row show `value`, right-aligned.
inline bool BalanceShows(harness::PtyProgram& door, int row, const std::string& value) {
  const std::string padded = std::string(9 - value.size(), ' ') + value;
  return door.WaitUntil([&] { return door.CallerScreen().RowSpan(row, 27, 35) == padded; },
                        "balance row " + std::to_string(row) + " showing " + value);
}

// A file's modification time set far back, so that a rewrite shows.
inline void AgeFile(const std::string& path) {
  std::filesystem::last_write_time(path,
                                   std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 400));
}
inline bool RewrittenSinceAged(const std::string& path) {
  return std::filesystem::last_write_time(path) >
         std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 300);
}

// Another node's door inside the bank: the in-use flag with `lines`, held
// locked (flock) as a running door holds it, until Leave() or the end of the
// test program.
inline int otherNodeFlag = -1;
inline void OtherNodeInside(const std::string& path, const std::vector<std::string>& lines) {
  harness::WriteTextLines(path, lines);
  if (otherNodeFlag >= 0) ::close(otherNodeFlag);
  otherNodeFlag = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(otherNodeFlag, 0);
  ASSERT_EQ(::flock(otherNodeFlag, LOCK_EX | LOCK_NB), 0);
}
inline void OtherNodeLeaves() {
  if (otherNodeFlag >= 0) ::close(otherNodeFlag);
  otherNodeFlag = -1;
}

// A file or directory the door may not write: no write permission, and for a
// test run as root (who writes anyway) the immutable attribute as well.  False
// when the file system cannot do that; MakeWritableAgain undoes it (a
// temporary directory cannot be removed otherwise).
inline std::vector<std::string> unwritablePaths;
inline bool SetImmutable(const std::string& path, bool on) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
  ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(fd);
  return ok;
}
inline bool MakeUnwritable(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || ::chmod(path.c_str(), st.st_mode & ~mode_t{0222}) != 0) return false;
  unwritablePaths.push_back(path);
  return ::geteuid() != 0 || SetImmutable(path, true);
}
inline void MakeWritableAgain() {
  for (const std::string& path : unwritablePaths) {
    if (::geteuid() == 0) SetImmutable(path, false);
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) ::chmod(path.c_str(), st.st_mode | mode_t{0200});
  }
  unwritablePaths.clear();
}

}  // namespace door_e2e
