#pragma once
// The error raised by the host binding: a host that does not answer the
// version query ("AudioMaster Error"), an opcode outside the dispatcher's
// range ("Unknown OpCode"). Never leaves a host entry.
#include <stdexcept>

namespace vst2binding {

class EVstError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace vst2binding
