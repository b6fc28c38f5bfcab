// The nightly run over a large bank: N accounts with investments and messages
// against a BBS user file of N users, for each BBS family, timed beside a
// plain copy of the same files.
//
//   maintenance_bench [accounts]      (default 10000)
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/le_bytes.h"
#include "common/record_layout.h"
#include "common/records/bank_account.h"
#include "common/records/bank_config.h"
#include "common/records/investment.h"
#include "common/records/message_header.h"
#include "common/seal.h"
#include "door/bank/config.h"

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

namespace {

void WriteFile(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

template <class R>
void Append(Bytes& out, const R& record) {
  const auto encoded = EncodeRecord(record);
  out.insert(out.end(), encoded.begin(), encoded.end());
}

std::string UserName(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "Caller Number %05d", i);
  return name;
}

struct UserLayout {
  std::size_t header, size, nameAt;
};
UserLayout LayoutOf(int family) {
  return family == 1 ? UserLayout{0, 1016, 0} : family == 2 ? UserLayout{0, 158, 0} : UserLayout{10, 500, 4};
}
const char* UserFileName(int family) { return family == 3 ? "USERINFO.DAT" : "USERS.BBS"; }

void MakeInstallation(const fs::path& door, const fs::path& bbs, int family, int n) {
  fs::create_directories(door);
  fs::create_directories(bbs);
  fs::copy_file(fs::path(VX_BIN_DIR) / "VLTRN", door / "VLTRN", fs::copy_options::overwrite_existing);

  BankConfig config;
  SetConfigDefaults(config);
  config.bbsType = static_cast<std::uint8_t>(family);
  config.pauseSeconds = 0;
  config.modulesPath = "";
  Bytes cfg;
  Append(cfg, config);
  WriteFile(door / "VLTRN.CFG", cfg);

  // The BBS's users, in the reverse order of the accounts.
  const UserLayout L = LayoutOf(family);
  Bytes users(L.header + L.size * static_cast<std::size_t>(n), 0);
  for (int i = 0; i < n; ++i) {
    const std::string name = UserName(n - 1 - i);
    const std::size_t at = L.header + L.size * static_cast<std::size_t>(i) + L.nameAt;
    users[at] = static_cast<std::uint8_t>(name.size());
    for (std::size_t c = 0; c < name.size(); ++c) users[at + 1 + c] = static_cast<std::uint8_t>(name[c]);
  }
  WriteFile(bbs / UserFileName(family), users);

  Bytes accounts, invest, headers, text;
  for (int i = 0; i < n; ++i) {
    BankAccount a;
    // Every hundredth account belongs to a user who has left the BBS.
    a.userName = i % 100 == 99 ? "Departed " + std::to_string(i) : UserName(i);
    a.userLocation = "Somewhere";
    a.timeBanked = 1000 + i;
    a.kbBanked = 5000 + i;
    a.timeLoan = i % 3 == 0 ? 60 : 0;
    a.kbLoan = i % 5 == 0 ? 1000 : 0;
    a.insuranceDays = i % 4;
    if (i % 10 == 0) {
      a.robPenalty.bbsTimeFineDays = 3;
      a.robPenalty.bbsKbFineDays = 3;
      a.robPenalty.bbsTimeFine = 30;
      a.robPenalty.bbsKbFine = 500;
    }
    SealRecord(a);
    Append(accounts, a);

    Investment inv;
    inv.ownerName = UserName(i);
    if (i % 2 == 0) {
      inv.minutesAmount = 100;
      inv.minutesTermDays = 14;
    } else {
      inv.kbAmount = 1000;
      inv.kbTermDays = 14;
    }
    inv.daysLeft = 1 + i % 14;  // one in fourteen is due
    inv.dailyRate = 0.01;
    SealRecord(inv);
    Append(invest, inv);

    const std::string line = "`NA message of some length for " + UserName(i);
    MessageHeader h;
    h.toName = UserName(i);
    h.fromName = "Vaulteron Criminology";
    h.subject = "Robbery";
    h.deleted = i % 2 == 0 ? 1 : 0;
    h.textOffset = static_cast<std::int32_t>(text.size());
    h.textLength = static_cast<std::int32_t>(line.size() + 1);
    text.push_back(static_cast<std::uint8_t>(line.size()));
    text.insert(text.end(), line.begin(), line.end());
    Append(headers, h);
  }
  WriteFile(door / "BANKINFO.DAT", accounts);
  WriteFile(door / "INVEST.DAT", invest);
  WriteFile(door / "VXMSGHDR.DAT", headers);
  WriteFile(door / "VXMSGTXT.DAT", text);
}

// The same files read and written once, through a flushed copy.
double CopySeconds(const fs::path& door, const fs::path& bbs, int family, const fs::path& to) {
  fs::create_directories(to);
  const auto start = Clock::now();
  const fs::path files[] = {door / "BANKINFO.DAT", door / "INVEST.DAT", door / "VXMSGHDR.DAT", door / "VXMSGTXT.DAT",
                            bbs / UserFileName(family)};
  for (const fs::path& f : files) {
    std::ifstream in(f, std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const fs::path target = to / f.filename();
    WriteFile(target, bytes);
    const int fd = ::open(target.c_str(), O_RDONLY);
    if (fd >= 0) {
      ::fsync(fd);
      ::close(fd);
    }
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double RunSeconds(const fs::path& door, const fs::path& bbs, int& exitCode) {
  const auto start = Clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    if (::chdir(door.c_str()) != 0) ::_exit(127);
    const std::string program = (door / "VLTRN").string();
    const std::string path = "-P" + bbs.string() + "/";
    ::execl(program.c_str(), program.c_str(), path.c_str(), "-MAINT", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 10000;
  char pattern[] = "/tmp/vxbench.XXXXXX";
  if (::mkdtemp(pattern) == nullptr) return 1;
  const fs::path root = pattern;

  std::printf("nightly run over %d accounts, %d investments, %d messages, %d BBS users\n", n, n, n, n);
  std::printf("%-14s %12s %12s %8s\n", "family", "run (s)", "copy (s)", "ratio");
  int worst = 0;
  for (int family = 1; family <= 3; ++family) {
    const fs::path base = root / ("family" + std::to_string(family));
    MakeInstallation(base / "door", base / "bbs", family, n);
    const double copy = CopySeconds(base / "door", base / "bbs", family, base / "copy");
    int code = 0;
    const double run = RunSeconds(base / "door", base / "bbs", code);
    const char* names[] = {"", "RemoteAccess", "SuperBBS", "Concord"};
    std::printf("%-14s %12.3f %12.3f %8.1f%s\n", names[family], run, copy, copy > 0 ? run / copy : 0.0,
                code == 0 ? "" : "  (exit code not 0)");
    if (code != 0) worst = code;
  }
  std::error_code ignored;
  fs::remove_all(root, ignored);
  return worst;
}
