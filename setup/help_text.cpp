/*
 * Builds the help as one string: a fixed usage text, then a table made at run time from the
 * descriptions of the configuration record's fields. SetupHelpText walks those descriptions twice,
 * first to find the widest name and then to write the lines. Two small helpers work on the names,
 * so that a penalty field is listed once for all its sets. Nothing is printed here and no state is
 * kept; the caller gets the text.
 */
#include "setup/help_text.h"

#include <algorithm>
#include <string_view>

#include "common/record_fields.h"

namespace {

// A raw string, so quotes, blanks and line ends come out just as typed here. Its names, ranges and
// exit codes are plain text that nothing compares with the code: a changed field description
// alters the table below it, but not these lines.
constexpr std::string_view kUsage = R"(Usage: VXSETUP init [--force] [DIR]
       VXSETUP show [DIR]
       VXSETUP set [DIR] NAME=VALUE ...
       VXSETUP --help

Writes and changes VLTRN.CFG, the configuration file of the Vaulteron bank door,
in the door's directory DIR (default: the current directory).  The file is
found whatever the letter case of its name; a new one is named VLTRN.CFG.

  init   writes a VLTRN.CFG holding the default settings.  An existing file is
         left alone unless --force is given.
  show   prints every setting as NAME = VALUE.
  set    changes the named settings.  Every name and value is checked first;
         when any is wrong, nothing is written.  The file is replaced in one
         step, so it is never left half written.

Names (letter case does not matter):
  bbsName                      a single setting
  maxChequeTime[3]             a per-speed-class limit, for speed class 3;
                               the classes are 1..6 (by connection speed)
  maxChequeTime                all six classes: one value for all, or six
                               values separated by commas or blanks
  robPenalties[2].lockoutDays  a field of penalty set 2; the sets are 0..10,
                               set 0 being the default set

Values:
  whole numbers   checked against the setting's range (colours 0..15,
                  bbsType 1..5, logStyle 0..4, localSpeedClass 1..6; limits,
                  prices, fees, fines and security levels 0 or more, ...)
  0/1 settings    0 or 1 (also no/yes, off/on, false/true)
  rates, pauses   decimal numbers; rates are fractions: 0.02 means 2 %;
                  pauseSeconds is 0..60, rates and shares are 0 or more,
                  the robbery shares and the fine rates 0..1
  texts           up to 99 characters; outer double quotes are removed, so
                  bbsName="My BBS" works in a shell as well as quoted whole
  bit masks       the number, or bit names joined by "+", or none; the
                  penalty items are lockout (1), bankedTimeFine (2),
                  bankedKbFine (4), bbsTimeFine (8), bbsKbFine (16)
bbsType names the BBS: 1 RemoteAccess, 2 SuperBBS, 3 Concord, 4 Synchronet
(DOOR32.SYS in, MODUSER.DAT back), 5 any other BBS that writes DOOR32.SYS
(Mystic, ENiGMA, WWIV, Maximus NG, ...: nothing goes back, so the trades with
the caller's time and KB are closed).
Texts are read and shown as UTF-8 and stored in code page 437, the character
set of the BBS.

Examples:
  VXSETUP init /bbs/vaulteron
  VXSETUP set /bbs/vaulteron bbsType=3 'bbsName=My BBS' 'maxChequeTime[3]=90'
  VXSETUP set 'robPenalties[2].securityLevel=20' 'robPenalties[2].lockoutDays=5'
Quote every NAME=VALUE that holds brackets: zsh refuses them unquoted, and
bash puts the name of a matching file in their place.
  VXSETUP set timeInterestRate=0.015 bankRobPenaltyItems=lockout+bbsKbFine

Exit status:
  0  done
  1  VLTRN.CFG or DIR is missing, VLTRN.CFG is too short, or init found an
     existing file without --force
  2  a usage error or a bad name or value (the file is unchanged), or an
     input/output error while reading or writing
)";

constexpr std::string_view kPenaltySets = "robPenalties[";

// The eleven penalty sets have the same fields: set 0's stand for all.
bool LaterPenaltySet(const std::string& name) {
  // The first test asks for the prefix, the second excludes set 0 with its closing bracket:
  // robPenalties[0].lockoutDays gives false, robPenalties[10].lockoutDays true, and bbsName fails
  // the first test.
  return name.compare(0, kPenaltySets.size(), kPenaltySets) == 0 && name.compare(0, 15, "robPenalties[0]") != 0;
}

std::string ShownName(const std::string& name) {
  if (name.compare(0, 15, "robPenalties[0]") != 0) return name;
  // 15 is the length of robPenalties[0], so the rest of the name is kept:
  // robPenalties[0].lockoutDays becomes robPenalties[0..10].lockoutDays.
  return "robPenalties[0..10]" + name.substr(15);
}

}  // namespace

std::string SetupHelpText() {
  std::string text(kUsage);
  text += "\nSettings (NAME, then its type and range):\n";
  const auto& fields = record_fields::FieldsOf<BankConfig>();
  // Measured on the names as shown, since the range makes them four characters longer, and over
  // the same fields as the loop below. A field skipped only here could be wider than the column,
  // and resize would cut its name.
  std::size_t width = 0;
  for (const auto& f : fields)
    if (f.Changeable() && !LaterPenaltySet(f.name)) width = std::max(width, ShownName(f.name).size());
  for (const auto& f : fields) {
    if (!f.Changeable() || LaterPenaltySet(f.name)) continue;
    std::string line = "  " + ShownName(f.name);
    // Two blanks stand before the name and at least two after it: with a width of 20, bbsName
    // makes a line of 9 characters, padded to 24.
    line.resize(width + 4, ' ');
    text += line + record_fields::DescribeType(f) + "\n";
  }
  return text;
}
