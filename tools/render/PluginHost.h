// Loads a VST 2.4 plug-in binary and drives one instance of it the way a
// host does: dlopen (LoadLibraryW on Windows), the entry point
// (VSTPluginMain, else main), the version query, open, sample rate, block
// size, mains on; and at the end mains off, close and unload. Everything the plug-in asks of the host arrives at the
// host callback kept here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "formats/vst2/Vst2Interface.h"
#include "tools/loader/LoadedLibrary.h"

namespace render {

class PluginHost {
 public:
  // Loads the binary, creates and opens an instance; throws RenderError
  // when the file is not a VST 2.x plug-in or its entry answers null.
  explicit PluginHost(const std::string& path);
  ~PluginHost();
  PluginHost(const PluginHost&) = delete;
  PluginHost& operator=(const PluginHost&) = delete;

  const std::string& path() const { return path_; }
  const vst2::AEffect& effect() const { return *effect_; }
  int32_t vstVersion() const { return vstVersion_; }
  bool canProcess32() const;
  bool canDoubleReplacing() const;

  intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0,
                    void* ptr = nullptr, float opt = 0.0f) const;
  // A text the plug-in writes into a host buffer (effGetEffectName and the
  // like); the buffer is larger than the interface promises and always
  // terminated, so an overlong answer cannot spill.
  std::string text(int32_t opcode, int32_t index = 0) const;

  int numParams() const { return effect_->numParams; }
  std::string paramName(int32_t index) const { return text(vst2::effGetParamName, index); }
  std::string paramLabel(int32_t index) const { return text(vst2::effGetParamLabel, index); }
  std::string paramDisplay(int32_t index) const { return text(vst2::effGetParamDisplay, index); }
  float getParameter(int32_t index) const;
  void setParameter(int32_t index, float normalized) const;

  // Sample rate, block size and precision, told before mains on.
  void configure(double sampleRate, int32_t blockSize, bool doublePrecision);
  // Mains on and start of processing; stop() undoes both.
  void start();
  void stop();

  // One block through the replacing entry (or the accumulating one for a
  // plug-in without replacing, into zeroed outputs).
  void process(float** inputs, float** outputs, int32_t frames) const;
  void process(double** inputs, double** outputs, int32_t frames) const;

  // What the host callback answers to amGetSampleRate and amGetBlockSize.
  double sampleRate() const { return sampleRate_; }
  int32_t blockSize() const { return blockSize_; }
  const std::string& folder() const { return folder_; }

 private:
  void unload() noexcept;

  std::string path_;
  std::string folder_;
  std::unique_ptr<loader::TLoadedLibrary> library_;
  vst2::AEffect* effect_ = nullptr;
  int32_t vstVersion_ = 0;
  double sampleRate_ = 44100.0;
  int32_t blockSize_ = 512;
  bool open_ = false;
  bool running_ = false;
};

}  // namespace render
