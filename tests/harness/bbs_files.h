#pragma once
// Fixture files of the BBS side: the DORINFO drop file, the exit-information
// drop file of each BBS family and the BBS user files.  The byte offsets are
// the BBS programs' formats and are written out here as they are, apart from
// the door's own code.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "harness/temp_dir.h"

namespace harness {

// ---- DORINFOn.DEF ----
struct Dorinfo {
  std::string bbsName = "Harness Test BBS";
  std::string sysopFirstName = "SYSTEM";
  std::string sysopLastName = "OPERATOR";
  std::string port = "COM1";  // COM0 = a local call
  std::string speed = "19200 BAUD,N,8,1";
  std::string line6 = "0";  // reserved on real files; "1" = ANSI in old ones
  std::string userFirstName = "JOHN";
  std::string userLastName = "CALLER";
  std::string city = "TESTVILLE, ON";
  std::string graphics = "1";  // 0 ASCII, 1 ANSI, 2 AVATAR, 3 RIP
  std::string securityLevel = "100";
  std::string minutesLeft = "60";
  std::vector<std::string> extraLines;  // after line 12

  std::vector<std::string> Lines() const;
};
enum class LineEnd { kCrLf, kLf, kCrLfCtrlZ };
// Writes dir + "DORINFO<node>.DEF" (fileName overrides the name); returns its path.
std::string WriteDorinfo(const std::string& dir, const Dorinfo& d, int node = 1, LineEnd end = LineEnd::kCrLf,
                         const std::string& fileName = "");
std::string WriteTextLines(const std::string& path, const std::vector<std::string>& lines,
                           LineEnd end = LineEnd::kCrLf);

// ---- the exit-information drop file ----
// The fields the bank uses; which of them a family has is in its layout.
struct DropFields {
  std::string name = "John Caller";
  std::string location = "Testville, ON";
  std::int64_t securityLevel = 100;
  // Families 1 and 2: time limit of the call and download limit.
  std::int64_t timeLimitMinutes = 60;
  std::int64_t downloadLimitKb = 1000;
  std::int64_t kbDownloadedToday = 0;  // families 1 and 2
  std::int64_t minutesUsedToday = 0;   // family 1
  // Family 3: the allowance itself.
  std::int64_t minutesLeft = 60;
  std::int64_t kbLeft = 1000;
};
// 2363 bytes (family 1, EXITINFO.BBS), 644 (family 2, EXITINFO.BBS), 1311 (family 3, EXITINFO.DAT).
std::size_t DropFileSize(int family);
std::string DropFileName(int family);
// The record: every byte outside the fields carries a fixed pattern, so that a
// test sees whether the door copied the rest over unchanged.  `size` 0 = the family's.
Bytes MakeDropFile(int family, const DropFields& f, std::size_t size = 0);
std::string WriteDropFile(const std::string& dir, int family, const DropFields& f, std::size_t size = 0);
// The fields of a drop file's bytes (fields the family lacks keep their defaults).
DropFields ReadDropFields(int family, const Bytes& bytes);
std::optional<DropFields> ReadDropFile(const std::string& dir, int family);
// The pattern byte at an offset outside the fields.
std::uint8_t FillerByte(std::size_t offset);

// ---- the BBS user file ----
struct BbsUser {
  std::string name;
  std::int64_t kbDownloadedToday = 0;
  std::int64_t minutesUsedToday = 0;
};
std::string UserFileName(int family);        // USERS.BBS or USERINFO.DAT
std::size_t UserRecordSize(int family);      // 1016, 158, 500
std::size_t UserFileHeaderSize(int family);  // 10 for family 3, else 0
Bytes MakeUserFile(int family, const std::vector<BbsUser>& users);
std::string WriteUserFile(const std::string& dir, int family, const std::vector<BbsUser>& users);
std::vector<BbsUser> ReadUserRecords(int family, const Bytes& bytes);
std::vector<BbsUser> ReadUserFile(const std::string& dir, int family);

}  // namespace harness
