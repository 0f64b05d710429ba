#pragma once
// TController: the edit controller a host creates from the controller
// class. It describes the parameters, converts values and texts, follows
// the processor's state and carries edits to the host: a host's or an
// editor's new value also goes to the processor as a message over the
// host's connection (ValueMessage.h), so that a state saved before the host
// processes again holds it.
//
// It is also the editor's IParameterAccess: an editor view (made by
// createView) writes through it, and the host hears each gesture as
// beginEdit, performEdit and endEdit. Every change of a value, the host's
// (setParamNormalized, setComponentState) or the editor's own, reaches the
// open views' forms as ParameterChanged.
//
// Threads: the host's user-interface thread only.
#include <vector>

#include "core/ParameterAccess.h"
#include "formats/vst3/Parameters.h"
#include "formats/vst3/RefCount.h"
#include "formats/vst3/Vst3Abi.h"

namespace grimlift::vst3 {

class TPlugView;

class TController final : public IEditController, public IConnectionPoint, public IParameterAccess {
 public:
  // A new controller answering Iid, holding one reference for the caller.
  static tresult Create(const uint8* Iid, void** Object) noexcept;
  template <class T>
  friend tresult CreateInstance(const uint8* Iid, void** Object) noexcept;

  // FUnknown
  tresult queryInterface(const uint8* Iid, void** Object) noexcept override;
  uint32 addRef() noexcept override { return FRefs.AddRef(); }
  uint32 release() noexcept override;

  // IPluginBase
  tresult initialize(FUnknown* Context) noexcept override;
  tresult terminate() noexcept override;

  // IEditController
  tresult setComponentState(IBStream* State) noexcept override;
  tresult setState(IBStream* State) noexcept override;
  tresult getState(IBStream* State) noexcept override;
  int32 getParameterCount() noexcept override { return kParameterCount; }
  tresult getParameterInfo(int32 Index, ParameterInfo* Info) noexcept override;
  tresult getParamStringByValue(ParamID Id, ParamValue Normalized, char16* Text) noexcept override;
  tresult getParamValueByString(ParamID Id, TChar* Text, ParamValue* Normalized) noexcept override;
  ParamValue normalizedParamToPlain(ParamID Id, ParamValue Normalized) noexcept override;
  ParamValue plainParamToNormalized(ParamID Id, ParamValue Plain) noexcept override;
  ParamValue getParamNormalized(ParamID Id) noexcept override;
  tresult setParamNormalized(ParamID Id, ParamValue Normalized) noexcept override;
  tresult setComponentHandler(IComponentHandler* Handler) noexcept override;
  IPlugView* createView(FIDString Name) noexcept override;

  // IConnectionPoint: the processor's side, to send value messages to.
  tresult connect(IConnectionPoint* Other) noexcept override;
  tresult disconnect(IConnectionPoint* Other) noexcept override;
  tresult notify(IMessage* Message) noexcept override;

  // IParameterAccess: values in the parameters' own units.
  float ParameterValue(int Index) const override;
  bool Bypassed() const override;
  void BeginEdit(int Index) override;
  void WriteParameter(int Index, float Value) override;
  void EndEdit(int Index) override;

  // A view's form opened or closed: it hears of changed values meanwhile.
  void ViewOpened(TPlugView* View) noexcept;
  void ViewClosed(TPlugView* View) noexcept;

 private:
  TController() noexcept : FValues(DefaultValues()) {}
  ~TController() = default;

  // The processor told of a new value, where the host connected the two.
  void SendValue(int Index, double Normalized) noexcept;
  // The open views told that parameter Index changed.
  void NotifyViews(int Index) noexcept;

  TRefCount FRefs;
  bool FInitialized = false;
  TNormalizedValues FValues;
  THostRef<FUnknown> FContext;
  THostRef<IComponentHandler> FHandler;
  THostRef<IConnectionPoint> FProcessor;
  std::vector<TPlugView*> FOpenViews;  // not counted: each leaves before it goes
};

}  // namespace grimlift::vst3
