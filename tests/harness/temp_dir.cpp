/*
 * Gives tests a uniquely named scratch directory and whole-file helpers for filling it and looking
 * at it. Directory strings carry a trailing "/" so that names can be appended directly. Failed
 * setup steps are reported as non-fatal gtest failures, so the test runs on, while reads report
 * failure through an empty optional.
 */
#include "harness/temp_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

namespace harness {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/vx-test-XXXXXX";
  // mkdtemp fills in the six X's in place and needs them at the very end, so the slash is added
  // only afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + pattern);
  path_ = pattern + "/";
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  fs::remove_all(path_, ec);
}

std::string MakeDirectory(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec) ADD_FAILURE() << "cannot make directory " << path << ": " << ec.message();
  // An empty path stays empty, since adding a slash would name the root; "a/b" becomes "a/b/".
  return path.empty() || path.back() == '/' ? path : path + "/";
}

void WriteFileBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) ADD_FAILURE() << "cannot write " << path;
}

void WriteFileText(const std::string& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!out) ADD_FAILURE() << "cannot write " << path;
}

std::optional<Bytes> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // An empty file gives an engaged optional holding no bytes, not nullopt.
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<std::string> ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

std::string BuiltProgram(const std::string& name) { return std::string(VX_BIN_DIR) + "/" + name; }

std::string InstallProgram(const std::string& dir, const std::string& buildName, const std::string& asName) {
  const std::string from = BuiltProgram(buildName);
  const std::string to = (dir.empty() || dir.back() == '/' ? dir : dir + "/") + (asName.empty() ? buildName : asName);
  std::error_code ec;
  // create_hard_link fails when the target name exists, so an earlier install is unlinked first.
  fs::remove(to, ec);
  fs::create_hard_link(from, to, ec);
  if (ec) {
    ec.clear();
    // Linking cannot cross file systems, hence the copy.
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) ADD_FAILURE() << "cannot install " << from << " as " << to << ": " << ec.message();
  }
  return to;
}

}  // namespace harness
