#pragma once
// Which widgets the flat style takes, by their kind and their parent's
// kind (the admission tables), and the Tag of any object.
//
// The kinds of controls the style paints, each told by its Qt widget:
//   combo box QComboBox; edit QLineEdit; memo QPlainTextEdit or QTextEdit;
//   rich edit QTextEdit; check box QCheckBox; radio button QRadioButton;
//   button a QPushButton without icon, bit button one with an icon; speed
//   button a QToolButton that is not on a tool bar; panel a plain QFrame
//   or QWidget; group box QGroupBox; list box QListView (and QListWidget).
// Parents: form a window or a main window's central widget; tab sheet a
// page of a QTabWidget; scroll box the contents of a QScrollArea; tool bar
// QToolBar; group box QGroupBox; panel a plain QFrame, QWidget or a
// QSplitter; frame a composite widget of the program's own (a class whose
// name does not start with "Q").
// Classes of the program's own are told by their C++ class (a subclass of
// QPushButton is no TButton).
#include "theming/FlatTypes.h"

#include <QString>

class QObject;
class QWidget;

// The Tag of a widget, menu or action: its dynamic property "Tag", 0 when
// it has none.
int Tag(const QObject* object);

// The widget's C++ class name.
QString ClassName(const QWidget* widget);
// The class name the admission rows compare (TButton, TBitBtn, or the Qt
// class name).
QString KindName(const QWidget* widget);

// The members of every control row that matches the widget.
TFlatControls ControlRows(const QWidget* widget);
// The members of every container row that matches the widget as a parent.
TFlatContainers ContainerRows(const QWidget* parent);

// The control is themed by a component with these sets: a row of each
// table matches with its member in the set.
bool AdmittedControl(const QWidget* widget, TFlatControls controls, TFlatContainers containers);

// Kinds the painters and the walk ask about.
bool IsSpeedButton(const QWidget* widget);
bool IsPanel(const QWidget* widget);
bool IsFrame(const QWidget* widget);
bool IsToolBarButton(const QWidget* widget);
