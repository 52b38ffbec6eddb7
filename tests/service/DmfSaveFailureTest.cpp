// Saving a map: what a successful save records in the map, and failures
// that raise "Ошибка при сохранении файла: %s" while the previous file
// stays byte for byte and the map keeps its name, format and modified flag.
#include "core/Exception.h"
#include "platform/FileSystem.h"
#include "tests/service/DmfTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace dmftest;

namespace {

// Each test starts from a map whose file good.dmf holds one object, while the map itself holds two
// and is marked modified. A failed save therefore shows up in two places: the file's unchanged
// bytes, and the map's unchanged name, format and flag.
class MapSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        map.AddObject(0, map.DefaultLayer, {P3(1, 2), P3(3, 4)});
        // This save records good.dmf as the map's file name and DMF as its format, which are
        // exactly what ExpectMapUnchanged checks afterwards.
        map.SaveToFile(good, mffDMF);  // a previous good save
        goodBytes = dir.Read("good.dmf");
        map.AddObject(1, map.DefaultLayer, {P3(5, 6)});
        map.SetModified(true);
    }

    // Saves and returns the raised message ("" when nothing was raised).
    std::string SaveMessage(const std::string& fileName, TMapFileFormat format) {
        try {
            // Only Exception is caught here; anything else thrown leaves the test as an error
            // rather than as a message.
            map.SaveToFile(fileName, format);
        } catch (const Exception& e) {
            return e.Message();
        }
        return "";
    }

    void ExpectMapUnchanged() {
        EXPECT_EQ(map.FileName(), good);
        EXPECT_EQ(map.FileFormat(), mffDMF);
        EXPECT_TRUE(map.Modified());
    }

    // After SetUp, good.dmf is the directory's only entry, so a count of 1 after a failed save
    // means no temporary file was left beside it.
    size_t EntriesInDir() const {
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir.Path()), {}));
    }

    TempDir dir;
    TVectorMap map;
    // This is initialised after dir because it is declared after dir; placing it above dir would
    // call File on a TempDir not yet constructed.
    const std::string good = dir.File("good.dmf");
    std::string goodBytes;
};

}  // namespace

TEST_F(MapSaveTest, SuccessRecordsNameAndFormatAndClearsModified) {
    EXPECT_EQ(SaveMessage(dir.File("m.met"), mffMET), "");
    EXPECT_EQ(map.FileName(), dir.File("m.met"));
    EXPECT_EQ(map.FileFormat(), mffMET);
    EXPECT_FALSE(map.Modified());
    // goodBytes were read before SetUp added the second object, so they still hold one object even
    // after this save.
    EXPECT_EQ(ReadDmf(goodBytes).ObjectCount, 1);
}

TEST_F(MapSaveTest, UnknownFormatWritesNothingAndRecordsNothing) {
    // The value 2 is cast to the format type as neither DMF nor MET; the save then neither raises
    // nor writes, and the map keeps its recorded name.
    EXPECT_EQ(SaveMessage(dir.File("x"), static_cast<TMapFileFormat>(2)), "");
    EXPECT_FALSE(std::filesystem::exists(dir.File("x")));
    ExpectMapUnchanged();
}

TEST_F(MapSaveTest, MissingDirectoryRaisesTheSaveMessage) {
    for (TMapFileFormat format : {mffDMF, mffMET}) {
        const std::string name = dir.File("NoSuchDir/Coords.dmf");
        EXPECT_EQ(SaveMessage(name, format), "Ошибка при сохранении файла: " + name);
        ExpectMapUnchanged();
    }
}

TEST_F(MapSaveTest, ReadOnlyTargetIsNotReplaced) {
    // With the owner's write bit removed, the target cannot be replaced, and both formats are
    // tried against the same file.
    std::filesystem::permissions(good, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
    for (TMapFileFormat format : {mffDMF, mffMET}) {
        EXPECT_EQ(SaveMessage(good, format), "Ошибка при сохранении файла: " + good);
        EXPECT_EQ(dir.Read("good.dmf"), goodBytes);
        ExpectMapUnchanged();
    }
    EXPECT_EQ(EntriesInDir(), 1u);
}

TEST_F(MapSaveTest, DirectoryInTheWayFailsWithoutLeavingATemporaryFile) {
    std::filesystem::create_directory(dir.File("taken.dmf"));
    dir.Write("taken.dmf/inside", "x");
    EXPECT_EQ(SaveMessage(dir.File("taken.dmf"), mffDMF), "Ошибка при сохранении файла: " + dir.File("taken.dmf"));
    EXPECT_EQ(dir.Read("taken.dmf/inside"), "x");
    // The two entries are good.dmf and the taken.dmf directory, so no temporary file was added.
    EXPECT_EQ(EntriesInDir(), 2u);
    ExpectMapUnchanged();
}

TEST_F(MapSaveTest, WriteFailingMidwayKeepsThePreviousFile) {
    // Many objects, so that the file outgrows the limit set below while
    // object records are written.
    for (int32_t i = 0; i < 2000; ++i) map.AddObject(i, map.DefaultLayer, {P3(i, i), P3(i + 1, i)});
    std::string messages[2];
    const uint8_t compression = DMFCompression;
    {
        // Writes past 20000 bytes fail with EFBIG until the closing brace, for the uncompressed
        // and the compressed pass alike; c both sets the compression and indexes messages.
        const FileSizeLimit limit(20000);
        for (uint8_t c : {0, 1}) {
            DMFCompression = c;
            messages[c] = SaveMessage(good, mffDMF);
        }
    }
    // The global is restored so that later tests save with the compression they expect.
    DMFCompression = compression;
    for (const std::string& m : messages) EXPECT_EQ(m, "Ошибка при сохранении файла: " + good);
    EXPECT_EQ(dir.Read("good.dmf"), goodBytes);
    EXPECT_EQ(EntriesInDir(), 1u);
    ExpectMapUnchanged();
}
