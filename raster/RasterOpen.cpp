// Opening an image: the file type by extension and LoadFromFile, which hands
// the file to the opener of its type and wraps every failure in one message.
#include "raster/Raster.h"

#include "core/Helpers.h"
#include "core/MessageIds.h"
#include "core/MessageTable.h"
#include "platform/FileSystem.h"
#include "raster/RasterMessages.h"

#include <cctype>

namespace {

std::string LowerExtension(const std::string& fileName) {
    const size_t slash = fileName.find_last_of('/');
    const size_t dot = fileName.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = fileName.substr(dot);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

}  // namespace

uint8_t GetRasterFileType(const std::string& fileName) {
    const std::string ext = LowerExtension(fileName);
    if (ext == ".bmp") return ftBmp;
    if (ext == ".jpg" || ext == ".jpeg") return ftJpeg;
    if (ext == ".tif" || ext == ".tiff") return ftTiff;
    return ftNone;
}

void TRaster::LoadFromFile(const std::string& fileName) {
    RefuseChangeWhileLoading();
    hasOrientation_ = false;
    groundPoints_.clear();
    fileFacts_ = {};
    if (!FileExists(fileName)) RaiseErrorFmt(MessageText(msgFileNotFoundFmt), {fileName});
    try {
        Close();
        switch (GetRasterFileType(fileName)) {
            case ftBmp: OpenBmp(fileName, false); break;
            case ftJpeg: LoadJpeg(fileName); break;
            case ftTiff: OpenTiff(fileName); break;
            default: break;
        }
        if (fileType_ == ftNone) RaiseErrorFmt(MessageText(msgUnknownFileFormat), {fileName});
        // What the file is, before a work copy may take its place (a TIFF
        // copied at open time noted it itself).
        if (fileFacts_.FileType == ftNone) fileFacts_ = {fileType_, tiled_, HasPyramid()};
        if (!readOnly_) MakeWorkCopy();
        if (cached_) SizeViewCache();
        fileName_ = fileName;
        opened_ = true;
        empty_ = false;
    } catch (...) {
        RaiseErrorFmt(MessageText(msgOpenFileErrorFmt), {fileName});
    }
    if (OnRasterOpen) OnRasterOpen(*this, fileName_, fileType_);
}
