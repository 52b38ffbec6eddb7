// The frame-template file "Tessamorin.img": LoadFrameTemplates reads the
// input as the file; templates it accepts are used as the frame search
// uses them (distances between grids), which must stay finite.
#include "fuzz/FuzzSupport.h"

#include "batch/framesearch/FrameTemplates.h"
#include "core/Exception.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TFrameTemplates templates{};
    try {
        LoadFrameTemplates(templates, fuzz::WriteScratch(data, size, ".img"));
    } catch (const Exception&) {
        return 0;
    }
    FuzzCheck(size >= static_cast<size_t>(kFrameTemplatesFileSize));
    for (const TFeatureGrid& a : templates) {
        FuzzCheck(IsValidTemplate(a));
        for (const TFeatureGrid& b : templates) {
            const float d = FeatureGridDistance(a, b);
            FuzzCheck(std::isfinite(d) && d >= 0 && d <= 1);
        }
    }
    return 0;
}
