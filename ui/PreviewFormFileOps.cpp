// TPreviewForm: the pop-up menu's file operations (cut, copy, paste,
// delete, open, report) and "В список".
#include "ui/PreviewForm.h"

#include "core/Format.h"
#include "core/MessageIds.h"
#include "core/MessageTable.h"
#include "platform/Dialogs.h"
#include "platform/FileDialogs.h"
#include "platform/Shell.h"
#include "platform/qt/WaitCursor.h"
#include "raster/Raster.h"
#include "raster/view/RasterView.h"
#include "ui/MainForm.h"
#include "ui/PreviewFileList.h"
#include "ui/PreviewFileOps.h"
#include "ui/PreviewMessages.h"
#include "ui/PreviewReport.h"

#include <QAction>
#include <QListView>

#include <unordered_set>

namespace {

// A line break, then "1. path", "2. path", ... each ended by a line break.
std::string NumberedList(const std::vector<std::string>& paths) {
    std::string list = "\n";
    for (size_t i = 0; i < paths.size(); ++i) list += std::to_string(i + 1) + ". " + paths[i] + "\n";
    return list;
}

}  // namespace

void TPreviewForm::CollectSelected() {
    pendingFiles_.clear();
    for (int row : SelectedRows()) pendingFiles_.push_back(files_->Item(row)->Path);
}

void TPreviewForm::pmnFilesOpPopup() {
    const bool selected = !SelectedRows().empty();
    nCut->setEnabled(selected);
    nCopy->setEnabled(selected);
    nDelete->setEnabled(selected);
    nPaste->setEnabled(!pendingFiles_.empty());
    nOpen->setEnabled(!rasterView_->Raster().Empty());
    nCreateRep->setEnabled(true);
}

// Nothing moves yet: Paste does the work.
void TPreviewForm::nCutClick() {
    CollectSelected();
    cutMode_ = true;
}

void TPreviewForm::nCopyClick() {
    CollectSelected();
    cutMode_ = false;
}

void TPreviewForm::nPasteClick() {
    if (browseDir_.empty()) return;  // no directory to paste into
    const TWaitCursor wait;
    CloseCurrent();
    PasteFiles(pendingFiles_, browseDir_, cutMode_);
    pendingFiles_.clear();  // a paste happens once
    ListDirectory();
}

// Delete replaces what was cut or copied, also when the operator answers No
// (a later Paste must not move files nobody cut). A result list keeps its
// entries: the deleted ones are marked as gone.
void TPreviewForm::nDeleteClick() {
    CollectSelected();
    if (!ConfirmDelete(pendingFiles_)) {
        pendingFiles_.clear();
        return;
    }
    const TWaitCursor wait;
    CloseCurrent();
    const std::vector<std::string> deleted = DeleteFiles(pendingFiles_);
    pendingFiles_.clear();
    if (!resultMode_) {
        ListDirectory();
        return;
    }
    const std::unordered_set<std::string> gone(deleted.begin(), deleted.end());
    files_->ChangeItems([&gone](std::vector<TPreviewFileItem>& items) {
        for (TPreviewFileItem& item : items) {
            if (!gone.count(item.Path)) continue;
            item.Gone = true;
            item.Size.reset();
            item.Time.reset();
        }
    });
    UpdateStatus();
}

// Without a program for the file's type the desktop opens nothing: the
// operator is told so (the desktop's own words go to the terminal only).
void TPreviewForm::nOpenClick() {
    if (rasterView_->Raster().Empty()) return;
    bool opened = false;
    {
        const TWaitCursor wait;
        opened = ShellOpenFile(currentFile_);
    }
    if (!opened)
        ShowMessageBox(Format(MessageText(msgPreviewNoProgramFmt), {currentFile_}), MessageText(msgPreviewErrorCaption),
                       TMsgDlgType::Error, mbOK);
}

void TPreviewForm::btnToListClick() {
    if (!MainForm) return;
    MainForm->ClearPreviewOnly();
    std::vector<std::string> refused;
    for (int row : SelectedRows()) {
        const std::string& path = files_->Item(row)->ListPath;
        if (!MainForm->AddFileToList(path)) refused.push_back(path);
    }
    if (!refused.empty())
        ShowMessageBox(Format(MessageText(msgPreviewAlreadyListedFmt), {NumberedList(refused)}),
                       MessageText(msgAttention), TMsgDlgType::Warning, mbOK);
    rasterView_->setFocus();
}

void TPreviewForm::nCreateRepClick() {
    CollectSelected();
    TFileDialogRequest request;
    request.Filter = previewtext::kReportFilter;
    request.DefaultExt = previewtext::kReportExtension;
    request.InitialDir = browseDir_;
    // The dialog adds the extension itself, before it asks whether to
    // replace a file: the name it asked about is the name written.
    const std::optional<std::string> fileName = ShowSaveFileDialog(request);
    if (!fileName) return;
    std::vector<TReportFile> report;
    for (int row : SelectedRows()) {
        const TPreviewFileItem& item = *files_->Item(row);
        report.push_back({item.Path, item.Size, item.Time});
    }
    try {
        const TWaitCursor wait;
        WriteReport(report, *fileName);
    } catch (const EReportTargetRefused& refused) {
        ShowMessageBox(refused.Message(), MessageText(msgPreviewErrorCaption), TMsgDlgType::Error, mbOK);
    }
}
