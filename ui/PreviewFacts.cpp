#include "ui/PreviewFacts.h"

#include "core/FixedFloat.h"
#include "core/Helpers.h"
#include "core/MessageTable.h"
#include "core/Nomenclature.h"
#include "raster/Raster.h"
#include "ui/PreviewMessages.h"

#include <algorithm>
#include <filesystem>

namespace {

const char* const kRasterFormatNames[] = {"-", "BMP", "JPEG", "TIFF"};

std::string YesNo(bool yes) { return MessageText(yes ? msgYes : msgNo); }

std::string Centimetres(int32_t pixels, float dpi) { return FixedFloatText(PixelsToMm(pixels, dpi) / 10, 5, 1); }

void AddTiffRows(const TRaster& raster, std::vector<TInfoRow>& rows) {
    using namespace previewtext;
    rows.emplace_back(kPyramid, YesNo(raster.FileFacts().HasPyramid));
    rows.emplace_back(kOriented, YesNo(raster.HasOrientation()));
    if (!raster.HasOrientation()) return;
    const TPointsArray& points = raster.GroundPoints();
    for (size_t k = 0; k < points.size(); ++k) {
        const std::string point = std::string(kPoint) + " " + std::to_string(k + 1);
        rows.emplace_back();
        rows.emplace_back(point + "  X", FixedFloatText(points[k].X, 7, 1));
        rows.emplace_back(point + "  Y", FixedFloatText(points[k].Y, 7, 1));
    }
}

}  // namespace

std::pair<int, int> InfoColumnWidths(int available, int captionNeed, int valueNeed) {
    int caption = available / 2, value = available - caption;
    if (captionNeed > caption && valueNeed < value) {
        const int moved = std::min(captionNeed - caption, value - valueNeed);
        caption += moved, value -= moved;
    } else if (valueNeed > value && captionNeed < caption) {
        const int moved = std::min(valueNeed - value, caption - captionNeed);
        caption -= moved, value += moved;
    }
    return {caption, value};
}

std::string RasterTypeText(const TRaster& raster) {
    // The file's own type: a TIFF read into a BMP work copy is a TIFF.
    const TRasterFileFacts facts = raster.FileFacts();
    const uint8_t type = facts.FileType <= ftTiff ? facts.FileType : ftNone;
    return std::string(kRasterFormatNames[type]) + (facts.Tiled ? " Tiled" : "");
}

std::string NomenclatureOf(const std::string& path) {
    TNomenclature nom;
    TError err;
    ParseNomenclature(std::filesystem::path(path).stem().string(), nom, err);
    return err.Failed() ? std::string() : nom.Text;
}

std::vector<TInfoRow> InfoRows(const TRaster& raster, const std::string& fileName) {
    using namespace previewtext;
    std::vector<TInfoRow> rows;
    const std::string nomenclature = NomenclatureOf(fileName);
    if (!nomenclature.empty()) rows.emplace_back(kNomenclature, nomenclature);
    rows.emplace_back(kType, RasterTypeText(raster));
    if (raster.Quality() != 0) rows.emplace_back(kCompression, "JPEG " + std::to_string(raster.Quality()) + "%");
    rows.emplace_back(kSizeMb, FixedFloatText(static_cast<double>(raster.GetImageSize()) / 1048576, 5, 1));
    rows.emplace_back(kBitsPerPixel, std::to_string(raster.BitCount()));
    rows.emplace_back(kResolution, FixedFloatText(raster.XResolution(), 5, 1));
    rows.emplace_back(std::string(kWidth) + ", " + kPixels, std::to_string(raster.Width()));
    rows.emplace_back(std::string(kHeight) + ", " + kPixels, std::to_string(raster.Height()));
    if (raster.XResolution() > 0) {
        rows.emplace_back(std::string(kWidth) + ", " + kCentimetres, Centimetres(raster.Width(), raster.XResolution()));
        rows.emplace_back(std::string(kHeight) + ", " + kCentimetres,
                          Centimetres(raster.Height(), raster.XResolution()));
    }
    rows.emplace_back();
    if (raster.FileFacts().FileType == ftTiff) AddTiffRows(raster, rows);
    return rows;
}
