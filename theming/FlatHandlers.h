#pragma once
// The handlers of menus, menu items, tool bars and control bars, recorded
// as dynamic properties: the object that draws an item, and whether a
// menu is owner-drawn. A handler recorded by a TFlatTheme is the
// component's own, whichever instance it names; one that names an
// instance that is gone draws nothing and is replaced or cleared like any
// of the component's own.
#include <QObject>

class TFlatTheme;

constexpr const char* kOnDrawItem = "OnDrawItem";
constexpr const char* kOnMeasureItem = "OnMeasureItem";
constexpr const char* kOnCustomDrawButton = "OnCustomDrawButton";
constexpr const char* kOnBandPaint = "OnBandPaint";
constexpr const char* kOwnerDraw = "OwnerDraw";

// The live TFlatTheme recorded as the handler, or null.
TFlatTheme* FlatHandler(const QObject* object, const char* name);
// A handler is recorded, and it is the component's own.
bool HasHandler(const QObject* object, const char* name);
bool IsOwnHandler(const QObject* object, const char* name);
// Records a handler of the program's own (not the component's).
void SetForeignHandler(QObject* object, const char* name, QObject* handler);
void SetOwnHandler(QObject* object, const char* name, TFlatTheme* theme);
void ClearHandler(QObject* object, const char* name);
bool OwnerDraw(const QObject* menu);
