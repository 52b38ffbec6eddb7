/*
 * Turns point arrays into text lines and saves them. DatLine and MetPointLine format one point
 * with the files' fixed decimal point. WritePointsTxt builds and saves a whole numbered point
 * file. WritePointsList only appends one object's lines to the caller's vector, which WriteMetFile
 * later frames and saves. Both save paths go through SaveLines, which writes the whole text in one
 * call and turns any std::exception into the program's formatted file-write error.
 */
#include "core/CoordinateFiles.h"

#include "core/Format.h"
#include "core/GeometryMessages.h"
#include "core/Helpers.h"
#include "core/MessageTable.h"
#include "platform/Cp1251.h"
#include "platform/FileSystem.h"

#include <exception>

namespace {

// Numbers in these files always use "." whatever the user's locale.
constexpr char kFileDecimalSeparator = '.';

// The Z column is always written as 0.000; for example, number 3 and point (12.5, 7) give "3
// 12.500 7.000 0.000".
std::string DatLine(int32_t number, const TFloatPoint& p) {
    return FormatWithSeparator("%d %.3f %.3f 0.000", {number, p.X, p.Y}, kFileDecimalSeparator);
}

std::string MetPointLine(const TFloatPoint& p) {
    return FormatWithSeparator("%.3f   %.3f   0.000", {p.X, p.Y}, kFileDecimalSeparator);
}

// Windows-1251 text, every line (the last one too) ended by CR LF.
void SaveLines(const std::string& fileName, const std::vector<std::string>& lines) {
    // The whole text is built first so that WriteFileAtomically receives it in a single call.
    std::string text;
    for (const std::string& line : lines) text += Utf8ToCp1251(line) + "\r\n";
    try {
        WriteFileAtomically(fileName, text);
    } catch (const std::exception&) {
        RaiseErrorFmt(MessageText(msgFileWriteErrorFmt), {fileName});
    }
}

}  // namespace

bool WritePointsTxt(const std::string& fileName, const TPointsArray& points, bool close) {
    std::vector<std::string> lines;
    // Numbering starts at 1, so points[0] is written as point 1.
    for (size_t i = 0; i < points.size(); ++i) lines.push_back(DatLine(static_cast<int32_t>(i + 1), points[i]));
    // With three points and close set, a fourth line numbered 4 repeats points[0]. An empty array
    // stays empty even with close, so an empty file is saved.
    if (close && !points.empty()) lines.push_back(DatLine(static_cast<int32_t>(points.size() + 1), points[0]));
    SaveLines(fileName, lines);
    return true;
}

void WritePointsList(std::vector<std::string>& lines, const TPointsArray& points, const std::string& comment1,
                     const std::string& comment2) {
    lines.push_back("#");
    if (!comment1.empty()) lines.push_back("//" + comment1);
    if (!comment2.empty()) lines.push_back("//" + comment2);
    for (const TFloatPoint& p : points) lines.push_back(MetPointLine(p));
    // An empty array adds only "#" and the comment lines.
    if (!points.empty()) lines.push_back(MetPointLine(points[0]));  // closes the polygon
}

bool WriteMetFile(const std::string& fileName, std::vector<std::string>& lines) {
    if (lines.empty()) {
        lines.push_back("NO DATA");
    } else {
        // One object of two points gives MET, BEGIN, XY, #, its comment lines, the two point
        // lines, the first point again, then END.
        lines.insert(lines.begin(), {"MET", "BEGIN", "XY"});
        lines.push_back("END");
    }
    SaveLines(fileName, lines);
    return true;
}
