#pragma once
// TWorkFrame, the content of the run window: the run's log, a progress bar
// with its percentage and the Stop/Close button. The main window owns one
// for the life of the program and calls Start from its Start button.
//
// Start docks the frame into the window that hosts the run (the manual
// orientation window in manual mode, AutoForm otherwise), runs the batch
// over the main window's selection or a folder search, and keeps the log
// and the file operations in "Log.txt" and "Files.txt".
//
// The button has two states, read from the program-wide stop flag: while
// the flag is clear it stops the run (which ends before its next step) and
// turns into "Закрыть"; once the flag is set it closes the host window. A
// run that ends without a stop sets the flag itself, so the button then
// closes; the next Start clears it.
#include "batch/windows/RunSource.h"

#include <QFrame>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

class TWorkFrame : public QFrame {
public:
    explicit TWorkFrame(IRunSource& source, QWidget* parent = nullptr);

    // The log: plain text, read-only, appended line by line; it follows its
    // last line.
    QPlainTextEdit* edtLog;
    QFrame* pnlWork;
    QLabel* lblPercents;
    QProgressBar* pbrWork;  // 0..100
    QPushButton* btnStopClose;

    // Runs one batch with the current settings and the main window's
    // selection; returns when the run and the saving of the log files are
    // over. A failure that leaves the run passes through (the log files are
    // then not written).
    void Start();
    // The run's log callback (also used for the frame's own messages).
    void LogMessage(const std::string& msg);
    // The run's progress callback: the bar keeps the position within 0..100,
    // the label shows it as a percentage.
    void ShowProgress(int32_t position);
    // The window shows new log lines and progress at most every kDisplayMs
    // (when the run pumps the window's events), not at every line and step:
    // a quick run would otherwise spend its time repainting, and a run of
    // thousands of files must not slow down as its log grows. UpdateDisplay
    // shows what is waiting at once, the log following its last line.
    void UpdateDisplay();
    static constexpr int kDisplayMs = 100;
    void btnStopCloseClick();

    // The window the last Start docked the frame into (none before).
    QWidget* HostForm() const { return hostForm_; }

private:
    void CreateControls();
    void CloseHosts();
    void DockIntoHost();
    std::vector<std::string> BuildFileList(std::string& searchDir) const;
    void PrepareWindow();
    void SaveLogFiles(const std::vector<std::string>& fileOps);
    const std::vector<std::string>& LogLines();

    void ClearLog();
    void ShowPendingProgress();
    void ShowPendingLines();

    IRunSource& source_;
    QPointer<QWidget> hostForm_;
    QStringList pendingLines_;  // logged, not shown yet
    // The log's lines as logged: a name from an old disk keeps its bytes
    // here, for "Log.txt", while the window shows it as text.
    std::vector<std::string> logLines_;
    std::optional<int32_t> pendingPosition_;
    QTimer displayTimer_;
    int64_t logLineCount_ = 0;  // lines shown since the log was cleared
};
