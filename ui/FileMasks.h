#pragma once
// The file-type filters of the main and preview windows: index = item index
// of the filter combo boxes.
#include <string>

struct TFileMask {
    int MessageId;     // the item text
    const char* Mask;  // ';'-separated, matched without regard to case
};

inline constexpr int kFileMaskCount = 8;

// Item 1 names three image types and takes DMF files too; items 6 and 7 are
// the sheets of the two nomenclature systems (Latin M and X in the masks).
inline constexpr TFileMask FileMasks[kFileMaskCount] = {
    {5101, "*.*"},
    {5102, "*.tif;*.tiff;*.bmp;*.jpg;*.jpeg;*.dmf"},
    {5103, "*.tif;*.tiff"},
    {5104, "*.bmp"},
    {5105, "*.jpg;*.jpeg"},
    {5106, "*.dmf"},
    {5107, "M*.tif;M*.tiff;M*.bmp;M*.jpg;M*.jpeg;M*.dmf"},
    {5108, "X*.tif;X*.tiff;X*.bmp;X*.jpg;X*.jpeg;X*.dmf"},
};

// The item text of filter `index` (0..7).
const std::string& FileMaskText(int index);
