// DMF files byte for byte: the header, the map record and the layers,
// parameters and symbols sections of a new map (the built-in layers and
// parameters), compressed and not, and the record values that round,
// split into tenths or count from the lists' first IDs.
#include "Service/VectorMap/MapLabel.h"
#include "platform/Locale.h"
#include "tests/service/DmfTestSupport.h"

#include <gtest/gtest.h>

using namespace dmftest;

namespace {

const std::string kHeader = std::string("DMF Brindlemox Version 1.10    ") + '\x1A';

// 10000 and 100000 as 10-byte extended values.
const std::string kScale10000("\x00\x00\x00\x00\x00\x00\x40\x9C\x0C\x40", 10);
const std::string kScale100000("\x00\x00\x00\x00\x00\x00\x50\xC3\x0F\x40", 10);

// WithLength prefixes each record with its 4-byte length, and names are Short texts, meaning a
// one-byte length followed by Windows-1251 bytes.
std::string BuiltInLayer(int32_t id, const std::string& name, uint8_t kind, int32_t lineColor, uint8_t lineStyle) {
    const std::string fields = B(0) + B(0) + B(kind) + B(1) + I32(id) + I32(0) + I32(1000000) + I32(lineColor) +
                               I32(1) + I32(0xFFFFFF) + I32(0) + I32(8) + B(lineStyle) + B(1) + B(0) + Short(name) +
                               Short("Arial") + I32(0) + I32(0) + I32(0) + B(0) + I32(0) + I32(0) + I32(0);
    return WithLength(fields);
}

// This differs from BuiltInLayer in its first four bytes and in a fixed 0 and 5 where a layer has
// its line colour and line style.
std::string BuiltInParam(int32_t id, const std::string& name) {
    const std::string fields = Zeros(2) + B(0) + B(5) + I32(id) + I32(0) + I32(1000000) + I32(0) + I32(1) +
                               I32(0xFFFFFF) + I32(0) + I32(8) + B(5) + B(1) + B(0) + Short(name) + Short("Arial") +
                               I32(0) + I32(0) + I32(0) + B(0) + I32(0) + I32(0) + I32(0);
    return WithLength(fields);
}

// The leading 13 is the byte count of what follows it: count 4, kind 4, mark 1, and 0xFFFFFF 4.
std::string SectionHead(int32_t count, int32_t kind, uint8_t mark) {
    return I32(13) + I32(count) + I32(kind) + B(mark) + I32(0xFFFFFF);
}

// The body of a new map saved as it is.
std::string NewMapBody() {
    // The record is 10 + 4 + 8 + 120 + 768 = 910 bytes, which is the 910 written before it in the
    // return line.
    const std::string mapRecord = kScale10000 + I32(0) + Zeros(8) + Zeros(120) + Zeros(768);
    // The head count is 1 for these five built-in layers and 0 for the eleven parameters below;
    // the added-records test shows one added layer or parameter raising each count by one.
    const std::string layers = SectionHead(1, 1, 0xFC) + BuiltInLayer(-3, "Служебный слой", 2, 0x808080, 0) +
                               BuiltInLayer(-2, "Скрытые объекты", 3, 0, 5) +
                               BuiltInLayer(-1, "Удаленные объекты", 3, 0, 5) +
                               BuiltInLayer(0, "Помеченные объекты", 0, 0xFF, 0) +
                               BuiltInLayer(0, "Слой по умолчанию", 0, 0, 0);
    std::string params = SectionHead(0, 2, 0xF5);
    const char* names[] = {"Длины линий[N]", "Номера точек[N]", "Число точек", "ID слоя", "ID объекта", "Слой",
                           "X",              "Y",               "Z",           "Длина",   "Площадь"};
    // IDs run from -10 for the first name to 0 for the last, so label parameter numbers count from
    // -10.
    for (int32_t i = 0; i < 11; ++i) params += BuiltInParam(i - 10, names[i]);
    // The trailing I32(4) + I32(0) is the empty symbols part, which the extra-block test expects
    // just before the extra block's length.
    return I32(910) + mapRecord + WithLength(layers) + WithLength(params) + I32(4) + I32(0);
}

// The record of the layer with the given index, as the reader found it.
const Layer& LayerOf(const File& f, size_t i) { return f.Layers.at(i); }

}  // namespace

TEST(DmfWriterBytes, NewMapIsTheHeaderAndTheBuiltInSections) {
    TVectorMap map;
    const std::string bytes = SavedBytes(map);
    ASSERT_GE(bytes.size(), 32u);
    EXPECT_EQ(bytes.substr(0, 32), kHeader);
    EXPECT_EQ(bytes.substr(32), NewMapBody());
    EXPECT_NO_THROW(ReadDmf(bytes));
}

TEST(DmfWriterBytes, CompressedNewMapInflatesToTheSameBody) {
    for (uint8_t compression : {1, 2, 3}) {
        TVectorMap map;
        const std::string bytes = SavedBytes(map, compression);
        std::string header = kHeader;
        // Offset 28, a space in kHeader, becomes C. Levels 1 to 3 all inflate to the same body, so
        // only the deflate stream differs between them.
        header[28] = 'C';
        EXPECT_EQ(bytes.substr(0, 32), header);
        EXPECT_EQ(Inflate(bytes.substr(32)), NewMapBody()) << int(compression);
    }
}

TEST(DmfWriterBytes, ScaleAndExtentGoIntoTheMapRecord) {
    TVectorMap map;
    map.SetScale(100000.0f);
    map.SetExtent(Make2DRect(1, 2, 3, 4.5));
    const std::string body = SavedBytes(map).substr(32);
    // The scale is the map record's first field, right after the record's 4-byte length, hence
    // offset 4.
    EXPECT_EQ(body.substr(4, 10), kScale100000);
    const File f = ReadDmf(SavedBytes(map));
    // The rectangle from 1,2 to 3,4.5 is stored as four corners, starting at (1,2) and then (3,2),
    // each with Z 0.
    const long double corners[4][2] = {{1, 2}, {3, 2}, {3, 4.5L}, {1, 4.5L}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(f.Corners[i].X, corners[i][0]) << i;
        EXPECT_EQ(f.Corners[i].Y, corners[i][1]) << i;
        EXPECT_EQ(f.Corners[i].Z, 0) << i;
    }
}

TEST(DmfWriterBytes, SizesAreWholeUnitsAndTenths) {
    const struct {
        float value;
        int32_t whole, tenths;
    } cases[] = {{2.5f, 2, 5}, {3.5f, 4, -5}, {8.0f, 8, 0}, {2.7f, 3, -3}, {0.35f, 0, 3}, {7.0f, 7, 0}};
    for (const auto& c : cases) {
        TVectorMap map;
        TMapLayer* layer = map.AddLayer(1977, "Сетка", 0, 0, 0, 0, 0xFFFFFF, 1, nullptr);
        layer->LineWidth = c.value;
        layer->FontSize = c.value;
        TMapParam* param = map.AddParam(1, "p", "", 0, 0, 0, 0, 0, 0, "Arial", 8, 0, 0, nullptr);
        param->Width = c.value;
        const File f = ReadDmf(SavedBytes(map));
        // Index 5 because the added layer comes after the five built-in layers.
        const Layer& l = LayerOf(f, 5);
        EXPECT_EQ(l.LineWidth, c.whole) << c.value;
        EXPECT_EQ(l.WidthTenths, c.tenths) << c.value;
        EXPECT_EQ(l.FontSize, c.whole) << c.value;
        EXPECT_EQ(l.FontSizeTenths, c.tenths) << c.value;
        EXPECT_EQ(f.Params.back().LineWidth, c.whole) << c.value;
        EXPECT_EQ(f.Params.back().WidthTenths, c.tenths) << c.value;
    }
}

TEST(DmfWriterBytes, AddedLayerAndParameterRecords) {
    TVectorMap map;
    TMapLayer* layer = map.AddLayer(1977, "Сетка", 0, 0xE6E6E6, 0, 0, 0xFFFFFF, 1, nullptr);
    TMapParam* param = map.AddParam(1977, "Координаты", "0.0", 0, 0xFFFFFF, 0, 5, 0xFFFF, 1, "Courier New", 8,
                                    0x808080, fsBold, nullptr);
    // The added parameter sits at index 11, after the eleven built-in ones; Param(0) sits at index
    // 0.
    layer->LinkParam(param);
    layer->LinkParam(map.Param(0));
    layer->Note = std::string(300, 'n');
    const File f = ReadDmf(SavedBytes(map));
    EXPECT_EQ(f.LayerHeadCount, 2);
    EXPECT_EQ(f.ParamHeadCount, 1);
    const Layer& l = LayerOf(f, 5);
    EXPECT_EQ(l.Name, "\xD1\xE5\xF2\xEA\xE0");  // Сетка in Windows-1251
    EXPECT_EQ(l.ID, 1977);
    EXPECT_EQ(l.LineColor, 0xE6E6E6);
    // Parameters 0 and 11 of the list are linked: bits 0 and 3 of byte 1.
    EXPECT_EQ(l.ParamBits, (std::vector<uint8_t>{0x01, 0x08}));
    EXPECT_EQ(l.Note, std::string(300, 'n'));  // a long text with its full length
    const Param& p = f.Params.back();
    EXPECT_EQ(p.Name, Utf8ToCp1251("Координаты"));
    EXPECT_EQ(p.FontName, "Courier New");
    EXPECT_EQ(p.DataTypePlus1, 5);
    EXPECT_EQ(p.Note, "0.0");
    EXPECT_EQ(p.FontStyle, fsBold);
    EXPECT_EQ(p.FillColor, 0xFFFF);  // BackColor
    EXPECT_EQ(p.LineStyle, 5);
}

TEST(DmfWriterBytes, ObjectWithoutLabelsEndsAfterItsPoints) {
    const std::string one("\x00\x00\x00\x00\x00\x00\x00\x80\xFF\x3F", 10);
    const std::string two("\x00\x00\x00\x00\x00\x00\x00\x80\x00\x40", 10);
    const std::string three("\x00\x00\x00\x00\x00\x00\x00\xC0\x00\x40", 10);
    TVectorMap map;
    TMapLayer* layer = map.AddLayer(1977, "Tessamorin", 0, 0, 7, 0, 0xFFFFFF, 1, nullptr);
    map.AddObject(0, layer, {P3(1, 2, 3), P3(3, 1, 2, 7)});
    // Each point is written as its code in four bytes followed by three 10-byte values; the second
    // point's code 7 shows where the code goes.
    const std::string points = I32(0) + one + two + three + I32(7) + three + one + two;
    // Layer number: index 5 in the list + the first layer ID (-3).
    const std::string record = Zeros(2) + I32(44) + I32(2) + I32(1977) + I32(0) + I32(2) + I32(0) + Zeros(8) +
                               I32(0) + Zeros(8) + I32(0) + I32(0) + points;
    const std::string bytes = SavedBytes(map);
    ASSERT_GT(bytes.size(), record.size() + 4);
    // The object is the file's last record, so its length-prefixed bytes are the final
    // record.size() + 4 bytes of the file.
    EXPECT_EQ(bytes.substr(bytes.size() - record.size() - 4), WithLength(record));
    EXPECT_NO_THROW(ReadDmf(bytes));
}

TEST(DmfWriterBytes, FactorOtherThanOneIsASingle) {
    TVectorMap map;
    // With a null layer, the object records layer ID 0 and layer number 0.
    TMapObject* obj = map.AddObject(3, nullptr, {P3(0, 0)});
    obj->Factor = 1.5f;
    obj->ObjectAttr = 0x1234;
    const File f = ReadDmf(SavedBytes(map));
    // 0x3FC00000 is the bit pattern of 1.5 as an IEEE 754 single.
    EXPECT_EQ(f.Objects.at(0).FactorBits, 0x3FC00000u);
    EXPECT_EQ(f.Objects[0].ObjectAttr, 0x1234);
    EXPECT_EQ(f.Objects[0].LayerID, 0);
    EXPECT_EQ(f.Objects[0].LayerNumber, 0);
    EXPECT_EQ(f.Objects[0].ID, 3);
}

TEST(DmfWriterBytes, LabelFieldsOfTwoPartsUseADotUnderACommaLocale) {
    TLocaleSettings comma;
    comma.DecimalSeparator = ',';
    // The comma separator holds for this test only and is reset at its end; EXPECT_EQ does not
    // stop the test, so the reset runs even after a mismatch.
    SetLocaleSettings(comma);
    TVectorMap map;
    TMapLayer* layer = map.AddLayer(1977, "Tessamorin", 0, 0, 7, 0, 0xFFFFFF, 1, nullptr);
    TMapParam* param = map.AddParam(1977, "Номенклатура", "", 0, 0, 0, 0, 0xFFFF, 0, "Arial", 18, 0, 0, nullptr);
    TMapObject* obj = map.AddObject(0, layer, {P3(0, 0), P3(10, 10)});
    TMapLabel* label = obj->AddLabel(param, "M-34-37", true, 0, 0, 0, 0, 1, 1);
    label->Parts.push_back(label->Parts[0]);
    label->Parts[1].X = 12.5;
    label->Parts[1].Y = -0.25;
    label->Parts[1].ZValue = 1e20;
    label->Parts[1].OValue = -3;
    label->Parts[1].PlacementX = 2;
    label->Parts[1].PlacementY = 0;
    label->SValue = 4;
    label->PFlag = true;
    obj->AddLabel(param, "hidden", false, 0, 0, 0, 0, 1, 1);
    const File f = ReadDmf(SavedBytes(map));
    // Each label is 0x01, the text, then fields of 0x05 plus a letter, closed by 0x02. The two
    // parts join with |, numbers keep a dot despite the locale, 1e20 reads 1E20, and part 1's
    // placement 2, 0 reads 512, that is 2 * 256 + 0. The label added with false gets no fields.
    const std::string expected = std::string("\x01") + "1\x03M-34-37" + "\x05X0|12.5" + "\x05Y0|-0.25" +
                                 "\x05Z0|1E20" + "\x05O0|-3" + "\x05L257|512" + "\x05S4" + "\x05P0" + "\x02" +
                                 "\x01" + "1\x03hidden\x02";
    EXPECT_EQ(f.Objects.at(0).Text, expected);
    SetLocaleSettings(TLocaleSettings{});
}

TEST(DmfWriterBytes, HiddenLabelPartsArePlacedAt129) {
    TVectorMap map;
    TMapObject* obj = map.AddObject(0, map.DefaultLayer, {P3(0, 0)});
    TMapLabel* label = obj->AddLabel(map.Param(0), "t", true, 1, 2, 0, 0, 1, 2);
    // A hidden label writes 129 into L (field 4, after X, Y, Z and O) in place of its placement;
    // ParamNumber is -10 because Param(0) has ID -10.
    label->Visible = false;
    const File f = ReadDmf(SavedBytes(map));
    ASSERT_EQ(f.Objects.at(0).Labels.size(), 1u);
    const Label& l = f.Objects[0].Labels[0];
    EXPECT_EQ(l.ParamNumber, -10);
    EXPECT_EQ(l.Fields.at(4), (std::pair<char, std::string>('L', "129")));
}

TEST(DmfWriterBytes, ExtraBlockMakesVersion115AndFollowsTheSymbols) {
    TVectorMap map;
    map.ExtraData = {0xDE, 0xAD, 0xBE, 0xEF};
    map.AddObject(0, map.DefaultLayer, {P3(0, 0)});
    const std::string bytes = SavedBytes(map);
    // The extra block raises the header's version at offset 23 from 1.10 to 1.15.
    EXPECT_EQ(bytes.substr(23, 4), "1.15");
    const File f = ReadDmf(bytes);
    EXPECT_EQ(f.Extra, "\xDE\xAD\xBE\xEF");
    // Expected here are the empty symbols part, then the extra block's length 4, then its four
    // bytes.
    const std::string symbolsAndExtra = I32(4) + I32(0) + I32(4) + "\xDE\xAD\xBE\xEF";
    EXPECT_NE(f.Body.find(symbolsAndExtra), std::string::npos);
}

TEST(DmfWriterBytes, SymbolsWithTheirElements) {
    TVectorMap map;
    TMapSymbol* s = map.AddSymbol();
    s->ID = 5;
    s->Kind = 2;
    s->Size1 = 10;
    s->Size2 = 20;
    TSymbolElement e;
    e.Kind = 2;
    e.Styles = {1, 2, 3};
    e.Value1 = 7;
    e.Size = 8;
    e.Value2 = 9;
    // kUnsetSymbolCoord is written unchanged in its slot, as the expected record below shows.
    e.Coords = {1, 2, kUnsetSymbolCoord, 4};
    s->Elements.push_back(e);
    map.DefaultLayer->Symbol = s;
    const File f = ReadDmf(SavedBytes(map));
    EXPECT_EQ(f.SymbolCount, 1);
    const std::string symbol = I32(24) + I32(5) + I32(1) + I32(10) + I32(2) + I32(20) + "R" + B(1) + B(2) + B(3) +
                               I32(7) + I32(8) + I32(9) + I32(1) + I32(2) + I32(kUnsetSymbolCoord) + I32(4);
    EXPECT_EQ(f.SymbolSection, WithLength(symbol));
    // The default layer is index 4 and refers to the symbol as 1, not by its ID 5, while a layer
    // with no symbol writes 0.
    EXPECT_EQ(LayerOf(f, 4).Symbol, 1);
    EXPECT_EQ(LayerOf(f, 3).Symbol, 0);
}
