// The operator stops a run at any moment: here right after each of its log
// lines in turn (the run window's Stop button, or closing the main window,
// is seen at the run's next look at the stop flag). Whenever it comes, every
// source is still there byte for byte, or gone with its result complete
// (libtiff decodes every tile of a saved TIFF; a copied or moved scan is
// the source's bytes) and carrying its orientation; and a result that
// exists at all is complete and oriented. A result, its orientation and the
// removal of its source are one unit. The same holds at every log line of a
// run that is not stopped (a kill there), and for a result that replaces
// its source under the same name. A page whose frame is not found keeps its
// source whatever happens; its converted copy is complete, unoriented.
#include "core/FileUtils.h"
#include "core/TiffOrientationBlock.h"
#include "platform/FileSystem.h"
#include "platform/TempFile.h"
#include "tests/batch/ImageRunSupport.h"

#include <tiffio.h>

#include <filesystem>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace {

// libtiff, independently of the program's reader, opens the file and
// decodes every one of its tiles.
bool EveryTileDecodes(const std::string& path) {
    TIFFSetWarningHandler(nullptr);
    TIFFSetErrorHandler(nullptr);
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif) return false;
    bool ok = TIFFIsTiled(tif) && TIFFNumberOfTiles(tif) > 0;
    std::vector<uint8_t> tile(static_cast<size_t>(TIFFTileSize(tif)));
    for (uint32_t t = 0; ok && t < TIFFNumberOfTiles(tif); ++t)
        ok = TIFFReadEncodedTile(tif, t, tile.data(), static_cast<tmsize_t>(tile.size())) > 0;
    TIFFClose(tif);
    return ok;
}

// The orientation is stored with the result: in its TIFF block (with the
// four ground corners) or in the models ini file.
bool Oriented(const std::string& path, const std::string& modelsIni) {
    TOrientation t;
    TPointsArray points;
    try {
        if (GetRasterFileType(path) == ftTiff) return ReadTiffOrientation(path, t, points) && points.size() == 4;
        return IniOrientation(modelsIni, path, t);
    } catch (const std::exception&) {
        return false;
    }
}

class StopAtEveryLine : public ImageRunTest {
protected:
    void SetUp() override {
        ImageRunTest::SetUp();
        out = dir.Path() + "Out/";
        SaveInOrigPlace = false;
        SaveResultsDir = out;
        // Rotated, cropped and saved as a tiled JPEG TIFF with a suffix; the
        // orientation goes into the TIFF's own block.
        ProcessImages = RotateImages = CropImages = ConvertImages = true;
        ConvertFormat = 2;
        RenameImages = true;
        RenameMode = 1;
        Prefix = "r";
        SaveResultMode = 0;
        pristine = dir.Path() + "Pristine/";
        fs::create_directories(pristine);
        // A sheet drawn small enough for a run to take a fraction of a
        // second, its frame still found at 100 dpi.
        const TScanSpec spec{.Nomenclature = "M-34-37-А-а-1", .Scale = 25000, .Dpi = 100, .Skew = 1.2};
        AddPristine(spec.Nomenclature + ".bmp", spec);
        // A page without a sheet frame: the run fails it, but still converts it.
        AddPristine("M-34-37-А-а-2.bmp", {.Nomenclature = "M-34-37-А-а-2", .Scale = 25000, .Dpi = 100, .Frame = false});
        failedPages.insert(names.back());
    }

    void AddPristine(const std::string& name, const TScanSpec& spec) {
        names.push_back(name);
        WriteSheetScan(pristine + name, spec);
        original[name] = ReadFileBytes(pristine + name);
    }

    // A saved result is a TIFF; a copied or moved one keeps the scan's type.
    // Without renaming, in the scans' folder, the result takes the scan's
    // own name.
    std::string ResultOf(const std::string& name) const {
        const std::string extension = ProcessImages ? ".tif" : fs::path(name).extension().string();
        if (SaveInOrigPlace && !RenameImages) return scans + fs::path(name).stem().string() + extension;
        return out + fs::path(name).stem().string() + "r" + extension;
    }

    // Complete: a saved TIFF decodes whole; a copied or moved scan is the
    // source's bytes.
    bool Complete(const std::string& name, const std::string& result) {
        return ProcessImages ? EveryTileDecodes(result) : ReadFileBytes(result) == original[name];
    }

    // Runs the scans with a stop requested right after log line StopAfter
    // (1-based; 0: no stop, and the files are checked at every line instead,
    // as a kill there would leave them); returns how many lines were logged.
    size_t RunStoppingAfter(size_t stopAfter) {
        const std::vector<std::string> files = FreshScans(pristine, names, out);
        fs::remove(ModelsIni);
        log.clear();
        onLog = [&](const std::string& line) {
            if (log.size() == stopAfter) RequestStop();
            if (stopAfter == 0) ExpectEveryScanKept(DeleteSourceFiles, "at line \"" + line + "\"");
        };
        RunImages(files);
        onLog = nullptr;
        ClearStopRequest();
        return log.size();
    }

    // Every scan is there as it was, or gone with its result complete and
    // oriented; a result in place of its scan is complete and oriented.
    void ExpectEveryScanKept(bool move, const std::string& when) {
        for (const std::string& name : names) {
            const std::string source = scans + name, result = ResultOf(name);
            const bool failed = failedPages.count(name) > 0;
            if (result == source) {
                if (ReadFileBytes(source) == original[name]) continue;
                EXPECT_FALSE(failed) << when << ": " << name << ", a failed page, was replaced by its result";
                EXPECT_TRUE(Complete(name, result)) << when << ": " << result << " is not complete";
                EXPECT_TRUE(Oriented(result, ModelsIni)) << when << ": " << result << " has no orientation";
                continue;
            }
            if (fs::exists(source)) {
                EXPECT_TRUE(ReadFileBytes(source) == original[name]) << when << ": " << name << " changed";
            } else {
                EXPECT_TRUE(move) << when << ": " << name << " is gone from a copy run";
                EXPECT_FALSE(failed) << when << ": " << name << ", a failed page, is gone";
                EXPECT_TRUE(fs::exists(result)) << when << ": " << name << " is gone without a result";
            }
            if (!fs::exists(result)) continue;
            EXPECT_TRUE(Complete(name, result)) << when << ": " << result << " is not complete";
            EXPECT_TRUE(failed || Oriented(result, ModelsIni)) << when << ": " << result << " has no orientation";
        }
    }

    void ExpectNothingLost(bool move, const std::string& when) {
        ExpectEveryScanKept(move, when);
        std::error_code ec;
        for (const std::string& folder : {scans, out})
            for (const auto& e : fs::directory_iterator(folder, ec))
                EXPECT_FALSE(IsTempNameBeside(e.path().filename().string())) << when << ": " << e.path();
    }

    void StopAfterEveryLine(bool move) {
        DeleteSourceFiles = move;
        const size_t lines = RunStoppingAfter(0);
        ExpectNothingLost(move, "no stop");
        for (const std::string& name : names) {
            const bool kept = failedPages.count(name) > 0 || ResultOf(name) == scans + name;
            ASSERT_EQ(fs::exists(scans + name), kept || !move) << name;
        }
        for (size_t k = 1; k <= lines; ++k) {
            RunStoppingAfter(k);
            ExpectNothingLost(move, "stop after line " + std::to_string(k) + " \"" + log[k - 1] + "\"");
        }
    }

    std::string out, pristine;
    std::vector<std::string> names;
    std::set<std::string> failedPages;  // pages whose frame is not found
    std::map<std::string, std::string> original;
};

}  // namespace

TEST_F(StopAtEveryLine, SaveAndMoveRunLosesNothing) { StopAfterEveryLine(true); }

TEST_F(StopAtEveryLine, CopyRunWithConversionLeavesNoResultWithoutOrientation) { StopAfterEveryLine(false); }

// Step 9 moves or copies the scan unchanged (a BMP: its orientation goes
// into the models ini file); steps 10 and 11 still have their stop checks
// to pass after it.
TEST_F(StopAtEveryLine, MoveAndCopyRunsWithoutImageStepsLoseNothing) {
    ProcessImages = false;
    for (bool move : {true, false}) {
        SCOPED_TRACE(move ? "move" : "copy");
        StopAfterEveryLine(move);
    }
}

// The result replaces its scan (same name, ReplaceFiles): a TIFF scan saved
// as a TIFF in place. Its orientation block is in the file before the file
// takes the name, so the name holds the scan or the oriented result at
// every line, and after a stop at any of them; a failed page's name holds
// its scan throughout.
TEST_F(StopAtEveryLine, InPlaceTiffResultIsNeverWithoutItsOrientation) {
    SaveInOrigPlace = true;
    RenameImages = false;
    names.clear();
    failedPages.clear();
    AddPristine("M-34-37-А-а-1.tif", {.Nomenclature = "M-34-37-А-а-1", .Scale = 25000, .Dpi = 100, .Skew = 1.2});
    // A page whose frame is not found keeps its original in place.
    AddPristine("M-34-37-А-а-2.tif", {.Nomenclature = "M-34-37-А-а-2", .Scale = 25000, .Dpi = 100, .Frame = false});
    failedPages.insert(names.back());
    for (bool move : {true, false}) {
        SCOPED_TRACE(move ? "move" : "copy");
        StopAfterEveryLine(move);
        EXPECT_NE(ReadFileBytes(scans + names[0]), original[names[0]]) << "the result replaced the scan";
    }
}
