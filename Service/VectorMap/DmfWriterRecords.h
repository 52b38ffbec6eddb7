#pragma once
// The records of a DMF body, each written into the staging buffer with its
// length fields filled in: the map record, the layers, parameters and
// symbols sections, and one object record.
#include "Service/VectorMap/DmfWriterBuffer.h"

#include <cstdint>
#include <unordered_map>

class TMapLayer;
class TMapObject;
class TMapParam;
class TVectorMap;

// Where each layer and parameter stands in the map's own lists. Items that
// are not in these lists (a layer or parameter of another map) have no
// index: links to them are left out rather than written as index -1.
class TDmfIndexes {
public:
    explicit TDmfIndexes(const TVectorMap& map);
    // -1 when not in the map's list.
    int32_t LayerIndex(const TMapLayer* layer) const;
    int32_t ParamIndex(const TMapParam* param) const;

private:
    std::unordered_map<const TMapLayer*, int32_t> layers_;
    std::unordered_map<const TMapParam*, int32_t> params_;
};

void WriteMapRecord(TDmfBuffer& buf, const TVectorMap& map);
void WriteLayersSection(TDmfBuffer& buf, const TVectorMap& map, const TDmfIndexes& indexes);
void WriteParamsSection(TDmfBuffer& buf, const TVectorMap& map);
void WriteSymbolsSection(TDmfBuffer& buf, const TVectorMap& map);
void WriteObjectRecord(TDmfBuffer& buf, const TMapObject& obj, const TDmfIndexes& indexes);
