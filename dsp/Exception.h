#pragma once
// Error classes of the DSP objects. Every failure is reported by throwing one
// of these; nothing is logged.
#include <stdexcept>
#include <string>

namespace dsp {

// The general error: a sample rate of 0, a fixed filter order written to.
class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Assigning one object to another of an unrelated class.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// A broken invariant, such as an EndUpdate without its BeginUpdate.
class EAssertionFailed : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

}  // namespace dsp
