/*
 * Checks the writers of coordinate files: the numbered points text, the MET listing and the
 * orientation ini, all under a locale whose decimal separator is a comma. The points and MET files
 * are expected with "." and three decimals and CRLF line ends, while ini values follow the comma
 * format. Each writer is expected to throw Exception when the target directory does not exist. The
 * orientation tests pin the clock with SetClockHook, and TearDown clears it along with the locale
 * so later tests see neither.
 */
#include "core/CoordinateFiles.h"
#include "core/Exception.h"
#include "core/Format.h"
#include "core/GeometryMessages.h"
#include "core/MessageTable.h"
#include "core/OrientationIni.h"
#include "platform/Clock.h"
#include "platform/Cp1251.h"
#include "platform/IniFile.h"
#include "platform/Locale.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// Four frame corners in order, used as one sheet; a closed frame repeats the first corner as a
// fifth point.
const TPointsArray kM3437 = {{5656471.120, 4289423.409},
                             {5655161.198, 4324514.421},
                             {5618085.991, 4323259.393},
                             {5619399.056, 4287917.081}};

// Files must carry "." whatever the user's locale says.
class CommaLocale : public testing::Test {
protected:
    // Only the separator is changed, so any "," in the points or MET files would show that a
    // writer used the locale.
    void SetUp() override {
        TLocaleSettings comma;
        comma.DecimalSeparator = ',';
        SetLocaleSettings(comma);
    }
    void TearDown() override {
        SetLocaleSettings(TLocaleSettings{});
        SetClockHook({});
    }
    TempDir dir;
};

using WritePointsTxtTest = CommaLocale;

// The old file is longer than the new text, so the exact match shows the file is replaced whole,
// with no old tail left behind.
TEST_F(WritePointsTxtTest, FrameCornersWithClosingLine) {
    dir.Write("M-34-37 .dat", "old content that is longer than the new one................................................"
                              "...................................................................................");
    ASSERT_TRUE(WritePointsTxt(dir.File("M-34-37 .dat"), kM3437, true));
    EXPECT_EQ(dir.Read("M-34-37 .dat"),
              "1 5656471.120 4289423.409 0.000\r\n"
              "2 5655161.198 4324514.421 0.000\r\n"
              "3 5618085.991 4323259.393 0.000\r\n"
              "4 5619399.056 4287917.081 0.000\r\n"
              "5 5656471.120 4289423.409 0.000\r\n");
    // Writing leaves the user's separator as it was.
    EXPECT_EQ(LocaleSettings().DecimalSeparator, ',');
}

// Three decimals round half away: 0.0004 gives 0.000 and 12.3456 gives 12.346, and 7 is written as
// 7.000. With false there is no closing line, and an empty list writes an empty file even with
// true.
TEST_F(WritePointsTxtTest, OpenFrameAndNoPoints) {
    ASSERT_TRUE(WritePointsTxt(dir.File("a.dat"), {{-1.5, 0.0004}, {12.3456, 7}}, false));
    EXPECT_EQ(dir.Read("a.dat"), "1 -1.500 0.000 0.000\r\n2 12.346 7.000 0.000\r\n");
    ASSERT_TRUE(WritePointsTxt(dir.File("empty.dat"), {}, true));
    EXPECT_EQ(dir.Read("empty.dat"), "");
}

TEST_F(WritePointsTxtTest, UnwritableFileRaises) {
    EXPECT_THROW(WritePointsTxt(dir.File("missing/dir/a.dat"), kM3437, true), Exception);
}

using MetFileTest = CommaLocale;

// WritePointsList appends to one shared vector: "#", then a "//" line for each non-empty caption
// (the empty layer caption adds none), then the points joined by three blanks, closed by the first
// point again. WriteMetFile puts MET, BEGIN, XY before them and END after, in the vector too, and
// writes the captions in Windows-1251.
TEST_F(MetFileTest, TwoSheetsInWindows1251) {
    std::vector<std::string> lines;
    WritePointsList(lines, kM3437, "Layer 1 Tessamorin", "P[0] M-34-37-А");
    WritePointsList(lines, {{1, 2}, {3, 4}, {5, 6}}, "", "P[0] X-28-45");
    ASSERT_TRUE(WriteMetFile(dir.File("Coords.asc"), lines));
    const std::string expected =
        "MET\r\nBEGIN\r\nXY\r\n"
        "#\r\n//Layer 1 Tessamorin\r\n//P[0] M-34-37-\xC0\r\n"
        "5656471.120   4289423.409   0.000\r\n"
        "5655161.198   4324514.421   0.000\r\n"
        "5618085.991   4323259.393   0.000\r\n"
        "5619399.056   4287917.081   0.000\r\n"
        "5656471.120   4289423.409   0.000\r\n"
        "#\r\n//P[0] X-28-45\r\n"
        "1.000   2.000   0.000\r\n3.000   4.000   0.000\r\n5.000   6.000   0.000\r\n1.000   2.000   0.000\r\n"
        "END\r\n";
    EXPECT_EQ(dir.Read("Coords.asc"), expected);
    EXPECT_EQ(lines.front(), "MET");
    EXPECT_EQ(lines.back(), "END");
}

// An empty list still writes a file, holding only "NO DATA"; a missing directory throws even then.
TEST_F(MetFileTest, RunWithoutSheets) {
    std::vector<std::string> lines;
    ASSERT_TRUE(WriteMetFile(dir.File("Coords.asc"), lines));
    EXPECT_EQ(dir.Read("Coords.asc"), "NO DATA\r\n");
    EXPECT_THROW(WriteMetFile(dir.File("no/such/dir/Coords.asc"), lines), Exception);
}

using OrientationIniTest = CommaLocale;

// Two writes for one image, thirty hours apart so the date must differ, must leave a single
// section for it, after the other image's untouched section, holding the second write's date and
// time.
TEST_F(OrientationIniTest, RewritingASectionKeepsOneWithTheNewerValues) {
    const std::string ini = dir.File("Models.ini");
    const std::string image = "/карты/M-34-37.tif";
    const std::string section = "Image " + image;
    dir.Write("Models.ini", "[Image /other.tif]\r\nPlaneX0=1\r\n");

    const TDateTime first = std::chrono::system_clock::from_time_t(1700000000);
    const TDateTime second = first + std::chrono::hours(30);
    SetClockHook([&] { return first; });
    ASSERT_TRUE(WriteOrientationIni(ini, image, {1, 2, 3, 4, 5, 6}));
    SetClockHook([&] { return second; });
    ASSERT_TRUE(WriteOrientationIni(ini, image, {4306112.25, 5637240.5, 0.1013, -0.0027, 0.0031, 0.0987}));

    TIniFile file(ini);
    EXPECT_EQ(file.ReadSections(), (std::vector<std::string>{"Image /other.tif", section}));
    EXPECT_EQ(file.ReadSection(section),
              (std::vector<std::string>{"Date", "Time", "Survey", "PlaneX0", "PlaneY0", "PlaneA11", "PlaneA12",
                                        "PlaneA21", "PlaneA22", "Author"}));
    EXPECT_EQ(file.ReadString(section, "Date", ""), FormatShortDate(second));
    EXPECT_EQ(file.ReadString(section, "Time", ""), FormatLongTime(second));
    EXPECT_EQ(file.ReadString(section, "Survey", ""), "2");
    // Ini values follow the user's number format.
    EXPECT_EQ(file.ReadString(section, "PlaneX0", ""), "4306112,25");
    EXPECT_EQ(file.ReadString(section, "PlaneA12", ""), "-0,0027");
    EXPECT_EQ(file.ReadString(section, "Author", ""), "Tessamorin");
    // The section header is stored as Windows-1251 bytes, not UTF-8.
    EXPECT_NE(dir.Read("Models.ini").find("[" + Utf8ToCp1251(section) + "]\r\n"), std::string::npos);
}

TEST_F(OrientationIniTest, UnwritableFileRaises) {
    EXPECT_THROW(WriteOrientationIni(dir.File("no/such/dir/Models.ini"), "a.tif", {}), Exception);
}

// An image's section is found again under the image's path, read back from
// the file; a path the file could not give back is refused, and the file
// (with the other images' sections) stays as it was.
TEST_F(OrientationIniTest, ImagePathsReadBackOrAreRefused) {
    const std::string ini = dir.File("Models.ini");
    // This section's name is what "/s/carte été.bmp" would become with each é turned into "?", so
    // a lossy write of that path would land on it.
    const std::string others = "[Image /s/carte ?t?.bmp]\r\nPlaneX0=1\r\n";
    // Brackets, Cyrillic letters, "?", "=" and ";" and a raw Windows-1251 name must each be found
    // again under the same path, with the ini still holding two sections.
    const char* kept[] = {"/s/M-34-37 [2].bmp", "/карты/Ёлки №2.tif", "/s/a?b.bmp", "/s/a=b;c.tif",
                          "/s/\xCD-34-37.bmp"};  // a Windows-1251 name from an old disk, no UTF-8
    for (const char* image : kept) {
        SCOPED_TRACE(image);
        dir.Write("Models.ini", others);
        ASSERT_TRUE(WriteOrientationIni(ini, image, {7, 2, 3, 4, 5, 6}));
        TIniFile file(ini);
        EXPECT_EQ(file.ReadString(std::string("Image ") + image, "PlaneX0", ""), "7");
        EXPECT_EQ(file.ReadSections().size(), 2u);
    }
    // Refused, naming the image and the reason: the models ini is fine.
    const auto reason = [](int message, std::initializer_list<TVarRec> args) {
        return Format(MessageText(message), args);
    };
    // The first folder is raw bytes like the kept Windows-1251 name; since the refusal names α,
    // those bytes alone are not the reason.
    const std::string folderWithAlpha = "/s/\xCA\xE0\xF0\xF2\xFB/Лист α/M-34-37.bmp";
    const std::pair<std::string, std::string> refused[] = {
        // é is no Windows-1251 character: it would meet "?"
        {"/s/carte été.bmp", reason(msgNameCharNotCp1251Fmt, {"/s/carte été.bmp", "é"})},
        {folderWithAlpha, reason(msgNameCharNotCp1251Fmt, {folderWithAlpha, "α"})},
        // a line break would end the section's line
        {"/s/a\nPlaneX0=9.bmp", reason(msgNameByteNotIniFmt, {"/s/a\nPlaneX0=9.bmp", 10})},
        // 0x98: no Windows-1251 character either
        {"/s/\x98-34-37.bmp", reason(msgNameByteNotIniFmt, {"/s/\x98-34-37.bmp", 0x98})},
        // the blank would be trimmed
        {"/s/x.bmp ", reason(msgNameBlankEndFmt, {"/s/x.bmp "})},
    };
    for (const auto& [image, message] : refused) {
        SCOPED_TRACE(image);
        dir.Write("Models.ini", others);
        // Caught by hand so the message can be compared; a return without a throw is a failure.
        try {
            WriteOrientationIni(ini, image, {7, 2, 3, 4, 5, 6});
            ADD_FAILURE() << "written";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), message);
        }
        // A refused write leaves the file byte for byte as it was.
        EXPECT_EQ(dir.Read("Models.ini"), others);
    }
    EXPECT_EQ(Format(MessageText(msgNameCharNotCp1251Fmt), {"/s/Лист α.bmp", "α"}),
              "Данные ориентирования нельзя записать под именем растра /s/Лист α.bmp: "
              "символа «α» нет в кодировке Windows-1251");
}

}  // namespace
