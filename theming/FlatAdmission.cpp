/*
 * Decides whether the flat style takes a widget by testing the widget against one table of control
 * rows and its parent against one table of container rows. ControlRows and ContainerRows OR
 * together the bit of every row whose test passes, so one widget can carry several bits.
 * AdmittedControl then needs a bit shared with each of the caller's two sets. Kind names come from
 * the widget's dynamic C++ type, and a plain QPushButton is split into TButton or TBitBtn by
 * whether it has an icon.
 */
#include "theming/FlatAdmission.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVariant>
#include <cxxabi.h>
#include <cstdlib>
#include <functional>
#include <typeinfo>

namespace {

// A test on the widget and the index of the bit it adds when the test passes.
struct TRow {
    std::function<bool(const QWidget*)> Test;
    int Member;
};

// Goes through KindName, so a subclass of QPushButton reports its own class name and never matches
// "TButton" or "TBitBtn".
bool Named(const QWidget* w, const char* name) { return KindName(w) == QLatin1String(name); }

template <class Kind>
bool Is(const QWidget* w) {
    return qobject_cast<const Kind*>(w) != nullptr;
}

// In the order the rows are tried.
const TRow kControlRows[] = {
    {Is<QComboBox>, fcCombo},
    {Is<QLineEdit>, fcEdit},
    {[](const QWidget* w) { return Is<QPlainTextEdit>(w) || Is<QTextEdit>(w); }, fcMemo},
    {Is<QTextEdit>, fcRichEdit},
    {Is<QCheckBox>, fcCheckBox},
    {Is<QRadioButton>, fcRadioButton},
    {[](const QWidget* w) { return Named(w, "TBitBtn"); }, fcBitBtn},
    {[](const QWidget* w) { return Named(w, "TButton"); }, fcButton},
    {IsSpeedButton, fcSpeedButton},
    {IsPanel, fcPanel},
    {Is<QGroupBox>, fcGroupBox},
    {Is<QListView>, fcListBox},
};

// A QTabWidget holds its pages in an inner QStackedWidget, so a page's parent is that stack and
// the stack's parent is the tab widget.
bool IsTabPage(const QWidget* w) {
    const QWidget* stack = w->parentWidget();
    return Is<QStackedWidget>(stack) && Is<QTabWidget>(stack->parentWidget());
}

// Only the single widget the scroll area shows counts, not other children of its viewport.
bool IsScrollBoxContents(const QWidget* w) {
    const QWidget* viewport = w->parentWidget();
    const auto* area = viewport ? qobject_cast<const QScrollArea*>(viewport->parentWidget()) : nullptr;
    return area && area->widget() == w;
}

// The central widget of a main window counts as the form itself.
bool IsForm(const QWidget* w) {
    if (w->isWindow()) return true;
    const auto* main = qobject_cast<const QMainWindow*>(w->parentWidget());
    return main && main->centralWidget() == w;
}

// The panel row leaves out forms, tab pages and scroll box contents, because these are also plain
// QWidgets and must match only their own rows.
const TRow kContainerRows[] = {
    {Is<QToolBar>, fccToolbar},
    {[](const QWidget* w) { return IsPanel(w) && !IsForm(w) && !IsTabPage(w) && !IsScrollBoxContents(w); }, fccPanel},
    {Is<QSplitter>, fccPanel},
    {IsScrollBoxContents, fccScrollBox},
    {Is<QGroupBox>, fccGroupBox},
    {IsTabPage, fccTabSheet},
    {IsFrame, fccFrame},
    {IsForm, fccForm},
};

}  // namespace

int Tag(const QObject* object) {
    if (!object) return 0;
    const QVariant tag = object->property("Tag");
    return tag.isValid() ? tag.toInt() : 0;
}

// The widget is polymorphic, so typeid gives its most derived type; when demangling fails, the
// mangled name is kept.
QString ClassName(const QWidget* widget) {
    const char* mangled = typeid(*widget).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    const QString name = QString::fromLatin1(status == 0 && demangled ? demangled : mangled);
    std::free(demangled);
    return name;
}

QString KindName(const QWidget* widget) {
    // This is an exact type match. For example, a QPushButton with an icon gives "TBitBtn".
    if (typeid(*widget) == typeid(QPushButton))
        return static_cast<const QPushButton*>(widget)->icon().isNull() ? QStringLiteral("TButton")
                                                                         : QStringLiteral("TBitBtn");
    return ClassName(widget);
}

// A QTextEdit passes both the memo row and the rich edit row, so it sets both bits.
TFlatControls ControlRows(const QWidget* widget) {
    TFlatControls rows = 0;
    for (const TRow& row : kControlRows)
        if (row.Test(widget)) rows |= Bit(row.Member);
    return rows;
}

TFlatContainers ContainerRows(const QWidget* parent) {
    TFlatContainers rows = 0;
    for (const TRow& row : kContainerRows)
        if (row.Test(parent)) rows |= TFlatContainers(Bit(row.Member));
    return rows;
}

// For example, a QLineEdit inside a QGroupBox is admitted when controls has fcEdit and containers
// has fccGroupBox. A window has no parent row, so it is never admitted.
bool AdmittedControl(const QWidget* widget, TFlatControls controls, TFlatContainers containers) {
    if (!(ControlRows(widget) & controls)) return false;
    const QWidget* parent = widget->isWindow() ? nullptr : widget->parentWidget();
    return parent && (ContainerRows(parent) & containers);
}

bool IsToolBarButton(const QWidget* widget) {
    return Is<QToolButton>(widget) && Is<QToolBar>(widget->parentWidget());
}

bool IsSpeedButton(const QWidget* widget) { return Is<QToolButton>(widget) && !IsToolBarButton(widget); }

bool IsPanel(const QWidget* widget) {
    return !widget->isWindow() && (typeid(*widget) == typeid(QFrame) || typeid(*widget) == typeid(QWidget));
}

// A plain container subclassed by the program (its C++ class is not Qt's).
bool IsFrame(const QWidget* widget) {
    // metaObject names the last class with Q_OBJECT. A program subclass without that macro
    // therefore reports QFrame or QWidget, while ClassName gives its own name.
    if (widget->isWindow() || IsPanel(widget)) return false;
    const char* base = widget->metaObject()->className();
    return (qstrcmp(base, "QFrame") == 0 || qstrcmp(base, "QWidget") == 0) && !ClassName(widget).startsWith('Q');
}
