// The preview's facts grid and its report: the facts of a TIFF the program
// wrote (with the header reserve and the orientation), of a JPEG and of a
// BMP without resolution; the report's bytes.
#include "core/FixedFloat.h"
#include "core/TiffOrientationBlock.h"
#include "platform/Cp1251.h"
#include "platform/Locale.h"
#include "platform/qt/QtServices.h"
#include "tests/ui/PreviewTestSupport.h"
#include "raster/tiff/TiffHeaderReserve.h"
#include "tests/support/EndedProcess.h"
#include "tests/support/SaveDialogKeys.h"
#include "ui/PreviewFacts.h"

#include <QAction>
#include <QStringDecoder>
#include <QTableWidget>
#include <QToolButton>

#include <sys/stat.h>
#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

class PreviewReport : public PreviewTest {
protected:
    // The grid's filled rows as "caption = value".
    std::vector<std::string> Grid(const TPreviewForm& preview) const {
        std::vector<std::string> rows;
        for (int r = 0; r < preview.grdInfo->rowCount(); ++r) {
            const QTableWidgetItem* caption = preview.grdInfo->item(r, 0);
            const QTableWidgetItem* value = preview.grdInfo->item(r, 1);
            if (!caption) continue;
            rows.push_back(caption->text().toStdString() + " = " + (value ? value->text().toStdString() : ""));
        }
        return rows;
    }

    // A 24-bit BMP scan of 1024 x 512 pixels: 1 572 918 bytes, about 1.5 MB.
    std::string HalfMegaBmp(const std::string& name, double dpi) {
        const QImage scan = previewscans::Render({}).Image.scaled(1024, 512);
        WriteBmp24(scan, dir.File(name), dpi);
        SetFileTime(dir.File(name), March15(0));
        return dir.File(name);
    }

    // The report written for the whole folder, decoded from Windows-1251.
    std::string Report(TPreviewForm& preview) {
        SelectRows(preview, {});
        for (int r = 0; r < preview.Files().Count(); ++r)
            preview.lbxFiles->selectionModel()->select(preview.Files().index(r), QItemSelectionModel::Select);
        saveAs = dir.File("out/report.txt");
        preview.nCreateRep->trigger();
        if (!FileExists(dir.File("out/report.txt"))) return {};
        QStringDecoder cp1251("windows-1251");
        const std::string bytes = dir.Read("out/report.txt");
        return QString(cp1251(QByteArray::fromStdString(bytes))).toStdString();
    }
};

}  // namespace

// A TIFF as a run writes it: tiled, JPEG-compressed, oriented, with the
// frame's four ground points in metres.
TEST_F(PreviewReport, FactsOfAnOrientedTiff) {
    const std::string tiff = dir.File("M-34-37-А-а-1.tif");
    previewscans::WriteOrientedTiff(tiff);
    TPreviewForm& preview = Browse(dir.Path(), tiff);
    const TRaster& raster = preview.RasterView().Raster();
    const TPointsArray& ground = raster.GroundPoints();
    ASSERT_EQ(ground.size(), 4u);
    std::vector<std::string> expected = {
        "Номенклатура = M-34-37-А-а-1",
        "Тип = TIFF Tiled",
        "Компрессия = JPEG 75%",
        "Размер, Мб = " + FixedFloatText(raster.GetImageSize() / 1048576.0, 5, 1),
        "Бит на пиксел = 24",
        "Разрешение, dpi = 150.0",
        "Ширина, пикс. = " + std::to_string(raster.Width()),
        "Высота, пикс. = " + std::to_string(raster.Height()),
        "Ширина, см = " + FixedFloatText(raster.Width() / 150.0 * 2.539457, 5, 1),
        "Высота, см = " + FixedFloatText(raster.Height() / 150.0 * 2.539457, 5, 1),
        " = ",
        "Пирамида = нет",
        "Ориентирован = да",
    };
    for (size_t k = 0; k < 4; ++k) {
        expected.push_back(" = ");
        expected.push_back("Точка " + std::to_string(k + 1) + "  X = " + FixedFloatText(ground[k].X, 7, 1));
        expected.push_back("Точка " + std::to_string(k + 1) + "  Y = " + FixedFloatText(ground[k].Y, 7, 1));
    }
    EXPECT_EQ(Grid(preview), expected);
    EXPECT_EQ(preview.grdInfo->rowCount(), 26);
    EXPECT_NEAR(ground[0].X, 5.7e6, 1e5);  // northing of a sheet of row M
    EXPECT_EQ(Grid(preview)[14], "Точка 1  X = " + FixedFloatText(ground[0].X, 7, 1));
}

TEST_F(PreviewReport, FactsOfAJpegAndOfABmpWithoutResolution) {
    previewscans::WriteScan(dir.File("M-34-38.jpg"));
    previewscans::WriteScan(dir.File("scan 017.bmp"), {}, 0);
    TPreviewForm& preview = Browse(dir.Path(), dir.File("M-34-38.jpg"));
    const TRaster& raster = preview.RasterView().Raster();
    const std::string w = std::to_string(raster.Width()), h = std::to_string(raster.Height());
    const std::string mb = FixedFloatText(raster.GetImageSize() / 1048576.0, 5, 1);
    EXPECT_EQ(Grid(preview), (std::vector<std::string>{
                                 "Номенклатура = M-34-38", "Тип = JPEG", "Размер, Мб = " + mb, "Бит на пиксел = 24",
                                 "Разрешение, dpi = 150.0", "Ширина, пикс. = " + w, "Высота, пикс. = " + h,
                                 "Ширина, см = " + FixedFloatText(raster.Width() / 150.0 * 2.539457, 5, 1),
                                 "Высота, см = " + FixedFloatText(raster.Height() / 150.0 * 2.539457, 5, 1), " = "}));
    preview.btnNextFile->click();
    EXPECT_EQ(Grid(preview), (std::vector<std::string>{"Тип = BMP", "Размер, Мб = " + mb, "Бит на пиксел = 24",
                                                       "Разрешение, dpi = 0.0", "Ширина, пикс. = " + w,
                                                       "Высота, пикс. = " + h, " = "}));
}

// The report's bytes: Windows-1251, a tab after every field, CR LF, the
// total of the sizes in column 4, numbers in the user's format. What a killed
// report left beside its file goes when the next one is written there.
TEST_F(PreviewReport, ReportOfASmallFolder) {
    TLocaleSettings comma;
    comma.DecimalSeparator = ',';
    SetLocaleSettings(comma);
    HalfMegaBmp("M-34-37-А-а-1.bmp", 150);
    HalfMegaBmp("M-34-37-А-а-2.bmp", 150);
    HalfMegaBmp("karta.bmp", 150);
    Folder("out");
    const std::string leftover = "out/.report.txt." + std::to_string(EndedProcess()) + ".1.part";
    dir.Write(leftover, "half a report of a killed program");
    TPreviewForm& preview = Browse(dir.Path());
    const std::string report = Report(preview);
    SetLocaleSettings(TLocaleSettings{});
    const std::string row = "\t1,50\t15.03.2004\tBMP\t\t24\t150,0\t17,3\t8,7\tнет\tнет\t\r\n";
    EXPECT_EQ(report,
              "№\tНоменклатура\tИмя файла\tРазмер, Мб\tИзменен\tТип\tКомпрессия\tБит на пиксел\tРазрешение, dpi\t"
              "Ширина, см\tВысота, см\tПирамида\tОриентирован\t\r\n"
              "1\tM-34-37-А-а-1\tM-34-37-А-а-1.bmp" + row +
              "2\tM-34-37-А-а-2\tM-34-37-А-а-2.bmp" + row +
              "3\t\tkarta.bmp" + row +
              "\t\tВсего\t4,50 Мб\r\n");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].Filter, "Текстовый файл|*.txt");
    EXPECT_EQ(dialogs[0].DefaultExt, "txt");
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(fs::exists(dir.File(leftover)));
}

namespace {

// Writes the image into the TIFF's current directory as R, G, B in Deflate
// tiles of tileWidth x tileHeight (white past its edges) and ends the
// directory; the caller sets any further tags first.
void WriteDeflateTiles(TIFF* tif, const QImage& image, int tileWidth, int tileHeight) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(rgb.width()));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(rgb.height()));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tif, TIFFTAG_TILEWIDTH, uint32_t(tileWidth));
    TIFFSetField(tif, TIFFTAG_TILELENGTH, uint32_t(tileHeight));
    std::vector<uint8_t> tile(size_t(tileWidth) * tileHeight * 3);
    for (int y = 0; y < rgb.height(); y += tileHeight)
        for (int x = 0; x < rgb.width(); x += tileWidth) {
            std::fill(tile.begin(), tile.end(), uint8_t(255));
            for (int r = 0; r < tileHeight && y + r < rgb.height(); ++r) {
                const int n = std::min(tileWidth, rgb.width() - x);
                std::memcpy(tile.data() + size_t(r) * tileWidth * 3, rgb.constScanLine(y + r) + size_t(x) * 3,
                            size_t(n) * 3);
            }
            TIFFWriteEncodedTile(tif, TIFFComputeTile(tif, uint32_t(x), uint32_t(y), 0, 0), tile.data(),
                                 tmsize_t(tile.size()));
        }
    TIFFWriteDirectory(tif);
}

// A scan as a stripped LZW TIFF followed by tiled reduced-resolution
// subfiles at 1/2 .. 1/16 (each the scan scaled down), as pyramid tools add
// them to a scan.
void WriteStrippedTiffWithPyramid(const std::string& path, const QImage& scan) {
    TScanFileOptions options;
    options.Dpi = 150;
    options.TiffLayout = TTiffLayout::Strips;
    options.TiffCompression = TTiffCompression::Lzw;
    WriteScanFile(scan, path, options);
    TIFF* tif = TIFFOpen(path.c_str(), "a");
    ASSERT_NE(tif, nullptr);
    for (int ratio = 2; ratio <= 16; ratio *= 2) {
        TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_REDUCEDIMAGE);
        WriteDeflateTiles(tif,
                          scan.scaled(scan.width() / ratio, scan.height() / ratio, Qt::IgnoreAspectRatio,
                                      Qt::SmoothTransformation),
                          64, 64);
    }
    TIFFClose(tif);
}

// A scan as the run's TIFF results carry it (tiled, the header area
// reserved, the orientation fitted to its frame and its four ground
// corners in the block), but in Deflate tiles of 2048 x 1024 pixels, too
// large to cache: the raster reads it into a work copy. Ground gets the
// corners stored.
void WriteOrientedTiffOfLargeTiles(const std::string& path, const QImage& scan, TPointsArray& ground) {
    constexpr int kTileWidth = 2048, kTileHeight = 1024;
    constexpr double kDpi = 150;
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tif, nullptr);
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(kDpi));
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, float(kDpi));
    WriteDeflateTiles(tif, scan, kTileWidth, kTileHeight);
    TIFFClose(tif);
    ASSERT_TRUE(ReserveTiffHeader(path, kTiffHeaderReserve, true, 0));
    const previewscans::TRenderedScan& frame = previewscans::Render({});
    float dx = 0, dy = 0;
    TOrientation t;
    ComputeOrientation(scan.width(), scan.height(), kTileWidth, kTileHeight, kDpi, frame.PlateCorners,
                       frame.GroundCorners, dx, dy, t);
    ASSERT_TRUE(WriteTiffOrientation(path, t, frame.GroundCorners, true, true));
    ground = frame.GroundCorners;
}

// The fields of the report's line that starts with `number` and a tab.
std::vector<std::string> ReportFields(const std::string& report, const std::string& number) {
    const size_t at = report.find("\r\n" + number + "\t");
    if (at == std::string::npos) return {};
    const std::string line = report.substr(at + 2, report.find("\r\n", at + 2) - at - 2);
    std::vector<std::string> fields;
    for (size_t from = 0, tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
        fields.push_back(line.substr(from, tab - from));
    return fields;
}

}  // namespace

// A TIFF is a TIFF in the grid and the report, also when the preview holds
// its pixels in a BMP work copy, as it does for a stripped one and for one
// whose tiles are too large to cache: its type, its pyramid and its
// orientation rows, with the ground points of an oriented one, for strips
// and tiles alike. (A stripped TIFF once showed as "BMP" without those
// rows.) A stripped TIFF has no place for an orientation block (the block
// is found through the first tile's offset), so the oriented file of a
// work copy is the one of large tiles.
TEST_F(PreviewReport, StrippedAndTiledTiffsShowAsTiffInTheGridAndTheReport) {
    const QImage scan = previewscans::Render({}).Image;
    const std::string strips = dir.File("M-34-37-А-а-1.tif");
    const std::string tiles = dir.File("M-34-37-А-а-2.tif");
    const std::string largeTiles = dir.File("M-34-37-А-а-3.tif");
    WriteStrippedTiffWithPyramid(strips, scan);
    previewscans::WriteScan(tiles);
    TPointsArray ground;
    WriteOrientedTiffOfLargeTiles(largeTiles, scan, ground);
    ASSERT_EQ(ground.size(), 4u);
    Folder("out");
    TPreviewForm& preview = Browse(dir.Path(), strips);
    const TRaster& raster = preview.RasterView().Raster();
    ASSERT_EQ(raster.FileType(), ftBmp) << "the stripped TIFF's pixels are read into a BMP work copy";
    // The grid's row of the caption, and with `toEnd` every row after it.
    const auto rowsFrom = [&](const std::string& caption, bool toEnd = false) {
        std::vector<std::string> grid = Grid(preview);
        const auto at = std::find_if(grid.begin(), grid.end(),
                                     [&](const std::string& row) { return row.rfind(caption, 0) == 0; });
        if (at == grid.end()) return std::vector<std::string>{};
        return std::vector<std::string>(at, toEnd ? grid.end() : at + 1);
    };
    EXPECT_EQ(rowsFrom("Тип"), std::vector<std::string>{"Тип = TIFF"});
    EXPECT_EQ(rowsFrom("Пирамида"), std::vector<std::string>{"Пирамида = да"});
    EXPECT_EQ(rowsFrom("Ориентирован", true), std::vector<std::string>{"Ориентирован = нет"});
    preview.btnNextFile->click();
    ASSERT_EQ(preview.CurrentFile(), tiles);
    EXPECT_EQ(rowsFrom("Тип"), std::vector<std::string>{"Тип = TIFF Tiled"});
    EXPECT_EQ(rowsFrom("Пирамида"), std::vector<std::string>{"Пирамида = нет"});
    EXPECT_EQ(rowsFrom("Ориентирован", true), std::vector<std::string>{"Ориентирован = нет"});
    preview.btnNextFile->click();
    ASSERT_EQ(preview.CurrentFile(), largeTiles);
    ASSERT_EQ(raster.FileType(), ftBmp) << "the large tiles are read into a BMP work copy";
    EXPECT_EQ(rowsFrom("Тип"), std::vector<std::string>{"Тип = TIFF Tiled"});
    EXPECT_EQ(rowsFrom("Пирамида"), std::vector<std::string>{"Пирамида = нет"});
    std::vector<std::string> oriented = {"Ориентирован = да"};
    for (size_t k = 0; k < ground.size(); ++k) {
        oriented.push_back(" = ");
        oriented.push_back("Точка " + std::to_string(k + 1) + "  X = " + FixedFloatText(ground[k].X, 7, 1));
        oriented.push_back("Точка " + std::to_string(k + 1) + "  Y = " + FixedFloatText(ground[k].Y, 7, 1));
    }
    EXPECT_EQ(rowsFrom("Ориентирован", true), oriented);

    const std::string report = Report(preview);
    const std::vector<std::string> first = ReportFields(report, "1"), second = ReportFields(report, "2"),
                                   third = ReportFields(report, "3");
    ASSERT_EQ(first.size(), 13u) << report;
    ASSERT_EQ(second.size(), 13u) << report;
    ASSERT_EQ(third.size(), 13u) << report;
    EXPECT_EQ(first[2], "M-34-37-А-а-1.tif");
    EXPECT_EQ(first[5], "TIFF");
    EXPECT_EQ(first[11], "да");
    EXPECT_EQ(first[12], "нет");
    EXPECT_EQ(second[2], "M-34-37-А-а-2.tif");
    EXPECT_EQ(second[5], "TIFF Tiled");
    EXPECT_EQ(second[11], "нет");
    EXPECT_EQ(second[12], "нет");
    EXPECT_EQ(third[2], "M-34-37-А-а-3.tif");
    EXPECT_EQ(third[5], "TIFF Tiled");
    EXPECT_EQ(third[11], "нет");
    EXPECT_EQ(third[12], "да");
}

// A file without resolution gets empty centimetre columns (no division by
// zero); a file that cannot be opened ends the report with the error box
// and writes nothing; cancelling the dialog writes nothing.
TEST_F(PreviewReport, ReportOfFilesWithoutResolutionOrUnreadable) {
    HalfMegaBmp("scan 017.bmp", 0);
    Folder("out");
    TPreviewForm& preview = Browse(dir.Path());
    EXPECT_EQ(Report(preview).substr(Report(preview).find("\r\n") + 2),
              "1\t\tscan 017.bmp\t1.50\t15.03.2004\tBMP\t\t24\t0.0\t\t\tнет\tнет\t\r\n\t\tВсего\t1.50 Мб\r\n");

    std::filesystem::remove(dir.File("out/report.txt"));
    dir.Write("broken.bmp", "BM not really a bitmap");
    preview.ListDirectory();
    EXPECT_EQ(Report(preview), "");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].Text.find("broken.bmp"), std::string::npos);

    saveAs.reset();
    preview.nCreateRep->trigger();
    EXPECT_FALSE(FileExists(dir.File("out/report.txt")));
}

namespace {

constexpr const char* kNotReportText = "Файл не является текстовым и не может быть заменен отчетом: ";

// The report's first line as its Windows-1251 bytes begin.
std::string ReportStart() { return Utf8ToCp1251("№\tНоменклатура\t"); }

}  // namespace

// What a report may replace is told by the bytes of the file its name
// finally leads to, whatever the name: text as the report writes it is
// replaced (the dialog has asked); a scan, any other file that holds no
// such text and anything that is no regular file are refused with their
// own message, through any links, and stay as they were.
TEST_F(PreviewReport, ReportReplacesTextOnly) {
    const std::string scan = dir.File("M-34-37-А-а-1.tif");
    previewscans::WriteScan(scan);
    Folder("out");
    previewscans::WriteScan(dir.File("out/sheet.bmp"));
    fs::rename(dir.File("out/sheet.bmp"), dir.File("out/sheet.txt"));  // a scan named as a text
    dir.Write("out/old.txt", Utf8ToCp1251("№\tНоменклатура\t\r\n1\tM-34-37\t\r\n"));
    dir.Write("out/unix.txt", "notes\nwith LF line ends\n");
    dir.Write("out/empty.txt", "");
    dir.Write("out/utf16.txt", "\xFF\xFEN\0o\0t\0e\0s\0"s);
    dir.Write("out/nul.txt", "text\0and more\r\n"s);
    fs::create_symlink(scan, dir.File("out/link.txt"));
    fs::create_symlink("link.txt", dir.File("out/chain.txt"));
    fs::create_symlink("gone/new.txt", dir.File("out/dangling.txt"));
    Folder("out/gone");
    fs::create_directory(dir.File("out/folder.txt"));
    ASSERT_EQ(::mkfifo(dir.File("out/fifo.txt").c_str(), 0644), 0);
    struct TCase {
        const char* Name;
        bool Replaced;
    };
    const TCase cases[] = {
        {"old.txt", true},       {"unix.txt", true},     {"empty.txt", true},   {"dangling.txt", true},
        {"sheet.txt", false},    {"link.txt", false},    {"chain.txt", false},  {"../M-34-37-А-а-1.tif", false},
        {"utf16.txt", false},    {"nul.txt", false},     {"folder.txt", false}, {"fifo.txt", false},
    };
    TPreviewForm& preview = Browse(dir.Path());
    ASSERT_EQ(Names(preview), std::vector<std::string>{"M-34-37-А-а-1.tif"});
    SelectRows(preview, {0});
    const std::string scanBytes = dir.Read("M-34-37-А-а-1.tif");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string target = dir.File(std::string("out/") + c.Name);
        const bool regular = fs::is_regular_file(target);
        const std::string before = regular ? dir.Read(std::string("out/") + c.Name) : "";
        boxes.clear();
        saveAs = target;
        preview.nCreateRep->trigger();
        if (c.Replaced) {
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(dir.Read(std::string("out/") + c.Name).rfind(ReportStart(), 0), 0u);
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Text, kNotReportText + target);
        EXPECT_EQ(boxes[0].Caption, "Ошибка");
        if (regular) {
            EXPECT_EQ(dir.Read(std::string("out/") + c.Name), before);
        }
    }
    EXPECT_EQ(dir.Read("M-34-37-А-а-1.tif"), scanBytes);
    EXPECT_TRUE(fs::is_symlink(dir.File("out/link.txt")));
    EXPECT_TRUE(fs::is_symlink(dir.File("out/dangling.txt")));  // the report went where it leads
    EXPECT_TRUE(fs::is_directory(dir.File("out/folder.txt")));
    EXPECT_TRUE(fs::is_fifo(dir.File("out/fifo.txt")));
    for (const auto& entry : fs::directory_iterator(dir.File("out")))
        EXPECT_NE(entry.path().filename().string().front(), '.') << "a temporary file left: " << entry.path();
}

// The report through the program's own save dialog, with the operator's
// keys at the widget that has the focus. "rep" typed beside "rep.txt" is
// asked about as "rep.txt" (the name that would be written), and No keeps
// it byte for byte. A name that links to a listed scan, the scan's own name
// and a file that holds no text are refused after Yes to the dialog's
// question, and stay byte for byte. Yes over the earlier report replaces
// it.
TEST_F(PreviewReport, TheSaveDialogAsksAboutTheFileWrittenAndNoScanIsReplaced) {
    SetFileDialogHook(QtFileDialog);
    const std::string earlier = "an earlier report\r\n";
    dir.Write("rep.txt", earlier);
    const std::string scan = dir.File("M-34-37.tif");
    previewscans::WriteScan(scan);
    fs::create_symlink(scan, dir.File("sheets.txt"));
    dir.Write("notes.txt", "\xFF\xFEN\0o\0t\0e\0s\0"s);
    const std::string scanBytes = dir.Read("M-34-37.tif");
    const std::string notesBytes = dir.Read("notes.txt");
    TPreviewForm& preview = Browse(dir.Path());
    SelectRows(preview, {0});
    TSaveDialogKeys seen;

    TypeInNextSaveDialog("rep", QMessageBox::No, seen);
    preview.nCreateRep->trigger();
    EXPECT_EQ(seen.Field, "fileNameEdit");
    EXPECT_TRUE(seen.Question.contains("rep.txt")) << seen.Question.toStdString();
    EXPECT_EQ(dir.Read("rep.txt"), earlier);
    EXPECT_TRUE(boxes.empty());

    for (const char* typed : {"sheets", "M-34-37.tif", "notes"}) {
        SCOPED_TRACE(typed);
        const std::string name = fs::path(typed).has_extension() ? typed : std::string(typed) + ".txt";
        boxes.clear();
        TypeInNextSaveDialog(QString::fromStdString(typed), QMessageBox::Yes, seen);
        preview.nCreateRep->trigger();
        EXPECT_TRUE(seen.Question.contains(QString::fromStdString(name))) << seen.Question.toStdString();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Text, kNotReportText + dir.File(name));
    }
    EXPECT_EQ(dir.Read("M-34-37.tif"), scanBytes);
    EXPECT_EQ(dir.Read("notes.txt"), notesBytes);
    EXPECT_TRUE(fs::is_symlink(dir.File("sheets.txt")));

    boxes.clear();
    TypeInNextSaveDialog("rep", QMessageBox::Yes, seen);
    preview.nCreateRep->trigger();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(dir.Read("rep.txt").rfind(ReportStart(), 0), 0u);
}
