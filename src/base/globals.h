// Process-wide values shared by the window thread and the optimisation worker.
// Everything here is race-free: plain values are atomics, the error text sits
// behind a mutex.
#pragma once

#include <atomic>
#include <cstdint>
#include <numbers>
#include <string>

// A 24-bit colour held as 0x00BBGGRR (red in the low byte).
using TColor = std::uint32_t;

// Stands for plus infinity in minimum/maximum searches and for "not set".
inline constexpr double BIG_NUMBER = 9999999999999.0;
inline constexpr double PI = std::numbers::pi;

// Largest angle one tangent piece may span: the engine's value, and the finer
// value the views use. The views pass theirs to the conversion explicitly, so
// the engine's value never changes while a run works.
inline constexpr double ENGINE_TANGENT_ANGLE = PI / 2;
inline constexpr double DISPLAY_TANGENT_ANGLE = PI / 32;
inline constexpr double DEFAULT_TOLERANCE = 0.001;
// The tolerance at which the loose elements of a drawing are chained into
// closed contours: the start tolerance, whatever the kerf offset has set since.
inline constexpr double CHAIN_TOLERANCE = DEFAULT_TOLERANCE;

// The geometric tolerance: lengths, coordinates and angles. Lowered by the
// kerf offset after very short elements, reset at the start of every run.
extern std::atomic<double> tolerance;
inline double Tol() { return tolerance.load(std::memory_order_relaxed); }
inline void SetTolerance(double value) { tolerance.store(value, std::memory_order_relaxed); }

// The engine's arc subdivision angle (PI / 2).
extern std::atomic<double> max_tangent_angle;
inline double MaxTangentAngle() { return max_tangent_angle.load(std::memory_order_relaxed); }

// The model's accumulated failure messages. Append adds CR LF and the message.
namespace error_text {
void Append(const std::string& message);     // text := text + "\r\n" + message
void AppendRaw(const std::string& text);     // text := text + text (no separator)
std::string Get();                           // a copy
std::string Take();                          // the text, which is then emptied
void Clear();
}  // namespace error_text

// Display colours and the DXF text height, read and written by the options file.
extern std::atomic<TColor> color_fill_profile;    // 0x808080
extern std::atomic<TColor> color_fill_raw_panel;  // 0xFFFFFF
extern std::atomic<TColor> color_edge_profile;    // 0
extern std::atomic<TColor> color_edge_raw_panel;  // 0
extern std::atomic<TColor> color_font;            // 0
extern std::atomic<int> dxf_font_size;            // 8

// Writes each element on its own DXF layer when true (else on the caller's).
extern std::atomic<bool> b_keep_dxf_layer;        // true
// The DXF reader skips the BLOCKS section when true.
extern std::atomic<bool> b_ignore_blocks_sections;  // true
// Stop request of a run: written by the window, polled by the engine.
extern std::atomic<bool> b_stop_optimize;         // false
