/*
 * Builds the text block of an object record: for a table, a layout header followed by
 * tab-separated cells, then one entry for each label linked to a parameter of the map. Every piece
 * of user text passes through DmfText and then has the format's own marker bytes replaced, so the
 * markers this file writes are the only ones in the result. DmfObjectText is the entry point;
 * DmfTableText and LabelText build the two kinds of content.
 */
#include "Service/VectorMap/DmfWriterText.h"

#include "Service/VectorMap/DmfWriterBuffer.h"
#include "Service/VectorMap/DmfWriterRecords.h"
#include "Service/VectorMap/MapLabel.h"
#include "Service/VectorMap/MapTable.h"
#include "Service/VectorMap/VectorMap.h"
#include "core/Format.h"

#include <algorithm>
#include <functional>

namespace {

constexpr char kLabelStart = '\x01';
constexpr char kLabelEnd = '\x02';
constexpr char kLabelTextStart = '\x03';
constexpr char kFieldStart = '\x05';
constexpr char kTableEnd = '\x07';
constexpr char kTab = '\t';
constexpr char kLf = '\n';
// Written as the L value of every part of a label that is not visible, in place of its packed
// placement.
constexpr int32_t kHiddenPlacement = 129;
constexpr char kAlignLetters[] = "LCR";

// Blanks out the bytes that separate the fields of a label (0x01..0x05).
std::string LabelFieldText(const std::string& utf8) {
    // Tabs and line feeds are kept in label texts; only the label's field bytes are blanked.
    std::string s = DmfText(utf8);
    for (char& c : s)
        if (c >= '\x01' && c <= '\x05') c = ' ';
    return s;
}

// A table cell: CR LF becomes "||"; a lone CR or LF, a tab or a control
// byte of the format would break the layout and becomes a blank.
std::string CellText(const std::string& utf8) {
    // For example, "a\r\nb\rc" becomes "a||b c".
    std::string in = DmfText(utf8), out;
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '\r' && i + 1 < in.size() && in[i + 1] == '\n') {
            out += "||";
            ++i;
        } else if (in[i] == '\r' || in[i] == kLf || in[i] == kTab || (in[i] >= '\x01' && in[i] <= '\x07')) {
            out += ' ';
        } else {
            out += in[i];
        }
    }
    return out;
}

// Floats in the general format, 15 significant digits, "." always.
std::string FloatText(double v) { return FormatWithSeparator("%g", {v}, '.'); }

std::string JoinParts(const TMapLabel& label, const std::function<std::string(const TLabelInfo&)>& value) {
    std::string s;
    // For example, parts with X values 1.5 and 2 give "1.5|2".
    for (size_t i = 0; i < label.Parts.size(); ++i) s += (i ? "|" : "") + value(label.Parts[i]);
    return s;
}

void AppendField(std::string& s, char tag, const std::string& values) {
    s += kFieldStart;
    s += tag;
    s += values;
}

std::string LabelText(const TMapLabel& label, int32_t paramNumber) {
    std::string s(1, kLabelStart);
    s += std::to_string(paramNumber);
    s += kLabelTextStart;
    s += LabelFieldText(label.Text);
    if (!label.Parts.empty()) {
        AppendField(s, 'X', JoinParts(label, [](const TLabelInfo& p) { return FloatText(p.X); }));
        AppendField(s, 'Y', JoinParts(label, [](const TLabelInfo& p) { return FloatText(p.Y); }));
        AppendField(s, 'Z', JoinParts(label, [](const TLabelInfo& p) { return FloatText(p.ZValue); }));
        AppendField(s, 'O', JoinParts(label, [](const TLabelInfo& p) { return std::to_string(p.OValue); }));
        const bool visible = label.Visible;
        AppendField(s, 'L', JoinParts(label, [visible](const TLabelInfo& p) {
                        // The placement is packed as PlacementX * 256 + PlacementY, so X = 1 and Y
                        // = 2 give 258.
                        return std::to_string(visible ? p.PlacementX * 256 + p.PlacementY : kHiddenPlacement);
                    }));
    }
    if (label.SValue > 0) AppendField(s, 'S', std::to_string(label.SValue));
    if (label.PFlag) AppendField(s, 'P', "0");
    s += kLabelEnd;
    return s;
}

}  // namespace

// For example, two columns (align 1, sized, width 80; align 0, unsized, width 40) and RowCount 3
// with a header give "COLS 2 C80 L+40", a line feed, "ROWS 3", then 0x07.
std::string DmfTableText(const TMapTable& t) {
    std::string s = "COLS " + std::to_string(t.Columns.size());
    for (const TTableColumn& c : t.Columns) {
        s += ' ';
        s += kAlignLetters[c.Align < 3 ? c.Align : 0];
        if (!c.Sized) s += '+';
        s += std::to_string(c.Width);
    }
    s += kLf;
    if (t.RowHeight > 0) s += "ROWHEIGHT " + std::to_string(t.RowHeight) + kLf;
    if (!t.Format.empty()) s += "FORMAT " + CellText(t.Format) + kLf;
    s += "ROWS " + std::to_string(t.RowCount);
    // NOHEADER goes on its own line before the 0x07 that ends the layout part.
    if (!t.HasHeader) s += std::string(1, kLf) + "NOHEADER";
    s += kTableEnd;
    // Every stored cell is written; a column shorter than the longest one
    // gives empty cells.
    size_t rows = 0;
    // The number of rows comes from the longest stored column, not from RowCount. Cells in columns
    // beyond Columns.size() are never written, and with no columns no cells are written at all.
    for (const auto& column : t.Cells) rows = std::max(rows, column.size());
    for (size_t row = 0; row < rows; ++row) {
        for (size_t col = 0; col < t.Columns.size(); ++col) {
            const bool has = col < t.Cells.size() && row < t.Cells[col].size();
            s += has ? CellText(t.Cells[col][row]) : std::string();
            // Cells are separated by tabs, and each row, including the last, ends with a line
            // feed.
            s += col + 1 < t.Columns.size() ? kTab : kLf;
        }
    }
    return s;
}

std::string DmfObjectText(const TMapObject& obj, const TDmfIndexes& indexes) {
    std::string s;
    // A table's layout and cells come first, and its labels are appended after them.
    if (const auto* table = dynamic_cast<const TMapTable*>(&obj)) s = DmfTableText(*table);
    for (int32_t i = 0; i < obj.LabelCount(); ++i) {
        const TMapLabel& label = *obj.Label(i);
        // Labels without a parameter of this map have nothing to refer to.
        const int32_t index = indexes.ParamIndex(label.Param());
        if (index < 0) continue;
        // Labels are numbered by their parameter's list position offset by FirstParamID.
        s += LabelText(label, index + TVectorMap::FirstParamID);
    }
    return s;
}
