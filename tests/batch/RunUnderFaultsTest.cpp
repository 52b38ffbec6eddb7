// Whole runs under faults: a file-size limit, a source folder that does not
// let a moved file go, and the process killed at any moment. Nothing is
// lost, every final name holds a complete file, and nothing of a killed run
// outlives the start of the next.
#include "batch/ImageStepMessages.h"
#include "core/Format.h"
#include "core/MessageTable.h"
#include "platform/FileSystem.h"
#include "platform/MessagePump.h"
#include "platform/TempFile.h"
#include "raster/tiff/TiffFile.h"
#include "tests/batch/ImageRunSupport.h"
#include "tests/platform/OtherDisk.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A temporary file of ours: beside a result, or a work copy.
bool IsOurTemporary(const std::string& name) { return IsTempNameBeside(name) || TRaster::IsWorkFileName(name); }

std::vector<std::string> TemporariesIn(const std::string& dir) {
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (IsOurTemporary(e.path().filename().string())) found.push_back(e.path().string());
    return found;
}

// The file opens and every pixel of it can be decoded: a TIFF by libtiff,
// tile by tile; a BMP or JPEG by the raster, which refuses one that is cut.
bool CompleteImage(const std::string& path) {
    try {
        if (GetRasterFileType(path) != ftTiff) {
            TRaster raster;
            raster.LoadFromFile(path);
            return true;
        }
        TIFF* tif = TiffOpenFile(path, "r");
        if (!tif) return false;
        uint32_t w = 0, h = 0;
        TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
        TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
        std::vector<uint32_t> pixels(size_t(w) * h);
        const bool ok = w > 0 && h > 0 && TIFFReadRGBAImage(tif, w, h, pixels.data(), 1) &&
                        TiffLastError(tif).empty() && !TiffIsCorrupted(tif);
        TIFFClose(tif);
        return ok;
    } catch (const std::exception&) {
        return false;
    }
}

class RunUnderFaults : public ImageRunTest {
protected:
    void SetUp() override {
        ImageRunTest::SetUp();
        OrientRasters = false;  // the image steps alone: load, convert, save
        out = dir.Path() + "Out/";
        SaveInOrigPlace = false;
        SaveResultsDir = out;
        temp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : TempDirectory();
    }

    // Runs the files in a child process, which Prepare may limit first, and
    // returns its wait status; the child's log lines come back in `log`.
    int RunInChild(const std::vector<std::string>& files, const std::function<void()>& prepare = {}) {
        const std::string logFile = dir.File("child.log");
        const pid_t child = ::fork();
        if (child == 0) {
            if (prepare) prepare();
            RunImages(files);
            std::ofstream out(logFile);
            for (const std::string& line : log) out << line << '\n';
            out.close();
            ::_exit(out ? 0 : 3);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        log.clear();
        std::ifstream in(logFile);
        for (std::string line; std::getline(in, line);) log.push_back(line);
        return status;
    }

    std::string out;
    std::string temp;
};

}  // namespace

// Under a file-size limit (ulimit -f) a result too large for it fails its
// step with the step's own message, leaves no partial or temporary file and
// keeps its source; the run goes on and closes with its summary. Copying,
// saving, and saving with the source moved.
TEST_F(RunUnderFaults, FileSizeLimitFailsTheStepNotTheRun) {
    const struct {
        const char* Mode;
        const char* Extension;
        bool Save, Move;
    } modes[] = {{"copy", ".bmp", false, false}, {"save", ".jpg", true, false}, {"save and move", ".jpg", true, true}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.Mode);
        fs::remove_all(scans);
        fs::remove_all(out);
        fs::create_directories(scans);
        // 4.2 MB as a BMP, beyond the limit; the other one well below it.
        const std::string big = Scan(std::string("M-34-37-А-а-1") + m.Extension, TScanSpec{.Dpi = 140});
        const std::string small = Scan(std::string("M-34-37-А-а-2") + m.Extension, TScanSpec{.Dpi = 50});
        const std::string bigBytes = ReadFileBytes(big), smallBytes = ReadFileBytes(small);
        RenameImages = !m.Save;  // copying is step 9 of a run that renames
        ProcessImages = ConvertImages = m.Save;
        ConvertFormat = 0;  // BMP
        DeleteSourceFiles = m.Move;

        const int status = RunInChild({big, small}, [] {
            const rlimit limit{2u << 20, 2u << 20};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });

        ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        const std::string bigDest = out + (m.Save ? "M-34-37-А-а-1.bmp" : "M-34-37-А-а-1r.bmp");
        const std::string smallDest = out + (m.Save ? "M-34-37-А-а-2.bmp" : "M-34-37-А-а-2r.bmp");
        EXPECT_TRUE(Logged(Format(MessageText(m.Save ? 65294 : msgCopyErrorFmt), {bigDest})));
        EXPECT_TRUE(Logged(Format(MessageText(65231), {2})));  // "Всего обработано растров: 2"
        EXPECT_TRUE(ReadFileBytes(big) == bigBytes);
        EXPECT_FALSE(fs::exists(bigDest));
        EXPECT_TRUE(CompleteImage(smallDest));
        EXPECT_EQ(fs::exists(small), !m.Move);
        if (!m.Move) {
            EXPECT_TRUE(ReadFileBytes(small) == smallBytes);
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);
        EXPECT_TRUE(TemporariesIn(scans).empty());
        EXPECT_TRUE(TemporariesIn(temp).empty());
    }
}

// While a run saves, every temporary file of it is named after its target
// alone (never a temporary file of a temporary file) and held locked, so
// that a run starting elsewhere never takes it for a leftover.
TEST_F(RunUnderFaults, TemporaryFilesAreFlatNamedAndLockedWhileInUse) {
    ProcessImages = ConvertImages = true;
    ConvertFormat = 2;  // TIFF, with its header area reserved
    const std::string scan = Scan("M-34-37-А-а-1.bmp", TScanSpec{.Dpi = 100});
    std::set<std::string> seen;
    int unlocked = 0;
    SetPumpHook([&] {
        for (const std::string& dirPath : {out, temp})
            for (const std::string& path : TemporariesIn(dirPath)) {
                const std::string name = fs::path(path).filename().string();
                if (!seen.insert(name).second) continue;
                const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
                if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ++unlocked;
                if (fd >= 0) ::close(fd);
            }
    });
    RunImages({scan});
    SetPumpHook({});
    EXPECT_TRUE(CompleteImage(out + "M-34-37-А-а-1.tif"));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(unlocked, 0);
    for (const std::string& name : seen) {
        if (TRaster::IsWorkFileName(name)) continue;
        EXPECT_EQ(name.rfind(".M-34-37-А-а-1.tif.", 0), 0u) << name;
    }
}

// A move to another disk from a folder that does not let the scan go: the
// move fails and leaves no copy behind; the log, "Files.txt" and the result
// list agree that nothing was moved.
TEST_F(RunUnderFaults, MoveFromAFolderThatKeepsItsFilesLeavesNoCopy) {
    otherdisk::TOtherDiskDir otherDisk(dir.Path());
    if (otherDisk.Path().empty()) GTEST_SKIP() << "no second file system to move to";
    SaveResultsDir = otherDisk.Path() + "Out";
    RenameImages = true;
    DeleteSourceFiles = true;
    const std::string scan = Scan("M-34-37-А-а-1.bmp", TScanSpec{.Dpi = 50});
    const std::string bytes = ReadFile(scan);
    otherdisk::TUndeletable keep(scans);
    if (!keep.Ok()) GTEST_SKIP() << "cannot make a folder read-only here";

    RunImages({scan});

    const std::string dest = otherDisk.Path() + "Out/M-34-37-А-а-1r.bmp";
    EXPECT_TRUE(Logged(Format(MessageText(msgMoveErrorFmt), {dest})));
    EXPECT_FALSE(fs::exists(dest));
    EXPECT_TRUE(fs::is_empty(otherDisk.Path() + "Out"));
    EXPECT_EQ(ReadFile(scan), bytes);
    EXPECT_TRUE(fileOps.empty());
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].Path, scan);
    EXPECT_EQ(results[0].Flags, rfError);
}

// A run killed (SIGKILL) at a dozen moments, then run again: every source
// is intact or was moved only after its result was complete, every final
// name holds a complete file, no leftover of the killed run remains once
// the next run has started, and that run completes every scan.
TEST_F(RunUnderFaults, KilledRunsLoseNothingAndLeaveNothingBehind) {
    ProcessImages = ConvertImages = true;
    ConvertFormat = 2;  // TIFF: a temporary file of libtiff's and a reserved copy
    DeleteSourceFiles = true;
    // A BMP (read through a work copy), a stripped TIFF (read strip by strip
    // into a work copy) and a JPEG (held whole).
    const std::string pristine = dir.Path() + "Pristine/";
    fs::create_directories(pristine);
    const std::vector<std::string> names = {"M-34-37-А-а-1.bmp", "M-34-37-А-а-2.tif", "M-34-37-А-а-3.jpg"};
    const std::vector<TScanSpec> specs = {{.Nomenclature = "M-34-37-А-а-1", .Dpi = 100},
                                          {.Nomenclature = "M-34-37-А-а-2", .Dpi = 100, .Skew = -0.8},
                                          {.Nomenclature = "M-34-37-А-а-3", .Dpi = 100, .Skew = 2.1}};
    for (size_t i = 0; i < names.size(); ++i) {
        if (i == 1) {
            TScanFileOptions stripped;
            stripped.Dpi = 100;
            stripped.TiffLayout = TTiffLayout::Strips;
            stripped.TiffCompression = TTiffCompression::Lzw;
            WriteScanFile(TSyntheticScan(ScanOptions(specs[i])).Render(), pristine + names[i], stripped);
        } else {
            WriteSheetScan(pristine + names[i], specs[i]);
        }
    }
    auto fresh = [&] { return FreshScans(pristine, names, out); };
    auto resultOf = [&](const std::string& name) { return out + fs::path(name).stem().string() + ".tif"; };
    std::map<std::string, std::string> original;
    for (const std::string& name : names) original[name] = ReadFileBytes(pristine + name);
    // Every source is as it was, or gone with its result complete.
    auto expectNothingLost = [&](const char* when) {
        for (const std::string& name : names) {
            if (fs::exists(scans + name))
                EXPECT_TRUE(ReadFileBytes(scans + name) == original[name]) << when << ": " << name << " changed";
            else
                EXPECT_TRUE(CompleteImage(resultOf(name))) << when << ": " << name << " moved without its result";
        }
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(out, ec)) {
            const std::string file = e.path().filename().string();
            if (!IsOurTemporary(file)) {
                EXPECT_TRUE(CompleteImage(e.path().string())) << when << ": " << file;
            }
        }
    };

    // One whole run first, for how long a run takes.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(RunInChild(fresh()), 0);
    const auto whole = std::chrono::steady_clock::now() - start;
    for (const std::string& name : names) ASSERT_TRUE(CompleteImage(resultOf(name))) << name;

    int leftoversSeen = 0;
    for (int k = 0; k < 12; ++k) {
        SCOPED_TRACE("killed at " + std::to_string(k + 1) + "/12 of a run");
        const std::vector<std::string> files = fresh();
        const pid_t child = ::fork();
        if (child == 0) {
            RunImages(files);
            ::_exit(0);
        }
        std::this_thread::sleep_for(whole * (2 * k + 1) / 24);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        expectNothingLost("after the kill");
        leftoversSeen += int(TemporariesIn(out).size() + TemporariesIn(scans).size() + TemporariesIn(temp).size());

        // The next run: by its first file no leftover remains.
        std::vector<std::string> remaining;
        for (const std::string& f : files)
            if (fs::exists(f)) remaining.push_back(f);
        if (remaining.empty()) continue;
        bool checked = false;
        onLog = [&](const std::string& line) {
            if (checked || line.find("Обрабатывается файл") == std::string::npos) return;
            checked = true;
            for (const std::string& d : {out, scans, temp})
                for (const std::string& left : TemporariesIn(d)) ADD_FAILURE() << "left over: " << left;
        };
        log.clear();
        RunImages(remaining);
        onLog = nullptr;
        EXPECT_TRUE(checked);
        expectNothingLost("after the next run");
        for (const std::string& name : names) {
            EXPECT_FALSE(fs::exists(scans + name)) << name;
            EXPECT_TRUE(CompleteImage(resultOf(name))) << name;
        }
        for (const std::string& d : {out, scans, temp}) EXPECT_TRUE(TemporariesIn(d).empty()) << d;
    }
    RecordProperty("LeftoversOfKilledRuns", leftoversSeen);
}
