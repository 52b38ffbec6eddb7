// Saved maps read back by the independent reader: a map with objects,
// labels, a table, a picture and an embedded object, compressed or not; a
// map much larger than the writer's staging block; and the texts and links
// that do not fit the format (over-long names, control bytes in label
// texts, parameters and layers of another map).
#include "Service/VectorMap/MapLabel.h"
#include "Service/VectorMap/MapPoints.h"
#include "Service/VectorMap/MapTable.h"
#include "raster/dib/DIB.h"
#include "raster/Stream.h"
#include "tests/service/DmfTestSupport.h"

#include <gtest/gtest.h>

using namespace dmftest;

namespace {

// A map with something of every kind the format holds.
void FillRichMap(TVectorMap& map) {
    // Linking the two new parameters to this layer is what sets their bits in the saved layer
    // record, which the reader returns as ParamBits.
    TMapLayer* layer = map.AddLayer(1977, "Tessamorin", 0, 0, 7, 0, 0xFFFFFF, 1, nullptr);
    TMapParam* nom = map.AddParam(1977, "Номенклатура", "", 0, 0, 0, 0, 0xFFFF, 0, "Arial", 18, 0, 0, nullptr);
    TMapParam* rasters = map.AddParam(1977, "Растры", "", 0, 0, 0, 0, 0xFFFF, 0, "Arial", 18, 0, 0, nullptr);
    layer->LinkParam(nom);
    layer->LinkParam(rasters);
    // A 3 by 2, 24-bit picture on the layer; the test later loads it back through TDIB and checks
    // only its width.
    layer->Picture = std::make_unique<TDIB>();
    layer->Picture->SetSize(3, 2, 24);

    // The first object is a closed five-point ring with one label on nom and one on rasters; its
    // 8-bit picture is saved as the object's attachment of kind 0.
    TMapObject* sheet = map.AddObject(0, layer, {P3(0, 0), P3(0, 10), P3(10, 10), P3(10, 0), P3(0, 0)});
    sheet->AddLabel(nom, "M-34-37", true, 0, 0, 0, 0, 1, 1);
    sheet->AddLabel(rasters, "M-34-37.tif", false, 0, 0, 0, 0, 1, 1);
    sheet->Picture = std::make_unique<TDIB>();
    sheet->Picture->SetSize(5, 4, 8);

    // The middle point has kNullCoord in both axes and must come back unchanged; the five bytes of
    // OleObject become an attachment of kind 1.
    TMapObject* ole = map.AddObject(1, layer, {P3(1, 1), P3(kNullCoord, kNullCoord), P3(2, 2)});
    ole->OleObject = TByteArray{1, 2, 3, 4, 5};
    ole->AddLabel(map.DefaultParam, "", true, 0, 0, 0, 0, 1, 1);  // a calculated label (area)

    auto table = std::make_unique<TMapTable>(&map);
    table->SetLayer(layer);
    // Cells holds one vector per column: Cells[0] is a and b\r\nc, Cells[1] is 1 and 2, so the
    // saved text writes them row by row as a\t1 and b||c\t2.
    table->Columns = {{40, true, 0}, {25, false, 2}};
    table->Cells = {{"a", "b\r\nc"}, {"1", "2"}};
    table->RowCount = 2;
    table->RowHeight = 5;
    table->Format = "0.00";
    table->SetPoints({P3(3, 3)});
    // AppendObject takes ownership and returns the stored object; the label is added through that
    // pointer, after the table is in the map.
    TMapTable* t = static_cast<TMapTable*>(map.AppendObject(std::move(table)));
    t->AddLabel(nom, "table", true, 1, 1, 0, 0, 0, 0);
    // One symbol with two elements; the reader only counts symbols.
    map.AddSymbol()->Elements.resize(2);
    T2DRect extent;
    map.CalcExtent(extent);
    map.SetExtent(extent);
}

}  // namespace

TEST(DmfWriterReader, RichMapIsReadBackWhole) {
    // Each pass builds a new map, so nothing carries over between the two saves; compression 1
    // must set the file's compressed flag.
    for (uint8_t compression : {0, 1}) {
        TVectorMap map;
        FillRichMap(map);
        const File f = ReadDmf(SavedBytes(map, compression));
        EXPECT_EQ(f.Compressed, compression != 0);
        ASSERT_EQ(f.Objects.size(), 3u);
        // The added layer follows the built-in ones at index 5. Bits count from bit 0 of the first
        // byte, so 0x18 in the second byte is bits 3 and 4, that is 8+3 and 8+4.
        EXPECT_EQ(f.Layers.at(5).ParamBits, (std::vector<uint8_t>{0x00, 0x18}));  // parameters 11 and 12
        TDIB layerPicture;
        TMemoryStream stream;
        // The layer picture comes back as raw bytes; writing them to a memory stream and rewinding
        // to 0 lets TDIB parse them as a picture stream.
        stream.Write(f.Layers[5].Picture.data(), static_cast<int64_t>(f.Layers[5].Picture.size()));
        stream.SetPosition(0);
        layerPicture.LoadFromStream(stream);
        EXPECT_EQ(layerPicture.Width(), 3);

        const Object& sheet = f.Objects[0];
        EXPECT_EQ(sheet.PointCount, 5);
        EXPECT_EQ(sheet.Points[2].X, 10);
        ASSERT_EQ(sheet.Labels.size(), 2u);
        // Labels name their parameter by number: 1 and 2 for the two linked parameters here, 0 for
        // the default parameter on the embedded object.
        EXPECT_EQ(sheet.Labels[0].ParamNumber, 1);
        EXPECT_EQ(sheet.Labels[0].Text, "M-34-37");
        EXPECT_EQ(sheet.Labels[1].ParamNumber, 2);
        EXPECT_TRUE(sheet.Labels[1].Fields.empty());
        EXPECT_TRUE(sheet.HasAttachment);
        EXPECT_EQ(sheet.AttachmentKind, 0);
        // A picture attachment is stored as a bitmap file, which starts with the bytes BM.
        EXPECT_EQ(sheet.Attachment.substr(0, 2), "BM");

        const Object& ole = f.Objects[1];
        EXPECT_EQ(ole.AttachmentKind, 1);
        EXPECT_EQ(ole.Attachment, std::string("\x01\x02\x03\x04\x05"));
        EXPECT_EQ(ole.Labels.at(0).ParamNumber, 0);
        EXPECT_EQ(ole.Points.at(1).X, kNullCoord);

        const Object& table = f.Objects[2];
        // The literal is split after \x07 because C++ would read \x07a as a single hex escape.
        EXPECT_EQ(table.TableText,
                  "COLS 2 L40 R+25\nROWHEIGHT 5\nFORMAT 0.00\nROWS 2\nNOHEADER\x07" "a\t1\nb||c\t2\n");
        EXPECT_EQ(table.Labels.at(0).Text, "table");
        EXPECT_FALSE(table.HasAttachment);
        EXPECT_EQ(f.SymbolCount, 1);
    }
}

TEST(DmfWriterReader, MapLargerThanTheStagingBlockCompressesToTheSameBody) {
    TVectorMap map;
    TMapParam* param = map.AddParam(1, "n", "", 0, 0, 0, 0, 0, 0, "Arial", 8, 0, 0, nullptr);
    // 800 objects of 20 points each, with one label apiece, make the plain file larger than eight
    // times 65536 bytes.
    for (int32_t i = 0; i < 800; ++i) {
        T3DPointsArray points;
        // Steps of 7.25 and 0.5 are exact in binary, so EXPECT_EQ can compare coordinates: object
        // 799, point 19 is 5430000 + 5792.75 + 19 = 5435811.75.
        for (int k = 0; k < 20; ++k) points.push_back(P3(5430000 + i * 7.25L + k, 4300000 + k * 0.5L, k));
        TMapObject* obj = map.AddObject(i, map.DefaultLayer, points);
        obj->AddLabel(param, "sheet " + std::to_string(i), true, 0, 0, 0, 0, 1, 1);
    }
    const std::string plain = SavedBytes(map, 0);
    ASSERT_GT(plain.size(), 8u * 65536);  // many staging blocks
    const File f = ReadDmf(plain);
    ASSERT_EQ(f.Objects.size(), 800u);
    EXPECT_EQ(f.Objects[799].Points[19].X, 5430000 + 799 * 7.25L + 19);
    EXPECT_EQ(f.Objects[799].Labels.at(0).Text, "sheet 799");
    for (uint8_t compression : {1, 2, 3}) {
        const std::string packed = SavedBytes(map, compression);
        EXPECT_LT(packed.size(), plain.size());
        // Only the bytes after the first 32 are compared: every compression level must inflate to
        // exactly the plain body.
        EXPECT_EQ(Inflate(packed.substr(32)), plain.substr(32)) << int(compression);
    }
}

TEST(DmfWriterReader, OverlongShortTextsAreCutToTheirLengthByte) {
    TVectorMap map;
    const std::string longName(300, 'L');
    std::string cyrillic;
    for (int i = 0; i < 200; ++i) cyrillic += "Ж";  // 400 bytes of UTF-8, 200 in Windows-1251
    map.AddLayer(1, longName, 0, 0, 0, 0, 0, 1, nullptr);
    // The parameter name is 400 characters once converted and the font name is 300; both must stop
    // at 255.
    map.AddParam(1, cyrillic + cyrillic, "", 0, 0, 0, 0, 0, 0, longName, 8, 0, 0, nullptr);
    const File f = ReadDmf(SavedBytes(map));
    EXPECT_EQ(f.Layers.at(5).Name, std::string(255, 'L'));
    // The cut counts converted bytes: 255 one-byte Cyrillic characters, not 255 bytes of the UTF-8
    // input.
    EXPECT_EQ(f.Params.back().Name, std::string(255, '\xC6'));
    EXPECT_EQ(f.Params.back().FontName, std::string(255, 'L'));
}

TEST(DmfWriterReader, ControlBytesInLabelTextsDoNotReachTheFile) {
    TVectorMap map;
    TMapObject* obj = map.AddObject(0, map.DefaultLayer, {P3(0, 0)});
    obj->AddLabel(map.Param(0), std::string("a\x01" "b\x02" "c\x03" "d\x04" "e\x05" "f"), true, 0, 0, 0, 0, 1, 1);
    // Text is set again after AddLabel, so the label holds the control bytes exactly as given,
    // whatever AddLabel makes of them.
    obj->Label(0)->Text = std::string("a\x01" "b\x02" "c\x03" "d\x04" "e\x05" "f");
    const File f = ReadDmf(SavedBytes(map));
    ASSERT_EQ(f.Objects.at(0).Labels.size(), 1u);
    // Each of the five control bytes is written as a space, and the reader still reports five
    // fields.
    EXPECT_EQ(f.Objects[0].Labels[0].Text, "a b c d e f");
    EXPECT_EQ(f.Objects[0].Labels[0].Fields.size(), 5u);
}

TEST(DmfWriterReader, ItemsOfAnotherMapAreLeftOutOfTheLinks) {
    TVectorMap other;
    TMapParam* foreign = other.AddParam(9, "foreign", "", 0, 0, 0, 0, 0, 0, "Arial", 8, 0, 0, nullptr);
    TMapLayer* foreignLayer = other.AddLayer(9, "foreign", 0, 0, 0, 0, 0, 1, nullptr);
    TVectorMap map;
    TMapLayer* layer = map.AddLayer(1, "own", 0, 0, 0, 0, 0, 1, nullptr);
    // foreign belongs to other, so its link is dropped; only map.Param(3) remains, which is bit 3
    // of the first byte, 0x08.
    layer->LinkParam(foreign);
    layer->LinkParam(map.Param(3));
    TMapObject* obj = map.AddObject(0, layer, {P3(0, 0)});
    // The label on the foreign parameter is left out of the saved object, so only the label on
    // map.Param(1) is read back.
    obj->AddLabel(foreign, "not here", true, 0, 0, 0, 0, 1, 1);
    obj->AddLabel(map.Param(1), "here", true, 0, 0, 0, 0, 1, 1);
    TMapObject* stray = map.AddObject(1, layer, {P3(1, 1)});
    // The object is moved onto a layer of the other map and is saved with layer ID 0 and layer
    // number 0.
    stray->SetLayer(foreignLayer);
    const File f = ReadDmf(SavedBytes(map));
    EXPECT_EQ(f.Layers.at(5).ParamBits, std::vector<uint8_t>{0x08});
    ASSERT_EQ(f.Objects.at(0).Labels.size(), 1u);
    EXPECT_EQ(f.Objects[0].Labels[0].Text, "here");
    EXPECT_EQ(f.Objects.at(1).LayerID, 0);
    EXPECT_EQ(f.Objects[1].LayerNumber, 0);
}
