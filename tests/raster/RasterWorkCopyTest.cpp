// The work copy: made for rasters that may be changed, named "Rstr<n>.bmp"
// in the temporary directory, and removed on every way out.
#include "tests/raster/RasterTestBmp.h"
#include "tests/raster/RasterTestFixture.h"

#include "core/Exception.h"
#include "core/MessageTable.h"
#include "raster/Raster.h"
#include "raster/RasterMessages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

using namespace rastertest;

class RasterWorkCopy : public RasterFixture {
protected:
    std::string SmallBmp(const std::string& fileName) {
        BmpSpec b;
        b.Width = 6;
        b.Height = 5;
        b.Pixel = [](int32_t x, int32_t y) { return Pattern(x, y, 24); };
        const std::string name = File(fileName);
        WriteFile(name, MakeBmp(b));
        return name;
    }
};

TEST_F(RasterWorkCopy, MadeForChangeableRastersAndRemovedOnClose) {
    const std::string name = SmallBmp("scan.bmp");
    int closes = 0;
    int opens = 0;
    TRaster raster;
    raster.OnRasterClose = [&](TRaster&) { ++closes; };
    raster.OnRasterOpen = [&](TRaster&, const std::string&, uint8_t) { ++opens; };
    raster.SetReadOnly(false);
    raster.LoadFromFile(name);

    EXPECT_TRUE(raster.WorkCopy());
    EXPECT_EQ(raster.FileName(), name);
    EXPECT_EQ(raster.FileType(), ftBmp);
    EXPECT_EQ(closes, 2);  // the open's own close and the one inside the work-copy step
    EXPECT_EQ(opens, 1);
    const std::filesystem::path copy = raster.WorkFileName();
    EXPECT_EQ(copy.parent_path(), std::filesystem::path(workDir_));
    EXPECT_TRUE(std::regex_match(copy.filename().string(), std::regex("Rstr[0-9]{1,4}\\.bmp")));
    EXPECT_EQ(TempFiles().size(), 1u);
    EXPECT_EQ(raster.GetPixel(5, 4), Pattern(5, 4, 24));

    raster.Close();
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_TRUE(raster.WorkFileName().empty());
}

TEST_F(RasterWorkCopy, RemovedWhenTheNextOpenFailsAndByTheDestructor) {
    const std::string name = SmallBmp("scan.bmp");
    {
        TRaster raster;
        raster.SetReadOnly(false);
        raster.LoadFromFile(name);
        ASSERT_EQ(TempFiles().size(), 1u);
        EXPECT_THROW(raster.LoadFromFile(File("missing-dir/none.bmp")), Exception);  // before the close
        EXPECT_EQ(TempFiles().size(), 1u);
        const std::string broken = File("broken.bmp");
        WriteFile(broken, "BM");
        EXPECT_THROW(raster.LoadFromFile(broken), Exception);
        EXPECT_TRUE(TempFiles().empty());

        raster.LoadFromFile(name);
        EXPECT_EQ(TempFiles().size(), 1u);
    }
    EXPECT_TRUE(TempFiles().empty());
}

TEST_F(RasterWorkCopy, AFailedCopyLeavesNoFile) {
    BmpSpec b;
    b.Width = 11000;
    b.Height = 48;
    const std::string name = File("big.bmp");
    WriteZeroBmp(name, b);
    TRaster raster;
    raster.LoadFromFile(name);
    // The source loses its top rows after opening: copying them fails midway.
    std::filesystem::resize_file(name, static_cast<uintmax_t>(raster.DataOffset() + 20 * int64_t{raster.Stride()}));
    EXPECT_THROW(raster.MakeWorkCopy(), Exception);
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_FALSE(raster.WorkCopy());
}

TEST_F(RasterWorkCopy, AnExistingNameIsNotReplaced) {
    // Every name the work copy could take is there already.
    for (int n = 0; n <= 9998; ++n) WriteFile(workDir_ + "/Rstr" + std::to_string(n) + ".bmp", "x");
    const std::string name = SmallBmp("scan.bmp");
    TRaster raster;
    raster.LoadFromFile(name);
    try {
        raster.MakeWorkCopy();
        FAIL() << "no exception";
    } catch (const Exception& e) {
        const std::string prefix = MessageText(msgTempFileExistsFmt).substr(0, 20);
        EXPECT_EQ(e.Message().substr(0, prefix.size()), prefix);
    }
    EXPECT_EQ(TempFiles().size(), 9999u);
    for (const std::string& f : TempFiles()) ASSERT_EQ(ReadFile(f), "x");
    EXPECT_EQ(raster.GetPixel(1, 1), Pattern(1, 1, 24));  // still open as it was
}

// A name that is taken passes on to the next: with one name of 9999 still
// free the copy takes that one.
TEST_F(RasterWorkCopy, ATakenNameGivesWayToTheNextFreeOne) {
    for (int n = 0; n <= 9998; ++n)
        if (n != 4321) WriteFile(workDir_ + "/Rstr" + std::to_string(n) + ".bmp", "x");
    const std::string name = SmallBmp("scan.bmp");
    TRaster raster;
    raster.SetReadOnly(false);
    raster.LoadFromFile(name);
    EXPECT_EQ(raster.WorkFileName(), workDir_ + "/Rstr4321.bmp");
    EXPECT_EQ(raster.GetPixel(5, 4), Pattern(5, 4, 24));
}

// The work copy is held locked while the raster uses it: clearing stale
// work copies (a run starting elsewhere) never takes it, and takes what a
// killed program left.
TEST_F(RasterWorkCopy, HeldWhileInUseAndStaleOnesAreCleared) {
    WriteFile(workDir_ + "/Rstr9.bmp", "left by a killed run");
    WriteFile(workDir_ + "/Rstr-notes.bmp", "not a work copy");
    const std::string name = SmallBmp("scan.bmp");
    TRaster raster;
    raster.SetReadOnly(false);
    raster.LoadFromFile(name);
    EXPECT_EQ(TRaster::RemoveStaleWorkCopies(), 1);
    EXPECT_FALSE(std::filesystem::exists(workDir_ + "/Rstr9.bmp"));
    EXPECT_TRUE(std::filesystem::exists(raster.WorkFileName()));
    EXPECT_TRUE(std::filesystem::exists(workDir_ + "/Rstr-notes.bmp"));
    raster.SetPixel(1, 1, 0x123456);
    EXPECT_EQ(raster.GetPixel(1, 1), 0x123456u);
    EXPECT_EQ(TempFiles().size(), 2u);
}

TEST_F(RasterWorkCopy, WholeImagesAreChangedInMemoryOnly) {
    const std::string name = SmallBmp("scan.bmp");
    TRaster raster;
    raster.SetReadOnly(false);
    raster.SetFullInMemory(true);
    raster.LoadFromFile(name);
    EXPECT_FALSE(raster.WorkCopy());
    EXPECT_TRUE(TempFiles().empty());
    raster.SetPixel(0, 0, 0x112233);
    EXPECT_EQ(raster.GetPixel(0, 0), 0x112233u);
}
