// TWorkFrame::Start: one batch run from the main window's Start button, from
// closing the last run's window to saving the log files.
#include "batch/windows/WorkFrame.h"

#include "batch/BatchMessages.h"
#include "batch/BatchPaths.h"
#include "batch/ProcessFiles.h"
#include "batch/RunLogFiles.h"
#include "batch/windows/AutoForm.h"
#include "batch/windows/HandsForm.h"
#include "batch/windows/RunWindowMessages.h"
#include "core/FileUtils.h"
#include "core/MessageTable.h"
#include "core/Settings.h"
#include "platform/qt/WaitCursor.h"

#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBlock>

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// The extensions of the files a selection list contributes to a run.
constexpr std::array<std::string_view, 5> kImageExtensions = {".tif", ".tiff", ".bmp", ".jpg", ".jpeg"};

// The extension from the name's last "." on, with A to Z in lower case.
std::string LowerExtension(const std::string& path) {
    const std::string name = ExtractFileName(path);
    const size_t dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ext;
}

bool IsImageFile(const std::string& path) {
    const std::string ext = LowerExtension(path);
    return std::find(kImageExtensions.begin(), kImageExtensions.end(), ext) != kImageExtensions.end();
}

// The window that hosts this run, and its panel for the frame: the manual
// orientation window when the operator sets the corners, else AutoForm.
struct THost {
    QWidget* Form = nullptr;
    QWidget* Panel = nullptr;
};

THost HostOfThisRun() {
    if (OrientRasters && !TessamorinMode) return {HandsForm, HandsForm ? HandsForm->pnlFrame : nullptr};
    return {AutoForm, AutoForm ? AutoForm->pnlFrame : nullptr};
}

}  // namespace

void TWorkFrame::Start() {
    ClearStopRequest();
    std::vector<std::string> fileOps;
    CloseHosts();
    DockIntoHost();
    // The window shows, its Stop button live, before a directory search,
    // which may take long.
    PrepareWindow();
    std::string searchDir;
    const std::vector<std::string> files = BuildFileList(searchDir);
    // A search stopped before it found anything: the operator is told the
    // run was stopped, not that there were no files to process.
    if (files.empty() && !searchDir.empty() && StopRequested()) {
        LogMessage(MessageText(msgRunStopped));
    } else {
        try {
            ProcessFiles(
                files, pbrWork->maximum() - pbrWork->minimum() + 1, searchDir,
                [this](int32_t position) { ShowProgress(position); },
                [this](const std::string& msg) { LogMessage(msg); }, &fileOps);
        } catch (...) {
            UpdateDisplay();
            throw;
        }
    }
    if (SaveLog) SaveLogFiles(fileOps);
    UpdateDisplay();
    if (!StopRequested()) btnStopCloseClick();
    lblPercents->setText(QString::fromStdString(MessageText(msgWorkFinished)));
}

// The windows of the last run go. They are hidden rather than closed: the
// manual orientation window refuses to close while the stop flag is clear.
void TWorkFrame::CloseHosts() {
    for (QWidget* host : {static_cast<QWidget*>(HandsForm), static_cast<QWidget*>(AutoForm)})
        if (host && host->isVisible()) host->hide();
}

void TWorkFrame::DockIntoHost() {
    const THost host = HostOfThisRun();
    if (host.Panel && parentWidget() != host.Panel) {
        setParent(host.Panel);
        if (host.Panel->layout()) host.Panel->layout()->addWidget(this);
    }
    show();
    hostForm_ = host.Form;
}

std::vector<std::string> TWorkFrame::BuildFileList(std::string& searchDir) const {
    std::vector<std::string> files;
    if (source_.SearchPageShowing()) {
        searchDir = source_.SearchDirectory();
        // Item 0 ("Все файлы") searches with item 1's mask (images and maps).
        const std::string mask = source_.SearchFilterMask(std::max(source_.SearchFilterIndex(), 1));
        std::vector<TFoundFile> found;
        {
            const TWaitCursor wait;
            // A stop ends the search; the run then stops before its first file.
            FindFiles(found, searchDir, mask, source_.SearchSubDirectories(), false, [] { return StopRequested(); });
        }
        for (const TFoundFile& f : found) files.push_back(f.Path);
    } else {
        for (const std::string& path : source_.SelectedPaths())
            if (IsImageFile(path)) files.push_back(path);
    }
    return files;
}

void TWorkFrame::ClearLog() {
    displayTimer_.stop();
    pendingLines_.clear();
    pendingPosition_.reset();
    edtLog->clear();
    logLines_.clear();
    logLineCount_ = 0;
}

void TWorkFrame::PrepareWindow() {
    ClearLog();
    pbrWork->setValue(pbrWork->minimum());
    lblPercents->clear();
    btnStopClose->setText(QString::fromStdString(MessageText(msgStopCaption)));
    if (hostForm_) {
        hostForm_->show();
        hostForm_->raise();
        hostForm_->activateWindow();
        hostForm_->repaint();
    }
    edtLog->setFocus();
}

// The log the window shows, line by line, each as it was logged: the bytes
// of the names in it are those of the files, which the window's text would
// not keep.
const std::vector<std::string>& TWorkFrame::LogLines() {
    UpdateDisplay();
    return logLines_;
}

// "Files.txt" and "Log.txt"; a failure is told in the log (and nothing
// more is written), the old files stay as they were.
void TWorkFrame::SaveLogFiles(const std::vector<std::string>& fileOps) {
    try {
        SaveFileOpsList(fileOps);
        SaveRunLog(LogLines(), AppendLog, Now());
    } catch (const std::exception&) {
        LogMessage(MessageText(msgLogWriteFailed));
    }
}
