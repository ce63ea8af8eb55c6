// Errors raised to the caller: input/output, number conversion, range.
#pragma once

#include <stdexcept>
#include <string>

class EInOutError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ERangeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
