// What one run, one import or one export works with instead of process-wide
// state: the geometric tolerance, the stop request it polls and the log its
// messages go to. Every run owns its own context, so two runs on two threads
// never see each other's values.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "base/globals.h"

// A log of messages. Append puts a message on a line of its own; the text
// holds each message after CR LF, as the model's messages have always been
// joined. Appending and reading may happen on different threads.
class TMessages {
 public:
  TMessages() = default;
  TMessages(const TMessages& other);
  TMessages& operator=(const TMessages& other);

  // text := text + CR LF + message
  void Append(const std::string& message);
  // text := text + text_as_is (no separator): for a text that has its own breaks.
  void AppendRaw(const std::string& text_as_is);
  // message on a line of its own after what the log holds, or alone at the
  // start of an empty log (no leading break).
  void AppendLine(const std::string& message);
  std::string Text() const;
  // The text, after which the log is empty.
  std::string Take();
  bool Empty() const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::string text_;
};

struct TRunContext {
  // Lengths, coordinates and angles closer than this are equal. A run starts
  // at DEFAULT_TOLERANCE and lowers it for drawings with very short elements.
  double tolerance = DEFAULT_TOLERANCE;
  // Set by whoever may ask the run to stop (the window); polled between steps.
  const std::atomic<bool>* stop = nullptr;
  // Where the run's messages go; nullptr: its owner's own log.
  TMessages* messages = nullptr;
  // The decimal separator of the numbers in the run's messages (the user's,
  // which the shell passes in).
  char decimal_separator = '.';

  bool StopRequested() const { return stop != nullptr && stop->load(std::memory_order_relaxed); }
};
