// The message viewer: the bank's messages, read in full and marked deleted or not.
#include <cerrno>

#include "common/message_base.h"
#include "common/records/message_header.h"
#include "common/screen_save.h"
#include "datafile-manager/data_files.h"
#include "datafile-manager/editors.h"
#include "datafile-manager/help_texts.h"
#include "datafile-manager/list_browser.h"
#include "datafile-manager/list_lines.h"
#include "datafile-manager/message_text_writer.h"
#include "datafile-manager/screen_kit.h"

namespace dfm {
namespace {

void DrawTitle(const MessageHeader& h) {
  PutRepeat(1, 1, 80, ' ', kAttrBright);
  int column = 1;
  auto piece = [&column](const std::string& text, std::uint8_t attr) {
    PutText(column, 1, text, attr);
    column += static_cast<int>(text.size());
  };
  piece(" [", 1);
  piece(h.fromName, 15);
  piece(" -> ", 9);
  piece(h.toName, 15);
  piece("]", 1);
  piece(": ", 9);
  piece(h.subject, 15);
}

void ShowMessage(ListBrowser& b) {
  platform::TextScreen& s = Screen();
  s.SetAttribute(kAttrNormal);
  SaveScreen();
  ListBrowser::SetListWindow();
  s.ClearWindow();
  s.SetWindow(1, 1, 80, 24);
  const MessageHeader header = DecodeRecord<MessageHeader>(b.CurrentRecord());
  DrawTitle(header);
  PutRepeat(1, 25, 80, ' ', kAttrNormal);
  WriteKeyHelp(FormHelpText(" ^Any key^ Next page, at the end back to the list", "Message Viewer"));

  b.File().Close();
  s.SetWindow(1, 4, 80, 22);
  s.SetAttribute(kAttrNormal);
  s.GotoXY(1, 1);
  const int error = OpenMessage(static_cast<std::int32_t>(b.Cursor()));
  // Without the text file the header is still worth seeing, as the door copes
  // by leaving such a message undelivered.
  if (error != 0 && error != ENOENT) FileError("VXMSGTXT.DAT", error);
  s.Write(' ');
  MessageTextWriter writer(s, [] { ReadKey(); });
  if (error == ENOENT) writer.WriteLine("(VXMSGTXT.DAT not found: the text of this message is not there)");
  while (!EndOfMessage()) writer.WriteLine(ReadMessageLine());
  ReadKey();
  CloseMessage();
  b.ReopenFile();

  // The header is not written back: unchanged here, and the door may have
  // marked it delivered meanwhile.
  RestoreScreen();
  ListBrowser::SetListWindow();
}

// The mark switched is the one stored, and the one the list shows.
void SwitchDeletedMark(ListBrowser& b) {
  if (!b.StoredAsShown("Not switched")) return;
  std::vector<std::uint8_t>& page = b.CurrentRecord();
  MessageHeader header = DecodeRecord<MessageHeader>(page);
  header.deleted = header.deleted == 0 ? 1 : 0;
  const RecordBytes<MessageHeader> bytes = EncodeRecord(header);
  page.assign(bytes.begin(), bytes.end());
  b.File().Write(b.Cursor() - 1, page);
}

}  // namespace

void MessageViewer() {
  ListSetup setup = RecordListSetup<MessageHeader>(
      kMessageHeaderFile, " Sender                   Recipient                Subject                 Del ",
      ListHelpText("View", 6, "Message Viewer"), " No messages available.", MessageListLine,
      &MessageHeader::fromName);
  setup.enter = ShowMessage;
  setup.del = SwitchDeletedMark;
  ListBrowser(std::move(setup)).Run();
}

}  // namespace dfm
