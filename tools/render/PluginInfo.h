// The --info report: a plug-in as a host's scanner shows it.
#pragma once

#include <iosfwd>

namespace render {

class PluginHost;

void printPluginInfo(const PluginHost& host, std::ostream& out);

}  // namespace render
