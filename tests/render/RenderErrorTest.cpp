// Every way grimlift-render can be given bad input: one error line, a
// non-zero exit, and nothing left behind in the folder.
#include <fstream>
#include <gtest/gtest.h>
#include <sndfile.h>

#include "RenderTestSupport.h"

namespace rendertest {
namespace {

// One bad invocation. In these cases, problems with files, plug-ins and parameter values exit with
// 1, while malformed options, a bad block size or precision, and a demo output named like the dry
// file exit with 2. The message only has to occur somewhere in the error line.
struct ErrorCase {
  const char* name;
  std::vector<std::string> args;
  int exitCode;
  const char* message;  // a part of the error line
};

// Makes gtest print the case by its name instead of dumping its bytes.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class RenderErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(RenderErrors, OneLineNonZeroExitNoOutput) {
  const ErrorCase& c = GetParam();
  TempFolder folder;
  // The folder holds a readable stereo file, a three-channel file, a text file named like audio
  // and a non-ELF file named like a plug-in, so every case finds the input it needs to fail on.
  writeAudio(folder.work() / "in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, testSignal(800, 2, 16));
  writeAudio(folder.work() / "three.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 3, testSignal(100, 3, 16));
  std::ofstream(folder.work() / "text.wav") << "not audio at all\n";
  std::ofstream(folder.work() / "notelf.so") << "not a shared object\n";
  // The listing is taken after the fixtures are written, so any file the run adds, including a
  // leftover temporary file, shows up as a difference.
  const std::set<std::string> before = folder.names();

  const RunResult r = folder.run(c.args);
  EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
  const auto errLines = lines(r.err);
  ASSERT_EQ(errLines.size(), 1u) << r.err;
  // rfind from position 0 matches only at the start, so this is a prefix check.
  EXPECT_EQ(errLines[0].rfind("grimlift-render: error: ", 0), 0u) << errLines[0];
  EXPECT_NE(errLines[0].find(c.message), std::string::npos) << errLines[0];
  // Nothing may be reported as written on standard output.
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(folder.names(), before);  // no output, no temporary file
}

// The name lambda turns each case's name into its test name, so names must stay unique and be
// valid identifiers. Trim uses a non-linear range and Invert is a switch, so their range errors
// come from different checks than Gain's.
INSTANTIATE_TEST_SUITE_P(
    BadInput, RenderErrors,
    ::testing::Values(
        ErrorCase{"MissingInput", {"missing.wav", "-p", FIXTURE_GAIN}, 1, "missing.wav"},
        ErrorCase{"UnreadableInput", {"text.wav", "-p", FIXTURE_GAIN}, 1, "cannot read text.wav"},
        ErrorCase{"ThreeChannels", {"three.wav", "-p", FIXTURE_GAIN}, 1, "3 channels"},
        ErrorCase{"UnknownName", {"in.wav", "-p", FIXTURE_GAIN, "--set", "Volume=1"}, 1,
                  "unknown parameter 'Volume'"},
        ErrorCase{"UnknownIndex", {"in.wav", "-p", FIXTURE_GAIN, "--set", "3=1"}, 1, "no parameter with index 3"},
        ErrorCase{"UnknownNormalizedName", {"in.wav", "-p", FIXTURE_GAIN, "--set-normalized", "Drive=0.5"}, 1,
                  "unknown parameter 'Drive'"},
        ErrorCase{"AboveRange", {"in.wav", "-p", FIXTURE_GAIN, "--set", "Gain=4.5"}, 1, "out of range"},
        ErrorCase{"BelowRange", {"in.wav", "-p", FIXTURE_GAIN, "--set", "Gain=-1"}, 1, "out of range"},
        ErrorCase{"AboveNonLinearRange", {"in.wav", "-p", FIXTURE_GAIN, "--set", "Trim=3"}, 1, "out of range"},
        ErrorCase{"NormalizedAboveOne", {"in.wav", "-p", FIXTURE_GAIN, "--set-normalized", "0=1.5"}, 1,
                  "out of range"},
        ErrorCase{"SwitchBetweenItsStates", {"in.wav", "-p", FIXTURE_GAIN, "--set", "Invert=0.5"}, 1,
                  "no setting of Invert displays 0.5 (it shows 0, then 1)"},
        ErrorCase{"NotANumber", {"in.wav", "-p", FIXTURE_GAIN, "--set", "Gain=loud"}, 1, "not a number"},
        ErrorCase{"NumberWithJunk", {"in.wav", "-p", FIXTURE_GAIN, "--set", "Gain=2x"}, 1, "not a number"},
        ErrorCase{"MissingPlugin", {"in.wav", "-p", "nothere.so"}, 1, "plug-in not found"},
        ErrorCase{"PluginNotElf", {"in.wav", "-p", "notelf.so"}, 1, "cannot load plug-in notelf.so"},
        ErrorCase{"PluginWithoutEntry", {"in.wav", "-p", FIXTURE_NO_ENTRY}, 1, "exports neither"},
        ErrorCase{"EntryAnswersNull", {"in.wav", "-p", FIXTURE_NULL_ENTRY}, 1, "answered null"},
        ErrorCase{"BadMagic", {"in.wav", "-p", FIXTURE_BAD_MAGIC}, 1, "magic 0x12345678"},
        ErrorCase{"NoDoublePrecision", {"in.wav", "-p", FIXTURE_GAIN_SINGLE, "--precision", "64"}, 1,
                  "64-bit"},
        ErrorCase{"OutputFolderMissing", {"in.wav", "-p", FIXTURE_GAIN, "-o", "nodir/out.wav"}, 1,
                  "cannot write into folder nodir"},
        ErrorCase{"DemoWithBadPlugin", {"-p", "notelf.so"}, 1, "cannot load plug-in"},
        ErrorCase{"DemoWithUnknownParameter", {"-p", FIXTURE_GAIN, "--set", "Volume=1"}, 1,
                  "unknown parameter"},
        ErrorCase{"DemoOutputNamedLikeDry", {"-p", FIXTURE_GAIN, "-o", "grimlift-demo-dry.wav"}, 2,
                  "cannot be named"},
        ErrorCase{"BlockZero", {"in.wav", "--block", "0"}, 2, "--block"},
        ErrorCase{"BlockTooLarge", {"in.wav", "--block", "65537"}, 2, "--block"},
        ErrorCase{"BlockNotANumber", {"in.wav", "--block", "big"}, 2, "--block"},
        ErrorCase{"PrecisionSixteen", {"in.wav", "--precision", "16"}, 2, "--precision"},
        ErrorCase{"UnknownOption", {"in.wav", "--loud"}, 2, "unknown option '--loud'"},
        ErrorCase{"SetWithoutEquals", {"in.wav", "--set", "Gain"}, 2, "NAME=VALUE"},
        ErrorCase{"SetWithoutValue", {"in.wav", "--set", "Gain="}, 2, "NAME=VALUE"},
        ErrorCase{"OptionWithoutValue", {"in.wav", "--plugin"}, 2, "--plugin needs a value"},
        ErrorCase{"TwoInputs", {"in.wav", "three.wav"}, 2, "more than one input"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace rendertest
