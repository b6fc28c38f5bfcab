#include "platform/program_end.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace platform {
namespace {

std::vector<std::function<void()>>& Procedures() {
  static std::vector<std::function<void()>> procedures;
  return procedures;
}

bool ending = false;
// Set on a thread inside CarryEnds: its ends come back as the result.
thread_local bool carrying = false;

}  // namespace

void InstallExitProcedure(std::function<void()> procedure) { Procedures().push_back(std::move(procedure)); }

void EndProgram(int code) {
  if (carrying) throw CarriedEnd{code, false, {}, {}, {}};
  ending = true;
  // Each procedure leaves the chain before it runs, so an end raised from inside
  // one (an error while saving) goes on with the rest of the chain and never
  // runs a procedure twice.
  auto& procedures = Procedures();
  while (!procedures.empty()) {
    std::function<void()> procedure = std::move(procedures.back());
    procedures.pop_back();
    if (procedure) procedure();
  }
  std::fflush(nullptr);
  std::exit(code);
}

void RunTimeError(const std::string& path, int errnoValue, const std::string& remedy) {
  RunTimeErrorBecause(path, errnoValue != 0 ? std::strerror(errnoValue) : "unexpected end of file", remedy);
}

void RunTimeErrorBecause(const std::string& path, const std::string& reason, const std::string& remedy) {
  if (carrying) throw CarriedEnd{kRunTimeErrorExitCode, true, path, reason, remedy};
  std::fprintf(stderr, "Run-time error: %s: %s%s%s\n", path.c_str(), reason.c_str(), remedy.empty() ? "" : "; ",
               remedy.c_str());
  std::fflush(stderr);
  EndProgram(kRunTimeErrorExitCode);
}

std::optional<CarriedEnd> CarryEnds(const std::function<void()>& work) {
  struct Carrying {
    Carrying() { carrying = true; }
    ~Carrying() { carrying = false; }
  } scope;
  try {
    work();
  } catch (const CarriedEnd& end) {
    return end;
  }
  return std::nullopt;
}

void EndAsCarried(const CarriedEnd& end) {
  if (end.report) RunTimeErrorBecause(end.path, end.reason, end.remedy);
  EndProgram(end.code);
}

bool Ending() { return ending; }

}  // namespace platform
