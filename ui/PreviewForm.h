#pragma once
// TPreviewForm, the preview and result browser. For now only the window
// and the call that opens it.
#include "batch/RunState.h"

#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

class TPreviewForm : public QWidget {
public:
    explicit TPreviewForm(QWidget* parent = nullptr);

    // Shows FileName in Dir, or the results of a run (ResultFiles with their
    // TResultFlags, SourceFiles and Messages parallel to it); the lists may
    // be null.
    void ShowFiles(const std::string& fileName, const std::string& dir, const std::vector<TWorkEntry>* resultFiles,
                   const std::vector<std::string>* sourceFiles, const std::vector<std::string>* messages,
                   bool browseDirs, uint8_t zoomIndex);

protected:
    // After a "-v" start closing the preview ends the program; otherwise the
    // main window comes back.
    void closeEvent(QCloseEvent* event) override;
};

extern TPreviewForm* PreviewForm;
