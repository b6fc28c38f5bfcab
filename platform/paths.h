#pragma once
// File names and directories.  The bank's and the BBS's files are named in
// upper case 8.3; on Linux an existing file is found whatever its letter case
// (the exact name first) and new files are created in upper case.
#include <optional>
#include <string>

#include "platform/clock.h"

namespace platform {

// A configured path with "\" turned into "/".
std::string NormaliseSeparators(const std::string& path);
// dir (with or without a trailing "/") + name.
std::string JoinPath(const std::string& dir, const std::string& name);
// The directory part of a path, ending in "/" ("" for a bare name).
std::string DirectoryOf(const std::string& path);
// Appends "/" when missing (an empty path stays empty).
std::string WithTrailingSlash(const std::string& path);

// The path of an existing file in dir whose name matches `name` ignoring letter
// case (the exact spelling first); nullopt when there is none.
std::optional<std::string> FindFileIgnoringCase(const std::string& dir, const std::string& name);
// The existing file's path when there is one, else dir + the upper-cased name:
// the path to open or to create.
std::string ResolveFile(const std::string& dir, const std::string& name);
// The same for a full path: its directory is taken as given (separators normalised).
std::string ResolvePath(const std::string& path);

// The program's own directory, from argv[0] as started (with a trailing "/").
void SetProgramPath(const char* argv0);
std::string ProgramDirectory();
std::string ProgramPath();

std::string CurrentDirectory();
// The path as it names the file from any working directory (relative ones
// against the current directory).
std::string AbsolutePath(const std::string& path);
bool ChangeDirectory(const std::string& dir);
bool DirectoryExists(const std::string& dir);

// The file's modification date and time in local time.
std::optional<LocalTime> FileModifiedTime(const std::string& path);

}  // namespace platform
