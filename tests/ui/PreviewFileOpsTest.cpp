// The preview's file operations: cut, copy and paste with their questions,
// delete, open, "В список". Each asserts the files on disk afterwards.
#include "platform/Locale.h"
#include "platform/TempFile.h"
#include "tests/platform/OtherDisk.h"
#include "tests/support/EndedProcess.h"
#include "tests/ui/PreviewTestSupport.h"
#include "ui/PreviewFileOps.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

namespace fs = std::filesystem;

namespace {

class PreviewFileOps : public PreviewTest {
protected:
    void SetUp() override {
        PreviewTest::SetUp();
        from = Folder("from");
        to = Folder("to");
        dir.Write("from/a.tif", "scan a");
        dir.Write("from/b.tif", "scan b");
        dir.Write("from/c.bmp", "scan c");
    }

    // The preview on `folder` with entries `rows` selected.
    TPreviewForm& BrowseSelecting(const std::string& folder, std::initializer_list<int> rows) {
        TPreviewForm& preview = Browse(folder);
        SelectRows(preview, rows);
        return preview;
    }

    // Goes to `folder` as the operator does, in the directory list.
    void GoTo(TPreviewForm& preview, const std::string& folder) { preview.dirView->SetDirectory(folder); }

    // Cuts the entries `rows` of `from` and pastes them into `to`, going
    // from folder to folder as the operator does.
    void CutAndPaste(TPreviewForm& preview, std::initializer_list<int> rows) {
        GoTo(preview, from);
        SelectRows(preview, rows);
        preview.nCut->trigger();
        GoTo(preview, to);
        preview.nPaste->trigger();
    }

    std::string from, to;
};

}  // namespace

// The menu belongs to directory mode; its items follow the selection, the
// pending files and the open file.
TEST_F(PreviewFileOps, MenuItemsFollowTheState) {
    TPreviewForm& preview = Browse(from);
    preview.pmnFilesOpPopup();
    for (QAction* item : {preview.nCut, preview.nCopy, preview.nDelete, preview.nPaste, preview.nOpen})
        EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
    EXPECT_TRUE(preview.nCreateRep->isEnabled());
    SelectRows(preview, {1});
    preview.pmnFilesOpPopup();
    preview.nCopy->trigger();
    preview.pmnFilesOpPopup();
    EXPECT_TRUE(preview.nCut->isEnabled() && preview.nCopy->isEnabled() && preview.nDelete->isEnabled());
    EXPECT_TRUE(preview.nPaste->isEnabled());
    const std::vector<std::string> texts = {"Вырезать", "Копировать", "Вставить", "Удалить", "", "Открыть", "",
                                            "Создать отчет"};
    std::vector<std::string> shown;
    for (QAction* item : preview.pmnFilesOp->actions()) shown.push_back(item->text().toStdString());
    EXPECT_EQ(shown, texts);
}

// Cut and copy only remember; pasting into the folder the files came from
// does nothing to them.
TEST_F(PreviewFileOps, PasteIntoTheSameFolderDoesNothing) {
    TPreviewForm& preview = BrowseSelecting(from, {0, 1});
    preview.nCut->trigger();
    EXPECT_EQ(preview.PendingFiles(), (std::vector<std::string>{from + "/a.tif", from + "/b.tif"}));
    EXPECT_TRUE(preview.CutMode());
    EXPECT_EQ(dir.Read("from/a.tif"), "scan a");
    preview.nPaste->trigger();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(dir.Read("from/a.tif"), "scan a");
    EXPECT_EQ(dir.Read("from/b.tif"), "scan b");
    EXPECT_TRUE(preview.PendingFiles().empty());  // a paste happens once
    EXPECT_EQ(Names(preview), (std::vector<std::string>{"a.tif", "b.tif", "c.bmp"}));
}

// Copy into another folder: an existing file is replaced only on Yes; No
// skips that one file and the rest go on.
TEST_F(PreviewFileOps, NoSkipsOneFileTheRestGoOn) {
    dir.Write("to/a.tif", "older a");
    TPreviewForm& preview = BrowseSelecting(from, {0, 1, 2});
    preview.nCopy->trigger();
    GoTo(preview, to);
    answers = {mrNo};
    preview.nPaste->trigger();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Caption, "Внимание");
    EXPECT_EQ(boxes[0].Text,
              "Заменить файл \n" + FileStamp(from + "/a.tif") + "\n на \n" + FileStamp(to + "/a.tif") + " ?");
    EXPECT_NE(boxes[0].Text.find(from + "/a.tif  6 байт  "), std::string::npos);
    EXPECT_EQ(dir.Read("to/a.tif"), "older a");
    EXPECT_EQ(dir.Read("to/b.tif"), "scan b");
    EXPECT_EQ(dir.Read("to/c.bmp"), "scan c");
    EXPECT_EQ(dir.Read("from/a.tif"), "scan a");  // copies: the sources stay
    EXPECT_EQ(Names(preview), (std::vector<std::string>{"a.tif", "b.tif", "c.bmp"}));
    // Yes replaces.
    CutAndPaste(preview, {0});
    EXPECT_EQ(dir.Read("to/a.tif"), "scan a");
    EXPECT_FALSE(fs::exists(from + "/a.tif"));
}

// Cut, then Delete of another file: the cut is forgotten (also when the
// deletion is refused) and Paste is no longer offered.
TEST_F(PreviewFileOps, CutThenDeleteForgetsTheCut) {
    TPreviewForm& preview = BrowseSelecting(from, {0});
    preview.nCut->trigger();
    SelectRows(preview, {2});
    answers = {mrNo};
    preview.nDelete->trigger();
    EXPECT_TRUE(preview.PendingFiles().empty());
    EXPECT_TRUE(fs::exists(from + "/c.bmp"));
    preview.nCut->trigger();
    SelectRows(preview, {1});
    preview.nDelete->trigger();
    EXPECT_FALSE(fs::exists(from + "/b.tif"));
    preview.pmnFilesOpPopup();
    EXPECT_FALSE(preview.nPaste->isEnabled());
    GoTo(preview, to);
    preview.nPaste->trigger();
    EXPECT_TRUE(fs::is_empty(to));
    EXPECT_TRUE(fs::exists(from + "/c.bmp"));
}

// Paste decides "the same file" by the file itself: through a link to the
// source's folder (or on a case-folding mount) the target is the source,
// and replacing it would destroy it.
TEST_F(PreviewFileOps, PasteOntoTheSourceThroughALinkKeepsIt) {
    fs::create_directory_symlink(from, dir.File("link"));
    TPreviewForm& preview = BrowseSelecting(from, {0, 1});
    for (QAction* operation : {preview.nCopy, preview.nCut}) {
        SelectRows(preview, {0, 1});
        operation->trigger();
        GoTo(preview, dir.File("link"));
        preview.nPaste->trigger();
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(dir.Read("from/a.tif"), "scan a");
        EXPECT_EQ(dir.Read("from/b.tif"), "scan b");
        GoTo(preview, from);
    }
}

// A copy that fails leaves nothing under the target's name (it is written
// under a temporary name first), stops with a box, and the files after it
// are not pasted.
TEST_F(PreviewFileOps, AFailedCopyStopsAndLeavesNoHalfFile) {
    fs::create_directories(to + "/a.tif/inside");  // the name is taken by a folder
    TPreviewForm& preview = BrowseSelecting(from, {0, 1});
    preview.nCopy->trigger();
    GoTo(preview, to);
    preview.nPaste->trigger();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "Ошибка при копировании файла " + from + "/a.tif в: " + to);
    EXPECT_EQ(boxes[0].Caption, "Ошибка");
    EXPECT_TRUE(fs::is_directory(to + "/a.tif/inside"));
    EXPECT_FALSE(fs::exists(to + "/b.tif"));
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(to)) ++entries;
    EXPECT_EQ(entries, 1);  // no temporary file left behind
    EXPECT_TRUE(preview.PendingFiles().empty());

    boxes.clear();
    GoTo(preview, from);
    SelectRows(preview, {1});
    preview.nCut->trigger();
    fs::remove(from + "/b.tif");  // gone before the paste
    GoTo(preview, to);
    preview.nPaste->trigger();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "Ошибка при перемещении файла " + from + "/b.tif в: " + to);
}

// A paste keeps what the operator protected and the dates the scans carry:
// a read-only file of the same name is not replaced (the copy and the move
// stop with their boxes, both files as they were), and a copy keeps its
// source's modification time, as a copy on the desktop does.
TEST_F(PreviewFileOps, PasteKeepsReadOnlyTargetsAndTheSourcesDates) {
    SetFileTime(from + "/b.tif", March15(0));
    TPreviewForm& preview = BrowseSelecting(from, {1});
    preview.nCopy->trigger();
    GoTo(preview, to);
    preview.nPaste->trigger();
    EXPECT_EQ(dir.Read("to/b.tif"), "scan b");
    EXPECT_EQ(fs::last_write_time(to + "/b.tif"), fs::last_write_time(from + "/b.tif"));

    dir.Write("to/a.tif", "protected");
    fs::permissions(to + "/a.tif", fs::perms::owner_write, fs::perm_options::remove);
    for (QAction* operation : {preview.nCopy, preview.nCut}) {
        const bool cut = operation == preview.nCut;
        SCOPED_TRACE(cut ? "cut" : "copy");
        boxes.clear();
        GoTo(preview, from);
        SelectRows(preview, {0});
        operation->trigger();
        GoTo(preview, to);
        preview.nPaste->trigger();  // Yes to the question whether to replace it
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1].Text, std::string(cut ? "Ошибка при перемещении файла " : "Ошибка при копировании файла ") +
                                     from + "/a.tif в: " + to);
        EXPECT_EQ(dir.Read("to/a.tif"), "protected");
        EXPECT_EQ(dir.Read("from/a.tif"), "scan a");
    }
}

// What a paste that was killed left (its copy under a temporary name, in
// the folder pasted into or where a target's link leads) goes at the next
// paste into that folder; a living program's temporary file stays.
TEST_F(PreviewFileOps, APasteRemovesWhatAKilledPasteLeft) {
    const std::string pid = std::to_string(EndedProcess());
    ASSERT_NE(pid, "0");
    const std::string elsewhere = Folder("elsewhere");
    dir.Write("elsewhere/b.tif", "older b");
    fs::create_symlink(elsewhere + "/b.tif", to + "/b.tif");
    const std::vector<std::string> leftovers = {to + "/.a.tif." + pid + ".1.part",
                                                elsewhere + "/.b.tif." + pid + ".2.part"};
    for (const std::string& leftover : leftovers) dir.Write(fs::relative(leftover, dir.Path()), std::string(4096, 'x'));
    TTempFile living;
    ASSERT_TRUE(living.Create(to + "/.c.bmp." + std::to_string(::getpid()) + ".7.part"));
    TPreviewForm& preview = BrowseSelecting(from, {0, 1});
    preview.nCopy->trigger();
    GoTo(preview, to);
    preview.nPaste->trigger();  // Yes to replacing b.tif
    for (const std::string& leftover : leftovers) EXPECT_FALSE(fs::exists(leftover)) << leftover;
    EXPECT_TRUE(fs::exists(living.Name()));
    EXPECT_EQ(dir.Read("to/a.tif"), "scan a");
    EXPECT_EQ(dir.Read("elsewhere/b.tif"), "scan b");
    EXPECT_TRUE(fs::is_symlink(to + "/b.tif"));
}

// A delete or a cut that fails leaves the file's read-only attribute as it
// was (it is cleared only for the operation), and so does a cut of a link,
// whose file stays where it is.
TEST_F(PreviewFileOps, AFailedDeleteOrCutKeepsTheReadOnlyAttribute) {
    const auto mode = [](const std::string& path) { return fs::status(path).permissions() & fs::perms::all; };
    const std::string elsewhere = Folder("elsewhere");
    dir.Write("elsewhere/x.tif", "scan x");
    fs::create_symlink(elsewhere + "/x.tif", from + "/d.tif");
    for (const std::string& path : {from + "/a.tif", elsewhere + "/x.tif"})
        fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    const fs::perms readOnly = mode(from + "/a.tif");
    TPreviewForm& preview = Browse(from);
    ASSERT_EQ(Names(preview), (std::vector<std::string>{"a.tif", "b.tif", "c.bmp", "d.tif"}));
    {
        otherdisk::TUndeletable keep(from);
        if (!keep.Ok()) GTEST_SKIP() << "cannot make a folder keep its files here";
        SelectRows(preview, {0});
        preview.nDelete->trigger();  // Yes
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1].Text, "Не удается удалить файл: " + from + "/a.tif");
        EXPECT_EQ(mode(from + "/a.tif"), readOnly);
        CutAndPaste(preview, {0});
        ASSERT_EQ(boxes.size(), 3u);
        EXPECT_EQ(boxes[2].Text, "Ошибка при перемещении файла " + from + "/a.tif в: " + to);
        EXPECT_EQ(mode(from + "/a.tif"), readOnly);
        EXPECT_FALSE(fs::exists(to + "/a.tif"));
    }
    CutAndPaste(preview, {3});
    EXPECT_EQ(dir.Read("to/d.tif"), "scan x");
    EXPECT_FALSE(fs::exists(fs::symlink_status(from + "/d.tif")));
    EXPECT_EQ(mode(elsewhere + "/x.tif"), readOnly);
}

// Delete asks, with the path for one file and the count and folder for
// several; Yes deletes and reads the folder again.
TEST_F(PreviewFileOps, DeleteAsksThenDeletes) {
    previewscans::WriteScan(from + "/a.tif");
    TPreviewForm& preview = Browse(from, from + "/a.tif");
    EXPECT_EQ(preview.CurrentFile(), from + "/a.tif");
    SelectRows(preview, {0, 2});
    answers = {mrNo};
    preview.nDelete->trigger();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "Удалить 2 файл(ов) из каталога " + from + " ?");
    EXPECT_EQ(Names(preview).size(), 3u);
    fs::permissions(from + "/a.tif", fs::perms::owner_write, fs::perm_options::remove);  // read-only
    preview.nDelete->trigger();
    EXPECT_FALSE(fs::exists(from + "/a.tif"));
    EXPECT_FALSE(fs::exists(from + "/c.bmp"));
    EXPECT_EQ(Names(preview), std::vector<std::string>{"b.tif"});
    EXPECT_EQ(preview.CurrentFile(), "");
    EXPECT_TRUE(preview.RasterView().Raster().Empty());
}

// In a result list Delete keeps the list: the deleted entries stay, marked
// as gone, without size.
TEST_F(PreviewFileOps, DeleteInAResultListKeepsTheList) {
    const std::vector<TWorkEntry> results = {{from + "/a.tif", 0}, {from + "/c.bmp", rfOriented}};
    TPreviewForm& preview = Preview();
    preview.ShowFiles("", from, &results, nullptr, nullptr, true, 4);
    SelectRows(preview, {1});
    preview.nDelete->trigger();
    EXPECT_FALSE(fs::exists(from + "/c.bmp"));
    EXPECT_TRUE(preview.ResultMode());
    ASSERT_EQ(Names(preview), (std::vector<std::string>{"a.tif", "c.bmp"}));
    EXPECT_TRUE(preview.Files().Items()[1].Gone);
    EXPECT_FALSE(preview.Files().Items()[1].Size.has_value());
    EXPECT_FALSE(preview.Files().Items()[0].Gone);
}

// "В список" hands the sources of a run's results to the main window and
// names those it already had.
TEST_F(PreviewFileOps, ToListAddsTheSources) {
    const std::vector<TWorkEntry> results = {{to + "/M-34-37-А-а-1.tif", rfOriented}, {to + "/M-34-37-А-а-2.tif", 0}};
    const std::vector<std::string> sources = {from + "/a.tif", from + "/b.tif"};
    previewscans::WriteScan(results[0].Path);
    TMainForm& main = Main();
    main.AddFileToList(from + "/b.tif");
    SetProgramArguments({});
    TPreviewForm& preview = Preview();
    preview.ShowFiles(results[0].Path, "", &results, &sources, nullptr, false, 4);
    SelectRows(preview, {0, 1});
    preview.btnToList->click();
    EXPECT_EQ(main.SelectedPaths(), (std::vector<std::string>{from + "/b.tif", from + "/a.tif"}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "Следующие файлы уже добавлены в список: \n1. " + from + "/b.tif\n");
    EXPECT_EQ(boxes[0].Caption, "Внимание");
    EXPECT_FALSE(main.PreviewOnly());
}

TEST_F(PreviewFileOps, OpenGoesToTheDesktop) {
    previewscans::WriteScan(from + "/M-34-37-А-а-1.bmp");
    TPreviewForm& preview = Browse(from, from + "/M-34-37-А-а-1.bmp");
    preview.nOpen->trigger();
    EXPECT_EQ(opened, std::vector<std::string>{from + "/M-34-37-А-а-1.bmp"});
}
