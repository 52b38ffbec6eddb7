#include "core/Nomenclature.h"

#include "core/Errors.h"

void ParseNomenclature(const std::string&, TNomenclature& nom, TError& err) {
    nom.Parts.clear();
    nom.Text.clear();
    err = errNomenclatureUnrecognised;
}
char ToLatinUpper(char ch) { return ch; }
char ToCyrillicUpper(char ch) { return ch; }
