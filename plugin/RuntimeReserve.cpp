// Linked into every loadable binary (the VST plug-in, the LV2 DSP and UI).
// The C++ runtime is linked in statically; its exception-handling reserve
// would outlive every unload of the library. Hosts that scan plug-ins load
// and unload them many times, so give it back when the library goes. This
// object is made when the library loads, before any module exists, so it
// is destroyed last: after the modules a host never closed.
namespace __gnu_cxx {
void __freeres() noexcept;
}
namespace {
struct TRuntimeReserve {
  ~TRuntimeReserve() { __gnu_cxx::__freeres(); }
} gRuntimeReserve;
}  // namespace
