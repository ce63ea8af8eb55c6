// What tests that prepare shapes one at a time use in place of a run's
// context: the tolerance the preparation has come to (lowered after very
// short elements, as a run lowers its own) and a log for the messages of
// the geometry and model code under test. Each fixture resets both; tests
// run on one thread (the concurrency tests use their own contexts).
#pragma once

#include <string>

#include "base/drawing_settings.h"
#include "base/run_context.h"

namespace test_context {
inline double& Tolerance() {
  static double value = DEFAULT_TOLERANCE;
  return value;
}
inline TMessages& Log() {
  static TMessages log;
  return log;
}
// The DXF reader's settings of the test (the BLOCKS sections skipped unless a test says otherwise).
inline TDxfReadSettings& DxfRead() {
  static TDxfReadSettings settings;
  return settings;
}
// A stop request for runs under test (a project's context points at it).
inline std::atomic<bool>& Stop() {
  static std::atomic<bool> stop{false};
  return stop;
}
inline void Reset() {
  Tolerance() = DEFAULT_TOLERANCE;
  Stop().store(false);
  Log().Clear();
  DxfRead() = TDxfReadSettings{};
}
}  // namespace test_context

inline double Tol() { return test_context::Tolerance(); }
inline void SetTolerance(double value) { test_context::Tolerance() = value; }
inline TMessages* TestLog() { return &test_context::Log(); }

namespace error_text {
inline std::string Get() { return test_context::Log().Text(); }
inline std::string Take() { return test_context::Log().Take(); }
inline void Clear() { test_context::Log().Clear(); }
}  // namespace error_text

namespace test_context {
// A copy of the tolerance for a preparation whose lowered tolerance is not kept.
inline double& StartTolerance() {
  static double value;
  value = Tolerance();
  return value;
}
}  // namespace test_context
