#pragma once
// The bank's message base "VXMsg": VXMSGHDR.DAT (headers) and VXMSGTXT.DAT
// (texts), in a directory given once.  At most one message is open at a time.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/records/message_header.h"

// The most text bytes one message holds: the buffer through which the nightly
// compaction copies a message.  Lines that would pass it are not stored.
inline constexpr std::int32_t kMaxMessageTextBytes = 10240;

// The directory of the two files (the door's data directory, or "" for the
// current directory in the datafile manager).
void SetMessageBaseDirectory(const std::string& dir);
void ResetMessageBase();

// A new message's header as the base writes it: the names cut to their
// fields and the time of day stamped (no text yet).
MessageHeader NewMessageHeader(const std::string& from, const std::string& to, const std::string& subject);
// Appends a line to `text` as the base stores it (cut to a line's length,
// after its length byte); the bytes it took.
std::int32_t AppendStoredMessageLine(std::vector<std::uint8_t>& text, const std::string& line);

// A whole message as the base stores it, for an operation that writes it
// together with other files (through the account journal): its header and
// its text, both placed at the end of the base, so that writing it again
// after a crash puts the same bytes at the same place.
struct PlacedMessage {
  MessageHeader header;  // textOffset and textLength filled in
  std::vector<std::uint8_t> text;
};
struct PlacedMessages {
  std::uint32_t headersBefore = 0;  // headers in VXMSGHDR.DAT before the first of them
  std::vector<PlacedMessage> messages;
};
// One-line messages, placed one after the other at the end of the base in
// `directory` as it stands.  Headers found beside no text file are given
// empty texts first, on the disk, as a new message does (their texts are gone).
PlacedMessages PlaceOneLineMessages(const std::string& directory,
                                    const std::vector<std::array<std::string, 4>>& fromToSubjectLine);
// Writes each message whose header does not stand at its place yet: its text
// at its offset, then its header, synced.
void StorePlacedMessages(const std::string& directory, const PlacedMessages& placed);

void OpenNewMessage(const std::string& from, const std::string& to, const std::string& subject);
void AddMessageLine(const std::string& line);
// The text bytes the message being written can still take (a line takes one
// more than its characters); 0 when no message is open for writing.
std::int32_t MessageTextRoom();
void CloseMessage();

std::int32_t MessageCount();
int OpenMessage(std::int32_t number);  // from 1; 0 on success, else an error code
std::string MessageFrom();
std::string MessageTo();
std::string MessageSubject();
bool MessageDeleted();
bool EndOfMessage();
std::string ReadMessageLine();
void MarkMessageDeleted();
const MessageHeader& CurrentMessageHeader();
