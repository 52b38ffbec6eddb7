#pragma once
// The main window's explanation: what Start will do with the current
// settings (core/Settings.h) and the state of the window's controls.
#include <string>
#include <vector>

struct TInfoState {
    bool SearchPage = false;     // page 2 (directory search) is showing
    std::string DirText;         // cmbDirList's text
    bool IncludeSubDir = false;  // chbIncludeSubDir
    int FilterIndex = 0;         // cmbFilter2's item index (page 2)
    // The converter's format names, index = ConvertFormat (the settings
    // dialog's cmbFileFormats items).
    std::vector<std::string> FormatNames;
};

// The memo's lines: the explanation (one line, wrapped by the memo),
// "..........." and the hint to the settings button.
std::vector<std::string> InfoLines(const TInfoState& state);

// Appends a phrase; after a sentence's full stop the phrase's first letter
// (a-z, а-я) becomes upper case.
void AppendPhrase(std::string& text, const std::string& phrase);
