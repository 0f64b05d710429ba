/*
 * Draws the loaded plug-in's editor as a PNG. It reads the plug-in's normalised parameter values
 * and copies them into a second instance built in-process from the linked-in module, then renders
 * that instance's editor. The bytes go through a TempFile, which is committed only after every
 * write and the close succeed.
 */
#include "tools/render/EditorPicture.h"

#include <unistd.h>

#include <array>
#include <vector>

#include "core/Identity.h"
#include "editor/EditorSnapshot.h"
#include "formats/vst2/VstEntries.h"
#include "formats/vst2/Process.h"
#include "tools/render/PluginHost.h"
#include "tools/render/RenderError.h"
#include "tools/render/TempFile.h"

namespace render {
namespace {

constexpr int kGrimliftParams = grimlift::kParameterCount;

// Answers only the version query, with 2400 as PluginHost's callback does; every other request
// from the in-process instance gets 0.
intptr_t quietHost(vst2::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  return opcode == vst2::audioMasterVersion ? 2400 : 0;
}

vst2binding::TVSTModule* newModule() { return new grimlift::TProcessModule; }

// The drawing code is linked into this tool: an in-process instance takes
// the loaded plug-in's values on the host's 0..1 scale, so both convert
// them to parameter units alike.
std::vector<unsigned char> drawEditor(const std::array<float, kGrimliftParams>& normalized) {
  vst2::AEffect* effect = vst2binding::CreateVstEffect(&quietHost, &newModule);
  if (effect == nullptr) throw RenderError("could not create the editor's module");
  // Its destructor sends effClose on every way out of drawEditor, including a throw from
  // RenderEditorPng.
  struct Closer {
    vst2::AEffect* e;
    ~Closer() { e->dispatcher(e, vst2::effClose, 0, 0, nullptr, 0.0f); }
  } closer{effect};
  // Values are already on the 0..1 scale, so they pass to setParameter unchanged.
  for (int i = 0; i < kGrimliftParams; ++i) effect->setParameter(effect, i, normalized[static_cast<size_t>(i)]);
  // effect->user holds the module newModule built, so the downcast matches the object actually
  // created.
  auto& module = static_cast<grimlift::TProcessModule&>(*static_cast<vst2binding::TVSTModule*>(effect->user));
  return grimlift::RenderEditorPng(module);
}

}  // namespace

void writeEditorPng(const PluginHost& plugin, const std::string& path) {
  if (plugin.numParams() != kGrimliftParams || plugin.text(vst2::effGetEffectName) != grimlift::identity::kDisplayName) {
    throw RenderError("--editor-png draws Grimlift's editor; " + plugin.path() + " is not Grimlift");
  }
  std::array<float, kGrimliftParams> normalized{};
  for (int i = 0; i < kGrimliftParams; ++i) normalized[static_cast<size_t>(i)] = plugin.getParameter(i);
  const std::vector<unsigned char> png = drawEditor(normalized);

  TempFile file(path);
  const int fd = file.releaseFd();
  size_t written = 0;
  while (written < png.size()) {
    const ssize_t n = ::write(fd, png.data() + written, png.size() - written);
    // A zero-byte write counts as failure too, so a stalled descriptor cannot loop forever; the
    // descriptor is closed here because the TempFile has given it up.
    if (n <= 0) {
      ::close(fd);
      throw RenderError("could not write " + path);
    }
    written += static_cast<size_t>(n);
  }
  // A failing close can still report lost data, so it is checked before commit.
  if (::close(fd) != 0) throw RenderError("could not write " + path);
  file.commit();
}

}  // namespace render
