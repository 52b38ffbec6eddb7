#pragma once
// The preview's report: one tab-separated line of facts per selected file,
// under a header line and above a total of the sizes, written as
// Windows-1251 text with CR LF line ends.
//
// Every field of the header and file lines is followed by a tab; the total
// line is two tabs, "Всего", a tab and the summed megabytes with " Мб", so
// that "Всего" stands in column 3 and the sum in column 4. Numbers use the
// user's decimal separator.
//
// Each file is opened as a plain TRaster (headers and orientation block) to
// read its facts. A file without a resolution gets empty centimetre columns
// (no division by zero); a file whose size is unknown adds nothing to the
// total.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

struct TReportFile {
    std::string Path;
    std::optional<int64_t> Size;      // bytes on disk, as listed
    std::optional<std::time_t> Time;  // modification time, as listed
};

// The report's text (UTF-8, lines ended by "\r\n"). Raises the raster's
// exception for a file that cannot be opened.
std::string ReportText(const std::vector<TReportFile>& files);

// Builds the report and writes it to `fileName` in Windows-1251 (through a
// temporary file and a rename). Nothing is written when a file cannot be
// opened or the write fails; both raise.
void WriteReport(const std::vector<TReportFile>& files, const std::string& fileName);
