// Constants shared by every layer. Nothing here changes while the program
// runs: the values a run works with are in its context (base/run_context.h),
// the display and DXF settings are passed to the code that uses them
// (base/drawing_settings.h, dxf/dxf_settings.h).
#pragma once

#include <cstdint>
#include <numbers>

// A 24-bit colour held as 0x00BBGGRR (red in the low byte).
using TColor = std::uint32_t;

// Stands for plus infinity in minimum/maximum searches and for "not set".
inline constexpr double BIG_NUMBER = 9999999999999.0;
inline constexpr double PI = std::numbers::pi;

// Largest angle one tangent piece may span: the engine's value, and the finer
// value the views use.
inline constexpr double ENGINE_TANGENT_ANGLE = PI / 2;
inline constexpr double DISPLAY_TANGENT_ANGLE = PI / 32;
inline constexpr double DEFAULT_TOLERANCE = 0.001;
// The tolerance at which the loose elements of a drawing are chained into
// closed contours: the start tolerance, whatever the kerf offset has set since.
inline constexpr double CHAIN_TOLERANCE = DEFAULT_TOLERANCE;
