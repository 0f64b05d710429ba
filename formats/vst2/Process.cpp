// TProcessModule: fixed settings, creation, close and the sample rate.
#include "formats/vst2/Process.h"

#include "core/Identity.h"

namespace grimlift {

using vst2binding::TVSTModule;

namespace {

// Describes a level parameter to the host as an integer range: the table's Min and Max are cast to
// int32 and a large step moves 2 units.
vst2binding::TCustomVstParameterProperty LevelParameter(const TParameterInfo& Info,
                                                     vst2binding::TParameterChangeEvent Handler) {
  vst2binding::TCustomVstParameterProperty p;
  p.DisplayName = p.ShortLabel = Info.Name;
  p.Units = Info.UnitLabel;
  p.Flags = vst2binding::ppfParameterUsesIntegerMinMax | vst2binding::ppfParameterUsesFloatStep |
            vst2binding::ppfParameterUsesIntStep;
  p.MinInteger = static_cast<std::int32_t>(Info.Min);
  p.MaxInteger = static_cast<std::int32_t>(Info.Max);
  p.LargeStepInteger = 2;
  p.OnParameterChange = Handler;
  return p;
}

// A switch is told to the host as two states: MaxInteger 1, with every step, integer or float, set
// to 1 so that one step flips it.
vst2binding::TCustomVstParameterProperty SwitchParameter(const TParameterInfo& Info,
                                                      vst2binding::TParameterChangeEvent Handler) {
  vst2binding::TCustomVstParameterProperty p;
  p.DisplayName = p.ShortLabel = Info.Name;
  p.Units = Info.UnitLabel;
  p.Flags = vst2binding::ppfParameterIsSwitch;
  p.MaxInteger = 1;
  p.LargeStepInteger = 1;
  p.SmallStepFloat = 1.0f;
  p.LargeStepFloat = 1.0f;
  p.OnParameterChange = Handler;
  return p;
}

// Index must be a valid position in kParameters, since nothing checks it; the table's Switch flag
// picks the kind.
vst2binding::TCustomVstParameterProperty Parameter(int Index, vst2binding::TParameterChangeEvent Handler) {
  const TParameterInfo& info = kParameters[static_cast<std::size_t>(Index)];
  return info.Switch ? SwitchParameter(info, Handler) : LevelParameter(info, Handler);
}

// One template for all five handlers, so each AddParameter line names only the member; the cast
// turns a TProcessModule member into the event type the binding stores.
template <typename THandler>
vst2binding::TParameterChangeEvent Bind(THandler Handler) {
  return static_cast<vst2binding::TParameterChangeEvent>(Handler);
}

}  // namespace

// Only describes the module and binds handlers; the core is created later, in VSTModuleCreate, so
// no parameter value is applied here.
TProcessModule::TProcessModule() {
  FEffectName = identity::kDisplayName;
  FProductName = identity::kDisplayName;
  FVendorName = identity::kMaker;
  FVersionText = identity::kShortVersion;
  SetVersion(identity::kVersionMajor, identity::kVersionMinor, identity::kVersionPatch);
  SetUniqueID(identity::kVst2UniqueId);
  FPlugCategory = vst2binding::vpcEffect;
  // The editor flag is left out here and added in VSTModuleCreate.
  SetFlags(vst2::effFlagsCanMono | vst2::effFlagsCanReplacing | vst2::effFlagsCanDoubleReplacing);
  FCanDos = vst2binding::kAllCanDos;
  FTailSize = 0;
  FProcessPrecision = vst2binding::pp64;
  // The host's allowed sample-rate range is the core's own limits, narrowed to float.
  FMinSampleRate = static_cast<float>(TGrimliftCore::kMinSampleRate);
  FMaxSampleRate = static_cast<float>(TGrimliftCore::kMaxSampleRate);
  SetNumInputs(2);
  SetNumOutputs(2);

  // One program with an empty name; VSTModuleCreate later writes the table defaults into it as
  // Program(0).
  AddProgram("");
  // In the order of the parameter table.
  AddParameter(Parameter(kParamInput, Bind(&TProcessModule::ParamInputChange)));
  AddParameter(Parameter(kParamOutput, Bind(&TProcessModule::ParamOutputChange)));
  AddParameter(Parameter(kParamBypass, Bind(&TProcessModule::ParamBypassChange)));
  AddParameter(Parameter(kParamTone, Bind(&TProcessModule::ParamToneChange)));
  AddParameter(Parameter(kParamStereo, Bind(&TProcessModule::ParamStereoChange)));
  // A single category name for the whole parameter set.
  FParameterCategories = {"Highpass Filter"};

  // These casts work like Bind: members of this class are stored as the binding's event types.
  FOnCreate = static_cast<vst2binding::TNotifyEvent>(&TProcessModule::VSTModuleCreate);
  FOnClose = static_cast<vst2binding::TNotifyEvent>(&TProcessModule::VSTModuleClose);
  FOnSampleRateChange = static_cast<vst2binding::TSampleRateChangeEvent>(&TProcessModule::VSTModuleSampleRateChange);
  FOnSoftBypass = static_cast<vst2binding::TSoftBypassEvent>(&TProcessModule::VSTModuleSoftBypass);
  // Installed last, after every field the routines might read has been set.
  InstallProcessRoutines();
}

// The core is created before any SetParameter so the Apply handlers find it ready; each default
// then goes through SetParameter, which runs its handler and applies the value to the core.
void TProcessModule::VSTModuleCreate(TVSTModule&) {
  FCore.Create();
  AddFlags(vst2::effFlagsHasEditor);
  // EditorFormClass is set by the composition root before the first module is built, so by now it
  // holds the factory, or null when no editor is linked.
  FEditorFormClass = EditorFormClass;
  for (std::int32_t i = 0; i < kParameterCount; ++i) SetParameter(i, kParameters[static_cast<std::size_t>(i)].Default);
  // The program keeps the same defaults as the current values, so the host sees no difference
  // between the two.
  for (std::int32_t i = 0; i < kParameterCount; ++i) Program(0).SetParameter(i, kParameters[static_cast<std::size_t>(i)].Default);
  // Still on one thread: the audio side starts from the current sets.
  FCore.TakeCurrentCoefficients();
}

// Only the core is closed; the editor form is destroyed in the destructor.
void TProcessModule::VSTModuleClose(TVSTModule&) {
  FCore.Close();
}

// The host gives a float rate; the core works in double.
void TProcessModule::VSTModuleSampleRateChange(TVSTModule&, float SampleRate) {
  FCore.SetSampleRate(static_cast<double>(SampleRate));
}

}  // namespace grimlift
