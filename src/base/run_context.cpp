/*
 * Guards one growing text with a mutex so that threads can add to it while another reads or drains
 * it; readers get their own string.
 */
#include "base/run_context.h"

TMessages::TMessages(const TMessages& other) : text_(other.Text()) {}

TMessages& TMessages::operator=(const TMessages& other) {
  if (this == &other) return *this;
  // Text() releases the other log's mutex before ours is locked, so two logs assigned to each
  // other cannot deadlock.
  std::string copy = other.Text();
  std::lock_guard<std::mutex> lock(mutex_);
  text_.swap(copy);
  return *this;
}

void TMessages::Append(const std::string& message) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Added even to an empty log: "a" gives CR LF "a".
  text_ += "\r\n";
  text_ += message;
}

void TMessages::AppendRaw(const std::string& text_as_is) {
  std::lock_guard<std::mutex> lock(mutex_);
  text_ += text_as_is;
}

void TMessages::AppendLine(const std::string& message) {
  if (message.empty()) return;
  std::lock_guard<std::mutex> lock(mutex_);
  if (!text_.empty()) text_ += "\r\n";
  text_ += message;
}

std::string TMessages::Text() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return text_;
}

std::string TMessages::Take() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string result;
  // Reading and emptying share one lock, so no message appended in between is lost.
  result.swap(text_);
  return result;
}

bool TMessages::Empty() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return text_.empty();
}

void TMessages::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  text_.clear();
}
