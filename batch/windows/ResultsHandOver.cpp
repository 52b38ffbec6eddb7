#include "batch/windows/ResultsHandOver.h"

#include "batch/windows/AutoForm.h"
#include "batch/windows/RunWindowMessages.h"
#include "core/MessageTable.h"
#include "core/Settings.h"
#include "platform/Dialogs.h"
#include "platform/qt/QtServices.h"

namespace {

// The 1:1 level of the zoom table.
constexpr uint8_t kZoomOneToOne = 4;

// The question belongs to the run window, which stays on top: owned by
// any other window it could show behind it.
int AskOverRunWindow(const std::string& text, const std::string& caption) {
    if (AutoForm && AutoForm->isVisible()) AutoForm->activateWindow();
    return ShowMessageBox(BoxOwnedBy(AutoForm), text, caption, TMsgDlgType::Custom, mbYes | mbNo);
}

}  // namespace

TResultsViewer& ResultsViewer() {
    static TResultsViewer viewer;
    return viewer;
}

void HandOverResults(const TBatchRun& run) {
    if (run.WorkList.empty() || !OrientRasters || !TessamorinMode) return;
    if (AskOverRunWindow(MessageText(msgOfferResultsCheck), MessageText(msgResultsCaption)) != mrYes) return;
    const TResultsViewer& viewer = ResultsViewer();
    if (viewer.ClearSelectionList) viewer.ClearSelectionList();
    if (viewer.RestorePreview) viewer.RestorePreview();
    if (viewer.ShowFiles)
        viewer.ShowFiles(run.WorkList.front().Path, "", &run.WorkList, &run.Files, &run.PerFileMsgs, false,
                         kZoomOneToOne);
    if (AutoForm && AutoForm->isVisible()) AutoForm->close();
}

void InstallResultsHandOver(TBatchExtensions& extensions) {
    extensions.HandOver = [](TBatchRun& run) { HandOverResults(run); };
}
