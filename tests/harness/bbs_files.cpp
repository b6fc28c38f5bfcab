/*
 * Builds the BBS side's files as byte images and reads them back. Tables of field offsets, one per
 * BBS family, drive a single pair of routines, Put and Get, so drop files and user files share the
 * same encoding. The Make functions first fill the image with a pattern that depends on the offset
 * and then lay the fields over it. The Write functions store such an image, and the Read functions
 * check the size before they decode.
 */
#include "harness/bbs_files.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/le_bytes.h"

namespace harness {

namespace {

// How a number is stored in the file. In the structs each number is an int64, so Put narrows and
// Get widens according to this.
enum class Width { kU16, kI16, kI32 };

template <class Record>
struct NumberField {
  std::int64_t Record::*member;
  std::size_t offset;
  Width width;
};
// A text is stored as a length byte at offset and the characters after it. The capacity leaves out
// the length byte, so the field takes capacity + 1 bytes.
template <class Record>
struct TextField {
  std::string Record::*member;
  std::size_t offset;
  std::size_t capacity;
};
// A field missing from a family's layout is neither written by Put nor changed by Get.
template <class Record>
struct Layout {
  std::vector<TextField<Record>> texts;
  std::vector<NumberField<Record>> numbers;
};

// The BBS programs' record layouts, as far as the bank uses them.
const Layout<DropFields>& DropLayout(int family) {
  using D = DropFields;
  // The name's length byte is at 241 and its 35 characters fill 242 to 276, so the location can
  // start at 277.
  static const Layout<DropFields> kRemoteAccess = {{{&D::name, 241, 35}, {&D::location, 277, 25}},
                                                   {{&D::securityLevel, 691, Width::kU16},
                                                    {&D::kbDownloadedToday, 717, Width::kI32},
                                                    {&D::minutesUsedToday, 721, Width::kI16},
                                                    {&D::timeLimitMinutes, 1293, Width::kU16},
                                                    {&D::downloadLimitKb, 1305, Width::kU16}}};
  // This family has no minutesUsedToday here: a value set by a test is not written, and reading
  // gives the default 0.
  static const Layout<DropFields> kSuperBbs = {{{&D::name, 241, 35}, {&D::location, 277, 25}},
                                               {{&D::securityLevel, 373, Width::kU16},
                                                {&D::kbDownloadedToday, 385, Width::kI16},
                                                {&D::timeLimitMinutes, 435, Width::kI16},
                                                {&D::downloadLimitKb, 451, Width::kI16}}};
  // The allowance itself is stored instead of limits and usage: minutesLeft takes bytes 574 and
  // 575, kbLeft the four from 576.
  static const Layout<DropFields> kConcord = {
      {{&D::name, 8, 35}, {&D::location, 80, 25}},
      {{&D::securityLevel, 169, Width::kU16}, {&D::minutesLeft, 574, Width::kU16}, {&D::kbLeft, 576, Width::kI32}}};
  // Any number other than 1 and 2 selects the third layout. CheckFamily, reached through the size
  // functions, reports numbers out of range.
  return family == 1 ? kRemoteAccess : family == 2 ? kSuperBbs : kConcord;
}

const Layout<BbsUser>& UserLayout(int family) {
  using U = BbsUser;
  static const Layout<BbsUser> kRemoteAccess = {
      {{&U::name, 0, 35}}, {{&U::kbDownloadedToday, 476, Width::kI32}, {&U::minutesUsedToday, 480, Width::kI16}}};
  static const Layout<BbsUser> kSuperBbs = {
      {{&U::name, 0, 35}}, {{&U::kbDownloadedToday, 144, Width::kI16}, {&U::minutesUsedToday, 146, Width::kI16}}};
  // The name starts at 4, so the first four bytes of a record keep the filler pattern.
  static const Layout<BbsUser> kConcord = {
      {{&U::name, 4, 35}}, {{&U::kbDownloadedToday, 361, Width::kI32}, {&U::minutesUsedToday, 359, Width::kU16}}};
  return family == 1 ? kRemoteAccess : family == 2 ? kSuperBbs : kConcord;
}

// Overwrites only the bytes of the listed fields. The span must cover the whole record, because
// the offsets are not checked here.
template <class Record>
void Put(const Layout<Record>& layout, const Record& r, std::span<std::uint8_t> b) {
  for (const auto& t : layout.texts) {
    const std::string& text = r.*t.member;
    // A longer text is cut: 40 characters in a field of 35 store the length 35 and the first 35.
    // After a shorter text the rest of the field keeps its old bytes.
    const std::size_t n = std::min(text.size(), t.capacity);
    b[t.offset] = static_cast<std::uint8_t>(n);
    for (std::size_t i = 0; i < n; ++i) b[t.offset + 1 + i] = static_cast<std::uint8_t>(text[i]);
  }
  for (const auto& f : layout.numbers) {
    // The casts below keep the low bits only, so 70000 in a kU16 field is stored as 4464.
    const std::int64_t v = r.*f.member;
    switch (f.width) {
      case Width::kU16:
        PutU16(b, f.offset, static_cast<std::uint16_t>(v));
        break;
      case Width::kI16:
        PutI16(b, f.offset, static_cast<std::int16_t>(v));
        break;
      case Width::kI32:
        PutI32(b, f.offset, static_cast<std::int32_t>(v));
        break;
    }
  }
}

template <class Record>
Record Get(const Layout<Record>& layout, std::span<const std::uint8_t> b) {
  // Starts from the struct's default values, which remain in the fields this layout lacks.
  Record r;
  for (const auto& t : layout.texts) {
    // A length byte above the capacity is limited to it, so a damaged length of 200 in a
    // 35-character field reads 35 characters and not the fields behind it.
    const std::size_t n = std::min<std::size_t>(b[t.offset], t.capacity);
    r.*t.member = std::string(reinterpret_cast<const char*>(b.data()) + t.offset + 1, n);
  }
  for (const auto& f : layout.numbers) {
    switch (f.width) {
      case Width::kU16:
        r.*f.member = GetU16(b, f.offset);
        break;
      case Width::kI16:
        r.*f.member = GetI16(b, f.offset);
        break;
      case Width::kI32:
        r.*f.member = GetI32(b, f.offset);
        break;
    }
  }
  return r;
}

// The failure is not fatal: the caller goes on, and its selection treats the bad number as family
// 3.
void CheckFamily(int family) {
  if (family < 1 || family > 3) ADD_FAILURE() << "no BBS family " << family;
}

}  // namespace

std::vector<std::string> Dorinfo::Lines() const {
  std::vector<std::string> lines = {bbsName,       sysopFirstName, sysopLastName, port,     speed,         line6,
                                    userFirstName, userLastName,   city,          graphics, securityLevel, minutesLeft};
  lines.insert(lines.end(), extraLines.begin(), extraLines.end());
  return lines;
}

std::string WriteTextLines(const std::string& path, const std::vector<std::string>& lines, LineEnd end) {
  std::string text;
  // The last line gets its line end too; with kCrLfCtrlZ the end-of-file character follows after
  // it.
  for (const auto& line : lines) text += line + (end == LineEnd::kLf ? "\n" : "\r\n");
  if (end == LineEnd::kCrLfCtrlZ) text += '\x1a';
  WriteFileText(path, text);
  return path;
}

std::string WriteDorinfo(const std::string& dir, const Dorinfo& d, int node, LineEnd end, const std::string& fileName) {
  // The node number counts only when no file name is given.
  const std::string name = fileName.empty() ? "DORINFO" + std::to_string(node) + ".DEF" : fileName;
  return WriteTextLines(dir + name, d.Lines(), end);
}

std::size_t DropFileSize(int family) {
  CheckFamily(family);
  return family == 1 ? 2363 : family == 2 ? 644 : 1311;
}

std::string DropFileName(int family) { return family == 3 ? "EXITINFO.DAT" : "EXITINFO.BBS"; }

// Offsets 0, 1 and 7 give 11, 48 and 14. As 37 is odd, 256 consecutive offsets give 256 different
// values, so bytes shifted by less than that are noticed.
std::uint8_t FillerByte(std::size_t offset) { return static_cast<std::uint8_t>((offset * 37 + 11) & 0xFF); }

Bytes MakeDropFile(int family, const DropFields& f, std::size_t size) {
  const std::size_t recordSize = DropFileSize(family);
  // Large enough for the full record even if the file is to be shorter, since Put writes to all
  // field offsets. For family 2, size 100 builds 644 bytes and cuts them to 100; size 1000 has
  // filler from 644 on.
  Bytes b(std::max(recordSize, size));
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = FillerByte(i);
  Put(DropLayout(family), f, std::span<std::uint8_t>(b).first(recordSize));
  if (size != 0) b.resize(size);  // a deliberately short or long file
  return b;
}

std::string WriteDropFile(const std::string& dir, int family, const DropFields& f, std::size_t size) {
  const std::string path = dir + DropFileName(family);
  WriteFileBytes(path, MakeDropFile(family, f, size));
  return path;
}

DropFields ReadDropFields(int family, const Bytes& b) {
  // Only a short file is an error; bytes after the record are ignored.
  if (b.size() < DropFileSize(family)) {
    ADD_FAILURE() << "drop file of family " << family << " is " << b.size() << " bytes";
    return DropFields{};
  }
  return Get(DropLayout(family), std::span<const std::uint8_t>(b));
}

std::optional<DropFields> ReadDropFile(const std::string& dir, int family) {
  const auto bytes = ReadFileBytes(dir + DropFileName(family));
  // An absent drop file is an ordinary result here and does not fail the test.
  if (!bytes) return std::nullopt;
  return ReadDropFields(family, *bytes);
}

std::string UserFileName(int family) { return family == 3 ? "USERINFO.DAT" : "USERS.BBS"; }

std::size_t UserRecordSize(int family) {
  CheckFamily(family);
  return family == 1 ? 1016 : family == 2 ? 158 : 500;
}

std::size_t UserFileHeaderSize(int family) { return family == 3 ? 10 : 0; }

Bytes MakeUserFile(int family, const std::vector<BbsUser>& users) {
  const std::size_t header = UserFileHeaderSize(family);
  const std::size_t size = UserRecordSize(family);
  Bytes b(header + size * users.size());
  // The pattern runs on through the whole file, header included, and does not start again at each
  // record.
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = FillerByte(i);
  for (std::size_t k = 0; k < users.size(); ++k) {
    // In family 3 the second record starts at 10 + 500 = 510.
    Put(UserLayout(family), users[k], std::span<std::uint8_t>(b).subspan(header + k * size, size));
  }
  return b;
}

std::string WriteUserFile(const std::string& dir, int family, const std::vector<BbsUser>& users) {
  const std::string path = dir + UserFileName(family);
  WriteFileBytes(path, MakeUserFile(family, users));
  return path;
}

std::vector<BbsUser> ReadUserRecords(int family, const Bytes& b) {
  const std::size_t header = UserFileHeaderSize(family);
  const std::size_t size = UserRecordSize(family);
  std::vector<BbsUser> users;
  // Must come before the subtraction below, which is unsigned and would wrap to a huge number.
  if (b.size() < header) return users;
  // The whole records are still returned: 321 bytes of family 2 are two records of 158 and 5 bytes
  // over, giving two users and a failure.
  if ((b.size() - header) % size != 0) ADD_FAILURE() << "user file of " << b.size() << " bytes holds a part record";
  for (std::size_t at = header; at + size <= b.size(); at += size) {
    users.push_back(Get(UserLayout(family), std::span<const std::uint8_t>(b).subspan(at, size)));
  }
  return users;
}

std::vector<BbsUser> ReadUserFile(const std::string& dir, int family) {
  const auto bytes = ReadFileBytes(dir + UserFileName(family));
  if (!bytes) {
    // Unlike ReadDropFile, a missing file fails the test here.
    ADD_FAILURE() << "cannot read " << dir << UserFileName(family);
    return {};
  }
  return ReadUserRecords(family, *bytes);
}

}  // namespace harness
