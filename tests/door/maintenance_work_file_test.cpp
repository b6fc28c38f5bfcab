// A work file of the message compaction whose writing fails is not left behind.
#include <gtest/gtest.h>

#include <cerrno>

#include "door/maintenance/pending_work_file.h"
#include "platform/program_end.h"
#include "platform/record_file.h"
#include "support/temp_dir.h"

namespace {

TEST(MaintenanceWorkFile, FailedWriteDeletesIt) {
  testsupport::TempDir dir;
  const std::string work = dir / "$$VXHDR$$.TMP";
  const std::string done = dir / "DONE.TMP";
  EXPECT_EXIT(
      {
        PendingWorkFile finished(done);
        testsupport::WriteBytes(done, {1, 2, 3});
        finished.Done();  // renamed in real life: stays
        PendingWorkFile pending(work);
        testsupport::WriteBytes(work, {1, 2, 3});
        platform::RunTimeError(work, ENOSPC);
      },
      ::testing::ExitedWithCode(platform::kRunTimeErrorExitCode), "No space left on device");
  EXPECT_FALSE(platform::FileExists(work));
  EXPECT_TRUE(platform::FileExists(done));
}

}  // namespace
