#include "door/runtime/redirection.h"

#include "common/text.h"

namespace {

constexpr std::string_view kNameEnds = " \t;,=+\"[]|<>";

}  // namespace

std::optional<Redirections> ParseRedirections(std::string_view text) {
  Redirections result;
  const std::size_t start = text.find_first_of("<>");
  // Cut to a text's length before the blanks are trimmed, so that a cut never leaves one at the end.
  result.commandLine = TrimRight(CutText(text.substr(0, start == std::string_view::npos ? text.size() : start), kMaxText));
  if (start == std::string_view::npos) return result;

  std::size_t at = start;
  const auto skipBlanks = [&] {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  };
  for (skipBlanks(); at < text.size(); skipBlanks()) {
    std::optional<std::string>* stream = nullptr;
    if (text[at] == '<') {
      stream = &result.input;
      ++at;
    } else if (text[at] == '>') {
      ++at;
      if (at < text.size() && text[at] == '>') {
        result.appendOutput = true;
        stream = &result.output;
        ++at;
      } else if (at < text.size() && text[at] == '&') {
        stream = &result.error;
        ++at;
      } else {
        stream = &result.output;
      }
    } else {
      return std::nullopt;  // a word that is no redirection
    }
    if (stream->has_value()) return std::nullopt;  // the same stream twice
    skipBlanks();
    const std::size_t end = std::min(text.find_first_of(kNameEnds, at), text.size());
    if (end == at) return std::nullopt;  // no file name
    *stream = std::string(text.substr(at, end - at));
    at = end;
  }
  return result;
}
