#include "ui/FileListControls.h"

#include "core/Exception.h"
#include "core/Format.h"
#include "core/MessageTable.h"
#include "platform/FileSystem.h"
#include "platform/MountPoints.h"
#include "platform/qt/ShownText.h"
#include "platform/qt/WholeTextHint.h"
#include "ui/ErrorBox.h"
#include "ui/RowRuns.h"

#include <QApplication>
#include <QItemSelection>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <algorithm>
#include <dirent.h>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

constexpr int msgDirNotFoundFmt = 2509;  // "Каталог не найден: %s"
// Names and paths as bytes: a name from an old disk in a single-byte code
// page is no valid UTF-8, and a QString would change it.
constexpr int kPathRole = Qt::UserRole;
constexpr int kNameRole = Qt::UserRole;

std::string StdString(const QVariant& bytes) { return bytes.toByteArray().toStdString(); }

// An entry of an open directory is a directory, or a symbolic link to one.
// The type comes with the entry on most file systems; the others are asked.
bool IsDirectoryEntry(DIR* dir, const dirent& entry) {
    if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK) return entry.d_type == DT_DIR;
    struct stat status;
    return ::fstatat(::dirfd(dir), entry.d_name, &status, 0) == 0 && S_ISDIR(status.st_mode);
}

// Names of the entries of `dir` that are (or are not) directories, sorted
// (bytes); hidden names (a leading ".") are left out. Read with readdir: a
// folder of 10 000 scans is read again at every activation of the window.
std::vector<std::string> ReadEntries(const std::string& dir, bool directories) {
    std::vector<std::string> names;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return names;
    while (const dirent* entry = ::readdir(d))
        if (entry->d_name[0] != '.' && IsDirectoryEntry(d, *entry) == directories) names.emplace_back(entry->d_name);
    ::closedir(d);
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
    Fill(Matching(names_));
}

void TFileListBox::Update() {
    std::vector<std::string> names = directory_.empty() ? std::vector<std::string>{} : ReadEntries(directory_, false);
    // The folder as listed: the entries, and the operator's selection and
    // scroll position with them, stay as they are.
    if (filled_ && names == names_) return;
    std::vector<std::string> shown = Matching(names);
    names_ = std::move(names);
    Fill(std::move(shown));
}

void TFileListBox::Clear() {
    directory_.clear();
    names_.clear();
    shown_.clear();
    clear();
    filled_ = false;
}

// The names that match the mask. A name read before keeps the verdict it had
// under the same mask (both lists are sorted, so one walk finds it), and
// only the new names are matched: a re-read matches the few files that came.
// With 10 000 names on both pages that spares a quarter of an activation
// after a new file (28 ms instead of 36, bench/UiActivationBench.cpp).
std::vector<std::string> TFileListBox::Matching(const std::vector<std::string>& names) const {
    const bool known = filled_ && shownMask_ == mask_;
    std::vector<std::string> shown;
    size_t before = 0, wasShown = 0;  // positions in names_ and shown_
    for (const std::string& name : names) {
        bool matches = false;
        if (known) {
            while (before < names_.size() && names_[before] < name) ++before;
            while (wasShown < shown_.size() && shown_[wasShown] < name) ++wasShown;
            const bool readBefore = before < names_.size() && names_[before] == name;
            matches = readBefore ? wasShown < shown_.size() && shown_[wasShown] == name : MatchesMaskList(name, mask_);
        } else {
            matches = MatchesMaskList(name, mask_);
        }
        if (matches) shown.push_back(name);
    }
    return shown;
}

// The names of the selected entries, sorted.
std::vector<std::string> TFileListBox::SelectedNames() const {
    std::vector<std::string> names;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            if (row >= 0 && size_t(row) < shown_.size()) names.push_back(shown_[size_t(row)]);
    std::sort(names.begin(), names.end());
    return names;
}

std::string TFileListBox::FileName(const QListWidgetItem* item) {
    return item ? StdString(item->data(kNameRole)) : std::string();
}

// Files that stay listed stay selected: the list is read again whenever the
// window is activated, and the operator's selection must survive that. The
// selection goes back in one step, as runs of neighbouring rows: selecting
// row by row costs the selection model time in proportion to the rows
// selected so far, 15 s for 10 000 files selected on both pages
// (bench/UiActivationBench.cpp).
void TFileListBox::Fill(std::vector<std::string> shown) {
    static const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    const std::vector<std::string> selected = SelectedNames();
    const QSignalBlocker quiet(this);
    setUpdatesEnabled(false);
    clear();
    QStringList texts;
    texts.reserve(qsizetype(shown.size()));
    for (const std::string& name : shown) texts.push_back(ShownText(name));
    // All rows in one insertion; their icons and names go in while the model
    // tells nobody, since nothing has shown them yet.
    addItems(texts);
    {
        const QSignalBlocker quietModel(model());
        for (int row = 0; row < count(); ++row) {
            QListWidgetItem* entry = item(row);
            entry->setIcon(icon);
            entry->setData(kNameRole, QByteArray::fromStdString(shown[size_t(row)]));
        }
    }
    // The rows of the names selected before (both lists are sorted), put
    // back as runs of neighbouring rows.
    std::vector<int> rows;
    size_t next = 0;  // in selected
    for (int row = 0; row < count(); ++row) {
        while (next < selected.size() && selected[next] < shown[size_t(row)]) ++next;
        if (next < selected.size() && selected[next] == shown[size_t(row)]) rows.push_back(row);
    }
    const QItemSelection selection = RowRunSelection(*model(), rows);
    if (!selection.isEmpty()) selectionModel()->select(selection, QItemSelectionModel::Select);
    setUpdatesEnabled(true);
    shown_ = std::move(shown);
    shownMask_ = mask_;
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
        auto* item = new QListWidgetItem(open, QString(depth * 2, ' ') + ShownText(name), this);
        item->setData(kPathRole, QByteArray::fromStdString(level));
        item->setToolTip(ShownText(level));  // a long name is cut: its whole path
        ++depth;
    }
    setCurrentRow(count() - 1);
    for (const std::string& sub : ReadEntries(directory_, true)) {
        auto* item = new QListWidgetItem(closed, QString(depth * 2, ' ') + ShownText(sub), this);
        const std::string path = WithTrailingSlash(directory_) + sub;
        item->setData(kPathRole, QByteArray::fromStdString(path));
        item->setToolTip(ShownText(path));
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
