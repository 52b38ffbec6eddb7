// The suffix field of "Установки": a suffix in use that would take the
// results out of their folder is refused on OK, typed as an operator types
// it; nothing is stored and the field keeps the focus.
#include "tests/ui/SettingsDialogTestSupport.h"
#include "ui/SettingsDialogMessages.h"

#include "core/Format.h"
#include "core/MessageTable.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace settings_dialog_test;

class SuffixField : public SettingsDialogTest {};

TEST_F(SuffixField, SuffixesThatLeaveTheFolderAreRefused) {
    struct Case {
        const char* suffix;
        bool inUse;
        bool refused;
    };
    const Case cases[] = {
        {"/x", true, true},
        {"../x", true, true},
        {"a/../../b", true, true},
        {"..", true, true},
        {"a\\b", true, true},
        {"_v2.1", true, false},
        {" (копия)", true, false},
        {"", true, false},
        {"../x", false, false},  // renaming by the nomenclature: the suffix is not used
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suffix);
        ResetSettingsToDefaults();
        boxes.texts.clear();
        params.show();
        if (!params.chbRenFiles->isChecked()) Click(params.chbRenFiles);
        Click(params.rbnAddPrefix);
        Retype(params.edtPrefix, c.suffix);
        if (!c.inUse) Click(params.rbnToNomen);
        Click(params.chbReplaceFiles);  // a change that must wait for the check
        if (c.refused) {
            PressOk(Format(MessageText(msgBadSuffixFmt), {c.suffix}), params.edtPrefix);
        } else {
            PressOk();
            EXPECT_EQ(Prefix, c.suffix);
        }
    }
}
