/*
 * Steps 0 to 2 of the batch run: parse the scan's nomenclature from its file name, compute and
 * project the sheet frame into the chosen coordinate system, and save the frame corners. Each step
 * reads the TSheetState filled by the earlier ones in run.Sheet and sets its Succeeded flag only
 * on success. Format 0 writes one file per sheet. Formats 1 and 2 collect sheets during the run,
 * and WriteRunCoordinateFile saves them once at the end.
 */
#include "batch/CoordinateSteps.h"

#include "batch/BatchLog.h"
#include "batch/BatchMessages.h"
#include "batch/BatchPaths.h"
#include "core/CoordinateFiles.h"
#include "core/Errors.h"
#include "core/FileUtils.h"
#include "core/MessageTable.h"
#include "core/Nomenclature.h"
#include "core/Settings.h"
#include "core/SheetFrame.h"
#include "platform/Cp1251.h"
#include "platform/Dialogs.h"
#include "platform/FileSystem.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <numbers>

namespace {

// File-name parts of the coordinate systems, indexed by OrientSC. "CK" are
// the Latin letters C and K.
const std::array<std::string, kCoordSystemCount> kCoordSystemNames = {
    "",
    "CK42 15°(3-я зона)",
    "CK42 21°(4-я зона)",
    "CK42 27°(5-я зона)",
    "CK42 33°(6-я зона)",
    "CK42 39°(7-я зона)",
    "CK63 23,5°(1-я зона)",
    "CK63 26,5°(2-я зона)",
    "CK63 29,5°(3-я зона)",
    "CK63 32,5°(4-я зона)",
    "CK63 35,5°(5-я зона)",
    "CK63 38,5°(6-я зона)",
};

const char* const kMetComment1 = "Layer 1 Tessamorin";
const char* const kMetComment2Prefix = "P[0] ";
const char* const kRunFileBaseName = "Coords";

// Index 0 is valid and has an empty name; it means the frame's own system and meridian.
bool ValidCoordSystem(int32_t orientSC) { return orientSC >= 0 && orientSC < kCoordSystemCount; }

// Removes leading and trailing blanks and control characters.
std::string Trim(const std::string& s) {
    // Every byte up to and including the space counts as blank; multibyte UTF-8 bytes are above it
    // and stay.
    size_t first = 0, last = s.size();
    while (first < last && static_cast<unsigned char>(s[first]) <= ' ') ++first;
    while (last > first && static_cast<unsigned char>(s[last - 1]) <= ' ') --last;
    return s.substr(first, last - first);
}

double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// Projects the four corners of the sheet frame; false when a corner lies
// outside the zone's valid strip.
bool ProjectCorners(TSheetState& sheet, bool sk63) {
    // The corner order NW, NE, SE, SW is the order TCoordinateMap::AddSheet expects. The
    // projection takes longitude L before latitude B.
    const struct {
        double B, L;
    } geo[4] = {
        {sheet.North, sheet.West},  // north-west
        {sheet.North, sheet.East},  // north-east
        {sheet.South, sheet.East},  // south-east
        {sheet.South, sheet.West},  // south-west
    };
    // Four entries exist before projecting, so a failure part-way leaves the rest zeroed rather
    // than missing.
    sheet.GroundCorners.assign(4, TFloatPoint{});
    for (int i = 0; i < 4; ++i) {
        TFloatPoint& p = sheet.GroundCorners[static_cast<size_t>(i)];
        if (sk63)
            GeoToGaussKrugerSK63(geo[i].L, geo[i].B, sheet.L0, p.X, p.Y);
        else
            GeoToGaussKrugerSK42(geo[i].L, geo[i].B, sheet.L0, p.X, p.Y);
        // Y = 0 marks a point outside the zone.
        if (p.Y == 0 || !std::isfinite(p.X) || !std::isfinite(p.Y)) return false;
    }
    return true;
}

// Puts the text of the ".dat" file just written on the clipboard.
void CopyFrameFileToClipboard(TBatchRun& run, const std::string& fileName) {
    bool copied = false;
    try {
        // The file is read back as CP1251 and converted to UTF-8 for the clipboard. A read failure
        // counts as not copied.
        copied = SetClipboardText(Cp1251ToUtf8(ReadFileBytes(fileName)));
    } catch (const std::exception&) {
        copied = false;
    }
    // Clipboard results go to the log only, not into the file's recorded messages.
    AddLog(run, MessageText(copied ? msgClipboardDone : msgClipboardFailed), false);
}

// Format 0: one ".dat" file per sheet.
void WriteFrameFile(TBatchRun& run) {
    const TSheetState& sheet = run.Sheet;
    // For example, DestDir "out", nomenclature "M-34-37" and OrientSC 1 give "out/M-34-37 CK42
    // 15°(3-я зона).dat".
    const std::string fileName =
        IncludeTrailingSlash(run.DestDir) + sheet.Nom.Text + " " + CoordSystemName(OrientSC) + ".dat";
    bool written = false;
    try {
        // An empty DestDir means the working directory, which needs no creating.
        if (!run.DestDir.empty()) std::filesystem::create_directories(run.DestDir);
        written = WritePointsTxt(fileName, sheet.GroundCorners, NXYZClosePoligon);
    } catch (const std::exception&) {
        written = false;
    }
    if (!written) {
        AddLogFmt(run, MessageText(msgFileSaveErrorFmt), {fileName}, false);
        return;
    }
    // The clipboard copy is made only for the run's last file, so it holds the final sheet's
    // frame.
    if (CopyLastNXYZToClipBrd && run.IsLastFile()) CopyFrameFileToClipboard(run, fileName);
    AddLogFmt(run, MessageText(msgFrameFileFmt), {ShortenFileName(fileName)}, true);
    run.Steps[stepCoordFile].Succeeded = true;
}

// Formats 1 and 2 collect the sheet for the run's file. This collection is
// the run's one unguarded piece of work: a failure in it ends the run.
void CollectSheet(TBatchRun& run, const TBatchExtensions& ext) {
    const TSheetState& sheet = run.Sheet;
    try {
        if (SaveNomenCrdsFmt == 1) {
            // The MET lines and the coordinate map are created at the first collected sheet and
            // then reused for every later one.
            if (!run.MetLines) run.MetLines = std::make_unique<std::vector<std::string>>();
            WritePointsList(*run.MetLines, sheet.GroundCorners, kMetComment1, kMetComment2Prefix + sheet.Nom.Text);
        } else {
            if (!run.CoordMap) run.CoordMap = ext.CreateCoordinateMap(run);
            // A factory may return null; that is then a failure like any other and ends the run.
            if (!run.CoordMap) throw Exception(MessageText(msgDmfOutputMissing));
            run.CoordMap->AddSheet(run.CurrentPath, sheet.Nom, sheet.GroundCorners);
        }
    } catch (const ERunAborted&) {
        // An abort that is already raised passes on unchanged instead of being wrapped a second
        // time.
        throw;
    } catch (const std::exception& e) {
        throw ERunAborted(e.what());
    }
    AddLog(run, MessageText(msgFrameQueued), true);
    run.Steps[stepCoordFile].Succeeded = true;
}

}  // namespace

const std::string& CoordSystemName(int32_t orientSC) {
    // An invalid index returns a reference to a static empty string, which stays valid after the
    // call.
    static const std::string none;
    return ValidCoordSystem(orientSC) ? kCoordSystemNames[static_cast<size_t>(orientSC)] : none;
}

double CoordSystemMeridian(int32_t orientSC) {
    // For zones 1 to 5 (SK42), index 1 gives 6·1 + 9 = 15°. For 6 to 11 (SK63), index 6 gives 3·1
    // + 20.5 = 23.5°. These match kCoordSystemNames.
    if (orientSC >= 1 && orientSC <= 5) return 6.0 * orientSC + 9.0;
    if (orientSC >= 6 && orientSC <= 11) return 3.0 * (orientSC - 5) + 20.5;
    return 0;
}

TStepEnd RunNomenclatureStep(TBatchRun& run) {
    TSheetState& sheet = run.Sheet;
    // Reset for each file, so no nomenclature, frame or error of the previous sheet carries over.
    sheet = TSheetState{};
    ParseNomenclature(ExtractBaseName(run.CurrentPath), sheet.Nom, sheet.Err);
    // A name that parses but cannot be split into sheet parts counts as a range error.
    if (!sheet.Err.Failed() && !SplitNomenclature(sheet.Nom.Text, sheet.Parts, sheet.Level, sheet.Form))
        sheet.Err = errNomenclatureRange;
    if (sheet.Err.Failed()) {
        AddLog(run, sheet.Err.Msg, true);
        // A failed parse still ends as Ran: the step ran, but its Succeeded flag stays false.
        return TStepEnd::Ran;
    }
    AddLogFmt(run, MessageText(msgNomenclatureFmt), {sheet.Nom.Text}, true);
    run.Steps[stepNomenclature].Succeeded = true;
    return TStepEnd::Ran;
}

TStepEnd RunTrapezoidStep(TBatchRun& run) {
    if (!ValidCoordSystem(OrientSC)) {
        AddLog(run, MessageText(msgWrongCoordSystem), true);
        // A coordinate system out of range skips the step instead of failing it for each sheet.
        return TStepEnd::Skipped;
    }
    TSheetState& sheet = run.Sheet;
    bool projected = false;
    try {
        if (sheet.Nom.System == 0)
            SheetFrameSK42(sheet.Parts, sheet.Level, sheet.South, sheet.North, sheet.West, sheet.East, sheet.L0);
        else
            SheetFrameSK63(sheet.Parts, sheet.Level, sheet.South, sheet.North, sheet.West, sheet.East, sheet.L0);
        // A fixed zone replaces the frame's meridian. With OrientSC 0, the L0 from the sheet frame
        // is kept.
        if (OrientSC != 0) sheet.L0 = Radians(CoordSystemMeridian(OrientSC));
        // Zones 6 to 11 are SK63. Index 0 follows the system of the nomenclature itself.
        const bool sk63 = OrientSC > 5 || (OrientSC == 0 && sheet.Nom.System == 1);
        projected = ProjectCorners(sheet, sk63);
    } catch (const std::exception&) {
        // A raise while computing the frame is reported the same way as a corner outside the zone.
        projected = false;
    }
    if (!projected) {
        AddLog(run, MessageText(msgWrongZone), true);
        return TStepEnd::Ran;
    }
    run.Steps[stepTrapezoid].Succeeded = true;
    return TStepEnd::Ran;
}

TStepEnd RunCoordinateFileStep(TBatchRun& run, const TBatchExtensions& ext) {
    switch (SaveNomenCrdsFmt) {
        case 0:
            WriteFrameFile(run);
            return TStepEnd::Ran;
        case 1:
            CollectSheet(run, ext);
            return TStepEnd::Ran;
        case 2:
            // The DMF map comes with the vector-map work; without it the step
            // fails for the sheet instead of pretending to have kept it.
            if (!ext.CreateCoordinateMap) {
                AddLog(run, MessageText(msgDmfOutputMissing), true);
                return TStepEnd::Ran;
            }
            CollectSheet(run, ext);
            return TStepEnd::Ran;
        default:
            AddLog(run, MessageText(msgWrongCoordFormat), true);
            // An unknown output format skips the step, like an invalid coordinate system does.
            return TStepEnd::Skipped;
    }
}

TStepEnd RunCoordinateStep(TBatchRun& run, int step, const TBatchExtensions& ext) {
    switch (step) {
        case stepNomenclature: return RunNomenclatureStep(run);
        case stepTrapezoid: return RunTrapezoidStep(run);
        case stepCoordFile: return RunCoordinateFileStep(run, ext);
        // Steps outside 0 to 2 have no body here and end as skipped.
        default: return TStepEnd::Skipped;
    }
}

void WriteRunCoordinateFile(TBatchRun& run) {
    // Nothing is written when step 2 is disabled, even if sheets were collected earlier.
    if (!run.Steps[stepCoordFile].Enabled) return;
    const bool asc = SaveNomenCrdsFmt == 1 && run.MetLines;
    const bool dmf = SaveNomenCrdsFmt == 2 && run.CoordMap;
    // Nothing was collected (no sheet reached step 2): no file, and no name
    // to build from a coordinate system that may not even be valid.
    if (!asc && !dmf) return;
    // Trim drops the space when the system name is empty, so OrientSC 0 with DestDir "out" gives
    // "out/Coords.asc".
    const std::string base =
        IncludeTrailingSlash(run.DestDir) + Trim(std::string(kRunFileBaseName) + " " + CoordSystemName(OrientSC));
    const std::string fileName = base + (asc ? ".asc" : ".dmf");
    bool written = false;
    try {
        if (asc) {
            // A false result is turned into a raise so that both failures share the one save-error
            // log line.
            if (!WriteMetFile(fileName, *run.MetLines)) throw Exception(fileName);
            written = true;
        } else {
            // Save appends ".dmf" to the base itself.
            written = run.CoordMap->Save(base);  // false: a map without sheets
        }
    } catch (const std::exception&) {
        AddLogFmt(run, MessageText(msgFileSaveErrorFmt), {fileName}, false);
        return;
    }
    if (!written) return;
    // A blank line separates the run's file message from the log lines before it. Neither line is
    // recorded for a file.
    AddLog(run, "", false);
    AddLogFmt(run, MessageText(msgRunFrameFileFmt), {ShortenFileName(fileName)}, false);
}
