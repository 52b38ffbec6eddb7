#pragma once
// An independent reader of DMF files for the tests. It knows the format from
// its layout alone (no code of the writer): it inflates a compressed body
// with zlib, walks every length field and checks that each one equals the
// bytes its fields use, that the sections follow in order and that the body
// ends right after the last object. Extended values are decoded by its own
// routine. Any mismatch throws std::runtime_error naming the offset.
#include <cstdint>
#include <string>
#include <vector>

namespace dmftest {

struct Point {
    int32_t Code = 0;
    long double X = 0, Y = 0, Z = 0;
};

struct Layer {
    uint8_t Options = 0, Kind = 0, SubKind = 0;
    int32_t ID = 0, RangeLow = 0, RangeHigh = 0, LineColor = 0, LineWidth = 0, FillColor = 0, FontColor = 0,
            FontSize = 0;
    uint8_t LineStyle = 0, FillStyle = 0, FontStyle = 0;
    std::string Name, FontName;  // Windows-1251 bytes
    std::string Picture;         // BMP bytes
    std::vector<uint8_t> ParamBits;
    int32_t Symbol = 0;
    std::string Note;  // the parameter's Format in a parameter record
    int32_t WidthTenths = 0, FontSizeTenths = 0;
};

// A parameter record has the layout of a layer record; its offset 7 holds
// DataType + 1 and its long text is the Format.
struct Param : Layer {
    uint8_t DataTypePlus1 = 0;
};

struct Label {
    int32_t ParamNumber = 0;
    std::string Text;  // Windows-1251 bytes
    // Tag letter ('X', 'Y', 'Z', 'O', 'L', 'S', 'P') and its values as text.
    std::vector<std::pair<char, std::string>> Fields;
};

struct Object {
    int32_t PointCount = 0, LayerID = 0, LayerNumber = 0, ID = 0, ObjectAttr = 0;
    uint32_t FactorBits = 0;
    std::string Text;       // the whole object text
    std::string TableText;  // what precedes the first label
    std::vector<Label> Labels;
    std::vector<Point> Points;
    bool HasAttachment = false;
    int32_t AttachmentKind = 0;
    std::string Attachment;
};

struct File {
    std::string Header;     // the 32 header bytes
    bool Compressed = false;
    std::string Body;       // the body, inflated when compressed
    long double Scale = 0;
    int32_t ObjectCount = 0;
    Point Corners[4];
    int32_t LayerHeadCount = 0, ParamHeadCount = 0;
    std::vector<Layer> Layers;
    std::vector<Param> Params;
    int32_t SymbolCount = 0;
    std::string SymbolSection;  // the symbols' bytes after the count
    std::string Extra;
    std::vector<Object> Objects;
};

// Reads a whole DMF file's bytes.
File ReadDmf(const std::string& bytes);
File ReadDmfFile(const std::string& fileName);

// zlib's inflate of one whole zlib stream; throws when it is not exactly one.
std::string Inflate(const std::string& zlibStream);

// The 10-byte little-endian x87 extended value, decoded here on its own.
long double DecodeExtended10(const uint8_t* bytes);

}  // namespace dmftest
