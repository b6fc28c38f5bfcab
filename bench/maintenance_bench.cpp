// The nightly run over a large bank: N accounts with investments and messages
// against a BBS user file of N users, for each BBS family, timed beside a
// copy of the same files, with its peak memory.
//
// The yardsticks are copies of the same files (read once, written once, 1 MiB
// buffers): plain over the previous copy, durable (an fsync of each file) over
// the previous copy, and durable into an emptied directory (an fsync of each
// file and of the directory).  The last is the strict one: writing over old
// copies makes the system free their blocks first, which the night's work
// files never pay.  Every figure is the min and the median of several runs,
// each on a fresh copy of the bank.  The run is timed headless (as from cron)
// and on a pseudo-terminal (the SysOp watching).  A night of one account gives
// the fixed cost and the fixed memory; the bytes per account are the peak
// beyond that one's.
//
//   maintenance_bench [--runs=N] [--keep] [--headless] [--messages=K] [accounts ...]
//       (default: 5 runs of 1, 10000 and 100000; K messages per account, 1 by default)
//   VX_BENCH_VLTRN=/path/to/VLTRN maintenance_bench ...     (times another build of the door)
//   maintenance_bench --compare=/path/to/other/VLTRN ...    (the two builds' nights on the same
//       banks must leave the same files and say the same, seal keys and time stamps aside)
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/le_bytes.h"
#include "common/record_layout.h"
#include "common/records/bank_account.h"
#include "common/records/bank_config.h"
#include "common/records/investment.h"
#include "common/records/message_header.h"
#include "common/records/passbook_entry.h"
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

// The door timed: this build's, or the one VX_BENCH_VLTRN names.
fs::path DoorProgram() {
  const char* other = std::getenv("VX_BENCH_VLTRN");
  return other != nullptr ? fs::path(other) : fs::path(VX_BIN_DIR) / "VLTRN";
}

// A bank of n accounts, with `messages` messages per account, and a few odd
// records of the kinds a real bank gathers (two accounts of one user, a
// record changed outside the bank, one an older night marked for removal,
// a damaged investment, a message whose text lies beyond the text file).
void MakeInstallation(const fs::path& door, const fs::path& bbs, int family, int n, int messages) {
  fs::create_directories(door);
  fs::create_directories(bbs);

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
    a.userName = i % 100 == 99 ? "Departed " + std::to_string(i) : i == 7 ? UserName(3) : UserName(i);
    a.userLocation = i == 13 ? std::string{0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 2} : "Somewhere";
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
    if (i == 11) a.timeBanked = 99999;  // changed after sealing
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
    if (i == 17) inv.daysLeft = 1;  // changed after sealing
    Append(invest, inv);

    for (int m = 0; m < messages; ++m) {
      const std::string line = "`NA message of some length for " + UserName(i);
      MessageHeader h;
      h.toName = UserName(i);
      h.fromName = "Vaulteron Criminology";
      h.subject = "Robbery";
      h.deleted = (i + m) % 2 == 0 ? 1 : 0;
      testsupport::AppendOneLineMessage(text, h, line);
      if (i == 21 && m == 0) h.textOffset = 0x7FFFFF00;  // beyond the file
      Append(headers, h);
    }
  }
  WriteFile(door / "BANKINFO.DAT", accounts);
  WriteFile(door / "INVEST.DAT", invest);
  WriteFile(door / "VXMSGHDR.DAT", headers);
  WriteFile(door / "VXMSGTXT.DAT", text);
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

// A bank built in a process of its own: the benchmark itself stays small, so
// that a night it starts (whose peak counts the pages it shared with the
// benchmark before it began) is measured alone.
void MakeInstallationApart(const fs::path& door, const fs::path& bbs, int family, int n, int messages) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    MakeInstallation(door, bbs, family, n, messages);
    ::_exit(0);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "could not build the bank\n");
    std::exit(1);
  }
}

// The honest yardsticks: the same files read once and written once, through
// 1 MiB buffers, with or without an fsync of each file written; `fresh`
// empties the directory first (not timed) and flushes it after the copies.
double CopySeconds(const std::vector<fs::path>& files, const fs::path& to, bool durable, bool fresh) {
  std::error_code ignored;
  if (fresh) fs::remove_all(to, ignored);
  fs::create_directories(to);
  if (fresh) Settle({to});
  const auto start = Clock::now();
  for (const fs::path& f : files) bench::CopyWithLargeBuffers(f.string(), (to / f.filename()).string(), durable);
  if (fresh) {
    const int dir = ::open(to.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir < 0 || ::fsync(dir) != 0) bench::Fail(to.string());
    ::close(dir);
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct RunResult {
  double seconds = 0;
  int exitCode = 0;
  long peakKiB = 0;  // the child's largest resident set
};

// One night on a fresh copy of the template.  On a terminal the run's screen
// goes to a pseudo-terminal of 80 x 25 that is read as fast as it comes, as
// a terminal emulator would; headless, what it says goes to `output` (or
// nowhere).
RunResult Run(const fs::path& program, const fs::path& door, const fs::path& bbs, bool terminal,
              const fs::path& output = {}) {
  // The door finds its files beside itself.
  fs::copy_file(program, door / "VLTRN", fs::copy_options::overwrite_existing);
  const std::string installed = (door / "VLTRN").string();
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
      const int out = output.empty() ? null : ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(null, 0);
      ::dup2(out, 1);
      ::dup2(out, 2);
    }
    ::setenv("TERM", "xterm-256color", 1);
    if (::chdir(door.c_str()) != 0) ::_exit(127);
    const std::string path = "-P" + bbs.string() + "/";
    ::execl(installed.c_str(), installed.c_str(), path.c_str(), "-MAINT", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  if (terminal) {
    char sink[65536];
    while (::read(master, sink, sizeof sink) > 0) {
    }
    ::close(master);
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  RunResult r;
  r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.peakKiB = usage.ru_maxrss;
  return r;
}

void CopyTree(const fs::path& from, const fs::path& to) {
  std::error_code ignored;
  fs::remove_all(to, ignored);
  fs::copy(from, to, fs::copy_options::recursive);
}

std::vector<fs::path> NightFiles(const fs::path& tree, int family) {
  return {tree / "door" / "BANKINFO.DAT", tree / "door" / "INVEST.DAT", tree / "door" / "VXMSGHDR.DAT",
          tree / "door" / "VXMSGTXT.DAT", tree / "bbs" / UserFileName(family)};
}

// What a night leaves, with the bytes that differ from run to run (seal keys
// and time stamps) blanked out; a missing file is nullopt.
using Snapshot = std::map<std::string, std::optional<Bytes>>;

std::optional<Bytes> ReadMasked(const fs::path& path, std::size_t recordSize, std::size_t from, std::size_t to) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (std::size_t at = 0; recordSize != 0 && at + recordSize <= bytes.size(); at += recordSize)
    for (std::size_t i = from; i < to; ++i) bytes[at + i] = 0;
  return bytes;
}

Snapshot Take(const fs::path& tree, int family, const fs::path& output) {
  const fs::path door = tree / "door";
  Snapshot s;
  s["BANKINFO.DAT"] = ReadMasked(door / "BANKINFO.DAT", BankAccount::kSize, BankAccount::kSealOffset, BankAccount::kSize);
  s["INVEST.DAT"] = ReadMasked(door / "INVEST.DAT", Investment::kSize, Investment::kSealOffset, Investment::kSize);
  s["PASSBOOK.DAT"] = ReadMasked(door / "PASSBOOK.DAT", PassbookEntry::kSize, 31, 35);  // postedAt
  s["VXMSGHDR.DAT"] = ReadMasked(door / "VXMSGHDR.DAT", MessageHeader::kSize, 72, 84);  // written
  s["VXMSGTXT.DAT"] = ReadMasked(door / "VXMSGTXT.DAT", 0, 0, 0);
  s["VLTRN.DAT"] = ReadMasked(door / "VLTRN.DAT", 0, 0, 0);
  s["user file"] = ReadMasked(tree / "bbs" / UserFileName(family), 0, 0, 0);
  s["what the night said"] = ReadMasked(output, 0, 0, 0);
  for (const auto& entry : fs::directory_iterator(door)) {
    const std::string name = entry.path().filename().string();
    if (!s.contains(name) && name != "VLTRN" && name != "VLTRN.CFG") s["left: " + name] = Bytes{};
  }
  return s;
}

// The nights of both builds on copies of one template; false when they differ.
bool SameNights(const fs::path& base, const fs::path& other, int family, int n) {
  Snapshot got[2];
  const fs::path programs[2] = {DoorProgram(), other};
  for (int k = 0; k < 2; ++k) {
    const fs::path tree = base / (k == 0 ? "mine" : "other");
    CopyTree(base / "template", tree);
    const fs::path output = base / ("output" + std::to_string(k));
    const RunResult r = Run(programs[k], tree / "door", tree / "bbs", false, output);
    if (r.exitCode != 0) std::printf("exit code %d of %s\n", r.exitCode, programs[k].c_str());
    got[k] = Take(tree, family, output);
  }
  std::string differ;
  for (const auto& [name, bytes] : got[0])
    if (!got[1].contains(name) || got[1].at(name) != bytes) differ += " " + name;
  for (const auto& [name, bytes] : got[1])
    if (!got[0].contains(name)) differ += " " + name;
  std::printf("%-8d family %d: %s%s\n", n, family, differ.empty() ? "the same files and report" : "differ in:",
              differ.c_str());
  return differ.empty();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes;
  int runs = 5;
  int messages = 1;
  bool keep = false;
  bool headless = false;
  fs::path compare;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--keep")
      keep = true;
    else if (a == "--headless")
      headless = true;
    else if (a.rfind("--runs=", 0) == 0)
      runs = std::max(1, std::atoi(a.c_str() + 7));
    else if (a.rfind("--messages=", 0) == 0)
      messages = std::max(0, std::atoi(a.c_str() + 11));
    else if (a.rfind("--compare=", 0) == 0)
      compare = a.substr(10);
    else
      sizes.push_back(std::max(1, std::atoi(a.c_str())));
  }
  if (sizes.empty()) sizes = {1, 10000, 100000};
  char pattern[] = "/tmp/vxbench.XXXXXX";
  if (::mkdtemp(pattern) == nullptr) return 1;
  const fs::path root = pattern;

  int worst = 0;
  if (!compare.empty()) {
    std::printf("the nights of %s and %s on the same banks (%d message(s) per account)\n", DoorProgram().c_str(),
                compare.c_str(), messages);
    for (const int n : sizes) {
      for (int family = 1; family <= 3; ++family) {
        const fs::path base = root / ("family" + std::to_string(family));
        MakeInstallationApart(base / "template" / "door", base / "template" / "bbs", family, n, messages);
        if (!SameNights(base, compare, family, n)) worst = 1;
        std::fflush(stdout);
        std::error_code ignored;
        if (!keep) fs::remove_all(base, ignored);
      }
    }
    std::error_code ignored;
    if (!keep) fs::remove_all(root, ignored);
    return worst;
  }

  std::printf("nightly run against copies of its files with 1 MiB buffers; %d runs, min / median in milliseconds,\n"
              "%d message(s) per account; copy: over the last copy; durable: the same with an fsync of each file;\n"
              "fresh: durable into an emptied directory, the directory flushed too; peak: the night's largest\n"
              "resident set (headless), its bytes per account beyond the one-account night's, and the\n"
              "marginal bytes per account since the size before\n",
              runs, messages);
  std::printf("%-8s %-13s %15s %15s %15s %15s %15s %8s %8s %8s %8s %9s %7s %8s\n", "accounts", "family", "run",
              "on terminal", "copy", "durable", "fresh", "run/copy", "/durable", "/fresh", "term/run", "peak MiB",
              "B/acct", "marginal");
  std::map<int, long> fixedPeak;  // of the one-account night, by family
  std::map<int, std::pair<int, long>> lastPeak;  // of the size before, by family
  for (const int n : sizes) {
    for (int family = 1; family <= 3; ++family) {
      const fs::path base = root / ("family" + std::to_string(family));
      MakeInstallationApart(base / "template" / "door", base / "template" / "bbs", family, n, messages);
      const std::vector<fs::path> files = NightFiles(base / "template", family);
      std::vector<double> run, term, copy, durable, fresh;
      long peak = 0;
      for (int r = 0; r < runs; ++r) {
        for (const bool terminal : {false, true}) {
          if (terminal && headless) continue;
          CopyTree(base / "template", base / "work");
          Settle(NightFiles(base / "work", family));
          const RunResult result = Run(DoorProgram(), base / "work" / "door", base / "work" / "bbs", terminal);
          (terminal ? term : run).push_back(result.seconds);
          if (!terminal) peak = std::max(peak, result.peakKiB);
          if (result.exitCode != 0) {
            std::printf("exit code %d%s\n", result.exitCode, terminal ? " on the terminal" : "");
            worst = result.exitCode;
          }
        }
        copy.push_back(CopySeconds(files, base / "copy", false, false));
        durable.push_back(CopySeconds(files, base / "copy", true, false));
        fresh.push_back(CopySeconds(files, base / "fresh", true, true));
      }
      if (n == 1) fixedPeak[family] = peak;
      const char* names[] = {"", "RemoteAccess", "SuperBBS", "Concord"};
      const bench::Timing R = bench::Summarise(run), T = bench::Summarise(term), C = bench::Summarise(copy),
                         D = bench::Summarise(durable), F = bench::Summarise(fresh);
      const long beyond = peak - (fixedPeak.contains(family) ? fixedPeak[family] : 0);
      // Per account added since the size before: what the night holds per account.
      double marginal = 0;
      if (lastPeak.contains(family) && n > lastPeak[family].first)
        marginal = static_cast<double>(peak - lastPeak[family].second) * 1024 / (n - lastPeak[family].first);
      lastPeak[family] = {n, peak};
      std::printf("%-8d %-13s %7.1f %7.1f %7.1f %7.1f %7.1f %7.1f %7.1f %7.1f %7.1f %7.1f %8.2f %8.2f %8.2f %8.2f "
                  "%9.1f %7.0f %8.0f\n",
                  n, names[family], 1e3 * R.min, 1e3 * R.median, 1e3 * T.min, 1e3 * T.median, 1e3 * C.min,
                  1e3 * C.median, 1e3 * D.min, 1e3 * D.median, 1e3 * F.min, 1e3 * F.median, R.median / C.median, R.median / D.median, R.median / F.median,
                  headless ? 0.0 : T.median / R.median, static_cast<double>(peak) / 1024,
                  n > 1 ? static_cast<double>(beyond) * 1024 / n : 0.0, marginal);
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
