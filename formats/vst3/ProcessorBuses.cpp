// TProcessor: the buses. One stereo input and one stereo output, both
// audio; the input also takes a mono signal (it feeds both of the core's
// inputs, which a mono pedal input does anyway). Every other arrangement is
// refused and the current one kept.
#include <bit>

#include "formats/vst3/Processor.h"
#include "formats/vst3/Utf16Text.h"

namespace grimlift::vst3 {

namespace {

bool IsMainAudioBus(MediaType Type, BusDirection Dir, int32 Index) noexcept {
  return Type == kAudio && (Dir == kInput || Dir == kOutput) && Index == 0;
}

}  // namespace

int32 TProcessor::getBusCount(MediaType Type, BusDirection Dir) noexcept {
  return Type == kAudio && (Dir == kInput || Dir == kOutput) ? 1 : 0;
}

tresult TProcessor::getBusInfo(MediaType Type, BusDirection Dir, int32 Index, BusInfo* Bus) noexcept {
  if (Bus == nullptr || !IsMainAudioBus(Type, Dir, Index)) return kInvalidArgument;
  *Bus = BusInfo{};
  Bus->mediaType = kAudio;
  Bus->direction = Dir;
  const SpeakerArrangement arrangement = Dir == kInput ? FInputArrangement : FOutputArrangement;
  Bus->channelCount = std::popcount(arrangement);
  CopyUtf16(Bus->name, 128, Dir == kInput ? "Input" : "Output");
  Bus->busType = kMain;
  Bus->flags = kDefaultActive;
  return kResultOk;
}

tresult TProcessor::getRoutingInfo(RoutingInfo*, RoutingInfo*) noexcept { return kNotImplemented; }

// Both buses are always in use; process() works with the buffers it gets.
tresult TProcessor::activateBus(MediaType Type, BusDirection Dir, int32 Index, TBool) noexcept {
  return IsMainAudioBus(Type, Dir, Index) ? kResultOk : kInvalidArgument;
}

tresult TProcessor::setBusArrangements(SpeakerArrangement* Inputs, int32 InputCount, SpeakerArrangement* Outputs,
                                       int32 OutputCount) noexcept {
  if ((InputCount > 0 && Inputs == nullptr) || (OutputCount > 0 && Outputs == nullptr)) return kInvalidArgument;
  if (FActive.load(std::memory_order_relaxed)) return kResultFalse;
  if (InputCount != 1 || OutputCount != 1 || Outputs[0] != kArrStereo ||
      (Inputs[0] != kArrStereo && Inputs[0] != kArrMono)) {
    return kResultFalse;
  }
  FInputArrangement = Inputs[0];
  FOutputArrangement = Outputs[0];
  return kResultTrue;
}

tresult TProcessor::getBusArrangement(BusDirection Dir, int32 Index, SpeakerArrangement* Arrangement) noexcept {
  if (Arrangement == nullptr || !IsMainAudioBus(kAudio, Dir, Index)) return kInvalidArgument;
  *Arrangement = Dir == kInput ? FInputArrangement : FOutputArrangement;
  return kResultOk;
}

tresult TProcessor::canProcessSampleSize(int32 SymbolicSampleSize) noexcept {
  return SymbolicSampleSize == kSample32 || SymbolicSampleSize == kSample64 ? kResultTrue : kResultFalse;
}

}  // namespace grimlift::vst3
