// Writes the default editor (all parameters 0) to the PNG file named on the
// command line, for looking at the pedal without a host.
#include <cstdio>
#include <fstream>

#include "editor/EditorSnapshot.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE.png\n", argv[0]);
    return 2;
  }
  const std::vector<unsigned char> png = grimlift::RenderEditorPng(grimlift::TEditorParameters{});
  std::ofstream file(argv[1], std::ios::binary);
  file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  return file ? 0 : 1;
}
