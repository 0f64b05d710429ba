// --editor-png: the pedal's editor drawn for the parameter values a loaded
// plug-in holds, through the same form and drawing code its window uses.
#pragma once

#include <string>

namespace render {

class PluginHost;

// Draws Grimlift's editor for the five parameters of plugin (which must be
// Grimlift: five parameters and its name) and writes it to path as a PNG;
// nothing is left behind on failure. Throws RenderError.
void writeEditorPng(const PluginHost& plugin, const std::string& path);

}  // namespace render
