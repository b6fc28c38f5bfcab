#pragma once
// A temporary directory removed with everything in it at the end of the test,
// and small whole-file helpers.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harness {

using Bytes = std::vector<std::uint8_t>;

class TempDir {
 public:
  TempDir();  // under $TMPDIR or /tmp
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  // The directory, with a trailing "/".
  const std::string& Path() const { return path_; }
  // Path() + relative (no file is made).
  std::string File(std::string_view relative) const { return path_ + std::string(relative); }

 private:
  std::string path_;
};

// Makes the directory and its parents; the path with a trailing "/".
std::string MakeDirectory(const std::string& path);
void WriteFileBytes(const std::string& path, const Bytes& bytes);
void WriteFileText(const std::string& path, std::string_view text);
// nullopt when the file cannot be read.
std::optional<Bytes> ReadFileBytes(const std::string& path);
std::optional<std::string> ReadFileText(const std::string& path);
bool FileExists(const std::string& path);

// A copy of a program of the build (VX_BIN_DIR) in `dir`, under `asName`
// (hard-linked when the file system allows, so that it is cheap). The door
// takes its data directory from the path it was started by, so each test puts
// its own copy beside its own data files. Returns the program's path.
std::string InstallProgram(const std::string& dir, const std::string& buildName, const std::string& asName = "");
// A program of the build, where it was built.
std::string BuiltProgram(const std::string& name);

}  // namespace harness
