// The main window's selection list, the drags between its lists, drops from
// the desktop and the hints over list entries.
#include "ui/MainForm.h"

#include "platform/qt/DroppedFiles.h"
#include "platform/qt/ShownText.h"
#include "ui/ErrorBox.h"
#include "ui/Hint.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <filesystem>
#include <sys/stat.h>

namespace {

constexpr int kPathRole = Qt::UserRole;
constexpr int kHintTimeoutMs = 1000;

std::string PathKey(const std::string& path) { return "p:" + path; }

// Device and inode of an existing file: the same file under any spelling.
std::string IdentityKey(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::string();
    return "i:" + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

}  // namespace

bool TMainForm::AddFileToList(const std::string& fileName) {
    const std::string identity = IdentityKey(fileName);
    if (selectionKeys_.count(PathKey(fileName)) || (!identity.empty() && selectionKeys_.count(identity)))
        return false;
    auto* item = new QListWidgetItem(ShownText(std::filesystem::path(fileName).filename().string()), lbxSelList);
    item->setData(kPathRole, QByteArray::fromStdString(fileName));  // the name's bytes, as they are
    item->setData(kPathRole + 1, QString::fromStdString(identity));
    selectionKeys_.insert(PathKey(fileName));
    if (!identity.empty()) selectionKeys_.insert(identity);
    return true;
}

void TMainForm::btnClearListClick() {
    previewOnly_ = false;
    lbxSelList->clear();
    selectionKeys_.clear();
}

std::vector<std::string> TMainForm::SelectedPaths() const {
    std::vector<std::string> paths;
    for (int i = 0; i < lbxSelList->count(); ++i)
        paths.push_back(lbxSelList->item(i)->data(kPathRole).toByteArray().toStdString());
    return paths;
}

void TMainForm::DeleteSelectedPaths() {
    for (int i = lbxSelList->count() - 1; i >= 0; --i)
        if (lbxSelList->item(i)->isSelected()) delete lbxSelList->takeItem(i);
    RebuildSelectionKeys();
}

void TMainForm::RebuildSelectionKeys() {
    selectionKeys_.clear();
    for (int i = 0; i < lbxSelList->count(); ++i) {
        const QListWidgetItem* item = lbxSelList->item(i);
        selectionKeys_.insert(PathKey(item->data(kPathRole).toByteArray().toStdString()));
        const std::string identity = item->data(kPathRole + 1).toString().toStdString();
        if (!identity.empty()) selectionKeys_.insert(identity);
    }
}

void TMainForm::WatchLists() {
    for (QListWidget* list : {static_cast<QListWidget*>(flbSrc1Files), static_cast<QListWidget*>(lbxSelList),
                              static_cast<QListWidget*>(flbSrc2Files)}) {
        list->viewport()->setMouseTracking(true);
        list->viewport()->installEventFilter(this);
        list->viewport()->setAcceptDrops(true);
    }
    for (QPushButton* button : {btnPreview1, btnPreview2}) {
        button->setAcceptDrops(true);
        button->installEventFilter(this);
    }
    lbxSelList->installEventFilter(this);
    // Keys reach the combo (its edit's focus proxy), which hands them to
    // its edit itself, past any filter there; the edit still gets keys sent
    // to it directly.
    cmbDirList->installEventFilter(this);
    cmbDirList->lineEdit()->installEventFilter(this);
}

// The widget a watched object stands for (a list for its viewport).
static QWidget* Owner(QObject* watched) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && qobject_cast<QListWidget*>(widget->parentWidget())) return widget->parentWidget();
    return widget;
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    QWidget* target = Owner(watched);
    switch (event->type()) {
        case QEvent::MouseMove:
            if (auto* list = qobject_cast<QListWidget*>(target))
                Guarded([&] { ListBoxMouseMove(list, static_cast<QMouseEvent*>(event)->position().toPoint()); });
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (watched == lbxSelList && (key == Qt::Key_Delete || key == Qt::Key_Backspace)) {
                DeleteSelectedPaths();
                return true;
            }
            const bool dirList = watched == cmbDirList || watched == cmbDirList->lineEdit();
            if (dirList && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
                cmbDirListKeyDown();
                return true;
            }
            break;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDropEvent*>(event);
            QWidget* source = DragSource(drag->mimeData());
            const bool desktop = !source && drag->mimeData()->hasUrls();
            if (desktop || AcceptsDrag(target, source))
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            QWidget* source = DragSource(drop->mimeData());
            if (!source) {
                ShellDrop(DroppedLocalFiles(drop->mimeData()));
            } else if (AcceptsDrag(target, source)) {
                Guarded([&] { DragDrop(target); });
            }
            drop->acceptProposedAction();
            return true;
        }
        default: break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::ListBoxMouseMove(QListWidget* list, QPoint pos) {
    QListWidgetItem* item = list->itemAt(pos);
    if (!item) return;
    const int index = list->row(item);
    if (list == hintList_ && index == hintIndex_) return;
    // The bytes of the name or path: the hint shows them as the list does.
    const std::string text = list == lbxSelList ? item->data(kPathRole).toByteArray().toStdString()
                                                : TFileListBox::FileName(item);
    const QPoint at = list->viewport()->mapToGlobal(QPoint(pos.x() + 10, list->visualItemRect(item).top()));
    HintWnd->Popup(at, text, kHintTimeoutMs);
    hintList_ = list;
    hintIndex_ = index;
}

// The list of this window a drag comes from, by the name its data carries.
QWidget* TMainForm::DragSource(const QMimeData* mime) const {
    const QString name = TDragListBox::SourceName(mime);
    return name.isEmpty() ? nullptr : findChild<TDragListBox*>(name);
}

// The selection list takes files from a file list; a file list takes
// entries back from the selection list (they leave it); the preview
// buttons take any list while they are enabled.
bool TMainForm::AcceptsDrag(QWidget* target, QObject* source) const {
    if (target == lbxSelList) return dynamic_cast<TFileListBox*>(source) != nullptr;
    if (target == flbSrc1Files) return source == lbxSelList;
    if (target == btnPreview1 || target == btnPreview2)
        return qobject_cast<QListWidget*>(source) != nullptr && target->isEnabled();
    return false;
}

void TMainForm::DragDrop(QWidget* target) {
    if (target == lbxSelList) btnAddClick();
    else if (target == flbSrc1Files) DeleteSelectedPaths();
    else if (target == btnPreview1 || target == btnPreview2) btnPreview1Click();
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
    if (!event->source() && event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event) {
    ShellDrop(DroppedLocalFiles(event->mimeData()));
    event->acceptProposedAction();
}

void TMainForm::ShellDrop(const std::vector<std::string>& paths) {
    setUpdatesEnabled(false);
    Guarded([&] { LoadFileNames(paths); });
    setUpdatesEnabled(true);
    activateWindow();
    raise();
}
