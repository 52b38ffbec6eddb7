// TVectorMap::SaveToFile: the DMF file (DmfWriter.cpp) or the MET text
// (MetWriter.cpp) of the map, and what a save records in the map.
#include "Service/VectorMap/DmfWriter.h"
#include "Service/VectorMap/VectorMap.h"
#include "core/Helpers.h"
#include "core/MessageTable.h"

#include <exception>

void TVectorMap::SaveToFile(const std::string& fileName, TMapFileFormat format) {
    if (format != mffDMF && format != mffMET) return;  // nothing to write
    try {
        if (format == mffDMF)
            SaveDMF(fileName, DMFCompression);
        else
            SaveMET(fileName);
    } catch (const std::exception&) {
        // The file as it was stays in place; the map keeps its name, format
        // and modified state.
        RaiseErrorFmt(MessageText(msgMapSaveErrorFmt), {fileName});
    }
    fileName_ = fileName;
    fileFormat_ = format;
    modified_ = false;
}
