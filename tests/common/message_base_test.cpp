/*
 * Checks the message base through its calls and through the raw bytes of its two files:
 * VXMSGHDR.DAT with records of 129 bytes, and VXMSGTXT.DAT with each line as a length byte and its
 * characters. The calls work on one current message held outside the tests, so a message is
 * opened, used and closed before the next. The fixture gives each test a temporary directory, and
 * its helpers write a whole message or read its lines. Several tests damage, rename or remove a
 * file in between and check what is read or written afterwards.
 */
#include "common/message_base.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/bytes.h"
#include "support/installed_clock.h"
#include "support/temp_dir.h"

namespace {

using testsupport::At;
using testsupport::InstalledClock;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::TextAt;
using testsupport::U16At;
using testsupport::U32At;

// The members are constructed before SetUp and destroyed after TearDown, so the directory still
// exists at both resets.
class MessageBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMessageBaseDirectory(dir.Path());
    ResetMessageBase();
  }
  void TearDown() override { ResetMessageBase(); }

  void Write(const std::string& from, const std::string& to, const std::string& subject,
             const std::vector<std::string>& lines) {
    OpenNewMessage(from, to, subject);
    for (const auto& line : lines) AddMessageLine(line);
    CloseMessage();
  }

  // Leaves the message open, so that the caller can look at its header fields, and must then call
  // CloseMessage. A failed open is only recorded, because ASSERT cannot be used in a function that
  // returns a value.
  std::vector<std::string> ReadLines(std::int32_t number) {
    std::vector<std::string> lines;
    EXPECT_EQ(OpenMessage(number), 0);
    while (!EndOfMessage()) lines.push_back(ReadMessageLine());
    // Reading past the last line gives an empty string too, so only EndOfMessage tells the end
    // from an empty line.
    EXPECT_EQ(ReadMessageLine(), "");
    return lines;
  }

  TempDir dir;
  InstalledClock clock{At(1995, 6, 24, 15, 6, 42)};
};

TEST_F(MessageBaseTest, WrittenMessagesReadBack) {
  EXPECT_EQ(MessageCount(), 0);
  Write("Vaulteron Criminology", "John Doe", "Robbery", {"You were robbed.", "", "`BBye"});
  Write("Jane", "Bob", "Hi", {});
  ASSERT_EQ(MessageCount(), 2);

  EXPECT_EQ(ReadLines(1), (std::vector<std::string>{"You were robbed.", "", "`BBye"}));
  EXPECT_EQ(MessageFrom(), "Vaulteron Criminology");
  EXPECT_EQ(MessageTo(), "John Doe");
  EXPECT_EQ(MessageSubject(), "Robbery");
  EXPECT_FALSE(MessageDeleted());
  CloseMessage();

  EXPECT_TRUE(ReadLines(2).empty());
  // The lines of message 1 take 17, 1 and 6 bytes with their length bytes, so the empty text of
  // message 2 is placed at offset 24.
  EXPECT_EQ(CurrentMessageHeader().textOffset, 17 + 1 + 6);
  CloseMessage();
  EXPECT_EQ(MessageFrom(), "");  // none open
}

TEST_F(MessageBaseTest, HeaderAndTextBytesAreAtTheirOffsets) {
  Write("From Me", "To You", "Subject", {"ab"});
  Write("X", "Y", "Z", {"cde", "f"});
  // In each record the strings at 0, 36 and 84 take 36 bytes with their length byte, six 16-bit
  // numbers start at 72, and the deleted flag at 120 is followed by the text's offset and length,
  // 32 bits each.
  const auto h = ReadBytes(dir.File("VXMSGHDR.DAT"));
  ASSERT_EQ(h.size(), 258u);
  EXPECT_EQ(TextAt(h, 0), "To You");
  EXPECT_EQ(TextAt(h, 36), "From Me");
  EXPECT_EQ(U16At(h, 72), 0);  // year, month and day stay 0
  EXPECT_EQ(U16At(h, 74), 0);
  EXPECT_EQ(U16At(h, 76), 0);
  EXPECT_EQ(U16At(h, 78), 15);
  EXPECT_EQ(U16At(h, 80), 6);
  EXPECT_EQ(U16At(h, 82), 42);
  EXPECT_EQ(TextAt(h, 84), "Subject");
  EXPECT_EQ(h[120], 0);
  EXPECT_EQ(U32At(h, 121), 0u);
  // The line ab takes 3 bytes, so the second text starts at 3; cde and f take 4 + 2 = 6.
  EXPECT_EQ(U32At(h, 125), 3u);
  EXPECT_EQ(U32At(h, 129 + 121), 3u);
  EXPECT_EQ(U32At(h, 129 + 125), 6u);
  EXPECT_EQ(ReadBytes(dir.File("VXMSGTXT.DAT")), (std::vector<std::uint8_t>{2, 'a', 'b', 3, 'c', 'd', 'e', 1, 'f'}));
}

TEST_F(MessageBaseTest, NamesAndSubjectAreCutTo35AndLinesTo255) {
  const std::string long40(40, 'N');
  Write(long40, long40 + "x", long40 + "y", {std::string(300, 'L')});
  const auto h = ReadBytes(dir.File("VXMSGHDR.DAT"));
  EXPECT_EQ(h[0], 35);
  EXPECT_EQ(h[36], 35);
  EXPECT_EQ(h[84], 35);
  const auto lines = ReadLines(1);
  EXPECT_EQ(MessageTo(), std::string(35, 'N'));
  CloseMessage();
  // The 45 characters over the limit are lost, not carried into a second line.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], std::string(255, 'L'));
}

TEST_F(MessageBaseTest, TextStopsBeforePassing10240Bytes) {
  OpenNewMessage("A", "B", "C");
  for (int i = 0; i < 45; ++i) AddMessageLine(std::string(255, 'x'));  // 256 bytes each: 40 fit exactly
  AddMessageLine("late");                                              // dropped too: the text stays whole
  CloseMessage();
  EXPECT_EQ(ReadLines(1).size(), 40u);
  EXPECT_EQ(CurrentMessageHeader().textLength, 10240);
  CloseMessage();
  EXPECT_EQ(ReadBytes(dir.File("VXMSGTXT.DAT")).size(), 10240u);
}

TEST_F(MessageBaseTest, RoomLeftForTheTextOfTheMessageBeingWritten) {
  EXPECT_EQ(MessageTextRoom(), 0);  // nothing open
  OpenNewMessage("A", "B", "C");
  EXPECT_EQ(MessageTextRoom(), 10240);
  AddMessageLine("abc");
  EXPECT_EQ(MessageTextRoom(), 10236);
  for (int i = 0; i < 40; ++i) AddMessageLine(std::string(255, 'x'));  // the 40th no longer fits
  EXPECT_EQ(MessageTextRoom(), 0);  // once a line was refused nothing more is taken
  CloseMessage();
  EXPECT_EQ(MessageTextRoom(), 0);
}

TEST_F(MessageBaseTest, SecondOpenWhileWritingIsIgnored) {
  OpenNewMessage("A", "B", "First");
  AddMessageLine("one");
  // The open message keeps its names and subject, and the next line joins its text.
  OpenNewMessage("C", "D", "Second");
  AddMessageLine("two");
  CloseMessage();
  ASSERT_EQ(MessageCount(), 1);
  EXPECT_EQ(ReadLines(1), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(MessageSubject(), "First");
  CloseMessage();
  AddMessageLine("nobody writes");  // ignored with no message open
  // 4 bytes each for one and two; the line added after the close left nothing.
  EXPECT_EQ(ReadBytes(dir.File("VXMSGTXT.DAT")).size(), 8u);
}

TEST_F(MessageBaseTest, MarkDeletedRewritesTheHeaderOnDisk) {
  Write("A", "B", "One", {"x"});
  Write("A", "B", "Two", {"y"});
  ASSERT_EQ(OpenMessage(2), 0);
  MarkMessageDeleted();
  EXPECT_TRUE(MessageDeleted());
  CloseMessage();
  const auto h = ReadBytes(dir.File("VXMSGHDR.DAT"));
  EXPECT_EQ(h[120], 0);
  // Record 2 starts at byte 129. The flag of record 1 stays 0, and the subject below shows that
  // record 2 kept its place.
  EXPECT_EQ(h[129 + 120], 1);
  EXPECT_EQ(TextAt(h, 129 + 84), "Two");
}

TEST_F(MessageBaseTest, MarkDeletedChangesNoOtherByteOfTheHeader) {
  Write("A", "B", "Subject", {"x"});
  // Another program left bytes after the texts and a length byte past the field.
  auto h = ReadBytes(dir.File("VXMSGHDR.DAT"));
  // The sender A has its length byte at 36 and its character at 37, so the filler starts at 38. A
  // header rebuilt from its decoded strings would lose these bytes and the 200, which is more than
  // the 35 the field holds.
  for (std::size_t at = 36 + 2; at < 72; ++at) h[at] = 0xE5;
  h[84] = 200;
  testsupport::WriteBytes(dir.File("VXMSGHDR.DAT"), h);
  ASSERT_EQ(OpenMessage(1), 0);
  MarkMessageDeleted();
  CloseMessage();
  auto expected = h;
  expected[120] = 1;
  EXPECT_EQ(ReadBytes(dir.File("VXMSGHDR.DAT")), expected);
}

TEST_F(MessageBaseTest, MissingFilesAndNumbersOutOfRange) {
  EXPECT_EQ(MessageCount(), 0);
  EXPECT_NE(OpenMessage(1), 0);
  EXPECT_TRUE(EndOfMessage());
  Write("A", "B", "C", {});
  // With one message stored both 2 and 0 are out of range, as numbers start at 1.
  EXPECT_NE(OpenMessage(2), 0);
  EXPECT_NE(OpenMessage(0), 0);
  std::filesystem::remove(dir.File("VXMSGTXT.DAT"));
  EXPECT_NE(OpenMessage(1), 0);  // headers without their text file
  EXPECT_EQ(MessageSubject(), "");
}

TEST_F(MessageBaseTest, FilesAreFoundWhateverTheirLetterCase) {
  Write("A", "B", "C", {"x"});
  // Needs a file system that tells letter cases apart; on any other, the check for the upper-case
  // name below would find the renamed file.
  std::filesystem::rename(dir.File("VXMSGHDR.DAT"), dir.File("vxmsghdr.dat"));
  std::filesystem::rename(dir.File("VXMSGTXT.DAT"), dir.File("VxMsgTxt.Dat"));
  // A writer looking only for the upper-case names would start a second header file, and the count
  // would not reach 2.
  Write("D", "E", "F", {"y"});
  EXPECT_EQ(MessageCount(), 2);
  EXPECT_FALSE(std::filesystem::exists(dir.File("VXMSGHDR.DAT")));
  EXPECT_EQ(ReadLines(2), (std::vector<std::string>{"y"}));
  CloseMessage();
}

TEST_F(MessageBaseTest, DamagedLengthByteStaysInsideItsMessage) {
  Write("A", "B", "C", {"abc"});
  Write("A", "B", "D", {"zz"});
  // The first message's line claims 200 characters.
  auto t = ReadBytes(dir.File("VXMSGTXT.DAT"));
  t[0] = 200;
  testsupport::WriteBytes(dir.File("VXMSGTXT.DAT"), t);
  // The header gives this text 4 bytes, so 3 remain after the length byte and the line does not
  // run on into zz.
  EXPECT_EQ(ReadLines(1), (std::vector<std::string>{"abc"}));
  CloseMessage();
}

// Headers whose text file has gone: a new message, by either writer, gets a
// text of its own, and the old headers claim no bytes of it.
TEST_F(MessageBaseTest, NewMessageBesideHeadersWithoutTheirTextFile) {
  // A message is added either by opening, adding lines and closing, or by placing it first and
  // storing it after. Storing the same placement twice must still leave one new message.
  enum class Writer { kOpenAndClose, kPlaced, kPlacedStoredTwice };
  struct Case {
    const char* name;
    Writer writer;
    bool firstDelivered;  // the first old message was delivered before the text file went
  };
  const Case cases[] = {
      {"opened, lines added, closed", Writer::kOpenAndClose, false},
      {"opened, closed, one delivered", Writer::kOpenAndClose, true},
      {"placed and stored", Writer::kPlaced, false},
      {"placed, stored again as after a crash", Writer::kPlacedStoredTwice, true},
  };
  const std::vector<std::string> newLines{"new text that no old header may show"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir base;
    SetMessageBaseDirectory(base.Path());
    Write("A", "Bob", "Old one", {"first old text", "second line"});
    Write("C", "Bob", "Old two", {"another old text"});
    if (c.firstDelivered) {
      ASSERT_EQ(OpenMessage(1), 0);
      MarkMessageDeleted();
      CloseMessage();
    }
    // The old headers now claim bytes 0 to 26 and 27 to 43 of a file that is gone. Unchanged, they
    // would show parts of a new text of 37 bytes stored from offset 0.
    std::filesystem::remove(base.File("VXMSGTXT.DAT"));
    const auto oldHeaders = ReadBytes(base.File("VXMSGHDR.DAT"));
    ASSERT_EQ(oldHeaders.size(), 258u);

    if (c.writer == Writer::kOpenAndClose) {
      Write("D", "Bob", "New", newLines);
    } else {
      const PlacedMessages placed = PlaceOneLineMessages(base.Path(), {{"D", "Bob", "New", newLines[0]}});
      EXPECT_EQ(placed.headersBefore, 2u);
      StorePlacedMessages(base.Path(), placed);
      if (c.writer == Writer::kPlacedStoredTwice) StorePlacedMessages(base.Path(), placed);
    }

    const auto h = ReadBytes(base.File("VXMSGHDR.DAT"));
    const auto textSize = static_cast<std::int64_t>(ReadBytes(base.File("VXMSGTXT.DAT")).size());
    // Two old records and one new, also when the placement was stored twice.
    ASSERT_EQ(h.size(), 3u * 129);
    // Each range within the text file, none over another.
    std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
    for (std::size_t r = 0; r < 3; ++r) {
      const std::int64_t offset = testsupport::I32At(h, r * 129 + 121);
      const std::int64_t length = testsupport::I32At(h, r * 129 + 125);
      EXPECT_GE(offset, 0);
      EXPECT_GE(length, 0);
      EXPECT_LE(offset + length, textSize);
      // A range ends before offset + length, so one may begin where another ends; an empty range
      // overlaps nothing.
      for (const auto& [o, l] : ranges) EXPECT_TRUE(length == 0 || l == 0 || offset + length <= o || o + l <= offset);
      ranges.emplace_back(offset, length);
    }
    // The old headers keep every other byte, the delivered flag too.
    for (std::size_t at = 0; at < oldHeaders.size(); ++at) {
      // Bytes 121 to 128 hold the text's offset and length, the only ones allowed to change in an
      // old record.
      if (at % 129 < 121) {
        EXPECT_EQ(h[at], oldHeaders[at]) << "byte " << at;
      }
    }

    EXPECT_EQ(ReadLines(3), newLines);
    EXPECT_EQ(MessageSubject(), "New");
    CloseMessage();
    // The old messages can still be opened, but have no lines.
    for (std::int32_t old = 1; old <= 2; ++old) {
      EXPECT_TRUE(ReadLines(old).empty()) << "message " << old;
      CloseMessage();
    }

    // The next message follows the new one, which stays whole.
    Write("E", "Bob", "Next", {"next"});
    // Read again after the fourth message is written, since a wrong offset for that one could
    // overwrite this text.
    EXPECT_EQ(ReadLines(3), newLines);
    CloseMessage();
    EXPECT_EQ(ReadLines(4), (std::vector<std::string>{"next"}));
    CloseMessage();
  }
}

}  // namespace
