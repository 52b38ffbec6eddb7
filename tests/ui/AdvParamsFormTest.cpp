// The dialog "Дополнительные установки": numbers shown in fixed notation
// with the system's separator, read back only as plain decimal numbers
// within their ranges, and stored all at once or not at all.
#include "tests/ui/SettingsDialogTestSupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

using namespace settings_dialog_test;

namespace {

// The empty map that Changes(before, after) must equal whenever a refused or cancelled dialog has
// to leave every setting as it was.
const std::map<std::string, std::string> kNoChanges;

// The exact error text for a field that does not read as a number. The text is quoted as typed, so
// an empty field gives "Нечисловое значение:  - ...".
std::string NotANumber(const std::string& text) {
    return "Нечисловое значение: " + text + " - возможно неправильный разделитель целой и дробной части";
}

// Converts the field's text so that EXPECT_EQ can compare it with plain literals and print
// readable failures.
std::string Text(const QLineEdit* edit) { return edit->text().toStdString(); }

}  // namespace

// Uses unchanged what SettingsDialogTest provides: the dialog advanced, the recorded boxes, Click,
// Retype and the settings snapshots.
class AdvParamsFormTest : public SettingsDialogTest {};

TEST_F(AdvParamsFormTest, ShowsNumbersInFixedNotationWithTheSystemSeparator) {
    RotateMinAng = 0.5f;
    CropTop = 25;
    CropLeft = 0;
    CropRight = 1000;
    CropBottom = 35;
    MaxFrameError = 4.0f;
    // One digit after the separator, rounded: 299.96 shows as "300.0", while the integer margins
    // show no separator at all.
    DefaultResolution = 299.96f;
    for (char separator : {'.', ','}) {
        SCOPED_TRACE(separator);
        TLocaleSettings locale;
        locale.DecimalSeparator = separator;
        SetLocaleSettings(locale);
        // Showing the dialog fills the fields from the settings, so each pass sees the separator
        // set just before it.
        advanced.show();
        const std::string s(1, separator);
        EXPECT_EQ(Text(advanced.edtMinRotAng), "0" + s + "5");
        EXPECT_EQ(Text(advanced.edtTop), "25");
        EXPECT_EQ(Text(advanced.edtLeft), "0");
        EXPECT_EQ(Text(advanced.edtRight), "1000");
        EXPECT_EQ(Text(advanced.edtBottom), "35");
        EXPECT_EQ(Text(advanced.edtMaxFrameError), "4" + s + "0");
        EXPECT_EQ(Text(advanced.edtDefResolution), "300" + s + "0");
        // Rejecting closes the dialog without storing anything, so the next pass starts from the
        // same values.
        advanced.reject();
    }
    // Restores the default locale so that the title check and later tests do not depend on the
    // last separator tried.
    SetLocaleSettings(TLocaleSettings{});
    EXPECT_EQ(advanced.windowTitle(), "Дополнительные установки");
}

TEST_F(AdvParamsFormTest, OkStoresEveryControlIntoItsSetting) {
    advanced.show();
    EXPECT_TRUE(advanced.chbSmoothRotate->isChecked());
    EXPECT_TRUE(advanced.chbFlatStyle->isChecked());
    // The snapshot is taken before any edit, so Changes lists only the keys that OK alters.
    const auto before = SettingsSnapshot();
    for (QAbstractButton* box : {advanced.chbSmoothRotate, advanced.chbRastersFullInMemory, advanced.chbCashedView,
                                 advanced.chbFineFrameSearch, advanced.chbMarkCorners,
                                 advanced.chbSearchFrameOnHandsOrient, advanced.chbFlatStyle, advanced.chbSaveLog,
                                 advanced.chbAppendLog})
        Click(box);
    Retype(advanced.edtMinRotAng, "1.5");
    Retype(advanced.edtLeft, "11");
    Retype(advanced.edtTop, "12");
    Retype(advanced.edtRight, "13");
    Retype(advanced.edtBottom, "14");
    Retype(advanced.edtMaxFrameError, "2.25");
    Retype(advanced.edtDefResolution, "400");
    Click(advanced.btnOk);

    EXPECT_FALSE(advanced.isVisible());
    EXPECT_EQ(advanced.result(), QDialog::Accepted);
    const std::map<std::string, std::string> expected{
        {"SmoothRotate", "0"},       {"RotateMinAng", "1.5"},         {"CropLeft", "11"},
        {"CropTop", "12"},           {"CropRight", "13"},             {"CropBottom", "14"},
        {"RasterFullInMemory", "1"}, {"CashedRasterView", "0"},       {"FineFrameSearch", "0"},
        {"MarkFoundCorners", "1"},   {"SearchFrameOnHandsOrient", "0"}, {"MaxFrameError", "2.25"},
        {"DefaultResolution", "400"}, {"FlatStyle", "0"},             {"SaveLog", "0"},
        {"AppendLog", "0"},
    };
    // Each clicked box flips its setting: SmoothRotate and FlatStyle go from 1 to 0,
    // RasterFullInMemory and MarkFoundCorners from 0 to 1. Each field stores its typed number.
    EXPECT_EQ(Changes(before, SettingsSnapshot()), expected);
    // Valid input raises no message box at all.
    EXPECT_TRUE(boxes.texts.empty());
}

// Where the separator is a comma: margins round half to even, and a point
// makes the text no number, quoted as typed.
TEST_F(AdvParamsFormTest, CommaLocaleRoundsMarginsAndRefusesAPoint) {
    // Kept for the whole test, so every Retype and OK below runs with ',' as the separator.
    CommaLocale comma;
    advanced.show();
    // The margins are integers. "20,5" stores 20 and "21,5" stores 22, both halves going to the
    // even neighbour.
    Retype(advanced.edtLeft, "20,5");
    Retype(advanced.edtRight, "21,5");
    Retype(advanced.edtMinRotAng, "1,5");
    // The only bad field. The valid margins and angle before it must still not be stored.
    Retype(advanced.edtMaxFrameError, "4.0");
    const auto before = SettingsSnapshot();
    Click(advanced.btnOk);
    EXPECT_EQ(boxes.texts, std::vector{NotANumber("4.0")});
    EXPECT_EQ(boxes.types, std::vector{TMsgDlgType::Error});
    EXPECT_TRUE(advanced.isVisible());
    // The refused field gets the focus so that the operator can correct it at once.
    EXPECT_EQ(advanced.focusWidget(), advanced.edtMaxFrameError);
    EXPECT_EQ(Changes(before, SettingsSnapshot()), kNoChanges);

    // After the correction, a second OK stores the margins and angle typed earlier as well.
    Retype(advanced.edtMaxFrameError, "4,0");
    Click(advanced.btnOk);
    EXPECT_FALSE(advanced.isVisible());
    EXPECT_EQ(CropLeft, 20);
    EXPECT_EQ(CropRight, 22);
    EXPECT_EQ(RotateMinAng, 1.5f);
    EXPECT_EQ(MaxFrameError, 4.0f);
}

// A refused field keeps every setting as it was, the fields before it too;
// the dialog stays open with the bad field focused.
TEST_F(AdvParamsFormTest, RefusesNonNumbersAndValuesOutsideTheirRange) {
    const std::string angle = "«Минимальный наклон рамки при котором выполнять разворот, °»";
    const std::string error = "«Макс. допустимая ошибка нахождения точек ориентирования, м»";
    const std::string resolution = "«Разрешение изображений по умолчанию, точек/дюйм»";
    const auto margin = [](const char* side) { return std::string("«Отступы от сторон рамки, мм: ") + side + "»"; };
    // A "1" followed by 400 zeros lies beyond the range of a double. It is still expected to be
    // reported as out of range, not as a non-number.
    const std::string hugeNumber = "1" + std::string(400, '0');
    // Note "-0.4" for a margin: it is refused although it would round to 0, and "1000.5" is
    // refused likewise. The range is checked on the typed value, before rounding.
    const struct {
        QLineEdit* edit;
        std::string text;
        std::string message;
    } cases[] = {
        {advanced.edtMinRotAng, "-0.5", "Значение поля " + angle + " должно быть от 0 до 90"},
        {advanced.edtMinRotAng, "90.5", "Значение поля " + angle + " должно быть от 0 до 90"},
        {advanced.edtLeft, "-1", "Значение поля " + margin("Слева") + " должно быть от 0 до 1000"},
        {advanced.edtTop, "-0.4", "Значение поля " + margin("Сверху") + " должно быть от 0 до 1000"},
        {advanced.edtBottom, "1000.5", "Значение поля " + margin("Снизу") + " должно быть от 0 до 1000"},
        {advanced.edtRight, hugeNumber, "Значение поля " + margin("Справа") + " должно быть от 0 до 1000"},
        {advanced.edtMaxFrameError, "10000.1", "Значение поля " + error + " должно быть от 0 до 10000"},
        {advanced.edtDefResolution, "0", "Значение поля " + resolution + " должно быть больше 0 и не больше 10000"},
        {advanced.edtDefResolution, "0." + std::string(60, '0') + "1",  // 0 once held as a Single
         "Значение поля " + resolution + " должно быть больше 0 и не больше 10000"},
        {advanced.edtTop, "1e3", NotANumber("1e3")},
        {advanced.edtRight, "0x10", NotANumber("0x10")},
        {advanced.edtRight, "$10", NotANumber("$10")},
        {advanced.edtMaxFrameError, "inf", NotANumber("inf")},
        {advanced.edtMaxFrameError, "nan", NotANumber("nan")},
        {advanced.edtMaxFrameError, "1 000", NotANumber("1 000")},
        {advanced.edtMaxFrameError, "4,0", NotANumber("4,0")},  // the system separator here is "."
        {advanced.edtMaxFrameError, "1.2.3", NotANumber("1.2.3")},
        {advanced.edtDefResolution, "", NotANumber("")},
        {advanced.edtDefResolution, "-", NotANumber("-")},
        {advanced.edtMinRotAng, "двадцать", NotANumber("двадцать")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit->objectName().toStdString() + " \"" + c.text + "\"");
        // Cleared so that each case checks only the box its own OK raised.
        boxes.texts.clear();
        const auto before = SettingsSnapshot();
        advanced.show();
        // Valid changes to a box and two fields surround the bad one. None of them may be stored.
        Click(advanced.chbSaveLog);
        Retype(advanced.edtMinRotAng, "7.5");  // valid changes before and after the bad field
        Retype(advanced.edtDefResolution, "300");
        Retype(c.edit, c.text.c_str());
        Click(advanced.btnOk);
        // Exactly one box, with this case's message.
        EXPECT_EQ(boxes.texts, std::vector{c.message});
        EXPECT_TRUE(advanced.isVisible());
        EXPECT_NE(advanced.result(), QDialog::Accepted);
        EXPECT_EQ(advanced.focusWidget(), c.edit);
        EXPECT_EQ(Changes(before, SettingsSnapshot()), kNoChanges);
        // Cancel after a refusal also stores nothing, not even the valid changes.
        Click(advanced.btnCancel);  // the operator gives up
        EXPECT_EQ(Changes(before, SettingsSnapshot()), kNoChanges);
    }
}

// Plain decimal numbers in the forms an operator types them.
TEST_F(AdvParamsFormTest, AcceptsPlainDecimalNumbers) {
    // Blanks around the number, a plus sign, a bare leading or trailing point and leading zeros
    // are all accepted. Fractions round half to even: ".5" gives 0, "1.5" gives 2. "999.5" passes
    // the 1000 limit before it rounds to 1000.
    const struct {
        const char* text;
        int32_t stored;
    } cases[] = {{" 12 ", 12}, {"+5", 5}, {"5.", 5}, {".5", 0}, {"1.5", 2}, {"007", 7}, {"0", 0}, {"1000", 1000},
                 {"999.5", 1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        advanced.show();
        Retype(advanced.edtBottom, c.text);
        Click(advanced.btnOk);
        // No case may raise a box.
        EXPECT_TRUE(boxes.texts.empty());
        EXPECT_EQ(CropBottom, c.stored);
    }
}

// A refused OK, then a corrected one, stores everything typed.
TEST_F(AdvParamsFormTest, CorrectedFieldLetsOkStoreEverything) {
    advanced.show();
    Retype(advanced.edtMinRotAng, "3");
    Retype(advanced.edtLeft, "-5");
    Click(advanced.chbAppendLog);
    // The refusal of "-5" leaves RotateMinAng at its starting 0.5, although 3 was typed before the
    // bad field.
    Click(advanced.btnOk);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(RotateMinAng, 0.5f);
    Retype(advanced.edtLeft, "5");
    Click(advanced.btnOk);
    EXPECT_FALSE(advanced.isVisible());
    EXPECT_EQ(RotateMinAng, 3.0f);
    EXPECT_EQ(CropLeft, 5);
    // AppendLog starts set, so the single click, stored only by the second OK, clears it.
    EXPECT_FALSE(AppendLog);
}

TEST_F(AdvParamsFormTest, CloseBoxAndEscChangeNothing) {
    // One snapshot serves both ways, so neither the close box nor Escape may leave any trace.
    const auto before = SettingsSnapshot();
    for (int way = 0; way < 2; ++way) {
        advanced.show();
        Click(advanced.chbFlatStyle);
        Retype(advanced.edtTop, "50");
        if (way == 0) advanced.close();
        else QTest::keyClick(&advanced, Qt::Key_Escape);
        EXPECT_FALSE(advanced.isVisible());
        EXPECT_EQ(Changes(before, SettingsSnapshot()), kNoChanges);
    }
    // The callback acts once the dialog is modal. Closing it makes ShowModal return mrCancel, and
    // clicking OK with valid fields makes it return mrOk.
    WhenModal([](QWidget* modal) { modal->close(); });
    EXPECT_EQ(advanced.ShowModal(), mrCancel);
    WhenModal([](QWidget*) { Click(AdvParamsForm->btnOk); });
    EXPECT_EQ(advanced.ShowModal(), mrOk);
}
