/*
 * Defines the shared counters, zero before any constructor can run.
 */
#include "base/livecount.h"

namespace livecount_detail {
std::atomic<int> counters[static_cast<int>(LiveClass::Count_)] = {};
}
