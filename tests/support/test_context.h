// What a test passes where a run passes its own context's values: the
// tolerance a preparation has come to (lowered after very short elements, as
// a run lowers its own), a log for the messages of the code under test, the
// DXF reader's settings and a stop request. Each test owns one (the fixtures
// hold it as `ctx`); nothing of it is process-wide.
#pragma once

#include <atomic>

#include "base/run_context.h"
#include "dxf/dxf_settings.h"

struct TTestContext {
  double tol = DEFAULT_TOLERANCE;
  TMessages log;
  TDxfReadSettings dxf_read;  // the BLOCKS sections skipped unless a test says otherwise
  std::atomic<bool> stop{false};

  // A copy of the tolerance for a preparation whose lowered tolerance is not kept.
  double& StartTol() {
    start_tol_ = tol;
    return start_tol_;
  }

 private:
  double start_tol_ = DEFAULT_TOLERANCE;
};
