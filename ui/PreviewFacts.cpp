/*
 * Builds the text rows of the preview's facts grid from an opened TRaster and its file name, and
 * splits the grid's width between captions and values. InfoRows gathers the common facts in a
 * fixed order and, for a TIFF, hands over to AddTiffRows for the pyramid, orientation and ground
 * points. RasterTypeText and NomenclatureOf supply two of its values. InfoColumnWidths works only
 * on pixel needs from the caller and shares no state with the row builders.
 */
#include "ui/PreviewFacts.h"

#include "core/FixedFloat.h"
#include "core/Helpers.h"
#include "core/MessageTable.h"
#include "core/Nomenclature.h"
#include "raster/Raster.h"
#include "ui/PreviewMessages.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <tuple>
#include <vector>

namespace {

const char* const kRasterFormatNames[] = {"-", "BMP", "JPEG", "TIFF"};

std::string YesNo(bool yes) { return MessageText(yes ? msgYes : msgNo); }

// PixelsToMm's result divided by 10 gives the centimetre value shown.
std::string Centimetres(int32_t pixels, float dpi) { return FixedFloatText(PixelsToMm(pixels, dpi) / 10, 5, 1); }

void AddTiffRows(const TRaster& raster, std::vector<TInfoRow>& rows) {
    using namespace previewtext;
    rows.emplace_back(kPyramid, YesNo(raster.FileFacts().HasPyramid));
    rows.emplace_back(kOriented, YesNo(raster.HasOrientation()));
    // Without an orientation there are no ground points to list, so the TIFF part ends after its
    // two yes/no rows.
    if (!raster.HasOrientation()) return;
    const TPointsArray& points = raster.GroundPoints();
    // Each point adds a spacer row, then its X and Y rows captioned with its number counted from
    // 1; two points therefore add six rows.
    for (size_t k = 0; k < points.size(); ++k) {
        const std::string point = std::string(kPoint) + " " + std::to_string(k + 1);
        rows.emplace_back();
        rows.emplace_back(point + "  X", FixedFloatText(points[k].X, 7, 1));
        rows.emplace_back(point + "  Y", FixedFloatText(points[k].Y, 7, 1));
    }
}

}  // namespace

std::pair<int, int> InfoColumnWidths(int available, const std::vector<TInfoRowNeeds>& rows, int captionLeast) {
    int captionNeed = 0, valueNeed = 0;
    for (const TInfoRowNeeds& row : rows) {
        captionNeed = std::max(captionNeed, row.Caption);
        valueNeed = std::max(valueNeed, row.Value);
    }
    // Example: available 300, needs 200 and 80. The halves are 150 each; the caption needs more,
    // so it gets 200 and the value 100, which still covers 80. Result: (200, 100). Since the needs
    // sum to at most available, granting one column its need always leaves the other enough.
    if (captionNeed + valueNeed <= available) {
        int caption = available / 2, value = available - caption;
        if (captionNeed > caption) caption = captionNeed, value = available - caption;
        if (valueNeed > value) value = valueNeed, caption = available - value;
        return {caption, value};
    }
    // How a split shows the rows, better first when compared: no row keeps
    // its caption whole while its value is cut (the caption gives way
    // first), the most texts whole, the fewest pixels of text cut away,
    // the split nearest the halves.
    const auto rate = [&](int caption) {
        const int value = available - caption;
        bool captionsFirst = true;
        int whole = 0, cutAway = 0;
        for (const TInfoRowNeeds& row : rows) {
            // A single row whose caption fits while its value is cut makes the whole split lose
            // this first criterion.
            captionsFirst = captionsFirst && !(row.Caption <= caption && row.Value > value);
            whole += (row.Caption > 0 && row.Caption <= caption) + (row.Value > 0 && row.Value <= value);
            cutAway += std::max(row.Caption - caption, 0) + std::max(row.Value - value, 0);
        }
        // std::tuple compares left to right, so each criterion counts only when all before it tie.
        // cutAway and the distance are negated so that less compares as better.
        return std::tuple{captionsFirst, whole, -cutAway, -std::abs(caption - available / 2)};
    };
    const int least = std::min(captionLeast, available);
    // The search starts at captionNeed, capped at available and raised to least, since a wider
    // caption column gains nothing. It walks down to least and replaces the best only when a split
    // is strictly better, so full ties keep the wider caption column. If least is above
    // captionNeed, only least is rated.
    int best = std::max(std::min(captionNeed, available), least);
    auto bestRate = rate(best);
    for (int caption = best - 1; caption >= least; --caption)
        if (const auto rated = rate(caption); rated > bestRate) best = caption, bestRate = rated;
    return {best, available - best};
}

std::string RasterTypeText(const TRaster& raster) {
    // The file's own type: a TIFF read into a BMP work copy is a TIFF.
    const TRasterFileFacts facts = raster.FileFacts();
    // Types above ftTiff are shown as ftNone, which keeps the index inside kRasterFormatNames.
    const uint8_t type = facts.FileType <= ftTiff ? facts.FileType : ftNone;
    return std::string(kRasterFormatNames[type]) + (facts.Tiled ? " Tiled" : "");
}

std::string NomenclatureOf(const std::string& path) {
    TNomenclature nom;
    TError err;
    ParseNomenclature(std::filesystem::path(path).stem().string(), nom, err);
    // A failed parse gives an empty string, and InfoRows then adds no nomenclature row.
    return err.Failed() ? std::string() : nom.Text;
}

std::vector<TInfoRow> InfoRows(const TRaster& raster, const std::string& fileName) {
    using namespace previewtext;
    std::vector<TInfoRow> rows;
    const std::string nomenclature = NomenclatureOf(fileName);
    if (!nomenclature.empty()) rows.emplace_back(kNomenclature, nomenclature);
    rows.emplace_back(kType, RasterTypeText(raster));
    // A quality of 0 adds no compression row.
    if (raster.Quality() != 0) rows.emplace_back(kCompression, "JPEG " + std::to_string(raster.Quality()) + "%");
    // Bytes are divided by 1048576 (1024 x 1024) to give megabytes; for example, 3145728 bytes
    // gives 3.
    rows.emplace_back(kSizeMb, FixedFloatText(static_cast<double>(raster.GetImageSize()) / 1048576, 5, 1));
    rows.emplace_back(kBitsPerPixel, std::to_string(raster.BitCount()));
    rows.emplace_back(kResolution, FixedFloatText(raster.XResolution(), 5, 1));
    rows.emplace_back(std::string(kWidth) + ", " + kPixels, std::to_string(raster.Width()));
    rows.emplace_back(std::string(kHeight) + ", " + kPixels, std::to_string(raster.Height()));
    // Both centimetre rows need a positive resolution, and both use XResolution, the height
    // included.
    if (raster.XResolution() > 0) {
        rows.emplace_back(std::string(kWidth) + ", " + kCentimetres, Centimetres(raster.Width(), raster.XResolution()));
        rows.emplace_back(std::string(kHeight) + ", " + kCentimetres,
                          Centimetres(raster.Height(), raster.XResolution()));
    }
    // This spacer is added for every raster, before the TIFF-only rows.
    rows.emplace_back();
    if (raster.FileFacts().FileType == ftTiff) AddTiffRows(raster, rows);
    return rows;
}
