// The nightly run over a large bank: N accounts with investments and messages
// against a BBS user file of N users, for each BBS family, timed beside a
// plain copy of the same files.
//
// The yardstick is a copy of the same files (read once, written once, 1 MiB
// buffers), plain and with an fsync of each file; every figure is the min and
// the median of several runs, each on a fresh copy of the bank.  The run is
// timed headless (as from cron) and on a pseudo-terminal (the SysOp watching).
//
//   maintenance_bench [--runs=N] [--keep] [accounts ...]   (default: 5 runs of 10000 and 100000)
//   VX_BENCH_VLTRN=/path/to/VLTRN maintenance_bench ...     (times another build of the door)
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
#include "bench/bench_support.h"
#include "door/bank/config.h"
#include "tests/support/message_text.h"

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
  // VX_BENCH_VLTRN names another build of the door, to compare two versions.
  const char* other = std::getenv("VX_BENCH_VLTRN");
  fs::copy_file(other != nullptr ? fs::path(other) : fs::path(VX_BIN_DIR) / "VLTRN", door / "VLTRN",
                fs::copy_options::overwrite_existing);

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
    testsupport::AppendOneLineMessage(text, h, line);
    Append(headers, h);
  }
  WriteFile(door / "BANKINFO.DAT", accounts);
  WriteFile(door / "INVEST.DAT", invest);
  WriteFile(door / "VXMSGHDR.DAT", headers);
  WriteFile(door / "VXMSGTXT.DAT", text);
}

// The honest yardstick: the same files read once and written once, through
// 1 MiB buffers, with or without an fsync of each file written.
double CopySeconds(const std::vector<fs::path>& files, const fs::path& to, bool durable) {
  fs::create_directories(to);
  const auto start = Clock::now();
  for (const fs::path& f : files) bench::CopyWithLargeBuffers(f.string(), (to / f.filename()).string(), durable);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Flushes what the set-up wrote, so that no run pays for the one before it.
void Settle(const std::vector<fs::path>& files) {
  for (const fs::path& f : files) {
    const int fd = ::open(f.c_str(), O_RDONLY);
    if (fd >= 0) {
      ::fsync(fd);
      ::close(fd);
    }
  }
}

// One night on a fresh copy of the template.  On a terminal the run's screen
// goes to a pseudo-terminal of 80 x 25 that is read as fast as it comes, as
// a terminal emulator would.
double RunSeconds(const fs::path& door, const fs::path& bbs, bool terminal, int& exitCode) {
  int master = -1;
  const auto start = Clock::now();
  pid_t pid = 0;
  if (terminal) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid = ::forkpty(&master, nullptr, nullptr, &size);
  } else {
    pid = ::fork();
  }
  if (pid == 0) {
    if (!terminal) {
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(null, 2);
    }
    ::setenv("TERM", "xterm-256color", 1);
    if (::chdir(door.c_str()) != 0) ::_exit(127);
    const std::string program = (door / "VLTRN").string();
    const std::string path = "-P" + bbs.string() + "/";
    ::execl(program.c_str(), program.c_str(), path.c_str(), "-MAINT", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  if (terminal) {
    char sink[65536];
    while (::read(master, sink, sizeof sink) > 0) {
    }
    ::close(master);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void CopyTree(const fs::path& from, const fs::path& to) {
  std::error_code ignored;
  fs::remove_all(to, ignored);
  fs::copy(from, to, fs::copy_options::recursive);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes;
  int runs = 5;
  bool keep = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--keep")
      keep = true;
    else if (a.rfind("--runs=", 0) == 0)
      runs = std::max(1, std::atoi(a.c_str() + 7));
    else
      sizes.push_back(std::atoi(a.c_str()));
  }
  if (sizes.empty()) sizes = {10000, 100000};
  char pattern[] = "/tmp/vxbench.XXXXXX";
  if (::mkdtemp(pattern) == nullptr) return 1;
  const fs::path root = pattern;

  std::printf("nightly run against a copy of its files with 1 MiB buffers; %d runs, min / median in seconds\n", runs);
  std::printf("%-8s %-13s %15s %15s %15s %15s %9s %9s %9s\n", "accounts", "family", "run", "on terminal",
              "copy", "copy+fsync", "run/copy", "/durable", "term/run");
  int worst = 0;
  for (const int n : sizes) {
    for (int family = 1; family <= 3; ++family) {
      const fs::path base = root / ("family" + std::to_string(family));
      MakeInstallation(base / "template" / "door", base / "template" / "bbs", family, n);
      const std::vector<fs::path> files = {base / "template" / "door" / "BANKINFO.DAT",
                                           base / "template" / "door" / "INVEST.DAT",
                                           base / "template" / "door" / "VXMSGHDR.DAT",
                                           base / "template" / "door" / "VXMSGTXT.DAT",
                                           base / "template" / "bbs" / UserFileName(family)};
      std::vector<double> run, term, copy, durable;
      for (int r = 0; r < runs; ++r) {
        for (const bool terminal : {false, true}) {
          CopyTree(base / "template", base / "work");
          Settle({base / "work" / "door" / "BANKINFO.DAT", base / "work" / "door" / "INVEST.DAT",
                  base / "work" / "door" / "VXMSGHDR.DAT", base / "work" / "door" / "VXMSGTXT.DAT",
                  base / "work" / "bbs" / UserFileName(family)});
          int code = 0;
          const double t = RunSeconds(base / "work" / "door", base / "work" / "bbs", terminal, code);
          (terminal ? term : run).push_back(t);
          if (code != 0) {
            std::printf("exit code %d%s\n", code, terminal ? " on the terminal" : "");
            worst = code;
          }
        }
        copy.push_back(CopySeconds(files, base / "copy", false));
        durable.push_back(CopySeconds(files, base / "copy", true));
      }
      const char* names[] = {"", "RemoteAccess", "SuperBBS", "Concord"};
      const bench::Timing R = bench::Summarise(run), T = bench::Summarise(term), C = bench::Summarise(copy),
                         D = bench::Summarise(durable);
      std::printf("%-8d %-13s %7.3f %7.3f %7.3f %7.3f %7.3f %7.3f %7.3f %7.3f %9.1f %9.2f %9.2f\n", n, names[family],
                  R.min, R.median, T.min, T.median, C.min, C.median, D.min, D.median, R.median / C.median,
                  R.median / D.median, T.median / R.median);
      std::fflush(stdout);
      std::error_code ignored;
      if (!keep) fs::remove_all(base, ignored);
    }
  }
  std::error_code ignored;
  if (keep)
    std::printf("kept in %s (template: a bank before its night)\n", root.c_str());
  else
    fs::remove_all(root, ignored);
  return worst;
}
