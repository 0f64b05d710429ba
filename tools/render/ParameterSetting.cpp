#include "tools/render/ParameterSetting.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "tools/render/PluginHost.h"
#include "tools/render/RenderError.h"

namespace render {
namespace {

std::string lowered(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  const auto last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

// The displayed number of the parameter at a normalised position.
struct DisplayProbe {
  const PluginHost& host;
  int index;

  std::optional<double> at(double x) const {
    host.setParameter(index, static_cast<float>(x));
    return parseDisplayNumber(host.paramDisplay(index));
  }
};

// Half a unit in the last digit a display text shows: how closely the text
// can confirm a value ("7.25" confirms 7.25 to within 0.005).
double displayResolution(const std::string& text) {
  const auto sep = text.find_first_of(".,");
  if (sep == std::string::npos) return 0.5;
  size_t digits = 0;
  for (size_t i = sep + 1; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    ++digits;
  }
  return 0.5 * std::pow(10.0, -static_cast<double>(digits));
}

std::string formatNumber(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// Searches the normalised position whose display reads the target. The
// display is assumed monotonic (rising or falling) over 0..1. A linear
// parameter is found at once; any other by bisection, which settles in the
// middle of the stretch of positions that all display the target.
float findNormalized(const DisplayProbe& probe, const std::string& name, double target) {
  const auto d0 = probe.at(0.0);
  const auto d1 = probe.at(1.0);
  if (!d0 || !d1) {
    throw RenderError("parameter " + name + " does not display a number; use --set-normalized");
  }
  const double lowEnd = std::min(*d0, *d1);
  const double highEnd = std::max(*d0, *d1);
  if (target < lowEnd || target > highEnd) {
    throw RenderError("value " + formatNumber(target) + " is out of range for " + name + " (" +
                      formatNumber(lowEnd) + " to " + formatNumber(highEnd) + ")");
  }
  const bool rising = *d1 >= *d0;
  const auto reads = [&](double x) {
    const auto shown = probe.at(x);
    return shown && std::fabs(*shown - target) < displayResolution(probe.host.paramDisplay(probe.index));
  };

  if (*d1 != *d0) {
    const double guess = std::clamp((target - *d0) / (*d1 - *d0), 0.0, 1.0);
    if (reads(guess)) return static_cast<float>(guess);
  }

  // Position "below" the target means displaying less than it on a rising
  // parameter, more on a falling one.
  const auto below = [&](double x) {
    const auto shown = probe.at(x);
    return shown && (rising ? *shown < target : *shown > target);
  };
  const auto atMost = [&](double x) {
    const auto shown = probe.at(x);
    return shown && (rising ? *shown <= target : *shown >= target);
  };
  // first: the lowest position not below the target; last: the highest at
  // or below it. Between them the display reads the target.
  double lo = 0.0, hi = 1.0;
  for (int i = 0; i < 48 && hi - lo > 1e-9; ++i) {
    const double mid = 0.5 * (lo + hi);
    (below(mid) ? lo : hi) = mid;
  }
  const double first = below(0.0) ? hi : 0.0;
  lo = 0.0;
  hi = 1.0;
  for (int i = 0; i < 48 && hi - lo > 1e-9; ++i) {
    const double mid = 0.5 * (lo + hi);
    (atMost(mid) ? lo : hi) = mid;
  }
  const double last = atMost(1.0) ? 1.0 : lo;
  if (first <= last) return static_cast<float>(0.5 * (first + last));
  // No position displays the target (a switch asked for 0.5, say).
  probe.at(last);
  const std::string shownBelow = probe.host.paramDisplay(probe.index);
  probe.at(first);
  const std::string shownAbove = probe.host.paramDisplay(probe.index);
  throw RenderError("no setting of " + name + " displays " + formatNumber(target) + " (it shows " +
                    shownBelow + ", then " + shownAbove + ")");
}

}  // namespace

ParameterRequest parseParameterRequest(const std::string& text, bool normalized) {
  const auto eq = text.find('=');
  const std::string option = normalized ? "--set-normalized" : "--set";
  if (eq == std::string::npos || eq == 0 || eq + 1 == text.size()) {
    throw UsageError(option + " expects NAME=VALUE, got '" + text + "'");
  }
  return {text.substr(0, eq), text.substr(eq + 1), normalized};
}

std::optional<double> parseDisplayNumber(const std::string& text) {
  std::string s = trimmed(text);
  if (!s.empty() && s.front() == '+') s.erase(0, 1);
  size_t end = 0;
  while (end < s.size() && (std::isdigit(static_cast<unsigned char>(s[end])) || s[end] == '.' ||
                            s[end] == ',' || (end == 0 && s[end] == '-'))) {
    ++end;
  }
  std::string number = s.substr(0, end);
  std::replace(number.begin(), number.end(), ',', '.');
  double value = 0.0;
  const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (ec != std::errc() || ptr != number.data() + number.size() || number.empty()) {
    return std::nullopt;
  }
  // Anything after the number must be set apart from it (a unit, "dB").
  if (end < s.size() && !std::isspace(static_cast<unsigned char>(s[end]))) return std::nullopt;
  return value;
}

int findParameter(const PluginHost& host, const std::string& key) {
  const std::string wanted = lowered(trimmed(key));
  for (int i = 0; i < host.numParams(); ++i) {
    if (lowered(trimmed(host.paramName(i))) == wanted) return i;
  }
  const bool allDigits = !wanted.empty() && std::all_of(wanted.begin(), wanted.end(), [](unsigned char c) {
    return std::isdigit(c) != 0;
  });
  if (allDigits) {
    int index = -1;
    const auto [ptr, ec] = std::from_chars(wanted.data(), wanted.data() + wanted.size(), index);
    if (ec == std::errc() && index < host.numParams()) return index;
    throw RenderError("no parameter with index " + key + " (the plug-in has " +
                      std::to_string(host.numParams()) + ", from 0)");
  }
  throw RenderError("unknown parameter '" + key + "' (see --info for the names)");
}

float applyParameter(const PluginHost& host, const ParameterRequest& request) {
  const int index = findParameter(host, request.key);
  const std::string name = host.paramName(index);
  const std::string typed = trimmed(request.value);
  const auto value = parseDisplayNumber(typed);
  if (!value || !std::isfinite(*value) || typed.find_first_of(" \t") != std::string::npos) {
    throw RenderError("value '" + request.value + "' for " + name + " is not a number");
  }
  float normalized = 0.0f;
  if (request.normalized) {
    if (*value < 0.0 || *value > 1.0) {
      throw RenderError("normalised value " + request.value + " for " + name +
                        " is out of range (0 to 1)");
    }
    normalized = static_cast<float>(*value);
  } else {
    normalized = findNormalized(DisplayProbe{host, index}, name, *value);
  }
  host.setParameter(index, normalized);
  return normalized;
}

}  // namespace render

