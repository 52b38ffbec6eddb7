// Frame-mark templates: the grid of darkness around a point, its distance
// and normalisation, and the template file's layout and failures.
#include "batch/framesearch/FrameTemplates.h"
#include "core/Exception.h"
#include "core/Helpers.h"
#include "platform/ProgramDir.h"
#include "tests/support/TempDir.h"
#include "tools/MemoryGrayImage.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <limits>

namespace {

// A file of five records, record k holding the value k + n / 1000 in cell n.
std::string TemplateFileBytes() {
    // Each record is 100 floats followed by one Empty byte, 401 bytes in all, so five records make
    // 2005 bytes. Cell n of record k holds k * 0.1 + n / 1000; for example, record 1, cell 3 holds
    // 0.103.
    std::string bytes;
    for (int k = 0; k < kFrameTemplateCount; ++k) {
        for (int n = 0; n < 100; ++n) {
            const auto bits = std::bit_cast<uint32_t>(static_cast<float>(k * 0.1 + n / 1000.0));
            // Writes the low byte first, which makes the floats little-endian.
            for (int b = 0; b < 4; ++b) bytes += static_cast<char>(bits >> (8 * b));
        }
        // Only the last record is marked empty, so the loader's handling of the flag can be
        // checked.
        bytes += static_cast<char>(k == 4 ? 1 : 0);
    }
    return bytes;
}

// Sets all 100 cells to v and clears Empty, so distances come out exact. An all-0 grid against an
// all-1 grid gives 1.
TFeatureGrid Filled(float v) {
    TFeatureGrid g;
    for (auto& column : g.Cells)
        for (float& c : column) c = v;
    g.Empty = 0;
    return g;
}

// Returns an empty string when loading succeeds. The passed grids keep whatever was read before a
// failure.
std::string RaisedMessage(TFrameTemplates& t, const std::string& file) {
    try {
        LoadFrameTemplates(t, file);
    } catch (const Exception& e) {
        return e.Message();
    }
    return "";
}

}  // namespace

TEST(FrameTemplateFile, RecordsAreColumnMajorLittleEndianSingles) {
    const std::string bytes = TemplateFileBytes();
    TFeatureGrid grid;
    // Skips one record, so the values are 0.1 + n / 1000.
    DecodeFeatureGrid(reinterpret_cast<const uint8_t*>(bytes.data()) + kFeatureGridRecordSize, grid);
    // Value n of the record is cell (n div 10, n mod 10): column i, row j.
    EXPECT_FLOAT_EQ(grid.Cells[0][3], 0.1f + 0.003f);
    EXPECT_FLOAT_EQ(grid.Cells[3][0], 0.1f + 0.030f);
    EXPECT_FLOAT_EQ(grid.Cells[9][8], 0.1f + 0.098f);
    EXPECT_EQ(grid.Empty, 0);
    uint8_t again[kFeatureGridRecordSize];
    // Encoding the decoded grid again must reproduce the second record byte for byte.
    EncodeFeatureGrid(grid, again);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(again), kFeatureGridRecordSize),
              bytes.substr(kFeatureGridRecordSize, kFeatureGridRecordSize));
}

TEST(FrameTemplateFile, LoadsFiveRecordsInFileOrderAndIgnoresExtraBytes) {
    TempDir dir;
    dir.Write("t.img", TemplateFileBytes() + "extra bytes are not read");
    // The file is made read-only for the owner, so loading has to open it for reading only.
    std::filesystem::permissions(dir.File("t.img"), std::filesystem::perms::owner_read);
    TFrameTemplates t;
    LoadFrameTemplates(t, dir.File("t.img"));  // read-only file
    for (int k = 0; k < kFrameTemplateCount; ++k) EXPECT_FLOAT_EQ(t[k].Cells[5][7], k * 0.1f + 0.057f) << k;
    EXPECT_EQ(t[4].Empty, 1);
    // The size is unchanged, so loading neither truncated nor rewrote the file.
    EXPECT_EQ(dir.Read("t.img").size(), 2005u + 24u);
}

TEST(FrameTemplateFile, ShortFileFailsOnTheMissingRecordAndKeepsThoseBefore) {
    TempDir dir;
    // Four whole records take 1604 bytes. The fifth would end at byte 2005, so this file is one
    // byte short of it.
    dir.Write("t.img", TemplateFileBytes().substr(0, 2004));
    // Zero-initialised, so the unread record 4 stays at 0.
    TFrameTemplates t{};
    const std::string message = RaisedMessage(t, dir.File("t.img"));
    EXPECT_NE(message.find("2004"), std::string::npos) << message;
    EXPECT_NE(message.find(dir.File("t.img")), std::string::npos) << message;
    EXPECT_EQ(LastErrorMessage, message);
    EXPECT_FLOAT_EQ(t[3].Cells[0][0], 0.3f);  // records 0..3 were read
    EXPECT_FLOAT_EQ(t[4].Cells[0][0], 0.0f);
}

TEST(FrameTemplateFile, MissingFileRaisesFileNotFound) {
    TempDir dir;
    TFrameTemplates t;
    EXPECT_EQ(RaisedMessage(t, dir.File("none.img")), "Файл не найден: " + dir.File("none.img"));
}

TEST(FrameTemplateFile, RecordsThatAreNotNormalisedGridsAreRefused) {
    struct Case {
        int record, cell;
        float value;
    };
    // Each case puts one value into a single cell: a NaN, a value above 1, a value below 0 or an
    // infinity.
    for (const Case c : {Case{0, 0, std::numeric_limits<float>::quiet_NaN()}, Case{2, 55, 1.5f},
                         Case{4, 99, -0.25f}, Case{1, 7, std::numeric_limits<float>::infinity()}}) {
        std::string bytes = TemplateFileBytes();
        const auto bits = std::bit_cast<uint32_t>(c.value);
        // The offset is record * 401 + 4 * cell; for example, record 2, cell 55 starts at byte
        // 1022. The message numbers templates from 1.
        for (int b = 0; b < 4; ++b) bytes[c.record * 401 + 4 * c.cell + b] = static_cast<char>(bits >> (8 * b));
        TempDir dir;
        dir.Write("t.img", bytes);
        TFrameTemplates t;
        const std::string message = RaisedMessage(t, dir.File("t.img"));
        EXPECT_EQ(message, "Файл шаблонов рамки повреждён: " + dir.File("t.img") + " (шаблон " +
                               std::to_string(c.record + 1) + ")");
    }
    std::string bytes = TemplateFileBytes();
    // Byte 400 of a record is its Empty flag.
    bytes[3 * 401 + 400] = 2;  // Empty must be 0 or 1
    TempDir dir;
    dir.Write("t.img", bytes);
    TFrameTemplates t;
    EXPECT_NE(RaisedMessage(t, dir.File("t.img")).find("(шаблон 4)"), std::string::npos);
}

TEST(FrameTemplateFile, ShippedFileHoldsFiveNormalisedGrids) {
    // The shipped file must be exactly five records long, with no trailing bytes.
    const std::string file = ProgramDirectory() + kFrameTemplatesFileName;
    ASSERT_EQ(std::filesystem::file_size(file), 2005u);
    TFrameTemplates t;
    LoadFrameTemplates(t, file);
    for (const TFeatureGrid& g : t) {
        float max = 0;
        for (const auto& column : g.Cells)
            for (float c : column) max = std::max(max, c);
        EXPECT_EQ(max, 1.0f);
        EXPECT_EQ(g.Empty, 0);
    }
}

// One cell differing by 0.5 adds 0.25, and dividing by the 100 cells gives 0.0025.
TEST(FeatureGrid, DistanceIsTheMeanSquaredCellDifference) {
    EXPECT_EQ(FeatureGridDistance(Filled(0.3f), Filled(0.3f)), 0.0f);
    EXPECT_FLOAT_EQ(FeatureGridDistance(Filled(0.0f), Filled(1.0f)), 1.0f);
    TFeatureGrid a = Filled(0), b = Filled(0);
    b.Cells[2][7] = 0.5f;
    b.Empty = 1;  // not consulted
    EXPECT_FLOAT_EQ(FeatureGridDistance(a, b), 0.0025f);
}

// Every pixel is 200, above the threshold of 160, so no sample is dark. Normalising finds nothing
// to scale by and marks the grid empty, leaving all cells at 0.
TEST(FeatureGrid, AllLightSquareIsEmptyAfterNormalising) {
    TMemoryGrayImage image(100, 100, 300, 200);
    TFeatureGrid grid;
    BuildFeatureGrid(grid, image, {10, 10, 50, 50}, 160);
    EXPECT_EQ(grid.Empty, 0);
    NormalizeFeatureGrid(grid);
    EXPECT_EQ(grid.Empty, 1);
    EXPECT_EQ(FeatureGridDistance(grid, Filled(0)), 0.0f);
    EXPECT_FLOAT_EQ(FeatureGridDistance(grid, Filled(0.5f)), 0.25f);  // the template's own squares / 100
}

// Each cell is 16 pixels wide, (120 - (-40)) / 10, and holds four samples. Its value is the share
// of those samples that are dark.
TEST(FeatureGrid, SquareReachingPastTheImageCountsTheOutsideAsLight) {
    TMemoryGrayImage image(100, 100, 300, 0);  // all dark
    TFeatureGrid grid;
    // Lattice step 4 pixels: samples at x = -40 + 4k, y = 20 + 4m. Inside
    // are truncated coordinates 0..98.
    BuildFeatureGrid(grid, image, {-40, 20, 120, 180}, 160);
    EXPECT_EQ(grid.Cells[0][2], 0.0f);   // x = -40..-28
    EXPECT_EQ(grid.Cells[2][2], 0.5f);   // x = -8, -4 outside; 0, 4 inside
    EXPECT_EQ(grid.Cells[5][2], 1.0f);
    EXPECT_EQ(grid.Cells[8][2], 0.75f);  // x = 88, 92, 96 inside; 100 outside
    EXPECT_EQ(grid.Cells[9][2], 0.0f);
    EXPECT_EQ(grid.Cells[5][4], 1.0f);   // y = 84..96
    EXPECT_EQ(grid.Cells[5][5], 0.0f);   // y = 100..112
}

TEST(FeatureGrid, SamplesTruncateTowardZero) {
    TMemoryGrayImage image(10, 10, 300, 255);
    image.FillRect({1, 0, 9, 9}, 0);  // column 0 light, the rest dark
    // -0.5 truncates to 0: weights 1.5 and -0.5 on columns 0 and 1.
    EXPECT_FLOAT_EQ(SampleLightness(image, 100, -0.5f, 2.0f), 1.5f);
    // Columns 0 and 1 weigh 0.75 and 0.25, and only column 0 is light.
    EXPECT_FLOAT_EQ(SampleLightness(image, 100, 0.25f, 2.0f), 0.75f);
    // -1.0 and below, and beyond size - 2, lie outside and count as light.
    EXPECT_EQ(SampleLightness(image, 100, -1.0f, 2.0f), 1.0f);
    // Columns 8 and 9 are both dark.
    EXPECT_EQ(SampleLightness(image, 100, 8.5f, 2.0f), 0.0f);
    EXPECT_EQ(SampleLightness(image, 100, 9.0f, 2.0f), 1.0f);
}

// Every cell is divided by the largest one, so 0.1 / 0.4 gives 0.25.
TEST(FeatureGrid, NormalisingScalesByTheLargestCell) {
    TFeatureGrid g = Filled(0.1f);
    g.Cells[4][6] = 0.4f;
    NormalizeFeatureGrid(g);
    EXPECT_EQ(g.Empty, 0);
    EXPECT_FLOAT_EQ(g.Cells[4][6], 1.0f);
    EXPECT_FLOAT_EQ(g.Cells[0][0], 0.25f);
    TFeatureGrid tiny = Filled(0.00001f);
    tiny.Empty = 0;
    // With a largest cell this small the grid is only marked empty, and its cells keep their
    // values.
    NormalizeFeatureGrid(tiny);
    EXPECT_EQ(tiny.Empty, 1);
    EXPECT_EQ(tiny.Cells[3][3], 0.00001f);
}
