#pragma once
// The preview window under test: the program's forms, message boxes answered
// from a script (Yes for questions unless told otherwise), the save dialog
// and the desktop's "open" recorded, and helpers to read the list.
#include "core/Settings.h"
#include "platform/FileDialogs.h"
#include "platform/Shell.h"
#include "raster/Raster.h"
#include "raster/view/RasterView.h"
#include "tests/ui/PreviewScans.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/PreviewFileList.h"
#include "ui/PreviewForm.h"

#include <QListView>

#include <gtest/gtest.h>
#include <sys/time.h>

#include <ctime>
#include <deque>
#include <optional>
#include <string>

// 15 March 2004, 12:00:00 local time, plus seconds: the date the tests
// give their files.
inline std::time_t March15(int seconds) {
    std::tm tm{};
    tm.tm_year = 104;
    tm.tm_mon = 2;
    tm.tm_mday = 15;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    return std::mktime(&tm) + seconds;
}

// Sets a file's access and modification times.
inline void SetFileTime(const std::string& path, std::time_t time) {
    const timeval times[2] = {{time, 0}, {time, 0}};
    ASSERT_EQ(::utimes(path.c_str(), times), 0) << path;
}

class PreviewTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        PreviewShowHints = false;
        SetMessageBoxHook([this](const std::string& text, const std::string& caption, TMsgDlgType, unsigned buttons) {
            boxes.push_back({text, caption});
            if (!answers.empty()) {
                const int answer = answers.front();
                answers.pop_front();
                return answer;
            }
            return int(buttons & mbYes ? mrYes : mrOk);
        });
        SetFileDialogHook([this](TFileDialogKind, const TFileDialogRequest& request) {
            dialogs.push_back(request);
            return saveAs;
        });
        SetShellOpenHook([this](TShellTarget, const std::string& target) {
            opened.push_back(target);
            return true;
        });
    }
    void TearDown() override {
        SetFileDialogHook(nullptr);
        SetShellOpenHook(nullptr);
        UiTest::TearDown();
    }

    TPreviewForm& Preview() {
        Main();
        return *PreviewForm;
    }

    // Directory mode on `dir`, opening `file` (may be empty).
    TPreviewForm& Browse(const std::string& dir, const std::string& file = "") {
        TPreviewForm& preview = Preview();
        preview.ShowFiles(file, dir, nullptr, nullptr, nullptr, true, 4);
        return preview;
    }

    // The entries' file names, in list order.
    std::vector<std::string> Names(const TPreviewForm& preview) const {
        std::vector<std::string> names;
        for (const TPreviewFileItem& item : preview.Files().Items()) names.push_back(item.Name);
        return names;
    }

    void SelectRows(TPreviewForm& preview, std::initializer_list<int> rows) {
        QItemSelectionModel* selection = preview.lbxFiles->selectionModel();
        selection->clearSelection();
        for (int row : rows) selection->select(preview.Files().index(row), QItemSelectionModel::Select);
    }

    // Writes a file of `size` bytes.
    std::string Bytes(const std::string& name, size_t size) {
        dir.Write(name, std::string(size, 'x'));
        return dir.File(name);
    }

    std::deque<int> answers;  // the next boxes' answers
    std::optional<std::string> saveAs;
    std::vector<TFileDialogRequest> dialogs;
    std::vector<std::string> opened;
};
