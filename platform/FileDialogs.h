#pragma once
// The open and save file dialogs and the directory picker, behind one hook:
// the Qt application installs QFileDialog; tests install scripted answers.
#include <functional>
#include <optional>
#include <string>

enum class TFileDialogKind { Open, Save, Directory };

struct TFileDialogRequest {
    std::string Title;
    // Pairs of a description and a ';'-separated mask list, all joined by
    // '|': "Файл моделей|Models.ini|Все ini файлы|*.ini". Empty: all files.
    std::string Filter;
    std::string InitialDir;
    std::string FileName;  // the name proposed (open and save)
    // Save: the extension (without its dot) that a name typed without one
    // takes. The dialog adds it before it looks whether the file exists, so
    // the name it asks about ("... already exists. Replace it?") is the name
    // it returns; the caller writes that name as it is.
    std::string DefaultExt;
};

// The chosen path, or nothing when the operator cancelled. A Save dialog
// returns an existing file only after the operator agreed to replace it.
using TFileDialogHook = std::function<std::optional<std::string>(TFileDialogKind kind, const TFileDialogRequest&)>;

void SetFileDialogHook(TFileDialogHook hook);

// Without a hook every dialog answers as if cancelled.
std::optional<std::string> ShowOpenFileDialog(const TFileDialogRequest& request);
std::optional<std::string> ShowSaveFileDialog(const TFileDialogRequest& request);
// The picker lets the operator create a new directory too.
std::optional<std::string> SelectDirectoryDialog(const std::string& title, const std::string& startDir);
