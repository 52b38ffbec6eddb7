// The preview's sort modes: the order of each, stable for equal entries,
// the run messages moving with their files, missing sizes and dates last,
// orientation read once per file.
#include "core/TiffOrientationBlock.h"
#include "tests/ui/PreviewTestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>

#include <sys/stat.h>

#include <fstream>

namespace {

constexpr int64_t kMiB = 1048576;

// Zeroes the signature of a TIFF's orientation block, keeping the file's
// size and modification time.
void WipeOrientationBlock(const std::string& path) {
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    const int32_t base = FindTiffPrivateBlock(file);
    ASSERT_GT(base, 0);
    file.clear();
    file.seekp(base);
    file.write(std::string(12, '\0').data(), 12);
    file.close();
    SetFileTime(path, st.st_mtime);
    TOrientation t;
    TPointsArray points;
    ASSERT_FALSE(ReadTiffOrientation(path, t, points));
}

class PreviewSort : public PreviewTest {
protected:
    // Results of a run in two folders: sizes, dates and flags chosen so that
    // every mode has ties and a missing file.
    void SetUp() override {
        PreviewTest::SetUp();
        north = Folder("Север");
        south = Folder("Юг");
        struct Entry {
            std::string path;
            int64_t size;  // -1: the file does not exist
            int seconds;
            int32_t flags;
        };
        const Entry entries[] = {
            {south + "/b.tif", 3 * kMiB, 2, 0},
            {north + "/a.bmp", kMiB, 3, rfError},
            {north + "/c.TIF", 2 * kMiB, 1, rfOriented},
            {south + "/a.jpg", -1, 0, rfError},
            {north + "/d.bmp", kMiB, 3, 0},
        };
        for (const Entry& e : entries) {
            if (e.size >= 0) {
                dir.Write(e.path.substr(dir.Path().size()), std::string(size_t(e.size), 'x'));
                SetFileTime(e.path, March15(e.seconds));
            }
            results.push_back({e.path, e.flags});
            messages.push_back("сообщения " + e.path);
        }
    }

    std::vector<std::string> Order(TPreviewForm& preview, int mode) {
        preview.cmbSort->setCurrentIndex(0);  // back to the run's order: ties keep it
        preview.cmbSort->setCurrentIndex(mode);
        std::vector<std::string> order;
        for (const TPreviewFileItem& item : preview.Files().Items())
            order.push_back(item.Path.substr(dir.Path().size()));
        return order;
    }

    std::string north, south;
    std::vector<TWorkEntry> results;
    std::vector<std::string> messages;
};

}  // namespace

TEST_F(PreviewSort, EveryModeOrdersStablyAndMovesTheMessages) {
    TPreviewForm& preview = Preview();
    preview.ShowFiles("", "", &results, nullptr, &messages, false, 4);
    using V = std::vector<std::string>;
    const V expected[] = {
        {"Юг/b.tif", "Север/a.bmp", "Север/c.TIF", "Юг/a.jpg", "Север/d.bmp"},   // без сортировки
        {"Север/a.bmp", "Юг/a.jpg", "Юг/b.tif", "Север/c.TIF", "Север/d.bmp"},   // по имени
        {"Север/a.bmp", "Север/d.bmp", "Юг/a.jpg", "Юг/b.tif", "Север/c.TIF"},   // по типу
        {"Север/c.TIF", "Юг/b.tif", "Север/a.bmp", "Север/d.bmp", "Юг/a.jpg"},   // по дате
        {"Север/a.bmp", "Север/d.bmp", "Север/c.TIF", "Юг/b.tif", "Юг/a.jpg"},   // по размеру
        {"Юг/b.tif", "Север/a.bmp", "Юг/a.jpg", "Север/d.bmp", "Север/c.TIF"},   // ориентирован
        {"Юг/b.tif", "Север/c.TIF", "Север/d.bmp", "Север/a.bmp", "Юг/a.jpg"},   // с ошибкой
        {"Север/a.bmp", "Север/c.TIF", "Север/d.bmp", "Юг/b.tif", "Юг/a.jpg"},   // по размещению
    };
    ASSERT_EQ(preview.cmbSort->count(), 8);
    for (int mode = 0; mode < 8; ++mode) {
        EXPECT_EQ(Order(preview, mode), expected[mode]) << preview.cmbSort->itemText(mode).toStdString();
        for (const TPreviewFileItem& item : preview.Files().Items())
            EXPECT_EQ(item.Messages, "сообщения " + item.Path) << mode;
    }
    // The messages shown are those of the entry.
    Order(preview, 3);
    SelectRows(preview, {});
    preview.SelectIndex(4);  // a.jpg, which does not exist: an error box
    EXPECT_EQ(preview.edtLogInfo->toPlainText().toStdString(), "сообщения " + south + "/a.jpg");
}

// Names from an old disk (Windows-1251 bytes) sort by the Cyrillic letters
// they show, not as bytes no text can be made of.
TEST_F(PreviewSort, NamesFromAnOldDiskSortByTheirLetters) {
    const std::string folder = Folder("\xCA\xE0\xF0\xF2\xFB");  // "Карты"
    std::vector<TWorkEntry> old;
    for (const char* name : {"\xC2-34.bmp", "\xE0-34.bmp", "\xC1-34.bmp"}) old.push_back({folder + "/" + name, 0});
    TPreviewForm& preview = Preview();
    preview.ShowFiles("", "", &old, nullptr, nullptr, false, 4);
    const std::string at = "\xCA\xE0\xF0\xF2\xFB/";
    EXPECT_EQ(Order(preview, 1), (std::vector<std::string>{at + "\xE0-34.bmp", at + "\xC1-34.bmp", at + "\xC2-34.bmp"}));
}

// A result file that does not exist has no size: it adds nothing to the
// selection's megabytes and shows no date.
TEST_F(PreviewSort, MissingFilesCountInNoSum) {
    TPreviewForm& preview = Preview();
    preview.ShowFiles("", "", &results, nullptr, nullptr, false, 4);
    SelectRows(preview, {0, 3});
    EXPECT_EQ(preview.lblSelInfo->text().toStdString(), "3.00 Мб в 2 файлах из 5");
    SelectRows(preview, {3});
    EXPECT_EQ(preview.lblSelInfo->text().toStdString(), "0.00 Мб ");
    SelectRows(preview, {4});
    EXPECT_EQ(preview.lblSelInfo->text().toStdString(), "1.00 Мб изменен 15.03.2004 12:00:03");
    SelectRows(preview, {});
    EXPECT_EQ(preview.lblSelInfo->text().toStdString(), "");
}

// Sorting a directory by orientation reads each TIFF's block once: the
// oriented files are bold from then on, also after the folder is read
// again, while files that are no TIFF are not read at all.
TEST_F(PreviewSort, ByOrientationReadsEachTiffOnce) {
    const std::string scans = Folder("scans");
    previewscans::WriteOrientedTiff(scans + "/M-34-37-А-а-1.tif");
    previewscans::WriteScan(scans + "/M-34-37-А-а-2.tif");
    previewscans::WriteOrientedTiff(scans + "/M-34-37-А-а-3.tif");
    previewscans::WriteScan(scans + "/M-34-37-А-а-4.bmp");
    TPreviewForm& preview = Browse(scans, scans + "/M-34-37-А-а-3.tif");
    EXPECT_FALSE(preview.FactKnown()[psOriented]);
    for (const TPreviewFileItem& item : preview.Files().Items()) EXPECT_FALSE(item.Oriented) << item.Name;
    const std::string opened = preview.CurrentFile();
    preview.cmbSort->setCurrentIndex(5);
    EXPECT_TRUE(preview.FactKnown()[psOriented]);
    EXPECT_EQ(Names(preview), (std::vector<std::string>{"M-34-37-А-а-2.tif", "M-34-37-А-а-4.bmp",
                                                        "M-34-37-А-а-1.tif", "M-34-37-А-а-3.tif"}));
    EXPECT_TRUE(preview.Files().Items()[2].Oriented);
    EXPECT_TRUE(preview.Files().Items()[3].Oriented);
    EXPECT_EQ(preview.CurrentFile(), opened);  // still selected, not opened again
    EXPECT_EQ(preview.ItemIndex(), 3);
    EXPECT_FALSE(preview.btnNextFile->isEnabled());
    EXPECT_TRUE(preview.btnPrevFile->isEnabled());
    EXPECT_TRUE(boxes.empty());

    // The block of file 1 is wiped in place, size and date kept: nothing
    // tells that it changed, so what was read stands, whether the folder is
    // read again or sorted again.
    const std::string first = scans + "/M-34-37-А-а-1.tif";
    WipeOrientationBlock(first);
    preview.ListDirectory();
    EXPECT_TRUE(preview.FactKnown()[psOriented]);
    preview.cmbSort->setCurrentIndex(0);
    preview.cmbSort->setCurrentIndex(5);
    EXPECT_EQ(Names(preview).back(), "M-34-37-А-а-3.tif");
    EXPECT_EQ(Names(preview)[2], "M-34-37-А-а-1.tif");
    // A new file in the folder: the list, still sorted by orientation,
    // reads them all again.
    previewscans::WriteScan(scans + "/M-34-37-А-а-5.tif");
    preview.ListDirectory();
    EXPECT_EQ(Names(preview), (std::vector<std::string>{"M-34-37-А-а-1.tif", "M-34-37-А-а-2.tif",
                                                        "M-34-37-А-а-4.bmp", "M-34-37-А-а-5.tif",
                                                        "M-34-37-А-а-3.tif"}));
}
