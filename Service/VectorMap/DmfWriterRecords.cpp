/*
 * Serialises a vector map into the DMF staging buffer. Each record or section is wrapped in a
 * BeginLength call and a matching EndLength call that takes the value BeginLength returned, so
 * nested blocks get their own length fields: a picture inside a layer record inside the layers
 * section. A TDmfIndexes is built once from the map and passed down, so links to layers and
 * parameters are written as positions in the map's own lists, and items outside those lists are
 * skipped or written as 0. Layer and parameter records share WriteItemRecord and differ only in
 * their lead bytes, bit set and long text.
 */
#include "Service/VectorMap/DmfWriterRecords.h"

#include "Service/VectorMap/DmfWriterText.h"
#include "Service/VectorMap/VectorMap.h"
#include "core/Numbers.h"
#include "raster/dib/DIB.h"
#include "raster/Stream.h"

#include <vector>

namespace {

constexpr int32_t kMapRecordSize = 910;
constexpr size_t kMapRecordTail = 768;
constexpr int32_t kSectionHeadSize = 13;  // the head after its count field
constexpr int32_t kLayersSection = 1;
constexpr int32_t kParamsSection = 2;
constexpr uint8_t kLayersMark = 0xFC;
constexpr uint8_t kParamsMark = 0xF5;
constexpr int32_t kSectionColour = 0xFFFFFF;
constexpr int32_t kSymbolRecordSize = 24;
constexpr int32_t kObjectFixedSize = 44;
constexpr int32_t kPictureAttachment = 0;
constexpr int32_t kOleAttachment = 1;
// Indexed by a symbol element's Kind; the four letters cover kinds 0 to 3.
constexpr char kElementLetters[] = "PCRM";

// A size as whole units plus tenths: 2.5 is written 2 (halves to even)
// and 5. The difference is taken in double, as exactly as the value is.
int32_t Whole(float v) { return RoundToInt32(v); }
int32_t Tenths(float v) { return RoundToInt32((static_cast<double>(v) - Whole(v)) * 10.0); }

// Each corner is three Extended values, with Z always 0.
void WriteCorner(TDmfBuffer& buf, Extended x, Extended y) {
    buf.WriteExtended(x);
    buf.WriteExtended(y);
    buf.WriteExtended(0);
}

// A picture as a BMP file after its length; length 0 without picture.
void WritePicture(TDmfBuffer& buf, TDIB* picture) {
    // The length is opened before the picture check, so a missing picture still leaves its length
    // field. The BMP is first built in a memory stream so its bytes can be copied in one piece.
    const size_t length = buf.BeginLength();
    if (picture) {
        TMemoryStream bmp;
        picture->SaveToStream(bmp);
        buf.WriteBytes(bmp.Memory().data(), bmp.Memory().size());
    }
    buf.EndLength(length);
}

// Bit i of the set stands for the parameter with index i in the map's list.
void WriteParamBits(TDmfBuffer& buf, const TMapLayer& layer, const TDmfIndexes& indexes) {
    // The set grows only as far as the highest linked index. For example, parameters at map
    // indexes 3 and 10 give byte 0 = 0x08 (bit 3) and byte 1 = 0x04 (bit 2), written as count 2
    // then those two bytes. With no linked parameters, it writes count 0 and no bytes.
    std::vector<uint8_t> bits;
    for (int32_t i = 0; i < layer.ParamCount(); ++i) {
        const int32_t index = indexes.ParamIndex(layer.Param(i));
        if (index < 0) continue;
        const auto byte = static_cast<size_t>(index / 8);
        if (bits.size() <= byte) bits.resize(byte + 1, 0);
        bits[byte] = static_cast<uint8_t>(bits[byte] | (1u << (index % 8)));
    }
    buf.WriteInt(static_cast<int32_t>(bits.size()));
    buf.WriteBytes(bits.data(), bits.size());
}

// The 21-byte head of the layers and parameters sections; its first field,
// the section's length, is filled in by the caller.
void WriteSectionHead(TDmfBuffer& buf, int32_t countField, int32_t kind, uint8_t mark) {
    buf.WriteInt(kSectionHeadSize);
    buf.WriteInt(countField);
    buf.WriteInt(kind);
    buf.WriteByte(mark);
    buf.WriteInt(kSectionColour);
}

// Layer and parameter records share one layout; they differ in the four
// leading bytes, the bit set of linked parameters and the long text.
struct TItemRecord {
    // The string members are references, so a record must not outlive the layer or parameter it
    // was built from; both builders below use it within the same call.
    uint8_t Lead[4];
    int32_t ID, RangeLow, RangeHigh;
    TColor LineColor;
    float Width;
    TColor FillColor, FontColor;
    float FontSize;
    uint8_t LineStyle, FillStyle, FontStyle;
    const std::string &Name, &FontName;
    TDIB* Picture;
    const TMapSymbol* Symbol;
    const std::string& LongText;
};

// writeBits fills the slot between the picture and the symbol number, so each caller supplies its
// own content there without WriteItemRecord knowing which kind it writes.
template <typename TWriteBits>
void WriteItemRecord(TDmfBuffer& buf, const TVectorMap& map, const TItemRecord& r, TWriteBits writeBits) {
    const size_t length = buf.BeginLength();
    buf.WriteBytes(r.Lead, sizeof r.Lead);
    buf.WriteInt(r.ID);
    buf.WriteInt(r.RangeLow);
    buf.WriteInt(r.RangeHigh);
    buf.WriteInt(static_cast<int32_t>(r.LineColor));
    buf.WriteInt(Whole(r.Width));
    buf.WriteInt(static_cast<int32_t>(r.FillColor));
    buf.WriteInt(static_cast<int32_t>(r.FontColor));
    buf.WriteInt(Whole(r.FontSize));
    buf.WriteByte(r.LineStyle);
    buf.WriteByte(r.FillStyle);
    buf.WriteByte(r.FontStyle);
    buf.WriteShortText(r.Name);
    buf.WriteShortText(r.FontName);
    WritePicture(buf, r.Picture);
    writeBits();
    // The symbol is written as its position in the map's symbol list plus one.
    buf.WriteInt(map.SymbolIndex(r.Symbol) + 1);
    buf.WriteLongText(r.LongText);
    buf.WriteInt(0);
    // Width and FontSize are split: their whole parts sit earlier in the record, and their tenths
    // come here, after the long text.
    buf.WriteInt(Tenths(r.Width));
    buf.WriteInt(Tenths(r.FontSize));
    buf.EndLength(length);
}

void WriteLayerRecord(TDmfBuffer& buf, const TVectorMap& map, const TMapLayer& l, const TDmfIndexes& indexes) {
    // A layer's lead bytes are its Options, a zero, its Kind and SubKind. Its long text is the
    // Note.
    const TItemRecord r{{l.Options, 0, l.Kind, l.SubKind}, l.ID, l.RangeLow, l.RangeHigh, l.LineColor,
                        l.LineWidth, l.FillColor, l.FontColor, l.FontSize, l.LineStyle, l.FillStyle, l.FontStyle,
                        l.Name, l.FontName, l.Picture.get(), l.Symbol, l.Note};
    WriteItemRecord(buf, map, r, [&] { WriteParamBits(buf, l, indexes); });
}

void WriteParamRecord(TDmfBuffer& buf, const TVectorMap& map, const TMapParam& p) {
    // A parameter's lead has two zeros, then its Kind and DataType + 1. The Format string becomes
    // its long text.
    const TItemRecord r{{0, 0, p.Kind, static_cast<uint8_t>(p.DataType + 1)}, p.ID, p.RangeLow, p.RangeHigh,
                        p.Color, p.Width, p.BackColor, p.FontColor, p.FontSize, p.LineStyle, p.FillStyle,
                        p.FontStyle, p.Name, p.FontName, p.Picture.get(), p.Symbol, p.Format};
    WriteItemRecord(buf, map, r, [&] { buf.WriteInt(0); });  // an empty bit set
}

void WriteSymbolElement(TDmfBuffer& buf, const TSymbolElement& e) {
    // A kind outside 0..3 has no letter; it is written as the first one.
    buf.WriteByte(static_cast<uint8_t>(kElementLetters[e.Kind < 4 ? e.Kind : 0]));
    for (uint8_t style : e.Styles) buf.WriteByte(style);
    buf.WriteInt(e.Value1);
    buf.WriteInt(e.Size);
    buf.WriteInt(e.Value2);
    for (int32_t coord : e.Coords) buf.WriteInt(coord);
}

// The element count comes from Elements.size() and precedes the elements, so the count and the
// elements written always agree.
void WriteSymbol(TDmfBuffer& buf, const TMapSymbol& s) {
    const size_t length = buf.BeginLength();
    buf.WriteInt(kSymbolRecordSize);
    buf.WriteInt(s.ID);
    buf.WriteInt(static_cast<int32_t>(s.Elements.size()));
    buf.WriteInt(s.Size1);
    buf.WriteInt(s.Kind);
    buf.WriteInt(s.Size2);
    for (const TSymbolElement& e : s.Elements) WriteSymbolElement(buf, e);
    buf.EndLength(length);
}

// Offsets 10 to 53 of an object record.
void WriteObjectFixedPart(TDmfBuffer& buf, const TMapObject& obj, const TDmfIndexes& indexes) {
    const TMapLayer* layer = obj.Layer();
    const int32_t layerIndex = indexes.LayerIndex(layer);
    // An object whose layer is not in this map gets 0 both for the layer ID and for the layer
    // number.
    const bool listed = layerIndex >= 0;  // a layer of this map
    buf.WriteInt(obj.PointCount());
    buf.WriteInt(listed ? layer->ID : 0);
    buf.WriteInt(0);
    // The layer number is the layer's list position offset by FirstLayerID, the same numbering the
    // layers section head counts up to.
    buf.WriteInt(listed ? layerIndex + TVectorMap::FirstLayerID : 0);
    buf.WriteInt(obj.ID);
    buf.WriteZeros(8);
    // A factor of exactly 1 is written as an integer 0; any other factor is written as a single in
    // that slot.
    if (obj.Factor != 1.0f)
        buf.WriteSingle(obj.Factor);
    else
        buf.WriteInt(0);
    buf.WriteZeros(8);
    buf.WriteInt(obj.ObjectAttr);
}

void WriteAttachment(TDmfBuffer& buf, const TMapObject& obj) {
    // A picture takes precedence over an OLE object. With neither, nothing is written, not even
    // the attachment kind.
    if (obj.Picture) {
        buf.WriteInt(kPictureAttachment);
        WritePicture(buf, obj.Picture.get());
    } else if (obj.OleObject) {
        buf.WriteInt(kOleAttachment);
        const size_t length = buf.BeginLength();
        buf.WriteBytes(obj.OleObject->data(), obj.OleObject->size());
        buf.EndLength(length);
    }
}

}  // namespace

TDmfIndexes::TDmfIndexes(const TVectorMap& map) {
    // emplace keeps the first entry, so a pointer listed twice keeps its lower index.
    for (int32_t i = 0; i < map.LayerCount(); ++i) layers_.emplace(map.Layer(i), i);
    for (int32_t i = 0; i < map.ParamCount(); ++i) params_.emplace(map.Param(i), i);
}

int32_t TDmfIndexes::LayerIndex(const TMapLayer* layer) const {
    const auto it = layers_.find(layer);
    return it == layers_.end() ? -1 : it->second;
}

int32_t TDmfIndexes::ParamIndex(const TMapParam* param) const {
    const auto it = params_.find(param);
    return it == params_.end() ? -1 : it->second;
}

// The map record has no BeginLength wrapper; it opens with its fixed size instead and ends with a
// zero tail.
void WriteMapRecord(TDmfBuffer& buf, const TVectorMap& map) {
    const T2DRect& e = map.Extent();
    buf.WriteInt(kMapRecordSize);
    buf.WriteExtended(map.Scale());
    buf.WriteInt(map.ObjectCount());
    buf.WriteZeros(8);
    // The four corners go around the extent: (MinX, MinY), (MaxX, MinY), (MaxX, MaxY), (MinX,
    // MaxY).
    WriteCorner(buf, e.MinX, e.MinY);
    WriteCorner(buf, e.MaxX, e.MinY);
    WriteCorner(buf, e.MaxX, e.MaxY);
    WriteCorner(buf, e.MinX, e.MaxY);
    buf.WriteZeros(kMapRecordTail);
}

void WriteLayersSection(TDmfBuffer& buf, const TVectorMap& map, const TDmfIndexes& indexes) {
    const size_t length = buf.BeginLength();
    // The count field is LayerCount + FirstLayerID - 1, which is the number given to the last
    // layer under the numbering used in object records. With 5 layers, that is FirstLayerID + 4.
    WriteSectionHead(buf, map.LayerCount() + TVectorMap::FirstLayerID - 1, kLayersSection, kLayersMark);
    for (int32_t i = 0; i < map.LayerCount(); ++i) WriteLayerRecord(buf, map, *map.Layer(i), indexes);
    buf.EndLength(length);
}

void WriteParamsSection(TDmfBuffer& buf, const TVectorMap& map) {
    const size_t length = buf.BeginLength();
    WriteSectionHead(buf, map.ParamCount() + TVectorMap::FirstParamID - 1, kParamsSection, kParamsMark);
    for (int32_t i = 0; i < map.ParamCount(); ++i) WriteParamRecord(buf, map, *map.Param(i));
    buf.EndLength(length);
}

void WriteSymbolsSection(TDmfBuffer& buf, const TVectorMap& map) {
    const size_t length = buf.BeginLength();
    // Unlike layers and parameters, the symbols section has no section head, only its count.
    buf.WriteInt(map.SymbolCount());
    for (int32_t i = 0; i < map.SymbolCount(); ++i) WriteSymbol(buf, *map.Symbol(i));
    buf.EndLength(length);
}

// The layout is two zero bytes, the fixed size, the fixed part, the length-prefixed text, then
// each point (code, X, Y, Z) and the optional attachment. The point count in the fixed part comes
// from PointCount, while this loop walks Points().
void WriteObjectRecord(TDmfBuffer& buf, const TMapObject& obj, const TDmfIndexes& indexes) {
    const size_t length = buf.BeginLength();
    buf.WriteZeros(2);
    buf.WriteInt(kObjectFixedSize);
    WriteObjectFixedPart(buf, obj, indexes);
    const std::string text = DmfObjectText(obj, indexes);
    const size_t textLength = buf.BeginLength();
    buf.WriteBytes(text.data(), text.size());
    buf.EndLength(textLength);
    for (const T3DPoint& p : obj.Points()) {
        buf.WriteInt(p.Code);
        buf.WriteExtended(p.X);
        buf.WriteExtended(p.Y);
        buf.WriteExtended(p.Z);
    }
    WriteAttachment(buf, obj);
    buf.EndLength(length);
}
