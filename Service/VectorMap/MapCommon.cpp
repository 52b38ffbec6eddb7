/*
 * Copies the shared Name and ID, and raises EAbstractError with its message-table text.
 */
#include "Service/VectorMap/MapCommon.h"

#include "Service/VectorMap/VectorMapMessages.h"
#include "core/MessageTable.h"

void TMapCommon::Assign(const TMapCommon& source) {
    Name = source.Name;
    ID = source.ID;
}

void TMapCommon::RaiseAbstractError() { throw EAbstractError(MessageText(msgAbstractError)); }
