/*
 * Builds the preview's report and writes it. ReportText loads each file into a TRaster and turns
 * it, with its listed size and time, into one FileLine under HeaderLine. It sums the known sizes
 * into the closing total line. WriteReport checks the target with ReportMayReplace and clears
 * leftovers beside it. It then builds the text, checks again, converts to Windows-1251 and writes
 * atomically.
 */
#include "ui/PreviewReport.h"

#include "batch/RunLeftovers.h"
#include "core/FixedFloat.h"
#include "core/Format.h"
#include "core/Helpers.h"
#include "core/MessageTable.h"
#include "platform/Cp1251.h"
#include "platform/FileSystem.h"
#include "platform/IniText.h"
#include "platform/Locale.h"
#include "raster/Raster.h"
#include "ui/PreviewFacts.h"
#include "ui/PreviewListing.h"
#include "ui/PreviewMessages.h"

#include <cerrno>
#include <chrono>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kLineEnd = "\r\n";

// Every field, the last included, is followed by a tab, so a line of n fields holds n tabs before
// CR LF.
std::string Line(const std::vector<std::string>& fields) {
    std::string line;
    for (const std::string& field : fields) line += field + "\t";
    return line + kLineEnd;
}

std::string HeaderLine() {
    using namespace previewtext;
    return Line({kNumber, kNomenclature, kFileName, kSizeMb, kChangedColumn, kType, kCompression, kBitsPerPixel,
                 kResolution, std::string(kWidth) + ", " + kCentimetres, std::string(kHeight) + ", " + kCentimetres,
                 kPyramid, kOriented});
}

// 1048576 bytes are one megabyte (1024 × 1024).
std::string Megabytes(int64_t bytes) { return FixedFloatText(static_cast<double>(bytes) / 1048576, 5, 2); }

std::string YesNo(bool yes) { return MessageText(yes ? msgYes : msgNo); }

std::string FileLine(size_t number, const TReportFile& file, const TRaster& raster) {
    const float dpi = raster.XResolution();
    // With no positive resolution the centimetre fields stay empty instead of dividing by zero;
    // millimetres divided by 10 give centimetres.
    const auto centimetres = [dpi](int32_t pixels) {
        return dpi > 0 ? FixedFloatText(PixelsToMm(pixels, dpi) / 10, 5, 1) : std::string();
    };
    const TRasterFileFacts facts = raster.FileFacts();
    // Pyramid and orientation are answered yes only for a TIFF; every other type gets the no text.
    const bool tiff = facts.FileType == ftTiff;
    return Line({
        std::to_string(number),
        NomenclatureOf(file.Path),
        FileNameOf(file.Path),
        file.Size ? Megabytes(*file.Size) : std::string(),
        file.Time ? FormatShortDate(std::chrono::system_clock::from_time_t(*file.Time)) : std::string(),
        RasterTypeText(raster),
        raster.Quality() != 0 ? "JPEG" : "",
        std::to_string(raster.BitCount()),
        FixedFloatText(dpi, 5, 1),
        centimetres(raster.Width()),
        centimetres(raster.Height()),
        YesNo(tiff && facts.HasPyramid),
        YesNo(tiff && raster.HasOrientation()),
    });
}

void RefuseUnlessReportMayReplace(const std::string& fileName) {
    if (!ReportMayReplace(fileName))
        throw EReportTargetRefused(Format(MessageText(msgPreviewNotReportTextFmt), {fileName}));
}

}  // namespace

bool ReportMayReplace(const std::string& fileName) {
    struct stat st {};
    // When stat fails, the name is free only if nothing is there (ENOENT) or a path part is no
    // directory (ENOTDIR). Any other error refuses. Because stat follows links, a dangling link
    // counts as nothing there.
    if (::stat(fileName.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR;
    // A file whose bytes cannot be seen cannot be told to be a report.
    return S_ISREG(st.st_mode) && ::access(fileName.c_str(), R_OK) == 0 && !NamesNoIniText(fileName);
}

std::string ReportText(const std::vector<TReportFile>& files) {
    std::string text = HeaderLine();
    int64_t totalBytes = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        TRaster raster;
        // A file that cannot be loaded raises out of here, so no partial report text is returned.
        raster.LoadFromFile(files[i].Path);
        text += FileLine(i + 1, files[i], raster);
        // A file with unknown size adds nothing to the total.
        if (files[i].Size) totalBytes += *files[i].Size;
    }
    return text + "\t\t" + previewtext::kTotal + "\t" + Megabytes(totalBytes) + " " + previewtext::kMegabytes +
           kLineEnd;
}

void WriteReport(const std::vector<TReportFile>& files, const std::string& fileName) {
    RefuseUnlessReportMayReplace(fileName);
    // Removed before the report is built, so the atomic write below starts with no leftovers
    // beside the target.
    RemoveLeftoversBeside({fileName});  // what a report that was killed while written left there
    const std::string bytes = Utf8ToCp1251(ReportText(files));
    // Checked again because loading every raster takes time, and something else may have been put
    // at the name meanwhile.
    RefuseUnlessReportMayReplace(fileName);
    WriteFileAtomically(fileName, bytes);
}
