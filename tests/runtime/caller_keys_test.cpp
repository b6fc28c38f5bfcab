// The caller's keys as today's terminals send them, in every kind of field
// and at a menu: Backspace as DEL or BS, cursor and function keys as escape
// sequences (one key, never its letters), a lone ESC, and letters of the code
// page's upper half, on a code page 437 line and on a UTF-8 one.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "door/correspondence/page_editor.h"
#include "door/correspondence/passbook_start_date.h"
#include "door/runtime/key_input.h"
#include "door/runtime/line_input.h"
#include "platform/charset_line.h"
#include "runtime/runtime_fixture.h"

namespace runtimetest {
namespace {

using namespace std::string_literals;

// A page editor that shows nothing and keeps no pages.
class SilentPage : public PageEditorScreen {
 public:
  void Write(std::string_view) override {}
  void GotoLine(int) override {}
  void ClearPage() override {}
  bool StorePage(const std::string&) override { return true; }
};

// Each kind of field, fed through the key reader until Enter; what it holds then.
struct FieldKind {
  const char* name;
  bool digitsOnly;
  std::function<std::string()> read;
};

const FieldKind kFields[] = {
    {"ReadLine (names, subjects, the search text)", false,
     [] {
       std::string text;
       ReadLine(text, 20);
       return text;
     }},
    {"ReadLineFill (the payee, the memo, the signature)", false,
     [] {
       std::string text;
       ReadLineFill(text, 20, "", '_');
       return text;
     }},
    {"ReadNumberField (amounts)", true,
     [] {
       std::string text;
       ReadNumberField(text, "99999");
       return text;
     }},
    {"the message page editor", false,
     [] {
       SilentPage page;
       PageEditor editor(page);
       for (char key = DoorReadKey(); key != key::kEnter; key = DoorReadKey()) editor.Key(key);
       return editor.Lines()[0];
     }},
};

class CallerKeysTest : public RuntimeTest {
 protected:
  void Type(const std::string& keys) { gLine.input.insert(gLine.input.end(), keys.begin(), keys.end()); }
  // `first` now; `rest` arrives only after the key reader has waited once
  // and a further half second has passed: far later than a terminal sends
  // the bytes of one key.
  void TypeWithAPause(const std::string& first, const std::string& rest) {
    Type(first);
    clock.onWait = [this, rest, typed = false]() mutable {
      if (!typed) {
        typed = true;
        gLine.inputNotBefore = platform::AbsoluteSeconds(clock.Now()) + 0.5;
        Type(rest);
      }
      return false;
    };
  }
};

struct KeyCase {
  const char* what;
  std::string keys;   // typed at once
  std::string later;  // typed after a pause (empty: nothing)
  std::string text;   // a text field holds
  std::string digits; // a number field holds
};

TEST_F(CallerKeysTest, EveryFieldKindTakesTodaysKeys) {
  const KeyCase cases[] = {
      {"BS erases", "12\b3\r", "", "13", "13"},
      {"DEL erases", "12\x7f" "3\r", "", "13", "13"},
      {"DEL on an empty field does nothing", "\x7f\x7f" "4\r", "", "4", "4"},
      {"Up as ESC [ A is no letter", "1\x1b[A2\r", "", "12", "12"},
      {"Up as ESC O A (application cursor keys)", "1\x1bOA2\r", "", "12", "12"},
      {"Page Up as ESC [ 5 ~", "1\x1b[5~2\r", "", "12", "12"},
      {"a modified key: Ctrl-Right as ESC [ 1 ; 5 C", "1\x1b[1;5C2\r", "", "12", "12"},
      {"the Linux console's F1 as ESC [ [ A", "1\x1b[[A2\r", "", "12", "12"},
      {"a lone ESC is no character", "1\x1b", "2\r", "12", "12"},
      {"a sequence broken off by Enter leaves the Enter", "1\x1b[2\r", "", "1", "1"},
      {"ESC then a letter later: ESC, then the letter", "1\x1b", "x2\r", "1x2", "12"},
      {"CP437 letters beyond ASCII in a text field", "J\x94rg \x82\xe1\r", "", "J\x94rg \x82\xe1", ""},
  };
  for (const FieldKind& field : kFields) {
    for (const KeyCase& c : cases) {
      SCOPED_TRACE(std::string(field.name) + ": " + c.what);
      Start();
      clock.onWait = nullptr;
      if (c.later.empty()) Type(c.keys);
      else TypeWithAPause(c.keys, c.later);
      EXPECT_EQ(field.read(), field.digitsOnly ? c.digits : c.text);
      EXPECT_TRUE(gLine.input.empty());
    }
  }
}

TEST_F(CallerKeysTest, ThePassbookDateFieldErasesWithDelAndIgnoresCursorKeys) {
  const struct {
    std::string keys;
    std::string text;
  } cases[] = {
      {"2503\b4\r", "25/04"},
      {"2503\x7f" "4\r", "25/04"},
      {"25\x7f\x7f\x7f" "1\x1b[A2\x1bOB0\x1b[6~3\r", "12/03"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Start();
    Type(c.keys);
    DateTemplateInput field({"", "", ""});
    while (!field.Done()) field.Key(DoorReadKey());
    EXPECT_EQ(field.Text(), c.text);
  }
}

// At a menu every key the reader returns is one the caller meant: a cursor
// key's letters never arrive, a lone ESC does.
TEST_F(CallerKeysTest, AtAMenuACursorKeyIsNoKeyAndALoneEscIsEscape) {
  const struct {
    const char* what;
    std::string keys, later;
    std::string returned;  // the keys the reader gives, in order
  } cases[] = {
      {"Up, Down, Right, Left", "\x1b[A\x1b[B\x1b[C\x1b[D" "1", "", "1"},
      {"the same in application mode", "\x1bOA\x1bOB\x1bOC\x1bOD" "2", "", "2"},
      {"Home, End, Insert, Delete, Page Up and Down", "\x1b[1~\x1b[4~\x1b[2~\x1b[3~\x1b[5~\x1b[6~" "3", "", "3"},
      {"F1 to F4 and F5", "\x1bOP\x1bOQ\x1bOR\x1bOS\x1b[15~" "q", "", "q"},
      {"a lone ESC", "\x1b", "a", "\x1b" "a"},
      {"two ESCs", "\x1b\x1b", "b", "\x1b\x1b" "b"},
      {"ESC and a letter at once (Alt-x)", "\x1bx", "", "\x1bx"},
      {"a sequence split between two reads", "\x1b[", "A5", "5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Start();
    clock.onWait = nullptr;
    if (c.later.empty()) {
      Type(c.keys);
    } else if (std::string(c.what) == "a sequence split between two reads") {
      // The rest comes during the short wait, as from a slow connection.
      Type(c.keys);
      clock.onWait = [this, &c, typed = false]() mutable {
        if (!typed) Type(c.later), typed = true;
        return false;
      };
    } else {
      TypeWithAPause(c.keys, c.later);
    }
    std::string returned;
    for (std::size_t i = 0; i < c.returned.size(); ++i) returned += DoorReadKey();
    EXPECT_EQ(returned, c.returned);
    EXPECT_TRUE(gLine.input.empty());
    EXPECT_FALSE(RemoteKeyWaiting()) << "keys left over";
  }
}

// After an ESC the reader waits briefly for the rest of a sequence, through
// the clock (never spinning), and a lone ESC takes no longer than that wait.
TEST_F(CallerKeysTest, ALoneEscIsTakenAfterAShortWaitOnTheClock) {
  Start();
  Type("\x1b");
  const double before = clock.WaitedSeconds();
  EXPECT_EQ(DoorReadKey(), key::kEscape);
  const double waited = clock.WaitedSeconds() - before;
  EXPECT_GT(waited, 0.04);
  EXPECT_LE(waited, 0.15);
}

TEST_F(CallerKeysTest, AUtf8CallerTypesCodePageLettersAndCursorKeys) {
  platform::SetCallerLineFactory([](int) -> std::unique_ptr<platform::CallerLine> {
    return platform::InCharset(std::make_unique<platform::FakeCallerLine>(gLine), platform::CallerCharset::kUtf8);
  });
  Start();
  // ö, é, ß in UTF-8, an Up key, a DEL over a typed x.
  Type("J\xc3\xb6rg \xc3\xa9\xc3\x9f\x1b[Ax\x7f\r");
  std::string text;
  ReadLine(text, 30);
  EXPECT_EQ(text, "J\x94rg \x82\xe1");
}

}  // namespace
}  // namespace runtimetest
