// MET text of a vector map, byte for byte: Windows-1251, CR LF, pieces
// between null points with their comment lines, three decimals with ".",
// and the frame with "NO DATA" for a map without objects.
#include "Service/VectorMap/MapPoints.h"
#include "Service/VectorMap/MetWriter.h"
#include "Service/VectorMap/VectorMap.h"
#include "platform/Locale.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// Lets a test give a point an explicit code, such as kBreakCode or kBreakCode + 1.
T3DPoint P(Extended x, Extended y, Extended z = 0, int32_t code = 0) { return T3DPoint{code, x, y, z}; }
T3DPoint Null() { return T3DPoint{0, kNullCoord, kNullCoord, 0}; }

// Writes the map in MET format into a temporary directory and reads the raw bytes back, so the
// test compares the exact text.
std::string SavedMet(TVectorMap& map) {
    TempDir dir;
    map.SaveToFile(dir.File("map.met"), mffMET);
    return dir.Read("map.met");
}

}  // namespace

TEST(MetWriter, EmptyMapHasTheFrameAndNoData) {
    TVectorMap map;
    EXPECT_EQ(SavedMet(map), "MET\r\nBEGIN\r\nXY\r\nNO DATA\r\nEND\r\n");
}

TEST(MetWriter, ObjectsArePiecesBetweenNullPoints) {
    TLocaleSettings comma;
    comma.DecimalSeparator = ',';
    // A comma separator is set so that the "." in the output shows the writer ignores the user's
    // locale; the defaults are put back at the end.
    SetLocaleSettings(comma);  // files keep "."
    TVectorMap map;
    TMapLayer* grid = map.AddLayer(1977, "Сетка", 0, 0, 0, 0, 0xFFFFFF, 1, nullptr);
    // The null point cuts object 0 into two pieces, each with its own "#" and comment lines;
    // 3.0005 is written as 3.001.
    map.AddObject(0, grid, {P(6123456.5, 7345678.25), P(1, 2, 3.0005), Null(), P(-4.25, 5, -6)});
    // Object 1 has no layer, so its pieces carry no Layer line; neither break code starts a new
    // piece.
    map.AddObject(1, nullptr, {P(1, 1, 0, kBreakCode + 1), P(2, 2, 0, kBreakCode)});  // breaks start no piece
    map.AddObject(2, grid, {});                                                        // nothing at all
    // Each of the two leading null points is expected to produce an empty piece with its header,
    // so object 3 shows three headers.
    map.AddObject(3, map.DefaultLayer, {Null(), Null(), P(7, 8)});
    const std::string expected =
        "MET\r\nBEGIN\r\nXY\r\n"
        "#\r\n//Layer 1977 \xD1\xE5\xF2\xEA\xE0\r\n//ObjectID 0\r\n"
        "6123456.500 7345678.250 0.000\r\n"
        "1.000 2.000 3.001\r\n"
        "#\r\n//Layer 1977 \xD1\xE5\xF2\xEA\xE0\r\n//ObjectID 0\r\n"
        "-4.250 5.000 -6.000\r\n"
        "#\r\n//ObjectID 1\r\n"
        "1.000 1.000 0.000\r\n"
        "2.000 2.000 0.000\r\n"
        "#\r\n//Layer 0 \xD1\xEB\xEE\xE9 \xEF\xEE \xF3\xEC\xEE\xEB\xF7\xE0\xED\xE8\xFE\r\n//ObjectID 3\r\n"
        "#\r\n//Layer 0 \xD1\xEB\xEE\xE9 \xEF\xEE \xF3\xEC\xEE\xEB\xF7\xE0\xED\xE8\xFE\r\n//ObjectID 3\r\n"
        "#\r\n//Layer 0 \xD1\xEB\xEE\xE9 \xEF\xEE \xF3\xEC\xEE\xEB\xF7\xE0\xED\xE8\xFE\r\n//ObjectID 3\r\n"
        "7.000 8.000 0.000\r\n"
        "END\r\n";
    EXPECT_EQ(SavedMet(map), expected);
    SetLocaleSettings(TLocaleSettings{});
}

// Expects three decimals while the value fits 15 significant digits: 12345678901234.5678 has 14
// integer digits, so only one decimal survives and the rest are written as zeros; 1e16 switches to
// exponent form, and -0.0004 loses its sign.
TEST(MetWriter, NumbersKeepFifteenSignificantDigits) {
    const struct {
        Extended value;
        const char* text;
    } cases[] = {
        {0, "0.000"},
        {-0.0004L, "0.000"},
        {0.0005L, "0.001"},  // decimal halves round up
        {5435000, "5435000.000"},
        {123456789012.3456L, "123456789012.346"},
        {12345678901234.5678L, "12345678901234.600"},
        {123456789012345.0L, "123456789012345.000"},
        {1e16L, "1E16"},
    };
    for (const auto& c : cases) EXPECT_EQ(MetNumber(c.value), c.text) << static_cast<double>(c.value);
}
