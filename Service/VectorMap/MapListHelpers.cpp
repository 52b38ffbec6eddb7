/*
 * Gives an item its own copy of another item's optional picture.
 */
#include "Service/VectorMap/MapListHelpers.h"

#include "raster/dib/DIB.h"

std::unique_ptr<TDIB> CopyPicture(const std::unique_ptr<TDIB>& source) {
    if (!source) return nullptr;
    return std::make_unique<TDIB>(*source);
}
