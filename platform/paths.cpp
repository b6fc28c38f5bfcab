#include "platform/paths.h"

#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/program_end.h"

namespace platform {
namespace {

// Empty until SetProgramPath or the first ProgramPath call fills it.
std::string programPath;

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string AsciiUpper(const std::string& text) {
  std::string out = text;
  for (char& c : out) c = AsciiUpper(c);
  return out;
}

// Names compare with a..z folded only, as the BBS software's own name checks do.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Drops "./" steps, which say nothing and only make paths in messages longer.
std::string WithoutDotSteps(const std::string& path) {
  std::string out;
  std::size_t i = 0;
  while (i < path.size()) {
    std::size_t next = path.find('/', i);
    const bool last = next == std::string::npos;
    if (last) next = path.size();
    const std::string step = path.substr(i, next - i);
    // A last step is kept even when it is a dot: "./a/./b" becomes "a/b", while "a/." stays as it
    // is.
    if (step != "." || last) {
      out += step;
      if (!last) out += '/';
    }
    i = next + 1;
  }
  return out;
}

std::string ExecutableFromProc() {
  char buffer[PATH_MAX];
  // readlink writes no terminating zero, so the string is built from the returned length.
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  return std::string(buffer, static_cast<std::size_t>(n));
}

std::string SearchPath(const std::string& name) {
  const char* pathVariable = std::getenv("PATH");
  if (pathVariable == nullptr) return {};
  const std::string dirs = pathVariable;
  std::size_t i = 0;
  // The <= lets an empty entry after a trailing colon count: "/bin:" yields "/bin" and then the
  // current directory.
  while (i <= dirs.size()) {
    std::size_t next = dirs.find(':', i);
    if (next == std::string::npos) next = dirs.size();
    std::string dir = dirs.substr(i, next - i);
    if (dir.empty()) dir = ".";  // an empty PATH entry is the current directory
    const std::string candidate = JoinPath(dir, name);
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    i = next + 1;
  }
  return {};
}

}  // namespace

std::string AbsolutePath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  return JoinPath(CurrentDirectory(), path);
}

std::string NormaliseSeparators(const std::string& path) {
  std::string out = path;
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return WithTrailingSlash(dir) + name;
}

std::string DirectoryOf(const std::string& path) {
  const std::string normal = NormaliseSeparators(path);
  const std::size_t slash = normal.rfind('/');
  // The slash stays on, so that directory and base name join back to the whole path; without a
  // slash the result is empty, which JoinPath takes as no prefix.
  return slash == std::string::npos ? std::string() : normal.substr(0, slash + 1);
}

std::string WithTrailingSlash(const std::string& path) {
  std::string out = NormaliseSeparators(path);
  if (!out.empty() && out.back() != '/') out += '/';
  return out;
}

std::optional<std::string> FindFileIgnoringCase(const std::string& dir, const std::string& name) {
  std::string searchDir = NormaliseSeparators(dir);
  std::string leaf = NormaliseSeparators(name);
  if (leaf.find('/') != std::string::npos) {
    searchDir = JoinPath(searchDir, DirectoryOf(leaf));
    leaf = BaseName(leaf);
  }
  if (leaf.empty()) return std::nullopt;
  const std::string exact = JoinPath(searchDir, leaf);
  if (Exists(exact)) return exact;

  DIR* d = ::opendir(searchDir.empty() ? "." : searchDir.c_str());
  if (d == nullptr) return std::nullopt;
  std::vector<std::string> matches;
  // readdir gives NULL at the end and on an error alike; only errno tells
  // them apart (EOVERFLOW for a large inode number without 64-bit offsets,
  // EIO): an error is not the end of the directory, so that a file it holds
  // is never taken for missing and created anew.
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(d);
    if (entry == nullptr) break;
    const std::string entryName = entry->d_name;
    if (SameIgnoringCase(entryName, leaf)) matches.push_back(entryName);
  }
  const int error = errno;
  ::closedir(d);
  if (error != 0) RunTimeError(searchDir.empty() ? std::string(".") : searchDir, error);
  if (matches.empty()) return std::nullopt;
  // Several spellings of one name: the lowest in byte order, so that every
  // run picks the same one (upper case sorts first).
  return JoinPath(searchDir, *std::min_element(matches.begin(), matches.end()));
}

std::string ResolveFile(const std::string& dir, const std::string& name) {
  if (auto found = FindFileIgnoringCase(dir, name)) return *found;
  const std::string normal = NormaliseSeparators(name);
  // With no match the leaf goes to upper case and the directory part stays as given:
  // "data/users.dat" becomes "data/USERS.DAT".
  return JoinPath(NormaliseSeparators(dir), DirectoryOf(normal) + AsciiUpper(BaseName(normal)));
}

std::string ResolvePath(const std::string& path) {
  const std::string normal = NormaliseSeparators(path);
  return ResolveFile(DirectoryOf(normal), BaseName(normal));
}

void SetProgramPath(const char* argv0) {
  std::string started = argv0 != nullptr ? argv0 : "";
  std::string path;
  if (started.find('/') != std::string::npos) {
    path = AbsolutePath(started);
  } else if (!started.empty()) {
    path = SearchPath(started);
    if (!path.empty()) path = AbsolutePath(path);
  }
  // Started without a usable name (an exec with an odd argv[0]): the kernel knows.
  if (path.empty()) path = ExecutableFromProc();
  programPath = WithoutDotSteps(path);
}

std::string ProgramPath() {
  if (programPath.empty()) programPath = ExecutableFromProc();
  return programPath;
}

std::string ProgramDirectory() { return DirectoryOf(ProgramPath()); }

std::string CurrentDirectory() {
  std::vector<char> buffer(PATH_MAX);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    // ERANGE means the buffer was too small, so it is doubled and the call repeated; after another
    // error "." still names the current directory.
    if (errno != ERANGE) return ".";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

bool ChangeDirectory(const std::string& dir) {
  if (dir.empty()) return true;  // the current directory
  std::string target = NormaliseSeparators(dir);
  if (::chdir(target.c_str()) == 0) return true;
  // A configured directory may differ from the one on disk in letter case.
  while (target.size() > 1 && target.back() == '/') target.pop_back();
  // The trailing slashes had to go first: ResolvePath matches what follows the last slash, and
  // "DATA/" would leave it nothing to match.
  const std::string resolved = ResolvePath(target);
  // An unchanged path has already failed above, so it is not tried again.
  return resolved != target && ::chdir(resolved.c_str()) == 0;
}

bool DirectoryExists(const std::string& dir) {
  if (dir.empty()) return true;
  struct stat st {};
  return ::stat(NormaliseSeparators(dir).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<LocalTime> FileModifiedTime(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  // One hundredth is 10,000,000 ns, so 999,999,999 ns gives 99 and the value stays within 0..99.
  return LocalTimeOf(st.st_mtime, static_cast<int>(st.st_mtim.tv_nsec / 10000000));
}

}  // namespace platform
