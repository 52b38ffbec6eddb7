#pragma once
// The names of the batch run's results: renaming by the settings RenameMode
// and Prefix, the result of a copy or move (step 9) and of a save (step 10).
#include "core/Exception.h"

#include <cstdint>
#include <string>

// A suffix that may be added to a file name: it holds no path separator
// ("/", or "\" as the operator may mean it), no "..", and no control
// character (NUL included). The settings dialog and the run both check it.
bool IsValidSuffix(const std::string& suffix);

// A result name that would leave its destination folder (a suffix or name
// holding "/", "..", ...). Its text says so; Path is the refused path.
class EResultNameRefused : public Exception {
public:
    EResultNameRefused(std::string message, std::string path) : Exception(std::move(message)), path_(std::move(path)) {}
    const std::string& Path() const noexcept { return path_; }

private:
    std::string path_;
};

// Splits Path into Dir (with its trailing "/"), Base and Ext (from the last
// "." of the name on, empty without one). RenameMode 0: Dir + NewName + Ext
// when NewName is not empty, else unchanged; RenameMode 1: Dir + Base +
// Prefix + Ext; any other mode leaves Path unchanged. Raises
// EResultNameRefused, Path unchanged, when Prefix is no valid suffix (mode
// 1) or the new name is no plain name inside Dir ("/", ".", "..", NUL).
void RenameByMode(std::string& path, const std::string& newName);

// Step 9's destination: DestDir + the source's name with its extension,
// renamed when RenameImages is on (NewName: the sheet's nomenclature, empty
// when none was read).
std::string CopyDestination(const std::string& destDir, const std::string& source, const std::string& newName);

// The extension a saved file gets: ".bmp" for 1, ".jpg" for 2, ".tif" for
// 3 (a ".jpeg" source is saved as ".jpg", a ".tiff" one as ".tif"); empty
// for any other type.
std::string SaveExtension(uint8_t fileType);

// Step 10's destination: DestDir + the source's name without extension,
// renamed when RenameImages is on, + the extension of FileType.
std::string SaveDestination(const std::string& destDir, const std::string& source, const std::string& newName,
                            uint8_t fileType);
