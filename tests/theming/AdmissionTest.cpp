// Which controls the flat style hooks: by their kind, their parent's kind,
// the Tag of both and the component's FlatControls and FlatContainers.
#include "tests/theming/ThemingTestSupport.h"
#include "theming/FlatAdmission.h"
#include "theming/FlatHandlers.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

namespace {

// A composite widget of the program's own, as the run window's frame is.
class TTestFrame : public QFrame {};
// A button class of the program's own: no TButton.
class TOwnButton : public QPushButton {};

// Setting any icon on a push button turns it into a bit button for admission. The paired cases
// show this: such a button is hooked only through fcBitBtn, and a button without an icon only
// through fcButton.
QIcon SomeIcon() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::darkGreen);
    return QIcon(pixmap);
}

// One row of the table. The sets default to all controls and all containers. hooked is whether the
// control is expected to carry a subclass while the theme is active.
struct Case {
    const char* what;
    // Builds the control inside the form and returns it.
    std::function<QWidget*(QWidget& form)> make;
    TFlatControls controls = kAllFlatControls;
    TFlatContainers containers = kAllFlatContainers;
    bool hooked;
};

// The Tag property is set only for a nonzero tag, so tag 0 means the widget has no Tag at all. The
// widget is returned so calls can nest, as in On<QLineEdit>(Panel(f)).
template <class W>
W* On(QWidget* parent, int tag = 0) {
    auto* w = new W;
    w->setParent(parent);
    if (tag) w->setProperty("Tag", tag);
    return w;
}

// A plain QFrame on the form. The table treats it as the container that fccPanel governs.
QWidget* Panel(QWidget& form, int tag = 0) { return On<QFrame>(&form, tag); }

constexpr TFlatControls All = kAllFlatControls;
constexpr TFlatContainers AllC = kAllFlatContainers;

class Admission : public ThemingTest {};

TEST_F(Admission, TableOfKindsParentsTagsAndSets) {
    // The rules the table shows: Tag 999 on the control or on its parent excludes the control.
    // Clearing a container bit excludes the children of that kind of parent. An unhooked group box
    // still lets its check box be hooked. A subclass of QPushButton, a combo box's inner edit and
    // a tool bar's button are never hooked.
    const Case cases[] = {
        {"edit on a form", [](QWidget& f) { return On<QLineEdit>(&f); }, All, AllC, true},
        {"edit with Tag 999", [](QWidget& f) { return On<QLineEdit>(&f, 999); }, All, AllC, false},
        {"edit on a panel with Tag 999", [](QWidget& f) { return On<QLineEdit>(Panel(f, 999)); }, All, AllC, false},
        {"edit without fcEdit", [](QWidget& f) { return On<QLineEdit>(&f); }, All & ~Bit(fcEdit), AllC, false},
        {"edit on a panel without fccPanel", [](QWidget& f) { return On<QLineEdit>(Panel(f)); }, All,
         AllC & ~TFlatContainers(Bit(fccPanel)), false},
        {"button through fcButton", [](QWidget& f) { return On<QPushButton>(&f); }, Bit(fcButton), AllC, true},
        {"button not through fcBitBtn", [](QWidget& f) { return On<QPushButton>(&f); }, Bit(fcBitBtn), AllC, false},
        {"bit button through fcBitBtn",
         [](QWidget& f) {
             auto* b = On<QPushButton>(&f);
             b->setIcon(SomeIcon());
             return b;
         },
         Bit(fcBitBtn), AllC, true},
        {"bit button not through fcButton",
         [](QWidget& f) {
             auto* b = On<QPushButton>(&f);
             b->setIcon(SomeIcon());
             return b;
         },
         Bit(fcButton), AllC, false},
        {"a button class of the program's own", [](QWidget& f) { return On<TOwnButton>(&f); }, All, AllC, false},
        {"rich edit as a memo", [](QWidget& f) { return On<QTextEdit>(&f); }, Bit(fcMemo), AllC, true},
        {"plain memo not as a rich edit", [](QWidget& f) { return On<QPlainTextEdit>(&f); }, Bit(fcRichEdit), AllC,
         false},
        {"group box without fcGroupBox", [](QWidget& f) { return On<QGroupBox>(&f); }, All & ~Bit(fcGroupBox), AllC,
         false},
        {"check box in a group box", [](QWidget& f) { return On<QCheckBox>(On<QGroupBox>(&f)); },
         All & ~Bit(fcGroupBox), AllC, true},
        {"check box in a group box without fccGroupBox", [](QWidget& f) { return On<QCheckBox>(On<QGroupBox>(&f)); },
         All, AllC & ~TFlatContainers(Bit(fccGroupBox)), false},
        {"edit of an editable combo box",
         [](QWidget& f) {
             auto* combo = On<QComboBox>(&f);
             combo->setEditable(true);
             // The combo box has a line edit only once setEditable(true) has been called.
             return static_cast<QWidget*>(combo->lineEdit());
         },
         All, AllC, false},
        {"speed button", [](QWidget& f) { return On<QToolButton>(&f); }, Bit(fcSpeedButton), AllC, true},
        {"tool bar button",
         [](QWidget& f) {
             auto* bar = On<QToolBar>(&f);
             // The tool bar creates a tool button for the action, and widgetForAction returns it.
             return bar->widgetForAction(bar->addAction("Открыть"));
         },
         All, AllC, false},
        {"list box", [](QWidget& f) { return On<QListWidget>(&f); }, Bit(fcListBox), AllC, true},
        {"edit on a tab sheet",
         [](QWidget& f) {
             auto* tabs = On<QTabWidget>(&f);
             auto* page = new QWidget;
             tabs->addTab(page, "Страница");
             return On<QLineEdit>(page);
         },
         All, AllC, true},
        {"edit on a tab sheet without fccTabSheet",
         [](QWidget& f) {
             auto* tabs = On<QTabWidget>(&f);
             auto* page = new QWidget;
             tabs->addTab(page, "Страница");
             return On<QLineEdit>(page);
         },
         All, AllC & ~TFlatContainers(Bit(fccTabSheet)), false},
        {"edit in a frame", [](QWidget& f) { return On<QLineEdit>(On<TTestFrame>(&f)); }, All, AllC, true},
        {"edit in a frame without fccFrame", [](QWidget& f) { return On<QLineEdit>(On<TTestFrame>(&f)); }, All,
         AllC & ~TFlatContainers(Bit(fccFrame)), false},
    };
    // Each case gets a fresh form, and the theme is built after the control exists. The sets are
    // given before SetActive(true). After deactivation no case may keep a subclass, whatever the
    // case expected while active.
    for (const Case& c : cases) {
        QWidget form;
        QWidget* control = c.make(form);
        TFlatTheme theme(&form);
        theme.SetFlatControls(c.controls);
        theme.SetFlatContainers(c.containers);
        theme.SetActive(true);
        EXPECT_EQ(TControlSubClass::Of(control) != nullptr, c.hooked) << c.what;
        theme.SetActive(false);
        EXPECT_EQ(TControlSubClass::Of(control), nullptr) << c.what;
    }
}

// Even when asked directly through ActivateComponent, a theme without a form does not hook a
// parentless control.
TEST_F(Admission, AControlWithoutAParentIsNotHooked) {
    QLineEdit alone;
    TFlatTheme theme(nullptr);
    theme.SetActive(true);
    theme.ActivateComponent(&alone, true, true);
    EXPECT_EQ(TControlSubClass::Of(&alone), nullptr);
}

TEST_F(Admission, MenuItemsByTagAndOwnHandlers) {
    QMainWindow form;
    QMenu* file = form.menuBar()->addMenu("Файл");
    QAction* open = file->addAction("Открыть");
    QMenu* recent = file->addMenu("Последние");
    recent->menuAction()->setProperty("Tag", 999);
    QAction* first = recent->addAction("1. M-34-37.tif");
    QAction* own = file->addAction("Своя отрисовка");
    // ownPainter is registered as the item's draw handler before the theme is activated, so it
    // counts as the program's own handler.
    QObject ownPainter;
    SetForeignHandler(own, kOnDrawItem, &ownPainter);
    auto* popup = new QMenu(&form);
    popup->setProperty("Tag", 999);
    QAction* copy = popup->addAction("Копировать");

    TFlatTheme theme(&form);
    theme.SetActive(true);
    EXPECT_EQ(FlatHandler(open, kOnDrawItem), &theme);
    EXPECT_EQ(FlatHandler(open, kOnMeasureItem), &theme);
    // Tag 999: the item keeps its handlers (none); its sub-items are themed.
    EXPECT_FALSE(HasHandler(recent->menuAction(), kOnDrawItem));
    EXPECT_EQ(FlatHandler(first, kOnDrawItem), &theme);
    // An item drawn by the program itself only gets the measuring.
    EXPECT_FALSE(IsOwnHandler(own, kOnDrawItem));
    EXPECT_EQ(FlatHandler(own, kOnMeasureItem), &theme);
    // A pop-up menu's own Tag is not looked at.
    EXPECT_EQ(FlatHandler(copy, kOnDrawItem), &theme);
    EXPECT_TRUE(OwnerDraw(form.menuBar()));

    // Deactivation removes only the handlers the theme installed and turns the menu bar's owner
    // drawing off again.
    theme.SetActive(false);
    EXPECT_FALSE(HasHandler(open, kOnDrawItem));
    EXPECT_FALSE(HasHandler(first, kOnMeasureItem));
    EXPECT_FALSE(HasHandler(own, kOnMeasureItem));
    EXPECT_TRUE(HasHandler(own, kOnDrawItem));  // the program's own stays
    EXPECT_FALSE(OwnerDraw(form.menuBar()));
}

// Tag 999 on the menu bar excludes its whole menu tree, and the bar is not made owner-drawn.
TEST_F(Admission, AMainMenuWithTag999IsLeftAlone) {
    QMainWindow form;
    form.menuBar()->setProperty("Tag", 999);
    QAction* open = form.menuBar()->addMenu("Файл")->addAction("Открыть");
    TFlatTheme theme(&form);
    theme.SetActive(true);
    EXPECT_FALSE(HasHandler(open, kOnDrawItem));
    EXPECT_FALSE(OwnerDraw(form.menuBar()));
}

TEST_F(Admission, OverrideOwnerDrawTakesTheProgramsItemsToo) {
    QWidget form;
    auto* popup = new QMenu(&form);
    QAction* own = popup->addAction("Своя отрисовка");
    QObject ownPainter;
    SetForeignHandler(own, kOnDrawItem, &ownPainter);
    TFlatTheme theme(&form);
    theme.SetActive(true);
    EXPECT_FALSE(IsOwnHandler(own, kOnDrawItem));
    // This is called while the theme is already active, and the foreign draw handler is replaced
    // at once.
    theme.SetOverrideOwnerDraw(true);
    EXPECT_EQ(FlatHandler(own, kOnDrawItem), &theme);
}

}  // namespace
