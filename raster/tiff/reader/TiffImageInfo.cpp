/*
 * Turns the first directory's tags into a TTiffImageInfo with TIFF defaults filled in, then picks
 * a TTiffPixelLayout for it and builds the bitmap's colour table. ReadImageInfo must run first:
 * ChoosePixelLayout and MakeTiffColorTable index BitsPerSample[0], and ReadImageInfo never leaves
 * that array empty. ChoosePixelLayout sends one-sample images to OneSampleLayout and three- or
 * four-sample images to ColourLayout; these check bits and photometric together and raise
 * EGraphicFormat for any pair they do not list. MakeTiffColorTable reads the ColorMap tag through
 * the same TTiffTags.
 */
#include "raster/tiff/reader/TiffImageInfo.h"

#include "raster/tiff/reader/TiffReaderMessages.h"

#include <array>

namespace {

// Tag numbers of the fields read here.
enum : uint16_t {
    kTagImageWidth = 256,
    kTagImageLength = 257,
    kTagBitsPerSample = 258,
    kTagCompression = 259,
    kTagPhotometric = 262,
    kTagStripOffsets = 273,
    kTagSamplesPerPixel = 277,
    kTagRowsPerStrip = 278,
    kTagStripByteCounts = 279,
    kTagPlanarConfig = 284,
    kTagPredictor = 317,
    kTagColorMap = 320,
    kTagExtraSamples = 338,
};

// PhotometricInterpretation values the layouts test for; any other value is refused by
// OneSampleLayout or ColourLayout.
enum : uint32_t {
    kWhiteIsZero = 0,
    kBlackIsZero = 1,
    kRgb = 2,
    kPalette = 3,
    kSeparated = 5,
    kCieLab = 8,
};

// These one-sample interpretations go through a colour table: a grey ramp for 0 and 1, the file's
// map for 3.
bool IsGrey(uint32_t photometric) {
    return photometric == kWhiteIsZero || photometric == kBlackIsZero || photometric == kPalette;
}

TTiffPixelLayout Layout(int32_t bitmapBits, TTiffLineMode mode, int32_t samples) {
    return {bitmapBits, mode, samples, 0};
}

TTiffPixelLayout OneSampleLayout(uint32_t bits, uint32_t photometric) {
    // Bits are checked before photometric, so a 2-bit image raises the bits message whatever its
    // interpretation.
    const bool knownBits = bits == 1 || bits == 4 || bits == 8 || bits == 16;
    if (!knownBits) RaiseGraphicFormat(msgTiffUnsupportedBits);
    if (!IsGrey(photometric)) RaiseGraphicFormat(msgTiffUnsupportedPhotometric);
    // Below 16 bits the bitmap keeps the file's depth and its rows are copied, so BitmapBits
    // equals bits.
    if (bits < 16) return Layout(static_cast<int32_t>(bits), TTiffLineMode::lmCopy, 1);
    // A 16-bit palette indexes 65536 colours; an 8-bit table cannot hold them.
    if (photometric == kPalette) RaiseGraphicFormat(msgTiffUnsupportedPhotometric);
    return Layout(8, TTiffLineMode::lmGrey16, 1);
}

TTiffPixelLayout RgbLayout(uint32_t bits, int32_t samples) {
    if (bits == 8) return Layout(24, TTiffLineMode::lmRgb8, samples);
    if (bits == 16) return Layout(24, TTiffLineMode::lmRgb16, samples);
    RaiseGraphicFormat(msgTiffUnsupportedBits);
}

TTiffPixelLayout EightBitLayout(uint32_t bits, TTiffLineMode mode, int32_t samples) {
    if (bits != 8) RaiseGraphicFormat(msgTiffUnsupportedBits);
    return Layout(24, mode, samples);
}

TTiffPixelLayout ColourLayout(const TTiffImageInfo& info, uint32_t bits) {
    const uint32_t samples = info.SamplesPerPixel;
    const uint32_t photometric = info.Photometric;
    // RGB needs three colour samples; a fourth may follow and is dropped.
    if (photometric == kRgb && (samples == 4 || info.ExtraSamples == 0)) return RgbLayout(bits, samples);
    // CIE L*a*b* and CMYK each need exactly their own sample count, so no extra sample is accepted
    // with them.
    if (photometric == kCieLab && samples == 3) return EightBitLayout(bits, TTiffLineMode::lmLab, 3);
    if (photometric == kSeparated && samples == 4) return EightBitLayout(bits, TTiffLineMode::lmCmyk, 4);
    RaiseGraphicFormat(msgTiffUnsupportedPhotometric);
}

}  // namespace

TTiffImageInfo ReadImageInfo(const TTiffTags& tags) {
    TTiffImageInfo info;
    // A missing Width or Height stays 0, and ReadTIFF refuses that afterwards.
    info.Width = tags.Value(kTagImageWidth);
    info.Height = tags.Value(kTagImageLength);
    info.BitsPerSample = tags.Array(kTagBitsPerSample);
    if (info.BitsPerSample.empty()) info.BitsPerSample = {1};
    info.SamplesPerPixel = tags.Value(kTagSamplesPerPixel, 1);
    if (info.SamplesPerPixel == 0) info.SamplesPerPixel = 1;
    info.Photometric = tags.Value(kTagPhotometric);
    // Only the entry's count is used, as the number of extra samples, whatever the type or values
    // of those samples.
    const TTiffIfdEntry* extra = tags.Find(kTagExtraSamples);
    info.ExtraSamples = extra ? extra->Count : 0;
    // A missing Compression, PlanarConfig or Predictor takes 1: no compression, interleaved
    // samples, no predictor.
    info.Compression = tags.Value(kTagCompression, 1);
    info.PlanarConfig = tags.Value(kTagPlanarConfig, 1);
    info.Predictor = tags.Value(kTagPredictor, 1);
    // Missing strip arrays stay empty; with no offsets PlanStrips covers no rows and raises "TIF
    // file corrupted".
    info.StripOffsets = tags.Array(kTagStripOffsets);
    info.RowsPerStrip = tags.Array(kTagRowsPerStrip);
    info.StripByteCounts = tags.Array(kTagStripByteCounts);
    return info;
}

TTiffPixelLayout ChoosePixelLayout(const TTiffImageInfo& info) {
    // BitsPerSample is never empty after ReadImageInfo, so its first value is the depth every
    // other value is compared with.
    const uint32_t bits = info.BitsPerSample[0];
    // Samples of different depths would need a conversion of their own.
    for (uint32_t b : info.BitsPerSample)
        if (b != bits) RaiseGraphicFormat(msgTiffUnsupportedBits);
    const uint32_t samples = info.SamplesPerPixel;
    // BytesPerLine is the file's row rounded up to whole bytes: 1 bit, 1 sample and width 10 give
    // (10 + 7) / 8 = 2; 16-bit RGB with 4 samples and width 3 gives (192 + 7) / 8 = 24.
    TTiffPixelLayout layout;
    if (samples == 1) layout = OneSampleLayout(bits, info.Photometric);
    else if (samples == 3 || samples == 4) layout = ColourLayout(info, bits);
    else RaiseGraphicFormat(msgTiffUnsupportedPhotometric);
    // bits <= 16 and samples <= 4 here, so this cannot overflow.
    layout.BytesPerLine = (int64_t{bits} * samples * info.Width + 7) / 8;
    return layout;
}

TColorTable MakeTiffColorTable(const TTiffImageInfo& info, const TTiffTags& tags) {
    TColorTable table = MakeGreyColorTable();
    if (info.SamplesPerPixel != 1) return table;
    const uint32_t bits = info.BitsPerSample[0];
    // n is the highest table index: 1 for 1 bit, 15 for 4 bits, and 255 otherwise, which also
    // serves 16-bit grey because its bitmap has 8 bits.
    const int n = bits == 1 ? 1 : bits == 4 ? 15 : 255;
    // An offset of 0 means no colour map (it cannot be: the header is there).
    const TTiffIfdEntry* mapEntry = tags.Find(kTagColorMap);
    const bool hasMap = mapEntry && mapEntry->Value != std::array<uint8_t, 4>{};
    if (info.Photometric == kPalette && hasMap) {
        const TCardinalArray map = tags.Array(kTagColorMap);
        // The map holds all reds, then all greens, then all blues, n + 1 values each; with 4 bits
        // it needs 48 values, with red at 0..15, green at 16..31 and blue at 32..47.
        if (map.size() < 3 * size_t(n + 1)) RaiseTiffCorrupted();
        for (int i = 0; i <= n; ++i) {
            // Map values are 16-bit and the high byte becomes the 8-bit channel, so 0xFFFF gives
            // 255.
            table[i].rgbRed = static_cast<uint8_t>(map[i] >> 8);
            table[i].rgbGreen = static_cast<uint8_t>(map[n + 1 + i] >> 8);
            table[i].rgbBlue = static_cast<uint8_t>(map[2 * (n + 1) + i] >> 8);
        }
        return table;
    }
    // Grey levels spread over 0..255 (a palette image without a colour map
    // is read as black-is-zero).
    for (int i = 0; i <= n; ++i) {
        // The level is i * 255 / n, so with 4 bits index 5 gives 85; for WhiteIsZero the table is
        // filled from the top, so index 0 is white.
        const auto level = static_cast<uint8_t>(i * 255 / n);
        TRGBQuad& entry = table[info.Photometric == kWhiteIsZero ? n - i : i];
        entry.rgbRed = entry.rgbGreen = entry.rgbBlue = level;
    }
    return table;
}
