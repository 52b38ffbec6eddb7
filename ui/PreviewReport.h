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
//
// The report replaces only what it could have written itself: a name that
// holds anything else (a scan, any other file that is no such text, a
// folder), directly or through links, is refused with its own message.
#include "core/Exception.h"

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

// A report's target that ReportMayReplace refuses; the message names it.
class EReportTargetRefused : public Exception {
public:
    using Exception::Exception;
};

// FileName may take the report: nothing stands there (nor where its links
// lead), or a regular file this user can read whose bytes are text as the
// report writes it, Windows-1251 with no control byte but TAB and line ends
// (the ini writer's test, platform/IniText.h). Decided by the content of
// the file the name finally leads to, whatever its extension.
bool ReportMayReplace(const std::string& fileName);

// The report's text (UTF-8, lines ended by "\r\n"). Raises the raster's
// exception for a file that cannot be opened.
std::string ReportText(const std::vector<TReportFile>& files);

// Builds the report and writes it to `fileName` in Windows-1251 (through a
// temporary file and a rename, where its links lead). Nothing is written
// when a file cannot be opened or the write fails; both raise. A target
// ReportMayReplace refuses raises EReportTargetRefused, before any file is
// read and again right before the write (the files took their time).
void WriteReport(const std::vector<TReportFile>& files, const std::string& fileName);
