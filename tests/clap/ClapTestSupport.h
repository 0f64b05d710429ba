#pragma once
// What the tests of the loaded plug-in share: the library, loaded once per
// test program, and a started instance.
#include <memory>

#include "tests/clap/ClapTestHost.h"

namespace clap_test {

inline TClapLibrary& Library() {
  static TClapLibrary library(GRIMLIFT_CLAP_PATH);
  return library;
}

inline const TPluginFactory* Factory() { return Library().Factory(); }

// An instance of a host that offers every extension, made and initialised.
struct TFixture {
  TTestHost Host;
  TClapInstance Instance{Factory(), Host};
};

}  // namespace clap_test
