#pragma once
// TMapTable: a table object. The program never makes one, but a map may hold
// it: it rescales with the map and is written to DMF files.
#include "Service/VectorMap/MapObject.h"

#include <cstdint>
#include <string>
#include <vector>

struct TTableColumn {
    int32_t Width = 0;
    bool Sized = false;
    uint8_t Align = 0;  // 0 left, 1 centre, 2 right
};

class TMapTable : public TMapObject {
public:
    using TMapObject::TMapObject;

    bool HasHeader = false;
    int32_t RowCount = 0;
    int32_t RowHeight = 0;
    std::string Format;
    std::vector<TTableColumn> Columns;
    // For each column, its row texts.
    std::vector<std::vector<std::string>> Cells;
};
