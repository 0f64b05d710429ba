// The two kinds of failure the renderer reports: a command line it cannot
// understand (exit status 2) and anything that goes wrong while it works
// (exit status 1). Either one becomes a single "grimlift-render: error:" line.
#pragma once

#include <stdexcept>
#include <string>

namespace render {

class RenderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class UsageError : public RenderError {
 public:
  using RenderError::RenderError;
};

}  // namespace render
