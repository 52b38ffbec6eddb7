#pragma once
// The drive, directory and file lists of the main window. They read a
// folder at once, on the window's thread (a model that fills itself on
// another thread would leave the lists half-filled whenever code or a test
// looks at them). Hidden entries (names beginning with ".") are not listed.
#include "core/FileUtils.h"

#include <QComboBox>
#include <QListWidget>
#include <QMimeData>
#include <functional>
#include <string>
#include <vector>

// The drives of the file lists: the mount points (platform/MountPoints.h).
class TDriveComboBox : public QComboBox, public IDriveCombo {
public:
    explicit TDriveComboBox(QWidget* parent = nullptr);

    // The selected mount point; empty when none.
    std::string Drive() const;
    // Reads the mount points again, keeping the selection where it can.
    void Refresh();

    int ItemCount() const override;
    std::string Item(int index) const override;
    void AddItem(const std::string& text) override;
    void SetItemIndex(int index) override;
    // Selects the mount point, or else the listed one that holds it ("/" at
    // least: a left-out file system lies below one of the listed).
    void SelectDrive(const std::string& mountPoint) override;
};

// A list whose drags say which list they come from: the drag data carries
// its component name (kListSourceFormat), so that a drop is told by its data
// alone, as a drop from the desktop is.
class TDragListBox : public QListWidget {
public:
    using QListWidget::QListWidget;
    static constexpr const char* kListSourceFormat = "application/x-tessamorin-list";
    // The name of the list a drag came from; empty for any other drag.
    static QString SourceName(const QMimeData* mime);

protected:
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
};

// The files of a directory that match a mask list, sorted by name.
class TFileListBox : public TDragListBox {
public:
    explicit TFileListBox(QWidget* parent = nullptr);

    const std::string& Directory() const { return directory_; }
    // Reads the directory (nothing listed when it cannot be read).
    void SetDirectory(const std::string& dir);
    const std::string& Mask() const { return mask_; }
    // Filters the names read last; the directory is not read again.
    void SetMask(const std::string& mask);
    // Reads the directory again (files come and go while the program runs);
    // when it holds the same files, the entries stay as they are.
    void Update();
    void Clear();
    // The file name an entry stands for, as the directory holds it: its
    // bytes, which need not be valid UTF-8 (the entry's text shows what can
    // be shown of them).
    static std::string FileName(const QListWidgetItem* item);

private:
    std::vector<std::string> Matching(const std::vector<std::string>& names) const;
    std::vector<std::string> SelectedNames() const;
    // Makes the entries the names of Shown (sorted); those of them that were
    // selected stay selected.
    void Fill(std::vector<std::string> shown);

    std::string directory_;
    std::string mask_ = "*.*";
    std::vector<std::string> names_;  // every file of the directory, sorted
    std::vector<std::string> shown_;  // the names of the entries, row by row
    std::string shownMask_;           // the mask shown_ was matched with
    bool filled_ = false;             // the entries are shown_
};

// A directory and its subdirectories: the path from the root down to the
// directory, then the directory's subdirectories; a double click or Enter
// opens the entry.
class TDirectoryListBox : public QListWidget {
public:
    explicit TDirectoryListBox(QWidget* parent = nullptr);

    // Without a trailing "/" (except the root).
    const std::string& Directory() const { return directory_; }
    // Lists the directory and shows it in the linked file list. Throws
    // Exception ("Каталог не найден: %s") when it is no directory; a
    // directory that cannot be read shows no subdirectories.
    void SetDirectory(const std::string& dir);
    void Clear();

    void SetFileList(TFileListBox* files) { fileList_ = files; }
    // Called after every change of directory (dirSrc1Change).
    std::function<void()> OnChange;

    // The path the entry at `row` stands for (its bytes, as FileName).
    std::string EntryPath(int row) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OpenEntry(int row);

    std::string directory_;
    TFileListBox* fileList_ = nullptr;
};

// "dir" + "/" unless it already ends in one.
std::string WithTrailingSlash(const std::string& dir);
