/*
 * Tests the PNG decoder against files built by PngBuilder, in three groups: round trips for every
 * supported colour type and filter, a file with split image data and ancillary chunks, and the
 * encoder's own output. A long table of malformed files must each throw EPngError. Expected pixels
 * come from the raw samples through Expected, not from the decoder, so both sides are checked.
 * Most refusal cases start from a fixture that FixturesForTheRefusalsAreValid shows decoding, then
 * change one thing, so each throw can be laid to that one change.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "toolkit/image/PngImage.h"
#include "tests/image/PngBuilder.h"

namespace {

using namespace pngtest;
using image::DecodePng;
using image::EPngError;

// What the decoder must produce for the given samples and colour type.
gui::TColor Expected(const TBytes& s, size_t pixel, uint8_t colourType) {
  // Samples are tightly packed, so pixel n starts at byte n * ch; for colour type 2, pixel 5
  // starts at byte 15.
  const int ch = Channels(colourType);
  const unsigned char* p = &s[pixel * static_cast<size_t>(ch)];
  // Grey types repeat their one sample in red, green and blue, and types without alpha get an
  // opaque 255; the default branch reads four samples for type 6 and for any other value.
  switch (colourType) {
    case 0: return {p[0], p[0], p[0], 255};
    case 4: return {p[0], p[0], p[0], p[1]};
    case 2: return {p[0], p[1], p[2], 255};
    default: return {p[0], p[1], p[2], p[3]};
  }
}

// ASSERT_EQ only returns from this helper and the test goes on; both callers make it their last
// statement. The first wrong pixel ends the loop.
void ExpectPixels(const gui::TBitmap& bmp, const THeaderFields& f, const TBytes& samples) {
  ASSERT_EQ(bmp.Width(), static_cast<int>(f.width));
  ASSERT_EQ(bmp.Height(), static_cast<int>(f.height));
  for (uint32_t y = 0; y < f.height; ++y) {
    for (uint32_t x = 0; x < f.width; ++x) {
      // Row-major index y * width + x, the same order in which FilterRows consumed the samples.
      ASSERT_EQ(bmp.Pixel(static_cast<int>(x), static_cast<int>(y)), Expected(samples, y * f.width + x, f.colourType))
          << "pixel " << x << "," << y;
    }
  }
}

// Every supported colour type decodes exactly with each of the five filters
// (and with a different filter in every row).
class PngRoundTrip : public testing::TestWithParam<std::tuple<uint8_t, int>> {};

TEST_P(PngRoundTrip, DecodesEverySample) {
  // filter is 0 to 5, where 5 stands for a different filter in every row.
  const auto [colourType, filter] = GetParam();
  const THeaderFields f{.width = 7, .height = 6, .colourType = colourType};
  // The seed differs per colour type, so each type gets its own samples; for RGBA that is 7 * 6 *
  // 4 = 168 bytes.
  const TBytes samples = Samples(size_t{7} * 6 * static_cast<size_t>(Channels(colourType)), 99u + colourType);
  // With six rows, y % 5 gives the filters 0, 1, 2, 3, 4, 0, so each filter is used and one row is
  // unfiltered after a Paeth row.
  const auto filterOf = [filter = filter](uint32_t y) {
    return static_cast<uint8_t>(filter < 5 ? filter : y % 5);
  };
  const TBytes raw = FilterRows(samples, f.width, f.height, Channels(colourType), filterOf);
  ExpectPixels(DecodePng(Assemble({Ihdr(f), {"IDAT", Deflate(raw)}, {"IEND", {}}})), f, samples);
}

// 4 colour types times filters 0 to 5 gives 24 cases.
INSTANTIATE_TEST_SUITE_P(ColourTypesAndFilters, PngRoundTrip,
                         testing::Combine(testing::Values(uint8_t{0}, uint8_t{2}, uint8_t{4}, uint8_t{6}),
                                          testing::Range(0, 6)));

TEST(PngDecoder, AcceptsSplitImageDataAndSkipsAncillaryChunks) {
  const THeaderFields f{.width = 5, .height = 4, .colourType = 2};
  const TBytes samples = Samples(5 * 4 * 3, 7);
  // 4 - y gives rows 0 to 3 the filters 4, 3, 2, 1, so no row here is left unfiltered.
  const TBytes z = Deflate(FilterRows(samples, 5, 4, 3, [](uint32_t y) { return static_cast<uint8_t>(4 - y); }));
  // The zlib stream is cut at an arbitrary byte, not at a row end, so the decoder must join the
  // IDAT payloads as one stream; the empty IDAT between them must be accepted too.
  const size_t third = z.size() / 3;
  // In an RGB file a PLTE of three bytes is allowed and must not change the pixels; tEXt and tIME
  // are ancillary, so their contents, valid or not, are skipped.
  const TBytes png = Assemble({Ihdr(f),
                               {"tEXt", {'a', 0, 'b'}},
                               {"PLTE", {1, 2, 3}},
                               {"IDAT", TBytes(z.begin(), z.begin() + third)},
                               {"IDAT", {}},
                               {"IDAT", TBytes(z.begin() + third, z.end())},
                               {"tIME", {0, 0, 0, 0, 0, 0, 0}},
                               {"IEND", {}}});
  ExpectPixels(DecodePng(png), f, samples);
}

TEST(PngDecoder, EncoderOutputRoundTrips) {
  gui::TBitmap bmp(13, 11);
  const TBytes s = Samples(13 * 11 * 4, 5);
  // Data() is indexed row-major, one RGBA colour per pixel from four consecutive samples.
  for (int i = 0; i < 13 * 11; ++i) bmp.Data()[i] = {s[4 * i], s[4 * i + 1], s[4 * i + 2], s[4 * i + 3]};
  EXPECT_EQ(DecodePng(image::EncodePng(bmp)), bmp);
  // A default bitmap has no pixels and the encoder refuses it.
  EXPECT_THROW(image::EncodePng(gui::TBitmap{}), EPngError);
}

const TBytes& SmallValidPng() {
  // Built once on first use and shared: 3 x 2 RGBA, 24 samples, every row Paeth-filtered.
  static const TBytes png = MakePng({.width = 3, .height = 2, .colourType = 6}, Samples(24, 3), 4);
  return png;
}

TEST(PngDecoder, RefusesEveryTruncation) {
  const TBytes& png = SmallValidPng();
  ASSERT_NO_THROW(DecodePng(png));
  // Every proper prefix, from the empty input up to one byte short of the whole file.
  for (size_t n = 0; n < png.size(); ++n) {
    EXPECT_THROW(DecodePng(std::span(png.data(), n)), EPngError) << "length " << n;
  }
}

// Signature, chunk framing and CRCs together cover every byte of the file.
TEST(PngDecoder, RefusesEverySingleBitFlip) {
  const TBytes& png = SmallValidPng();
  for (size_t i = 0; i < png.size(); ++i) {
    // The lowest and highest bit of each byte; a flip in a length or type breaks the framing, one
    // in data or CRC breaks the CRC match.
    for (const unsigned char bit : {0x01, 0x80}) {
      TBytes bad = png;
      bad[i] ^= bit;
      EXPECT_THROW(DecodePng(bad), EPngError) << "byte " << i << " bit " << int{bit};
    }
  }
}

TEST(PngDecoder, RefusesTrailingDataAndBadLengths) {
  TBytes png = SmallValidPng();
  // One zero byte after IEND.
  png.push_back(0);
  EXPECT_THROW(DecodePng(png), EPngError);

  // IHDR's length field claims the whole address space, or a little too much.
  for (const uint32_t length : {0xFFFFFFFFu, 0x80000000u, 14u, 200u}) {
    TBytes bad = SmallValidPng();
    // Bytes 8 to 11, just after the 8-byte signature, are IHDR's big-endian length, really 13; 14
    // is one too many and 200 reaches past the file's later chunks.
    bad[8] = static_cast<unsigned char>(length >> 24);
    bad[9] = static_cast<unsigned char>(length >> 16);
    bad[10] = static_cast<unsigned char>(length >> 8);
    bad[11] = static_cast<unsigned char>(length);
    EXPECT_THROW(DecodePng(bad), EPngError) << length;
  }
}

struct THeaderCase {
  const char* name;
  THeaderFields fields;
};
// Lets gtest print the case by its name.
void PrintTo(const THeaderCase& c, std::ostream* os) { *os << c.name; }

class PngBadHeader : public testing::TestWithParam<THeaderCase> {};

// The header is refused before any image data is looked at (the image data
// here would fit a 1 x 1 RGBA picture).
TEST_P(PngBadHeader, IsRefused) {
  // A filter byte of 0 and four samples: a valid row of a 1 x 1 RGBA image, so only the header
  // fields differ from a good file.
  const TBytes raw{0, 1, 2, 3, 4};
  EXPECT_THROW(DecodePng(Assemble({Ihdr(GetParam().fields), {"IDAT", Deflate(raw)}, {"IEND", {}}})), EPngError);
}

// The defaults of THeaderFields describe a valid 1 x 1 RGBA image with depth 8, and each case
// changes one or two fields; 0x80000001 lies above 2^31.
INSTANTIATE_TEST_SUITE_P(
    Fields, PngBadHeader,
    testing::Values(THeaderCase{"ZeroWidth", {.width = 0}}, THeaderCase{"ZeroHeight", {.height = 0}},
                    THeaderCase{"TooWide", {.width = 16385}}, THeaderCase{"TooHigh", {.height = 16385}},
                    THeaderCase{"TooManyPixels", {.width = 16384, .height = 16384}},
                    THeaderCase{"NegativeAsUnsigned", {.width = 0x80000001u}},
                    THeaderCase{"Depth16", {.depth = 16}}, THeaderCase{"Depth1", {.depth = 1, .colourType = 0}},
                    THeaderCase{"Depth0", {.depth = 0}}, THeaderCase{"Palette", {.colourType = 3}},
                    THeaderCase{"ColourType1", {.colourType = 1}}, THeaderCase{"ColourType7", {.colourType = 7}},
                    THeaderCase{"Compression1", {.compression = 1}}, THeaderCase{"FilterMethod1", {.filter = 1}},
                    THeaderCase{"Interlaced", {.interlace = 1}}, THeaderCase{"Interlace2", {.interlace = 2}}),
    [](const testing::TestParamInfo<THeaderCase>& p) { return std::string(p.param.name); });

struct TStructureCase {
  const char* name;
  std::vector<TChunk> chunks;
};
void PrintTo(const TStructureCase& c, std::ostream* os) { *os << c.name; }

class PngBadStructure : public testing::TestWithParam<TStructureCase> {};

// Assemble always adds the signature, so even the empty list yields an 8-byte file.
TEST_P(PngBadStructure, IsRefused) { EXPECT_THROW(DecodePng(Assemble(GetParam().chunks)), EPngError); }

// A 2 x 2 RGBA image: rows of 1 + 8 bytes.
const TChunk kHeader = Ihdr({.width = 2, .height = 2});
// Filled with 7 and every 9th byte set to the filter type, so Rows(18) is the two rows of 1 + 8
// bytes; Rows(17) is one sample short and Rows(19) one byte too long.
TBytes Rows(size_t n, uint8_t filter = 0) {
  TBytes raw(n, 7);
  for (size_t i = 0; i < n; i += 9) raw[i] = filter;
  return raw;
}
const TChunk kData{"IDAT", Deflate(Rows(18))};
const TChunk kEnd{"IEND", {}};

TEST(PngDecoder, FixturesForTheRefusalsAreValid) {
  // Filter 0 leaves the samples as they are, so every pixel is 7, 7, 7, 7.
  EXPECT_EQ(DecodePng(Assemble({kHeader, kData, kEnd})).Pixel(1, 1), (gui::TColor{7, 7, 7, 7}));
  // The fixture behind PngBadHeader: default 1 x 1 RGBA with the samples 1, 2, 3, 4.
  EXPECT_EQ(DecodePng(Assemble({Ihdr({}), {"IDAT", Deflate({0, 1, 2, 3, 4})}, kEnd})).Pixel(0, 0),
            (gui::TColor{1, 2, 3, 4}));
}

TBytes TwoStreams() {
  // The first stream alone holds the whole image, so the second one is data after the end of the
  // stream.
  TBytes z = Deflate(Rows(18));
  const TBytes more = Deflate({0});
  z.insert(z.end(), more.begin(), more.end());
  return z;
}

TBytes BadAdler() {
  TBytes z = Deflate(Rows(18));
  // The last four bytes of a zlib stream are the Adler-32 of the inflated data, so this corrupts
  // only the checksum and leaves the deflate data whole.
  z.back() ^= 0x55;
  return z;
}

// PaletteInGrey uses 10 valid data bytes, two rows of 1 + 4 for a 2 x 2 grey-alpha image, so only
// its PLTE is wrong; DataSplitByChunk needs the IDAT chunks to be consecutive.
INSTANTIATE_TEST_SUITE_P(
    Cases, PngBadStructure,
    testing::Values(
        TStructureCase{"Empty", {}}, TStructureCase{"OnlyHeader", {kHeader}},
        TStructureCase{"NoImageData", {kHeader, kEnd}}, TStructureCase{"NoEnd", {kHeader, kData}},
        TStructureCase{"DataBeforeHeader", {kData, kHeader, kEnd}},
        TStructureCase{"AncillaryBeforeHeader", {{"tEXt", {'a', 0}}, kHeader, kData, kEnd}},
        TStructureCase{"SecondHeader", {kHeader, kHeader, kData, kEnd}},
        TStructureCase{"ShortHeader", {{"IHDR", TBytes(kHeader.data.begin(), kHeader.data.end() - 1)}, kData, kEnd}},
        TStructureCase{"HeaderCrc", {{"IHDR", kHeader.data, true}, kData, kEnd}},
        TStructureCase{"DataCrc", {kHeader, {"IDAT", kData.data, true}, kEnd}},
        TStructureCase{"EndCrc", {kHeader, kData, {"IEND", {}, true}}},
        TStructureCase{"EndWithData", {kHeader, kData, {"IEND", {0}}}},
        TStructureCase{"DataSplitByChunk",
                       {kHeader, {"IDAT", TBytes(kData.data.begin(), kData.data.begin() + 4)}, {"tEXt", {'a', 0}},
                        {"IDAT", TBytes(kData.data.begin() + 4, kData.data.end())}, kEnd}},
        TStructureCase{"UnknownCriticalChunk", {kHeader, {"ABCD", {}}, kData, kEnd}},
        TStructureCase{"ChunkTypeNotLetters", {kHeader, {"ab1d", {}}, kData, kEnd}},
        TStructureCase{"PaletteAfterData", {kHeader, kData, {"PLTE", {1, 2, 3}}, kEnd}},
        TStructureCase{"PaletteInGrey", {Ihdr({.width = 2, .height = 2, .colourType = 4}), {"PLTE", {1, 2, 3}},
                                         {"IDAT", Deflate(TBytes(10, 0))}, kEnd}},
        TStructureCase{"PaletteLength", {kHeader, {"PLTE", {1, 2}}, kData, kEnd}},
        TStructureCase{"TooLittleData", {kHeader, {"IDAT", Deflate(Rows(17))}, kEnd}},
        TStructureCase{"OneRowMissing", {kHeader, {"IDAT", Deflate(Rows(9))}, kEnd}},
        TStructureCase{"TooMuchData", {kHeader, {"IDAT", Deflate(Rows(19))}, kEnd}},
        TStructureCase{"FarTooMuchData", {kHeader, {"IDAT", Deflate(TBytes(100000, 0))}, kEnd}},
        TStructureCase{"SecondStream", {kHeader, {"IDAT", TwoStreams()}, kEnd}},
        TStructureCase{"BadAdler", {kHeader, {"IDAT", BadAdler()}, kEnd}},
        TStructureCase{"NotZlib", {kHeader, {"IDAT", Rows(18)}, kEnd}},
        TStructureCase{"CutStream", {kHeader, {"IDAT", TBytes(kData.data.begin(), kData.data.end() - 5)}, kEnd}},
        TStructureCase{"FilterType5", {kHeader, {"IDAT", Deflate(Rows(18, 5))}, kEnd}},
        TStructureCase{"FilterType255", {kHeader, {"IDAT", Deflate(Rows(18, 255))}, kEnd}}),
    [](const testing::TestParamInfo<TStructureCase>& p) { return std::string(p.param.name); });

// A short file that claims a huge image must not need a huge buffer: the
// decoder fails on the missing data (ASan would also flag a wild write).
TEST(PngDecoder, HugeClaimWithLittleData) {
  // 4096 x 4096 RGBA needs 4096 * (1 + 4 * 4096) = 67,112,960 filtered bytes, while only 1000
  // arrive.
  const TBytes png = Assemble({Ihdr({.width = 4096, .height = 4096}), {"IDAT", Deflate(TBytes(1000, 0))}, kEnd});
  EXPECT_THROW(DecodePng(png), EPngError);
}

TEST(PngDecoder, ErrorsSayWhatIsWrong) {
  try {
    // The first row's filter byte is 5, one past Paeth.
    DecodePng(Assemble({kHeader, {"IDAT", Deflate(Rows(18, 5))}, kEnd}));
    FAIL() << "no error";
  } catch (const EPngError& e) {
    // The message must name the bad value, not only throw.
    EXPECT_NE(std::string(e.what()).find("filter type 5"), std::string::npos) << e.what();
  }
}

}  // namespace
