/*
 * Builds each error constant from its code and the message text at msgErrorBase plus that code,
 * looked up once when the constants are initialised.
 */
#include "core/Errors.h"

#include "core/MessageIds.h"
#include "core/MessageTable.h"

namespace {
TError ErrorConstant(uint8_t code) { return {code, MessageText(msgErrorBase + code)}; }
}  // namespace

const TError errNone = ErrorConstant(0);
const TError errProgramFileMissing = ErrorConstant(1);
const TError errNomenclatureUnrecognised = ErrorConstant(2);
const TError errNomenclatureRange = ErrorConstant(3);
const TError errFrameNotFound = ErrorConstant(4);
const TError errBitDepth = ErrorConstant(5);
const TError errUnsupportedCompression = ErrorConstant(6);
const TError errHistogram = ErrorConstant(7);
const TError errFileNotFound = ErrorConstant(8);
const TError errUnsupportedTiffVersion = ErrorConstant(9);
const TError errNomenclatureAmbiguous = ErrorConstant(10);
