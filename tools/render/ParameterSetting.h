// Parameters as the command line names them: by name (as the plug-in reports
// it, any case) or by index, with a value either in the parameter's own units
// (what its display text shows) or on the normalised 0..1 scale the plug-in
// itself takes.
#pragma once

#include <optional>
#include <string>

namespace render {

class PluginHost;

struct ParameterRequest {
  std::string key;    // name or index as typed
  std::string value;  // number as typed; a comma may stand for the point
  bool normalized = false;
};

// Splits "NAME=VALUE"; throws UsageError when there is no '=' or either side
// is empty.
ParameterRequest parseParameterRequest(const std::string& text, bool normalized);

// Reads a number from a display text or a command line value: a leading
// decimal number with a point or a comma as separator, spaces around it and
// any text after it (a unit) allowed.
std::optional<double> parseDisplayNumber(const std::string& text);

// Finds the parameter a request names; throws RenderError when none matches.
int findParameter(const PluginHost& host, const std::string& key);

// Applies one request to the plug-in; throws RenderError for an unknown
// parameter, a value that is not a number or one outside the parameter's
// range. Returns the normalised value set.
float applyParameter(const PluginHost& host, const ParameterRequest& request);

}  // namespace render
