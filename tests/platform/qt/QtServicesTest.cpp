// The Qt-backed platform services, on the offscreen platform: boxes and
// dialogs are answered by clicking them as an operator would.
#include "platform/MessagePump.h"
#include "platform/Shell.h"
#include "platform/qt/QtServices.h"
#include "tests/support/SaveDialogKeys.h"
#include "tests/support/TempDir.h"
#include "tests/support/WhenModalShows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QEvent>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

QStringList ButtonTexts(QMessageBox* box) {
    QStringList texts;
    for (QAbstractButton* b : box->buttons()) texts << b->text();
    texts.sort();
    return texts;
}

// Receives the links the shell is asked to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

class EventCounter : public QObject {
public:
    int count = 0;
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) ++count;
        return QObject::event(e);
    }
};

}  // namespace

TEST(QtServices, MountPointsHoldRoot) {
    InstallQtPlatformServices();
    bool rootSeen = false;
    for (const TMountPoint& m : QtMountedVolumes()) rootSeen = rootSeen || m.Root == "/";
    EXPECT_TRUE(rootSeen);
    const std::vector<std::string> drives = MountPoints();
    ASSERT_FALSE(drives.empty());
    EXPECT_EQ(drives.front(), "/");
    for (const std::string& d : drives) EXPECT_TRUE(QDir(QString::fromStdString(d)).exists()) << d;
}

// Every box shows the Russian texts of its buttons; the answer is the button
// clicked, and Esc answers Cancel (or No).
TEST(QtServices, MessageBoxAnswersTheClickedButton) {
    struct Case {
        unsigned buttons;
        QStringList texts;  // sorted
        const char* click;  // nullptr: press Esc
        int answer;
    };
    const Case cases[] = {
        {mbYes | mbNo, {"Да", "Нет"}, "Да", mrYes},
        {mbYes | mbNo, {"Да", "Нет"}, "Нет", mrNo},
        {mbYes | mbNo, {"Да", "Нет"}, nullptr, mrNo},
        {mbOK | mbCancel, {"OK", "Отмена"}, nullptr, mrCancel},
        {mbOK | mbCancel, {"OK", "Отмена"}, "OK", mrOk},
        {mbOK, {"OK"}, nullptr, mrOk},
    };
    for (const Case& c : cases) {
        QStringList seen;
        QString caption;
        WhenModalShows([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            seen = ButtonTexts(box);
            caption = box->windowTitle();
            if (!c.click) {
                box->reject();
                return;
            }
            for (QAbstractButton* b : box->buttons())
                if (b->text() == QString::fromUtf8(c.click)) b->click();
        });
        EXPECT_EQ(QtMessageBox("Продолжить?", "Внимание", TMsgDlgType::Confirmation, c.buttons), c.answer)
            << (c.click ? c.click : "Esc");
        EXPECT_EQ(seen, c.texts);
        EXPECT_EQ(caption, QString("Внимание"));
    }
}

// A box belongs to the window it is given, to none when it is to stand on
// its own, and otherwise to the window active when it shows.
TEST(QtServices, MessageBoxOwner) {
    InstallQtPlatformServices();
    QWidget window, active;
    window.show();
    active.show();
    const struct {
        const char* Name;
        TBoxOwner Owner;
        QWidget* Parent;
    } cases[] = {{"given", BoxOwnedBy(&window), &window},
                 {"none", TBoxOwner::NoOwner(), nullptr},
                 {"active", TBoxOwner{}, &active}};
    for (const auto& c : cases) {
        QApplication::setActiveWindow(&active);
        QWidget* parent = &window;
        bool shown = false;
        WhenModalShows([&](QWidget* box) {
            shown = true;
            parent = box->parentWidget();
            box->close();
        });
        ShowMessageBox(c.Owner, "?", "Внимание", TMsgDlgType::Warning, mbOK);
        EXPECT_TRUE(shown) << c.Name;
        EXPECT_EQ(parent, c.Parent) << c.Name;
        EXPECT_EQ(MessageBoxOwner(), TBoxOwner{}) << c.Name << ": the owner is the box's alone";
    }
    SetMessageBoxHook(nullptr);
}

TEST(QtServices, FileDialogReturnsThePickedFileOrNothing) {
    TempDir dir;
    dir.Write("Models.ini", "[Image a]\r\n");
    dir.Write("Другой.ini", "");
    const TFileDialogRequest request{.Title = "Файл моделей",
                                     .Filter = "Файл моделей|Models.ini|Все ini файлы|*.ini",
                                     .InitialDir = dir.Path()};
    QStringList filters;
    WhenModalShows([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        filters = dialog->nameFilters();
        dialog->selectFile("Другой.ini");
        static_cast<QDialog*>(dialog)->accept();  // public in QDialog
    });
    EXPECT_EQ(QtFileDialog(TFileDialogKind::Open, request), dir.File("Другой.ini"));
    EXPECT_EQ(filters, QStringList({"Файл моделей (Models.ini)", "Все ini файлы (*.ini)"}));

    WhenModalShows([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    EXPECT_EQ(QtFileDialog(TFileDialogKind::Save, request), std::nullopt);

    WhenModalShows([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
        static_cast<QDialog*>(dialog)->accept();  // public in QDialog
    });
    EXPECT_EQ(QtFileDialog(TFileDialogKind::Directory, {.InitialDir = dir.Path()}),
              QDir(QString::fromStdString(dir.Path())).absolutePath().toStdString());
}

// A save dialog with a default extension gives it to a name typed without
// one before it looks whether the file exists: typing "rep" beside
// "rep.txt" asks about "rep.txt", and the name it returns is the one it
// asked about; No leaves the dialog open. A new name comes back with the
// extension, unasked.
TEST(QtServices, SaveDialogAsksAboutTheNameWithItsDefaultExtension) {
    TempDir dir;
    dir.Write("rep.txt", "an earlier report\r\n");
    const TFileDialogRequest request{.Filter = "Текстовый файл|*.txt", .InitialDir = dir.Path(), .DefaultExt = "txt"};
    // Types a name, answers the question with `answer`; the path chosen.
    TSaveDialogKeys seen;
    const auto saveAs = [&](const QString& name, QMessageBox::StandardButton answer) {
        TypeInNextSaveDialog(name, answer, seen);
        return QtFileDialog(TFileDialogKind::Save, request);
    };
    EXPECT_EQ(saveAs("rep", QMessageBox::No), std::nullopt);
    EXPECT_EQ(seen.Field, "fileNameEdit") << "the keys go to the dialog's name field";
    EXPECT_TRUE(seen.Question.contains("rep.txt")) << seen.Question.toStdString();
    EXPECT_EQ(saveAs("rep", QMessageBox::Yes), dir.File("rep.txt"));
    EXPECT_TRUE(seen.Question.contains("rep.txt")) << seen.Question.toStdString();
    EXPECT_EQ(saveAs("new", QMessageBox::Yes), dir.File("new.txt"));
    EXPECT_TRUE(seen.Question.isEmpty()) << seen.Question.toStdString();
    EXPECT_EQ(dir.Read("rep.txt"), "an earlier report\r\n");
}

TEST(QtServices, NameFiltersFromMaskLists) {
    EXPECT_EQ(QtNameFilters("Отчёт|*.txt"), "Отчёт (*.txt)");
    EXPECT_EQ(QtNameFilters("Растры|*.tif;*.tiff|Все файлы|*.*"), "Растры (*.tif *.tiff);;Все файлы (*.*)");
    EXPECT_EQ(QtNameFilters(""), "");
    EXPECT_EQ(QtNameFilters("без маски"), "");  // a description without masks is dropped
}

// The hooks give tests the answers they script.
TEST(QtServices, DialogHooksReturnScriptedAnswers) {
    std::vector<TFileDialogKind> asked;
    SetFileDialogHook([&](TFileDialogKind kind, const TFileDialogRequest& r) -> std::optional<std::string> {
        asked.push_back(kind);
        if (kind == TFileDialogKind::Save) return std::nullopt;
        return r.InitialDir + "picked";
    });
    EXPECT_EQ(ShowOpenFileDialog({.InitialDir = "/maps/"}), "/maps/picked");
    EXPECT_EQ(ShowSaveFileDialog({.InitialDir = "/maps/"}), std::nullopt);
    EXPECT_EQ(SelectDirectoryDialog("Каталог", "/out/"), "/out/picked");
    EXPECT_EQ(asked, (std::vector{TFileDialogKind::Open, TFileDialogKind::Save, TFileDialogKind::Directory}));

    SetMessageBoxHook([](const std::string&, const std::string&, TMsgDlgType, unsigned) { return int(mrNo); });
    EXPECT_EQ(ShowMessageBox("?", "Внимание", TMsgDlgType::Confirmation, mbYes | mbNo), mrNo);

    SetFileDialogHook(nullptr);
    SetMessageBoxHook(nullptr);
    EXPECT_EQ(ShowOpenFileDialog({}), std::nullopt);  // no dialog: cancelled
}

TEST(QtServices, PumpProcessesPostedEvents) {
    InstallQtPlatformServices();
    EventCounter receiver;
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    EXPECT_EQ(receiver.count, 0);
    PumpMessages();
    EXPECT_EQ(receiver.count, 1);
    SetPumpHook(nullptr);
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    PumpMessages();  // no hook: nothing runs
    EXPECT_EQ(receiver.count, 1);
    QCoreApplication::removePostedEvents(&receiver);
}

TEST(QtServices, ClipboardAndShell) {
    InstallQtPlatformServices();
    ASSERT_TRUE(SetClipboardText("X=6075000.00 Y=4500000.00"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "X=6075000.00 Y=4500000.00");

    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("mailto", &catcher, "open");
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    EXPECT_TRUE(ShellOpenUrl("mailto:support@example.org"));
    EXPECT_TRUE(ShellOpenFile("/maps/M-34-37 лист.tif"));
    QDesktopServices::unsetUrlHandler("mailto");
    QDesktopServices::unsetUrlHandler("file");
    ASSERT_EQ(catcher.urls.size(), 2);
    EXPECT_EQ(catcher.urls[0].toString(), "mailto:support@example.org");
    EXPECT_EQ(catcher.urls[1].toLocalFile(), "/maps/M-34-37 лист.tif");
}

#include "QtServicesTest.moc"
