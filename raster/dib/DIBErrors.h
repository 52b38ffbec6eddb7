#pragma once
// The errors the bitmap and its streams raise. Each carries its text from
// the message table (raster/dib/DIBMessages.h).
#include "core/Exception.h"
#include "core/Format.h"
#include "core/MessageTable.h"

// An operation the bitmap cannot do: a bit count or pixel format it cannot
// hold, a row outside the image.
class EInvalidGraphicOperation : public Exception {
public:
    using Exception::Exception;
};

// BMP or BITMAPINFO data that cannot be read: "DIB is invalid".
class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};

// A system resource could not be had: "%s cannot be made".
class EOutOfResources : public Exception {
public:
    using Exception::Exception;
};

// A pixel block larger than memory (or than the sane limit): "Out of memory".
class EOutOfMemory : public Exception {
public:
    using Exception::Exception;
};

// Drawing on a bitmap that has nothing to draw on: "Canvas does not allow
// drawing".
class EInvalidOperation : public Exception {
public:
    using Exception::Exception;
};

// Raises the error class with the message `id` formatted with `args`.
template <class E>
[[noreturn]] void RaiseDIBError(int id, std::initializer_list<TVarRec> args = {}) {
    throw E(Format(MessageText(id), args));
}
