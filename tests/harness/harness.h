#pragma once
// Everything an end-to-end test needs: include "harness/harness.h".
#include "harness/bank_files.h"
#include "harness/bbs_files.h"
#include "harness/cp437_text.h"
#include "harness/door_fixture.h"
#include "harness/pty_program.h"
#include "harness/temp_dir.h"
#include "harness/term_screen.h"
