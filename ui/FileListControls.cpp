#include "ui/FileListControls.h"

#include "core/Exception.h"
#include "core/Format.h"
#include "core/MessageTable.h"
#include "platform/FileSystem.h"
#include "platform/MountPoints.h"
#include "platform/qt/WholeTextHint.h"
#include "ui/ErrorBox.h"

#include <QApplication>
#include <QItemSelection>
#include <QKeyEvent>
#include <QSet>
#include <QSignalBlocker>
#include <QStyle>
#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr int msgDirNotFoundFmt = 2509;  // "Каталог не найден: %s"
// Names and paths as bytes: a name from an old disk in a single-byte code
// page is no valid UTF-8, and a QString would change it.
constexpr int kPathRole = Qt::UserRole;
constexpr int kNameRole = Qt::UserRole;

std::string StdString(const QVariant& bytes) { return bytes.toByteArray().toStdString(); }

bool Hidden(const std::string& name) { return !name.empty() && name[0] == '.'; }

// Names of the entries of `dir` that are (or are not) directories, sorted.
std::vector<std::string> ReadEntries(const std::string& dir, bool directories) {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) return names;
    for (const fs::directory_entry& entry : it) {
        std::string name = entry.path().filename().string();
        if (Hidden(name)) continue;
        std::error_code typeEc;
        if (entry.is_directory(typeEc) == directories) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string Normalized(const std::string& dir) {
    std::string d = fs::path(dir).lexically_normal().string();
    while (d.size() > 1 && d.back() == '/') d.pop_back();
    return d;
}

}  // namespace

std::string WithTrailingSlash(const std::string& dir) {
    return !dir.empty() && dir.back() == '/' ? dir : dir + "/";
}

TDriveComboBox::TDriveComboBox(QWidget* parent) : QComboBox(parent) {
    // A mount point's path may be longer than the box: its hint has it whole.
    ShowWholeTextInToolTip(this, &QComboBox::currentTextChanged);
    Refresh();
}

std::string TDriveComboBox::Drive() const { return currentText().toStdString(); }

void TDriveComboBox::Refresh() {
    const QString current = currentText();
    clear();
    for (const std::string& m : MountPoints()) addItem(QString::fromStdString(m));
    const int index = findText(current);
    setCurrentIndex(index >= 0 ? index : 0);
}

int TDriveComboBox::ItemCount() const { return count(); }
std::string TDriveComboBox::Item(int index) const { return itemText(index).toStdString(); }
void TDriveComboBox::AddItem(const std::string& text) { addItem(QString::fromStdString(text)); }
void TDriveComboBox::SetItemIndex(int index) { setCurrentIndex(index); }

void TDriveComboBox::SelectDrive(const std::string& mountPoint) {
    int best = -1;
    size_t bestLength = 0;
    for (int i = 0; i < count(); ++i) {
        const std::string item = Item(i);
        const bool holds = item == mountPoint || item == "/" || mountPoint.rfind(item + "/", 0) == 0;
        if (holds && item.size() >= bestLength) {
            best = i;
            bestLength = item.size();
        }
    }
    if (best >= 0) setCurrentIndex(best);
}

QString TDragListBox::SourceName(const QMimeData* mime) {
    return mime && mime->hasFormat(kListSourceFormat) ? QString::fromUtf8(mime->data(kListSourceFormat)) : QString();
}

QMimeData* TDragListBox::mimeData(const QList<QListWidgetItem*>& items) const {
    QMimeData* mime = QListWidget::mimeData(items);
    if (mime) mime->setData(kListSourceFormat, objectName().toUtf8());
    return mime;
}

TFileListBox::TFileListBox(QWidget* parent) : TDragListBox(parent) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setUniformItemSizes(true);
    setIconSize(QSize(16, 16));
}

void TFileListBox::SetDirectory(const std::string& dir) {
    directory_ = dir;
    filled_ = false;
    Update();
}

void TFileListBox::SetMask(const std::string& mask) {
    mask_ = mask;
    Fill();
}

void TFileListBox::Update() {
    std::vector<std::string> names = directory_.empty() ? std::vector<std::string>{} : ReadEntries(directory_, false);
    // The folder as listed: the entries, and the operator's selection and
    // scroll position with them, stay as they are.
    if (filled_ && names == names_) return;
    names_ = std::move(names);
    Fill();
}

void TFileListBox::Clear() {
    directory_.clear();
    names_.clear();
    clear();
    filled_ = false;
}

std::string TFileListBox::FileName(const QListWidgetItem* item) {
    return item ? StdString(item->data(kNameRole)) : std::string();
}

// Files that stay listed stay selected: the list is read again whenever the
// window is activated, and the operator's selection must survive that. The
// selection goes back in one step, as runs of neighbouring rows: selecting
// row by row costs the selection model time in proportion to the rows
// selected so far, and froze the window for seconds with thousands of files
// selected (bench/UiActivationBench.cpp).
void TFileListBox::Fill() {
    static const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    QSet<QByteArray> selected;
    for (const QListWidgetItem* item : selectedItems()) selected.insert(item->data(kNameRole).toByteArray());
    const QSignalBlocker quiet(this);
    setUpdatesEnabled(false);
    clear();
    QStringList texts;
    std::vector<QByteArray> bytes;
    for (const std::string& name : names_) {
        if (!MatchesMaskList(name, mask_)) continue;
        texts.push_back(QString::fromStdString(name));
        bytes.push_back(QByteArray::fromStdString(name));
    }
    // All rows in one insertion; their icons and names go in while the model
    // tells nobody, since nothing has shown them yet.
    addItems(texts);
    {
        const QSignalBlocker quietModel(model());
        for (int row = 0; row < count(); ++row) {
            QListWidgetItem* entry = item(row);
            entry->setIcon(icon);
            entry->setData(kNameRole, bytes[size_t(row)]);
        }
    }
    QItemSelection selection;
    int runStart = -1;
    auto endRun = [&](int end) {
        if (runStart >= 0) selection.select(model()->index(runStart, 0), model()->index(end - 1, 0));
        runStart = -1;
    };
    for (int row = 0; row < count(); ++row) {
        if (!selected.isEmpty() && selected.contains(bytes[size_t(row)])) {
            if (runStart < 0) runStart = row;
        } else {
            endRun(row);
        }
    }
    endRun(count());
    if (!selection.isEmpty()) selectionModel()->select(selection, QItemSelectionModel::Select);
    setUpdatesEnabled(true);
    filled_ = true;
}

TDirectoryListBox::TDirectoryListBox(QWidget* parent) : QListWidget(parent) {
    setIconSize(QSize(16, 16));
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { Guarded([&] { OpenEntry(row(item)); }); });
}

void TDirectoryListBox::SetDirectory(const std::string& dir) {
    if (!DirectoryExists(dir)) throw Exception(Format(MessageText(msgDirNotFoundFmt), {dir}));
    std::error_code ec;
    directory_ = Normalized(fs::absolute(dir, ec).string());
    static const QIcon open = QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon);
    static const QIcon closed = QApplication::style()->standardIcon(QStyle::SP_DirClosedIcon);
    clear();
    // The path from the root down, each level indented one step further.
    std::vector<std::string> levels;
    for (fs::path p = directory_; ; p = p.parent_path()) {
        levels.insert(levels.begin(), p.string());
        if (p == p.parent_path()) break;
    }
    int depth = 0;
    for (const std::string& level : levels) {
        const std::string name = level == "/" ? "/" : fs::path(level).filename().string();
        auto* item = new QListWidgetItem(open, QString(depth * 2, ' ') + QString::fromStdString(name), this);
        item->setData(kPathRole, QByteArray::fromStdString(level));
        item->setToolTip(QString::fromStdString(level));  // a long name is cut: its whole path
        ++depth;
    }
    setCurrentRow(count() - 1);
    for (const std::string& sub : ReadEntries(directory_, true)) {
        auto* item = new QListWidgetItem(closed, QString(depth * 2, ' ') + QString::fromStdString(sub), this);
        const std::string path = WithTrailingSlash(directory_) + sub;
        item->setData(kPathRole, QByteArray::fromStdString(path));
        item->setToolTip(QString::fromStdString(path));
    }
    if (fileList_) fileList_->SetDirectory(directory_);
    if (OnChange) OnChange();
}

void TDirectoryListBox::Clear() {
    directory_.clear();
    clear();
    if (fileList_) fileList_->Clear();
}

std::string TDirectoryListBox::EntryPath(int row) const {
    const QListWidgetItem* it = item(row);
    return it ? StdString(it->data(kPathRole)) : std::string();
}

void TDirectoryListBox::OpenEntry(int row) {
    const std::string path = EntryPath(row);
    if (!path.empty()) SetDirectory(path);
}

void TDirectoryListBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Guarded([&] { OpenEntry(currentRow()); });
        return;
    }
    QListWidget::keyPressEvent(event);
}
