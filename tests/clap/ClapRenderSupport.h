#pragma once
// Renders for comparison: the test signal, the VST 2 build's render of it
// (Grimlift.so or Grimlift.dll, loaded through the VST 2 test host) and a
// bit-for-bit comparison.
#include <string>
#include <vector>

#include "tests/clap/ClapTestHost.h"

namespace clap_test {

// A parameter set as a VST 2 host sets it, at a position on its 0..1 scale,
// from a frame of the render on.
struct TSetting {
  std::uint32_t Frame;
  int Parameter;
  double Position;
};

// The value in parameter units the VST 2 module then holds (a switch before
// it is made whole): what a CLAP host sends as the plain value.
double PlainValue(const TSetting& Setting);
std::vector<TParamChange> ClapChanges(const std::vector<TSetting>& Settings);
std::vector<std::uint32_t> Frames(const std::vector<TSetting>& Settings);

// A phrase at twice full scale with a few non-finite and huge samples in
// it, then a tail decaying through the subnormal floats to 2^-161, then
// silence; the channels differ. Every sample is a float.
TStereo<double> TestSignal(int SampleRate, double SilenceSeconds = 0.1);

template <typename T>
TStereo<T> AsSamples(const TStereo<double>& Signal);

// The VST 2 build's render at the rate: each setting made before the
// block starting at its frame, blocks of BlockSize that also end there.
template <typename T>
TStereo<T> VstRender(const TStereo<T>& Input, double SampleRate, const std::vector<TSetting>& Settings,
                     std::uint32_t BlockSize);

// "" when A and B hold the same bits (with ZeroSignsAlike, -0 and 0 count
// as the same sample), else where and how many differ.
template <typename T>
std::string Difference(const TStereo<T>& A, const TStereo<T>& B, bool ZeroSignsAlike = false);

}  // namespace clap_test
