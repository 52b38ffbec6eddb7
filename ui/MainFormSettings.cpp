// The main window's side of the settings file: the controls that hold the
// entries without a variable.
#include "ui/MainForm.h"

#include "platform/qt/ShownText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTabWidget>
#include <QToolButton>

namespace {
// Any `which` other than 1 picks cmbFilter2, so 0 or 3 both mean the second filter; FilterCount,
// FilterIndex and SetFilterIndex all choose through this.
QComboBox* Filter(const TMainForm& form, int which) { return which == 1 ? form.cmbFilter1 : form.cmbFilter2; }
}  // namespace

int TMainForm::PageCount() const { return pgcMain->count(); }
int TMainForm::ActivePage() const { return pgcMain->currentIndex(); }
void TMainForm::SetActivePage(int index) { pgcMain->setCurrentIndex(index); }

// Each entry's stored bytes (its item data) are returned rather than its shown text, so a name
// that ShownText cannot display faithfully comes back unchanged.
std::vector<std::string> TMainForm::DirHistory() const {
    std::vector<std::string> dirs;
    for (int i = 0; i < cmbDirList->count(); ++i) dirs.push_back(cmbDirList->itemData(i).toByteArray().toStdString());
    return dirs;
}

void TMainForm::SetDirHistory(const std::vector<std::string>& dirs) {
    // The edit text is saved before clear() and restored after refilling, so rebuilding the
    // history leaves what is typed as it was.
    const QString text = cmbDirList->currentText();
    cmbDirList->clear();
    // Each entry shows ShownText(d) but keeps d's raw bytes as item data, which DirHistory reads
    // back.
    for (const std::string& d : dirs) cmbDirList->addItem(ShownText(d), QByteArray::fromStdString(d));
    cmbDirList->setEditText(text);
}

int TMainForm::FilterCount(int which) const { return Filter(*this, which)->count(); }
int TMainForm::FilterIndex(int which) const { return Filter(*this, which)->currentIndex(); }

void TMainForm::SetFilterIndex(int which, int index) {
    QComboBox* combo = Filter(*this, which);
    // The blocker mutes the combo's signals while its index changes; the matching change handler
    // is then called directly below.
    const QSignalBlocker quiet(combo);
    combo->setCurrentIndex(index);
    if (which == 1)
        cmbFilter1Change();
    else
        cmbFilter2Change();
}

// As with Filter, any `which` but 1 selects the second source's controls.
std::string TMainForm::SourceDir(int which) const { return (which == 1 ? dirSrc1 : dirSrc2)->Directory(); }

void TMainForm::SetSourceDir(int which, const std::string& dir) {
    SelectDriveForPath(dir, *(which == 1 ? drvSrc1 : drvSrc2));
    (which == 1 ? dirSrc1 : dirSrc2)->SetDirectory(dir);
}

bool TMainForm::IncludeSubDir() const { return chbIncludeSubDir->isChecked(); }
void TMainForm::SetIncludeSubDir(bool on) { chbIncludeSubDir->setChecked(on); }
bool TMainForm::ShowInfo() const { return btnInfo->isChecked(); }
void TMainForm::SetShowInfo(bool on) { btnInfo->setChecked(on); }

// Group boxes keep their own frame; the controls inside them are themed.
std::unique_ptr<TFlatTheme> TMainForm::CreateFlatTheme(TMainForm* form) {
    auto theme = std::make_unique<TFlatTheme>(form);
    // Every flat control kind is themed except the group box, whose bit is cleared from
    // kAllFlatControls.
    theme->SetFlatControls(kAllFlatControls & ~Bit(fcGroupBox));
    theme->UseDimColor = false;
    return theme;
}

void TMainForm::SetFlatStyleActive(bool on) { FlatTheme->SetActive(on); }
