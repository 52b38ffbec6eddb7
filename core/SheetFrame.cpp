#include "core/SheetFrame.h"

bool SplitNomenclature(const std::string&, TNomenclatureParts& parts, int32_t& level, uint8_t& form) {
    parts = {};
    level = 0;
    form = 0;
    return false;
}
void SheetFrameSK42(const TNomenclatureParts&, int32_t, double& s, double& n, double& w, double& e, double& l0) {
    s = n = w = e = l0 = 0;
}
void SheetFrameSK63(const TNomenclatureParts&, int32_t, double& s, double& n, double& w, double& e, double& l0) {
    s = n = w = e = l0 = 0;
}
void FrameSideLengths(double, double, double, double, double, double, double, double, double& a, double& b,
                      double& c, double& d) {
    a = b = c = d = 0;
}
