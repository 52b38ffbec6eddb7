// Headless batch runs with output format 2: "Coords.dmf" read back by the
// independent DMF reader: one closed object per sheet with its labels, the
// coordinate grid with its labels, the extent grown by half a grid step;
// the orientation label from the TIFF block alone (an unreadable scan is
// "нет" and the run goes on); a failed save keeps the previous file.
#include "batch/CoordinateMapDmf.h"
#include "core/TiffOrientationBlock.h"
#include "platform/Cp1251.h"
#include "tests/batch/BatchTestSupport.h"
#include "tests/support/DmfTestReader.h"
#include "tools/SheetCorners.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

using dmftest::File;
using dmftest::Label;
using dmftest::Object;

namespace {

constexpr int32_t kStep = 5000;

// A TIFF whose IFD0 names its first tile at 0x10000 and that holds the
// orientation block at 0x8800, as the program's saved scans do.
std::string OrientedTiffBytes() {
    std::string b(0x10010, '\0');
    const unsigned char head[] = {'I', 'I', 42, 0, 8, 0, 0, 0,   // header, IFD0 at 8
                                  1, 0,                          // one entry
                                  0x44, 0x01, 4, 0, 1, 0, 0, 0,  // TileOffsets, LONG, 1
                                  0, 0, 1, 0,                    // 0x10000
                                  0, 0, 0, 0};                   // no next IFD
    std::copy(std::begin(head), std::end(head), b.begin());
    const unsigned char signature[] = {0x00, 0x04, 0, 0, 0x02, 0, 0, 0, 0x02, 0, 0, 0};
    std::copy(std::begin(signature), std::end(signature), b.begin() + 0x8800);
    return b;
}

std::string Cp(const std::string& utf8) { return Utf8ToCp1251(utf8); }

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

struct Extent {
    long double minX = 1e30L, minY = 1e30L, maxX = -1e30L, maxY = -1e30L;
};

// The sheets' extent as the map computes it: a point object's extent ends
// 0.000001 beyond its largest coordinates.
Extent SheetExtent(const File& f, size_t sheets) {
    Extent e;
    for (size_t i = 0; i < sheets; ++i)
        for (const auto& p : f.Objects[i].Points) {
            e.minX = std::min(e.minX, p.X);
            e.minY = std::min(e.minY, p.Y);
            e.maxX = std::max(e.maxX, p.X + 0.000001L);
            e.maxY = std::max(e.maxY, p.Y + 0.000001L);
        }
    return e;
}

int64_t FirstLine(long double min) { return (static_cast<int64_t>(min) / kStep + 1) * kStep; }

class CoordinateMapDmfTest : public BatchRunTest {
protected:
    void SetUp() override {
        BatchRunTest::SetUp();
        SaveNomenCrdsFmt = 2;
        InstallCoordinateMap(ext);
    }

    File RunAndRead(const std::vector<std::string>& names) {
        Run(MakeScans(names), ext);
        return dmftest::ReadDmfFile(scans + "Coords.dmf");
    }

    TBatchExtensions ext;
};

void ExpectSheet(const File& f, size_t i, const std::string& nom, const std::string& file, const char* oriented) {
    const Object& o = f.Objects.at(i);
    EXPECT_EQ(o.ID, static_cast<int32_t>(i));
    EXPECT_EQ(o.LayerID, 1977);
    EXPECT_EQ(o.LayerNumber, 2);  // the sixth layer, counted from -3
    TPointsArray corners;
    double scale = 0;
    SheetGroundCorners(nom, corners, scale);
    ASSERT_EQ(o.Points.size(), 5u) << nom;
    for (size_t k = 0; k < 5; ++k) {
        EXPECT_NEAR(static_cast<double>(o.Points[k].X), corners[k % 4].X, 0.001) << nom << k;
        EXPECT_NEAR(static_cast<double>(o.Points[k].Y), corners[k % 4].Y, 0.001) << nom << k;
        EXPECT_EQ(o.Points[k].Z, 0);
        EXPECT_EQ(o.Points[k].Code, 0);
    }
    ASSERT_EQ(o.Labels.size(), oriented ? 3u : 2u) << nom;
    const Label& n = o.Labels[0];
    EXPECT_EQ(n.ParamNumber, 1);
    EXPECT_EQ(n.Text, Cp(nom));
    const std::vector<std::pair<char, std::string>> centred = {
        {'X', "0"}, {'Y', "0"}, {'Z', "0"}, {'O', "0"}, {'L', "257"}};
    EXPECT_EQ(n.Fields, centred);
    EXPECT_EQ(o.Labels[1].ParamNumber, 2);
    EXPECT_EQ(o.Labels[1].Text, Cp(file));
    EXPECT_TRUE(o.Labels[1].Fields.empty());
    if (oriented) {
        EXPECT_EQ(o.Labels[2].ParamNumber, 3);
        EXPECT_EQ(o.Labels[2].Text, Cp(oriented));
        EXPECT_TRUE(o.Labels[2].Fields.empty());
    }
}

// A grid line: two points at ID 0, and two labels with the line's value.
void ExpectGridLine(const Object& o, long double x1, long double y1, long double x2, long double y2,
                    const std::string& text, const std::string& l1, const std::string& l2) {
    EXPECT_EQ(o.ID, 0);
    EXPECT_EQ(o.LayerID, 1977);
    EXPECT_EQ(o.LayerNumber, 3);
    ASSERT_EQ(o.Points.size(), 2u);
    EXPECT_NEAR(static_cast<double>(o.Points[0].X), static_cast<double>(x1), 1e-6);
    EXPECT_NEAR(static_cast<double>(o.Points[0].Y), static_cast<double>(y1), 1e-6);
    EXPECT_NEAR(static_cast<double>(o.Points[1].X), static_cast<double>(x2), 1e-6);
    EXPECT_NEAR(static_cast<double>(o.Points[1].Y), static_cast<double>(y2), 1e-6);
    ASSERT_EQ(o.Labels.size(), 2u);
    for (const Label& l : o.Labels) {
        EXPECT_EQ(l.ParamNumber, 4);
        EXPECT_EQ(l.Text, text);
    }
    EXPECT_EQ(o.Labels[0].Fields.at(4).second, l1);
    EXPECT_EQ(o.Labels[1].Fields.at(4).second, l2);
}

}  // namespace

TEST_F(CoordinateMapDmfTest, SheetsAndGridGoIntoCoordsDmf) {
    const File f = RunAndRead({"M-34-37.tif", "M-34-38.jpg", "M-34-49.TIFF"});
    EXPECT_TRUE(Contains(log, "Координаты рамок записаны в файл: /../Scans/Coords.dmf"));
    EXPECT_FALSE(Contains(log, "Произошли ошибки при:"));
    EXPECT_EQ(f.Scale, 100000);
    ASSERT_EQ(f.Layers.size(), 7u);
    EXPECT_EQ(f.Layers[5].Name, "Tessamorin");
    EXPECT_EQ(f.Layers[5].LineWidth, 7);
    EXPECT_EQ(f.Layers[5].ParamBits, (std::vector<uint8_t>{0x00, 0x38}));  // parameters 11, 12, 13
    EXPECT_EQ(f.Layers[6].Name, Cp("Сетка"));
    EXPECT_EQ(f.Layers[6].LineColor, 0xE6E6E6);
    EXPECT_EQ(f.Layers[6].ParamBits, (std::vector<uint8_t>{0x00, 0x40}));
    ASSERT_EQ(f.Params.size(), 15u);
    EXPECT_EQ(f.Params[11].Name, Cp("Номенклатура"));
    EXPECT_EQ(f.Params[11].FontSize, 18);
    EXPECT_EQ(f.Params[11].FillColor, 0xFFFF);
    EXPECT_EQ(f.Params[12].Name, Cp("Растры"));
    EXPECT_EQ(f.Params[12].DataTypePlus1, 7);
    EXPECT_EQ(f.Params[13].Name, Cp("Ориентировн"));
    EXPECT_EQ(f.Params[14].Name, Cp("Координаты"));
    EXPECT_EQ(f.Params[14].FontName, "Courier New");
    EXPECT_EQ(f.Params[14].FontColor, 0x808080);

    ExpectSheet(f, 0, "M-34-37", "M-34-37.tif", "нет");
    ExpectSheet(f, 1, "M-34-38", "M-34-38.jpg", nullptr);
    ExpectSheet(f, 2, "M-34-49", "M-34-49.TIFF", "нет");

    const Extent e = SheetExtent(f, 3);
    const int64_t x0 = FirstLine(e.minX), y0 = FirstLine(e.minY);
    const int64_t nx = (static_cast<int64_t>(e.maxX) - x0) / kStep + 1;
    const int64_t ny = (static_cast<int64_t>(e.maxY) - y0) / kStep + 1;
    ASSERT_GT(nx, 5);
    ASSERT_GT(ny, 5);
    ASSERT_EQ(f.Objects.size(), static_cast<size_t>(3 + nx + ny));
    for (int64_t k = 0; k < nx; ++k) {
        const long double x = x0 + k * kStep;
        ExpectGridLine(f.Objects[static_cast<size_t>(3 + k)], x, e.minY, x, e.maxY, std::to_string(x0 + k * kStep),
                       "258", "256");
    }
    for (int64_t k = 0; k < ny; ++k) {
        const long double y = y0 + k * kStep;
        ExpectGridLine(f.Objects[static_cast<size_t>(3 + nx + k)], e.minX, y, e.maxX, y,
                       std::to_string(y0 + k * kStep), "513", "1");
    }
    // The labels of a line of constant X stand at its ends, as offsets from
    // its centre.
    const Label& below = f.Objects[3].Labels[0];
    EXPECT_NEAR(std::stod(below.Fields.at(1).second), -static_cast<double>(e.maxY - e.minY) / 2, 1e-5);

    const long double grown[4][2] = {{e.minX - 2500, e.minY - 2500},
                                     {e.maxX + 2500, e.minY - 2500},
                                     {e.maxX + 2500, e.maxY + 2500},
                                     {e.minX - 2500, e.maxY + 2500}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(static_cast<double>(f.Corners[i].X), static_cast<double>(grown[i][0]), 1e-5) << i;
        EXPECT_NEAR(static_cast<double>(f.Corners[i].Y), static_cast<double>(grown[i][1]), 1e-5) << i;
    }
}

TEST_F(CoordinateMapDmfTest, WithoutTheGridOnlyTheSheets) {
    DMFDrawGrid = false;
    const File f = RunAndRead({"M-34-37.tif", "M-34-38.tif"});
    EXPECT_EQ(f.Layers.size(), 6u);
    EXPECT_EQ(f.Params.size(), 14u);
    ASSERT_EQ(f.Objects.size(), 2u);
    ExpectSheet(f, 0, "M-34-37", "M-34-37.tif", "нет");
    ExpectSheet(f, 1, "M-34-38", "M-34-38.tif", "нет");
    const Extent e = SheetExtent(f, 2);
    EXPECT_NEAR(static_cast<double>(f.Corners[0].X), static_cast<double>(e.minX - 2500), 1e-5);
    EXPECT_NEAR(static_cast<double>(f.Corners[2].Y), static_cast<double>(e.maxY + 2500), 1e-5);
}

TEST_F(CoordinateMapDmfTest, OrientationLabelReadsOnlyTheTiffBlock) {
    const auto files = MakeScans({"M-34-37.tif", "M-34-38.tif", "M-34-39.tif"});
    dir.Write("Maps/Scans/M-34-37.tif", OrientedTiffBytes());
    TOrientation t;
    TPointsArray points;
    ASSERT_TRUE(ReadTiffOrientation(files[0], t, points));
    // M-34-38.tif vanishes before its sheet is added: it cannot be read,
    // counts as not oriented, and the run goes on to the last file and the map.
    onLog = [&](const std::string& line) {
        if (line.find("Обрабатывается файл: /../Scans/M-34-38.tif") != std::string::npos)
            std::filesystem::remove(files[1]);
    };
    Run(files, ext);
    const File f = dmftest::ReadDmfFile(scans + "Coords.dmf");
    ExpectSheet(f, 0, "M-34-37", "M-34-37.tif", "да");
    ExpectSheet(f, 1, "M-34-38", "M-34-38.tif", "нет");
    ExpectSheet(f, 2, "M-34-39", "M-34-39.tif", "нет");
    EXPECT_TRUE(Contains(log, "Всего обработано растров: 3"));
}

TEST_F(CoordinateMapDmfTest, FailedSaveKeepsThePreviousFile) {
    Run(MakeScans({"M-34-37.tif"}), ext);
    const std::string kept = ReadFile(scans + "Coords.dmf");
    ASSERT_NO_THROW(dmftest::ReadDmf(kept));
    std::filesystem::permissions(scans + "Coords.dmf", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    log.clear();
    Run(MakeScans({"M-34-38.tif", "M-34-39.tif"}), ext);
    EXPECT_TRUE(Contains(log, "Ошибка при сохранении файла: " + scans + "Coords.dmf"));
    EXPECT_FALSE(Contains(log, "Координаты рамок записаны в файл: /../Scans/Coords.dmf"));
    EXPECT_TRUE(Contains(log, "Всего обработано растров: 2"));
    EXPECT_EQ(ReadFile(scans + "Coords.dmf"), kept);
}

TEST_F(CoordinateMapDmfTest, MissingResultDirectoryFailsTheSaveButNotTheRun) {
    SaveInOrigPlace = false;
    SaveResultsDir = dir.Path() + "NoSuchDir";
    Run(MakeScans({"M-34-37.tif"}), ext);
    const std::vector<std::string> lines = {"Ошибка при сохранении файла: " + dir.Path() + "NoSuchDir/Coords.dmf", "",
                                            kRule, "Всего обработано растров: 1"};
    EXPECT_NE(std::search(log.begin(), log.end(), lines.begin(), lines.end()), log.end());
}

// The first grid line lies one step above the truncated minimum, also when
// the minimum is a multiple of the step itself, and the count comes from the
// truncated maximum: an extent narrower than a step that holds no multiple
// of it still gets one line, outside the extent.
TEST(CoordinateMapDmfGrid, FirstLineAndCountFollowTheTruncatedExtent) {
    const struct {
        double minX, maxX;
        std::vector<long double> lines;
    } cases[] = {{5430000, 5440000, {5435000, 5440000}}, {5431000, 5434000, {5435000}}};
    for (const auto& c : cases) {
        ResetSettingsToDefaults();
        DMFDrawGrid = true;
        TempDir dir;
        TDmfCoordinateMap map;
        TNomenclature nom;
        nom.Text = "M-34-37";
        const TPointsArray corners = {{c.minX, 7310000}, {c.maxX, 7310000}, {c.maxX, 7300000}, {c.minX, 7300000}};
        map.AddSheet(dir.File("M-34-37.jpg"), nom, corners);
        ASSERT_TRUE(map.Save(dir.File("Coords")));
        const File f = dmftest::ReadDmfFile(dir.File("Coords.dmf"));
        std::vector<long double> constantX, constantY;
        for (size_t i = 1; i < f.Objects.size(); ++i) {
            const Object& o = f.Objects[i];
            ASSERT_EQ(o.Points.size(), 2u);
            if (o.Points[0].X == o.Points[1].X) {
                constantX.push_back(o.Points[0].X);
                EXPECT_EQ(o.Labels.at(0).Text, std::to_string(static_cast<int64_t>(o.Points[0].X)));
            } else {
                constantY.push_back(o.Points[0].Y);
            }
        }
        EXPECT_EQ(constantX, c.lines) << c.minX;
        // 7300000 to 7310000.000001: lines at 7305000 and 7310000.
        EXPECT_EQ(constantY, (std::vector<long double>{7305000, 7310000})) << c.minX;
    }
    ResetSettingsToDefaults();
}
