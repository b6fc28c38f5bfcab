#pragma once
// The door library's one record of the caller and the line.  The bank reads and
// writes some of its fields directly (time limit, suspended checks, colours).
#include <cstdint>
#include <string>

struct DoorSession {
  int nodeNumber = 1;
  int sliceInterval = 100;     // hundredths of a second between time-slice releases
  int statusBarMode = 1;       // 1 info bar 1, 2 info bar 2, 3 hot-key help
  std::string statusText;      // at most 62 characters
  int inputForeground = 14;
  int inputBackground = 1;
  int savedForeground = 7;
  int savedBackground = 0;
  bool shellAndChatDisabled = false;
  bool showTimeAndKb = true;
  bool checksSuspended = false;
  // The time limit ends no call while set (the other checks go on): a caught
  // robber may be fined below zero and still reads every page of it.
  bool timeLimitHeld = false;
  bool properCaseInput = false;
  bool chatActive = false;
  bool lastKeyRemote = false;
  bool lastKeyLocal = false;
  bool carrierCheck = true;
  bool inactivityCheck = true;
  bool inUseFileCreated = false;
  bool ansi = false;
  std::string pathSwitch;
  std::string carrierLostText;
  std::string timeLimitText;
  std::string chatStartText;
  std::string chatEndText;
  std::string inUseFilePath;
  std::string inUseHolderName;
  std::string bbsName;
  std::string sysopFirstName;
  std::string sysopLastName;
  std::string userFirstName;
  std::string userLastName;
  std::string location;
  std::string sysopFullName;
  std::string userFullName;
  std::uint16_t baudRate = 0;
  int securityLevel = 0;
  int statusForeground = 0;
  int statusBackground = 0;
  int colourB = 1;
  int colourN = 15;
  int colourP = 9;
  int colourH = 11;
  int comPort = 0;  // 0 = local mode
  double lastCheckTime = 0;
  double timeLimit = 3600;   // seconds the caller may stay, counted from sessionStart
  double inactivityTimeout = 120;
  double sessionStart = 0;   // seconds since midnight
  double lastSliceTime = 0;
  int fossilPort = 0;
  bool useDorinfo1 = false;
  bool initialised = false;
  // The environment the door runs under; on Linux the detection finds none of
  // the multitaskers, so the status bar shows " DOS".
  bool underOs2 = false;
  bool underWindows = false;
  bool underWindowsNt = false;
  bool underDesqview = false;
  int dosMajorVersion = 0;
  int os2Kind = 0;
};

extern DoorSession gSession;
