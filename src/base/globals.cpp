/*
 * Defines process-wide settings as atomics, each read and written on its own, and one error text
 * that threads collect under a mutex.
 */
#include "base/globals.h"

#include <mutex>

std::atomic<double> tolerance{DEFAULT_TOLERANCE};
std::atomic<double> max_tangent_angle{ENGINE_TANGENT_ANGLE};

std::atomic<TColor> color_fill_profile{0x808080};
std::atomic<TColor> color_fill_raw_panel{0xFFFFFF};
std::atomic<TColor> color_edge_profile{0};
std::atomic<TColor> color_edge_raw_panel{0};
std::atomic<TColor> color_font{0};
std::atomic<int> dxf_font_size{8};

std::atomic<bool> b_keep_dxf_layer{true};
std::atomic<bool> b_ignore_blocks_sections{true};
std::atomic<bool> b_stop_optimize{false};

namespace error_text {
namespace {
// Built at first use, so it is ready even for a call made during static initialisation.
std::mutex& Mutex() {
  static std::mutex m;
  return m;
}
std::string& Text() {
  static std::string text;
  return text;
}
}  // namespace

void Append(const std::string& message) {
  std::lock_guard<std::mutex> lock(Mutex());
  // The break goes in front, so a first message "a" is stored as CR LF and then "a".
  Text() += "\r\n";
  Text() += message;
}

void AppendRaw(const std::string& text) {
  std::lock_guard<std::mutex> lock(Mutex());
  Text() += text;
}

std::string Get() {
  std::lock_guard<std::mutex> lock(Mutex());
  return Text();
}

std::string Take() {
  std::lock_guard<std::mutex> lock(Mutex());
  std::string result;
  // Reads and empties under one lock; with Get and then Clear, a message appended in between would
  // be lost.
  result.swap(Text());
  return result;
}

void Clear() {
  std::lock_guard<std::mutex> lock(Mutex());
  Text().clear();
}
}  // namespace error_text
