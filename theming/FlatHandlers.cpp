/*
 * Records each handler as a pointer-sized number in a dynamic property named after the handler,
 * plus a companion property (the name with "Flat" appended) set to true when a TFlatTheme recorded
 * it. FlatHandler turns the number into a TFlatTheme only when that mark is set and
 * TFlatTheme::IsLive finds it among the live instances.
 */
#include "theming/FlatHandlers.h"

#include "theming/FlatTheme.h"

#include <QByteArray>
#include <QVariant>

namespace {

QByteArray OwnMark(const char* name) { return QByteArray(name) + "Flat"; }

// The recorded object, kept as a number: it may be gone, so it is only
// compared, never followed, until it is known to be alive.
QObject* Recorded(const QObject* object, const char* name) {
    // A missing property gives an invalid QVariant, which converts to 0 and so to null.
    return object ? reinterpret_cast<QObject*>(object->property(name).value<quintptr>()) : nullptr;
}

}  // namespace

TFlatTheme* FlatHandler(const QObject* object, const char* name) {
    if (!IsOwnHandler(object, name)) return nullptr;
    QObject* handler = Recorded(object, name);
    return TFlatTheme::IsLive(handler) ? static_cast<TFlatTheme*>(handler) : nullptr;
}

bool HasHandler(const QObject* object, const char* name) { return Recorded(object, name) != nullptr; }

bool IsOwnHandler(const QObject* object, const char* name) {
    return object && object->property(OwnMark(name).constData()).toBool();
}

void SetForeignHandler(QObject* object, const char* name, QObject* handler) {
    object->setProperty(name, QVariant::fromValue(quintptr(handler)));
    // Setting an invalid QVariant removes the dynamic property, so the handler no longer counts as
    // the component's own.
    object->setProperty(OwnMark(name).constData(), QVariant());
}

void SetOwnHandler(QObject* object, const char* name, TFlatTheme* theme) {
    object->setProperty(name, QVariant::fromValue(quintptr(static_cast<QObject*>(theme))));
    object->setProperty(OwnMark(name).constData(), true);
}

void ClearHandler(QObject* object, const char* name) {
    object->setProperty(name, QVariant());
    object->setProperty(OwnMark(name).constData(), QVariant());
}

bool OwnerDraw(const QObject* menu) { return menu && menu->property(kOwnerDraw).toBool(); }
