#pragma once
// TMapCommon: the base of the vector map's items (layers, label parameters,
// objects, labels). Every item has a name and an ID, can copy another item,
// knows its index in its owner's list, recomputes its derived data and tells
// its owner that it changed.
#include "core/Exception.h"

#include <cstdint>
#include <string>

// Raised by an operation that a kind of item does not implement.
class EAbstractError : public Exception {
public:
    using Exception::Exception;
};

class TMapCommon {
public:
    virtual ~TMapCommon() = default;

    // Copies Name and ID; the derived classes copy their own fields first
    // when the source is of their class.
    virtual void Assign(const TMapCommon& source);
    // The item's index in its owner's list; -1 without owner.
    virtual int32_t GetIndex() const = 0;
    // Recomputes derived data.
    virtual void Update() = 0;
    // Tells the owner that the item changed.
    virtual void Changed() = 0;

    std::string Name;
    int32_t ID = 0;

protected:
    TMapCommon() = default;
    TMapCommon(const TMapCommon&) = delete;
    TMapCommon& operator=(const TMapCommon&) = delete;

    // For the items that have nothing to recompute (layers, parameters).
    [[noreturn]] static void RaiseAbstractError();
};
