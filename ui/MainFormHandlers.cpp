// The main window's handlers: buttons, pages, directories, filters, the
// command line and the explanation.
#include "ui/MainForm.h"

#include "core/MessageIds.h"
#include "core/MessageTable.h"
#include "core/Settings.h"
#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "platform/PathSpelling.h"
#include "platform/qt/ShownText.h"
#include "platform/qt/QtServices.h"
#include "ui/AboutForm.h"
#include "ui/CommandLine.h"
#include "ui/ErrorBox.h"
#include "ui/InfoText.h"
#include "ui/ParamsForm.h"
#include "ui/PreviewForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>
#include <filesystem>

namespace {

// The selected rows of a list, top to bottom.
std::vector<int> SelectedRows(const QListWidget* list) {
    std::vector<int> rows;
    for (const QListWidgetItem* item : list->selectedItems()) rows.push_back(list->row(item));
    // selectedItems gives no row order, so the rows are sorted: btnAddClick then adds files top to
    // bottom, and btnPreview1Click takes the first one as the file it opens.
    std::sort(rows.begin(), rows.end());
    return rows;
}

}  // namespace

// Most handlers run inside Guarded. The close button, the two selection-change handlers and the
// double-click on the selection list call their code directly.
void TMainForm::ConnectHandlers() {
    connect(btnStart, &QPushButton::clicked, this, [this] { Guarded([this] { btnStartClick(); }); });
    connect(btnSetup, &QPushButton::clicked, this, [this] { Guarded([this] { btnSetupClick(); }); });
    connect(btnHelp, &QPushButton::clicked, this, [this] { Guarded([this] { btnHelpClick(); }); });
    connect(btnClose, &QPushButton::clicked, this, [this] { close(); });
    connect(btnInfo, &QToolButton::clicked, this, [this] { Guarded([this] { btnInfoClick(); }); });
    connect(chbIncludeSubDir, &QCheckBox::clicked, this, [this] { Guarded([this] { UpdateInfo(); }); });
    connect(pgcMain, &QTabWidget::currentChanged, this, [this] { Guarded([this] { pgcMainChange(); }); });
    // dirSrc1Change reads the directory list of whichever page is showing, so both directory lists
    // can share it.
    dirSrc1->OnChange = [this] { dirSrc1Change(); };
    dirSrc2->OnChange = [this] { dirSrc1Change(); };
    connect(drvSrc1, &QComboBox::activated, this, [this] { Guarded([this] { drvSrcChange(1); }); });
    connect(drvSrc2, &QComboBox::activated, this, [this] { Guarded([this] { drvSrcChange(2); }); });
    connect(cmbFilter1, &QComboBox::currentIndexChanged, this, [this] { Guarded([this] { cmbFilter1Change(); }); });
    connect(cmbFilter2, &QComboBox::currentIndexChanged, this, [this] { Guarded([this] { cmbFilter2Change(); }); });
    connect(cmbDirList, &QComboBox::activated, this, [this] { Guarded([this] { cmbDirListClick(); }); });
    connect(btnAdd, &QToolButton::clicked, this, [this] { Guarded([this] { btnAddClick(); }); });
    connect(btnSelectAll, &QPushButton::clicked, this, [this] { Guarded([this] { btnSelectAllClick(); }); });
    connect(btnClearList, &QPushButton::clicked, this, [this] { Guarded([this] { btnClearListClick(); }); });
    connect(btnPreview1, &QPushButton::clicked, this, [this] { Guarded([this] { btnPreview1Click(); }); });
    // Both preview buttons share one handler, which picks its file source from the page that is
    // showing.
    connect(btnPreview2, &QPushButton::clicked, this, [this] { Guarded([this] { btnPreview1Click(); }); });
    // Each click handler clears the other list's selection. That clearing fires this signal again
    // with an empty selection, and the isEmpty checks stop it there, so the handlers do not bounce
    // between the two lists.
    connect(flbSrc1Files, &QListWidget::itemSelectionChanged, this, [this] {
        if (!flbSrc1Files->selectedItems().isEmpty()) flbSrc1FilesClick();
    });
    connect(lbxSelList, &QListWidget::itemSelectionChanged, this, [this] {
        if (!lbxSelList->selectedItems().isEmpty()) lbxSelListClick();
    });
    // A double-click in the file list works like btnAdd. In the selection list it deletes the
    // selected entries.
    connect(flbSrc1Files, &QListWidget::itemDoubleClicked, this, [this] { Guarded([this] { btnAddClick(); }); });
    connect(lbxSelList, &QListWidget::itemDoubleClicked, this, [this] { DeleteSelectedPaths(); });
}

TDirectoryListBox* TMainForm::ActiveDirList() const { return SearchPageShowing() ? dirSrc2 : dirSrc1; }
TDriveComboBox* TMainForm::ActiveDriveCombo() const { return SearchPageShowing() ? drvSrc2 : drvSrc1; }
QComboBox* TMainForm::ActiveFilter() const { return SearchPageShowing() ? cmbFilter2 : cmbFilter1; }
bool TMainForm::SearchPageShowing() const { return pgcMain->currentWidget() == tshFindInFolders; }

// On page 2 only flbSrc2Files counts. On page 1 the file list comes before the selection list, and
// nullptr means nothing is selected in either list. Any list returned here has at least one
// selected row, which btnPreview1Click relies on.
QListWidget* TMainForm::ActiveFileSource() const {
    if (SearchPageShowing()) return flbSrc2Files->selectedItems().isEmpty() ? nullptr : flbSrc2Files;
    if (!flbSrc1Files->selectedItems().isEmpty()) return flbSrc1Files;
    if (!lbxSelList->selectedItems().isEmpty()) return lbxSelList;
    return nullptr;
}

std::string TMainForm::FilterMask(int which) const {
    const QComboBox* combo = which == 1 ? cmbFilter1 : cmbFilter2;
    // currentIndex is -1 when nothing is chosen; clamping it to 0 makes that read the first item's
    // mask.
    return combo->itemData(std::max(combo->currentIndex(), 0)).toString().toStdString();
}

std::string TMainForm::SearchDirectory() const { return dirSrc2->Directory(); }
int TMainForm::SearchFilterIndex() const { return cmbFilter2->currentIndex(); }
std::string TMainForm::SearchFilterMask(int index) const {
    // An index outside the items gives an invalid QVariant, which reads as an empty mask.
    return cmbFilter2->itemData(index).toString().toStdString();
}
bool TMainForm::SearchSubDirectories() const { return chbIncludeSubDir->isChecked(); }

void TMainForm::btnSetupClick() {
    previewOnly_ = false;
    if (ParamsForm) ParamsForm->ShowModal();
    // The dialog may have changed the settings the explanation reports.
    UpdateInfo();
}

void TMainForm::btnHelpClick() {
    previewOnly_ = false;
    if (AboutForm) AboutForm->ShowModal();
}

void TMainForm::btnInfoClick() { UpdateInfo(); }

void TMainForm::pgcMainChange() {
    dirSrc1Change();
    UpdateInfo();
}

void TMainForm::dirSrc1Change() {
    // The explanation reads cmbDirList's text, so the text is set before UpdateInfo.
    cmbDirList->setEditText(ShownText(ActiveDirList()->Directory()));
    UpdateInfo();
}

// A drive that cannot be read leaves the page's lists empty, without a word.
void TMainForm::drvSrcChange(int which) {
    TDriveComboBox* drive = which == 1 ? drvSrc1 : drvSrc2;
    TDirectoryListBox* dirs = which == 1 ? dirSrc1 : dirSrc2;
    try {
        dirs->SetDirectory(drive->Drive());
    } catch (const std::exception&) {
        dirs->Clear();
    }
}

void TMainForm::cmbFilter1Change() { flbSrc1Files->SetMask(FilterMask(1)); }

void TMainForm::cmbFilter2Change() {
    flbSrc2Files->SetMask(FilterMask(2));
    // Only filter 2 changes the explanation; filter 1 just re-masks its file list.
    UpdateInfo();
}

// The directory cmbDirList's text names. The text shows a directory's bytes
// (ShownText): the chosen history entry and the directory shown are known by
// them; a typed path is found in the spelling that exists.
std::string TMainForm::DirListPath() const {
    const QString text = cmbDirList->currentText();
    const int chosen = cmbDirList->currentIndex();
    // The item data holds the directory's bytes. It counts only while the text still equals the
    // chosen item's text, because an edited text keeps the old currentIndex.
    if (chosen >= 0 && cmbDirList->itemText(chosen) == text) return cmbDirList->itemData(chosen).toByteArray().toStdString();
    const std::string shown = ActiveDirList()->Directory();
    if (!shown.empty() && text == ShownText(shown)) return shown;
    return ExistingSpelling(text.toStdString());
}

void TMainForm::cmbDirListClick() {
    ActiveDirList()->SetDirectory(DirListPath());
    // The drive combo follows the directory that was actually set, not the typed text.
    SelectDriveForPath(ActiveDirList()->Directory(), *ActiveDriveCombo());
}

void TMainForm::cmbDirListKeyDown() {
    try {
        cmbDirListClick();
    } catch (const std::exception&) {
        // A typed path that is no directory is ignored.
    }
    // The directory change rewrites the edit text, so the cursor goes back to the end for further
    // typing.
    if (QLineEdit* edit = cmbDirList->lineEdit()) edit->setCursorPosition(static_cast<int>(edit->text().size()));
}

void TMainForm::btnAddClick() {
    previewOnly_ = false;
    const std::string dir = WithTrailingSlash(ActiveDirList()->Directory());
    // AddFileToList refuses paths already listed, so pressing Add twice on the same selection adds
    // nothing new.
    for (int row : SelectedRows(flbSrc1Files)) AddFileToList(dir + TFileListBox::FileName(flbSrc1Files->item(row)));
}

void TMainForm::btnSelectAllClick() {
    previewOnly_ = false;
    flbSrc1Files->selectAll();
}

void TMainForm::lbxSelListClick() { flbSrc1Files->clearSelection(); }

void TMainForm::flbSrc1FilesClick() {
    previewOnly_ = false;
    lbxSelList->clearSelection();
}

void TMainForm::btnPreview1Click() {
    previewOnly_ = false;
    if (!PreviewForm) return;
    const std::string dir = WithTrailingSlash(ActiveDirList()->Directory());
    QListWidget* source = ActiveFileSource();
    if (!source) {
        // With nothing selected, the preview opens on the directory with no file name.
        PreviewForm->ShowFiles("", dir, nullptr, nullptr, nullptr, true, 4);
        return;
    }
    const QListWidgetItem* first = source->item(SelectedRows(source).front());
    if (source == lbxSelList) {
        std::vector<TWorkEntry> results;
        for (const std::string& path : SelectedPaths()) results.push_back({path, 0});
        // From the selection list, every selected path goes to the preview as a result entry with
        // 0. The first selected row's full path, from Qt::UserRole, is the file shown.
        PreviewForm->ShowFiles(first->data(Qt::UserRole).toByteArray().toStdString(), dir, &results, nullptr, nullptr,
                               true, 4);
    } else {
        PreviewForm->ShowFiles(dir + TFileListBox::FileName(first), dir, nullptr, nullptr, nullptr, true, 4);
    }
}

void TMainForm::ApplyCommandLine(const std::vector<std::string>& args) {
    if (args.empty()) return;
    const TCommandLine line = ParseCommandLine(args);
    // The preview-only mode, once set, is kept by a later command line.
    previewOnly_ = previewOnly_ || line.PreviewOnly;
    if (!line.Missing.empty())
        ShowMessageBox(BoxOwnedBy(this), MissingFilesMessage(line.Missing), MessageText(msgAttention),
                       TMsgDlgType::Warning, mbOK);
    // Without the preview-only mode, the found names are loaded into the lists and the window
    // stays as it is.
    if (!previewOnly_) {
        LoadFileNames(line.Found);
        return;
    }
    setWindowState(windowState() | Qt::WindowMinimized);
    const std::string file = line.Found.empty() ? std::string() : line.Found.front();
    // The preview opens on the first found file and its folder. When no file was found, it opens
    // on PreviewDir with an empty file name.
    const std::string dir = file.empty() ? PreviewDir : std::filesystem::path(file).parent_path().string();
    if (PreviewForm) PreviewForm->ShowFiles(file, dir, nullptr, nullptr, nullptr, true, static_cast<uint8_t>(PreviewZoom));
}

void TMainForm::LoadFileNames(const std::vector<std::string>& list) {
    if (list.empty()) return;
    for (const std::string& entry : list) {
        // The first entry that is an existing directory wins. Page 2 opens on it and every other
        // entry is ignored, files included.
        if (!DirectoryExists(entry)) continue;
        pgcMain->setCurrentWidget(tshFindInFolders);
        SelectDriveForPath(entry, *drvSrc2);
        dirSrc2->SetDirectory(entry);
        dirSrc1Change();
        return;
    }
    pgcMain->setCurrentWidget(tshCreateList);
    for (const std::string& entry : list) AddFileToList(entry);
    SelectDriveForPath(list.front(), *drvSrc1);
    // The lists follow the first file's folder. For example, {"a/x.tif", "b/y.tif"} adds both
    // files and shows folder "a".
    dirSrc1->SetDirectory(std::filesystem::path(list.front()).parent_path().string());
    dirSrc1Change();
}

void TMainForm::UpdateInfo() {
    // showEvent calls this again, so an explanation skipped while hidden is built at the first
    // showing.
    if (!isVisible()) return;
    memInfo->setEnabled(btnInfo->isChecked());
    // With btnInfo off, the memo is disabled and emptied.
    if (!btnInfo->isChecked()) {
        memInfo->clear();
        return;
    }
    TInfoState state;
    state.SearchPage = SearchPageShowing();
    state.DirText = cmbDirList->currentText().toStdString();
    state.IncludeSubDir = chbIncludeSubDir->isChecked();
    state.FilterIndex = cmbFilter2->currentIndex();
    // The format names are listed in item order, so ConvertFormat indexes them as StoragePhrase
    // and AppendImages expect.
    if (ParamsForm)
        for (int i = 0; i < ParamsForm->cmbFileFormats->count(); ++i)
            state.FormatNames.push_back(ParamsForm->cmbFileFormats->itemText(i).toStdString());
    QStringList lines;
    // The folders named in it may be names from an old disk.
    for (const std::string& line : InfoLines(state)) lines << ShownText(line);
    memInfo->setPlainText(lines.join('\n'));
    // The cursor goes back to the start so the memo shows the beginning of the explanation, not
    // its end.
    memInfo->moveCursor(QTextCursor::Start);
}
