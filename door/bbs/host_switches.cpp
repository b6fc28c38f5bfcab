/*
 * Looks up door switches on the command line and returns their text, or that text as a checked
 * whole number.
 */
#include "door/bbs/host_switches.h"

#include "common/command_line.h"
#include "common/text.h"
#include "door/bbs/bbs_errors.h"

std::optional<std::string> SwitchValue(const std::string& name) {
  const int at = FindSwitch(name);
  if (at == 0) return std::nullopt;
  std::string text = ParamStr(at).substr(1 + name.size());
  if (!text.empty() && text[0] == '=') text.erase(0, 1);
  return text;
}

std::optional<std::int64_t> SwitchCount(const std::string& name) {
  const auto text = SwitchValue(name);
  if (!text) return std::nullopt;
  const std::string digits = Trim(*text);
  // Eighteen digits stay below the 64-bit limit of about 9.2e18, so the sum cannot overflow; an
  // empty value, a sign or an inner blank is refused.
  bool whole = !digits.empty() && digits.size() <= 18;
  std::int64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') whole = false;
    if (whole) value = value * 10 + (c - '0');
  }
  if (!whole)
    ReportErrorText("Error: -" + name + "=" + VisibleText(*text) +
                    " on the command line is not a whole number; check the door's command line in the BBS");
  return value;
}
