#include "ui/InfoText.h"

#include "batch/BatchPaths.h"
#include "core/Format.h"
#include "core/MessageTable.h"
#include "core/Settings.h"
#include "ui/DirHistory.h"
#include "ui/FileMasks.h"
#include "ui/UiMessages.h"

#include <algorithm>

namespace {

std::string M(int id) { return MessageText(id); }
std::string M(int id, const std::string& arg) { return Format(MessageText(id), {arg}); }

std::string Trimmed(const std::string& s) {
    const size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Upper case of a first letter a-z or а-я (two UTF-8 bytes).
std::string Capitalized(const std::string& phrase) {
    std::string p = phrase;
    const auto b0 = static_cast<unsigned char>(p.empty() ? 0 : p[0]);
    if (b0 >= 'a' && b0 <= 'z') {
        p[0] = static_cast<char>(b0 - 32);
    } else if (p.size() >= 2 && (b0 == 0xD0 || b0 == 0xD1)) {
        const auto b1 = static_cast<unsigned char>(p[1]);
        if (b0 == 0xD0 && b1 >= 0xB0 && b1 <= 0xBF) {  // а..п
            p[1] = static_cast<char>(b1 - 0x20);
        } else if (b0 == 0xD1 && b1 >= 0x80 && b1 <= 0x8F) {  // р..я
            p[0] = static_cast<char>(0xD0);
            p[1] = static_cast<char>(b1 + 0x20);
        }
    }
    return p;
}

// Which files of a run the filter admits: only TIFF ("TIF"), TIFF among
// others ("Все файлы", which searches with the mask of "TIF, BMP, JPG", and
// the sheets of either system), or no TIFF. "BMP" keeps the wording of the
// mixed case, which holds for it too.
enum class TTiffShare { Only, Some, None };

TTiffShare SearchedTiffShare(int filterIndex) {
    const int k = std::clamp(filterIndex, 1, kFileMaskCount - 1);
    if (k == 2) return TTiffShare::Only;
    if (k <= 3) return TTiffShare::Some;
    const std::string mask = FileMasks[k].Mask;
    return mask.find(".tif") != std::string::npos ? TTiffShare::Some : TTiffShare::None;
}

// Where a run puts the orientation: into a TIFF result's own block when
// SaveResultMode is 0, otherwise (and for every other type) into ModelsIni.
std::string StoragePhrase(const TInfoState& s) {
    const std::string models = ExtractFileName(ModelsIni);
    if (SaveResultMode != 0) return M(msgInfoStoredInFmt, models);
    // A converted result has the converter's type.
    if (ProcessImages && ConvertImages) return ConvertFormat == 2 ? M(msgInfoInTiff) : M(msgInfoStoredInFmt, models);
    if (!s.SearchPage) return M(msgInfoInTiffElseFmt, models);
    switch (SearchedTiffShare(s.FilterIndex)) {
        case TTiffShare::Only: return M(msgInfoInTiff);
        case TTiffShare::Some: return M(msgInfoInTiffElseFmt, models);
        case TTiffShare::None: break;
    }
    return M(msgInfoStoredInFmt, models);
}

// The run's frame coordinate output, by SaveNomenCrdsFmt.
std::string CoordinatePhrase() {
    switch (SaveNomenCrdsFmt) {
        case 1: return M(msgInfoAscForRun);
        case 2: return M(msgInfoDmfForRun);
        default: return M(msgInfoDatPerSheet);
    }
}

void AppendFiles(std::string& text, const TInfoState& s) {
    AppendPhrase(text, M(msgInfoFilesWillBe));
    if (!s.SearchPage) {
        AppendPhrase(text, " " + M(msgInfoFromList));
    } else {
        AppendPhrase(text, ", " + M(msgInfoFoundInDirFmt, LastDirName(s.DirText)));
        if (s.IncludeSubDir) AppendPhrase(text, ", " + M(msgInfoWithSubdirs));
        AppendPhrase(text, ". ");
        AppendPhrase(text, M(msgInfoFileTypeFmt, FileMaskText(std::clamp(s.FilterIndex, 1, kFileMaskCount - 1))));
    }
    AppendPhrase(text, ". ");
}

void AppendImages(std::string& text, const TInfoState& s) {
    if (RotateImages) {
        AppendPhrase(text, M(msgInfoRotated));
        if (CropImages) AppendPhrase(text, " " + M(msgInfoAndCropped));
        AppendPhrase(text, ". ");
    } else if (CropImages) {
        AppendPhrase(text, M(msgInfoCropped) + ". ");
    }
    if (ConvertImages && ConvertFormat < s.FormatNames.size())
        AppendPhrase(text, M(msgInfoConvertedFmt, s.FormatNames[ConvertFormat]) + ". ");
    if (RenameImages) AppendPhrase(text, M(msgInfoRenamed) + ". ");
}

std::string Explanation(const TInfoState& s) {
    if (!OrientRasters && !CalcFrameCoords && !ProcessImages) return M(msgInfoChooseOperations);
    std::string text = " ";
    AppendFiles(text, s);
    if (OrientRasters) {
        AppendPhrase(text, M(msgInfoOriented) + " ");
        AppendPhrase(text, StoragePhrase(s));
        AppendPhrase(text, ". ");
    }
    if (CalcFrameCoords) AppendPhrase(text, CoordinatePhrase() + ". ");
    if (ProcessImages) AppendImages(text, s);
    AppendPhrase(text, M(msgInfoSavedIn) + " ");
    if (SaveInOrigPlace) {
        AppendPhrase(text, M(msgInfoSourceDirs));
    } else {
        AppendPhrase(text, M(msgInfoDirFmt, LastDirName(SaveResultsDir)));
        if (SaveDirStructure) AppendPhrase(text, ", " + M(msgInfoKeepStructure));
    }
    return text;
}

}  // namespace

void AppendPhrase(std::string& text, const std::string& phrase) {
    const std::string sofar = Trimmed(text);
    text += !sofar.empty() && sofar.back() == '.' ? Capitalized(phrase) : phrase;
}

std::vector<std::string> InfoLines(const TInfoState& state) {
    return {Explanation(state), M(msgInfoDots), M(msgInfoHowToChange)};
}
