#pragma once
// The preview's file operations: paste (move or copy) into a directory and
// delete, with their questions and error boxes (platform/Dialogs.h).
//
// A paste never destroys its source: a file that is the target itself (the
// same path, or the same file through a link or another spelling) is
// skipped, and a copy is written under a temporary name and renamed over
// the target only when complete (platform/FileSystem.h), so a failed copy
// leaves no half file under the target's name.
#include <string>
#include <vector>

// Moves (cutMode) or copies each path into targetDir, in order. An existing
// target is replaced only when the operator answers Yes to "Заменить файл
// %s на %s ?"; No skips that file. The first failure stops with an error box;
// a source that stays keeps its read-only attribute. First removes what a
// killed paste left in the folders written to (batch/RunLeftovers.h).
void PasteFiles(const std::vector<std::string>& paths, const std::string& targetDir, bool cutMode);

// Asks "Удалить файл %s ?" for one path or "Удалить %d файл(ов) из каталога
// %s ?" for several; true for Yes. Nothing is asked (false) without paths.
bool ConfirmDelete(const std::vector<std::string>& paths);

// Deletes each existing file (clearing its read-only attribute first, and
// putting it back when the file stays); the first that cannot be deleted
// stops with "Не удается удалить файл: %s".
// Returns the paths that are gone afterwards.
std::vector<std::string> DeleteFiles(const std::vector<std::string>& paths);

// "path  size байт  date time", the way the replace question shows a file.
std::string FileStamp(const std::string& path);
