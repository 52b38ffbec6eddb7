#pragma once
// The text of a DMF object record (Windows-1251 bytes): a table's layout
// and cells, then every label that has a parameter of the map.
//
// A label is 0x01 + parameter number, 0x03 + its own text, the fields of
// its parts (0x05 + tag + values joined by "|": X, Y, Z, O, L), then
// 0x05 "S" + SValue when positive, 0x05 "P0" when PFlag is set, and 0x02.
// Those control bytes never come from the texts themselves: a text that
// holds one gets a blank in its place, so a reader cannot mistake it for a
// field boundary.
#include <string>

class TMapObject;
class TMapTable;
class TDmfIndexes;

std::string DmfObjectText(const TMapObject& obj, const TDmfIndexes& indexes);
std::string DmfTableText(const TMapTable& table);
