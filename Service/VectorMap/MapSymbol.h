#pragma once
// A symbol of the map's symbol list: an ID, a kind, two sizes and a list of
// drawing elements. The program never makes symbols itself; a map may hold
// them, rescales them with the map and writes them to DMF files.
#include <array>
#include <cstdint>
#include <vector>

// A coordinate of an element that is not set.
inline constexpr int32_t kUnsetSymbolCoord = static_cast<int32_t>(0xF0000000u);

struct TSymbolElement {
    uint8_t Kind = 0;                        // 0..3: "P", "C", "R", "M" in DMF files
    std::array<uint8_t, 3> Styles{};         // three style bytes
    int32_t Value1 = 0;
    int32_t Size = 0;
    int32_t Value2 = 0;
    std::array<int32_t, 4> Coords{kUnsetSymbolCoord, kUnsetSymbolCoord, kUnsetSymbolCoord, kUnsetSymbolCoord};
};

struct TMapSymbol {
    int32_t ID = 0;
    uint8_t Kind = 0;
    int32_t Size1 = 0;
    int32_t Size2 = 0;
    std::vector<TSymbolElement> Elements;
};
