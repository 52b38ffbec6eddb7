// The controls of the dialog "Дополнительные установки" and their places: a
// white header, four groups (rotation, crop margins, orientation, the
// program's interface) and the buttons, in a client area of 449 x 485.
#include "ui/AdvParamsForm.h"

#include "platform/qt/WidgetNames.h"
#include "ui/SettingsDialogParts.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The column out-parameter receives the vertical layout installed on the new group; the caller
// adds the group's controls to it. The margins and spacing are kept tight.
QGroupBox* Group(const char* title, QVBoxLayout*& column) {
    auto* group = new QGroupBox(QString::fromUtf8(title));
    column = new QVBoxLayout(group);
    column->setContentsMargins(3, 2, 3, 4);
    column->setSpacing(1);
    return group;
}

// A number edit; `fieldName` names it in the messages that refuse its text.
QLineEdit* NumberEdit(const char* name, const QString& fieldName, const char* hint = nullptr) {
    auto* edit = Named(new QLineEdit, name, hint);
    // ReadNumber puts this accessible name into the messages that refuse the edit's text.
    edit->setAccessibleName(fieldName);
    // All number edits share a narrow width of 40 and right-aligned text.
    edit->setFixedWidth(40);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

// A label (with the tooltip it shares with its edit) and the edit beside
// it. The edit's field name is the label without its colon.
QHBoxLayout* LabelledNumber(const char* text, const char* hint, QLineEdit*& edit, const char* editName) {
    auto* label = new QLabel(QString::fromUtf8(text));
    label->setToolTip(QString::fromUtf8(hint));
    QString fieldName = label->text();
    // chop(1) drops only the last character, so every text passed here must end with the colon.
    // For example, "Разрешение изображений по умолчанию, точек/дюйм:" names its field without the
    // final ":".
    fieldName.chop(1);
    edit = NumberEdit(editName, fieldName, hint);
    label->setBuddy(edit);
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    // The label takes all the spare width, and the edit stays at its fixed width, pinned to the
    // top of the row.
    row->addWidget(label, 1);
    row->addWidget(edit, 0, Qt::AlignTop);
    return row;
}

}  // namespace

void TAdvParamsForm::BuildWindow() {
    // The constructor connects btnOk, btnCancel and btnHelp right after this call, so
    // BuildDialogFrame and MakeButtonRow must leave them pointing at buttons. The stretch pushes
    // the button row to the bottom of the body.
    QVBoxLayout* body = BuildDialogFrame(this, {449, 485}, "Вы уже продвинутый пользователь?", btnHelp);
    body->addWidget(BuildRotationGroup());
    body->addWidget(BuildCropGroup());
    body->addWidget(BuildOrientationGroup());
    body->addWidget(BuildInterfaceGroup());
    body->addStretch();
    body->addWidget(MakeButtonRow(btnOk, btnCancel));
}

QWidget* TAdvParamsForm::BuildRotationGroup() {
    QVBoxLayout* column = nullptr;
    QGroupBox* group = Group("Вращение растра", column);
    // Named returns the widget it is given, so a control can be created, named and stored in one
    // expression.
    chbSmoothRotate = Named(new QCheckBox("Использовать сглаживание изображения"), "chbSmoothRotate",
                            "устраняет пилообразные искажения при развороте");
    column->addWidget(chbSmoothRotate);
    // LabelledNumber assigns edtMinRotAng through its reference parameter and returns only the
    // row.
    column->addLayout(LabelledNumber("Минимальный наклон рамки при котором выполнять разворот, °:",
                                     "минимальное отклонение рамки карты от вертикального положения при котором "
                                     "будет выполнено выравнивание",
                                     edtMinRotAng, "edtMinRotAng"));
    return group;
}

// The four margins stand as a cross around the frame they widen.
QWidget* TAdvParamsForm::BuildCropGroup() {
    QVBoxLayout* column = nullptr;
    QGroupBox* group = Group("Обрезка изображения за рамкой", column);
    // One hint serves the shared label and all four edits.
    const char* hint = "отступы от рамки карты за которыми изображение будет отсечено";
    auto* label = new QLabel("Отступы от сторон рамки, мм:");
    label->setToolTip(QString::fromUtf8(hint));
    // One label serves four edits, so LabelledNumber is not used here. Each edit's field name
    // joins the shared label with its side, so a refusal says which margin is bad.
    auto margin = [&](const char* name, const char* side) {
        return NumberEdit(name, QString("Отступы от сторон рамки, мм: ") + side, hint);
    };
    edtTop = margin("edtTop", "Сверху");
    edtLeft = margin("edtLeft", "Слева");
    edtRight = margin("edtRight", "Справа");
    edtBottom = margin("edtBottom", "Снизу");
    auto* cross = new QGridLayout;
    cross->setVerticalSpacing(1);
    cross->setHorizontalSpacing(4);
    // The shared label spans the cross's three rows in column 0.
    cross->addWidget(label, 0, 0, 3, 1, Qt::AlignVCenter);
    cross->addWidget(new QLabel("Сверху"), 0, 2, Qt::AlignRight);
    // The top and bottom edits sit in column 3, and the left and right edits sit in columns 2 and
    // 4 of the middle row. Column 3 of that row stays empty as the frame's place.
    cross->addWidget(edtTop, 0, 3);
    cross->addWidget(new QLabel("Слева"), 1, 1, Qt::AlignRight);
    cross->addWidget(edtLeft, 1, 2);
    cross->addWidget(edtRight, 1, 4);
    cross->addWidget(new QLabel("Справа"), 1, 5);
    cross->addWidget(new QLabel("Снизу"), 2, 2, Qt::AlignRight);
    cross->addWidget(edtBottom, 2, 3);
    // The stretch in column 6 keeps the cross packed at the left of the group.
    cross->setColumnStretch(6, 1);
    column->addLayout(cross);
    return group;
}

QWidget* TAdvParamsForm::BuildOrientationGroup() {
    QVBoxLayout* column = nullptr;
    QGroupBox* group = Group("Ориентирование", column);
    chbRastersFullInMemory = Named(new QCheckBox("Загружать растры полностью в память"), "chbRastersFullInMemory",
                                   "при большом объеме оперативной памяти и работе с небольшими растрами повышает "
                                   "быстродействие");
    chbCashedView = Named(new QCheckBox("Кэшировать растры в памяти"), "chbCashedView",
                          "сохраняет отрисованные области растра в памяти и повторно выводит их уже из памяти");
    chbFineFrameSearch = Named(new QCheckBox("Точный поиск перекрестий рамки"), "chbFineFrameSearch",
                               "будет предприниматься попытка найти центр перекрестия рамки");
    chbMarkCorners = Named(new QCheckBox("Помечать точки ориентирования на растре"), "chbMarkCorners",
                           "найденные углы рамки будут отмечены крестиками");
    chbSearchFrameOnHandsOrient =
        Named(new QCheckBox("При ручном ориентировании предварительно искать рамку"), "chbSearchFrameOnHandsOrient",
              "перекрестия рамки будут предварительно находится");
    // The boxes appear in this order, top to bottom.
    for (QCheckBox* box :
         {chbRastersFullInMemory, chbCashedView, chbFineFrameSearch, chbMarkCorners, chbSearchFrameOnHandsOrient})
        column->addWidget(box);
    column->addLayout(LabelledNumber("Макс. допустимая ошибка нахождения точек ориентирования, м:",
                                     "допустимая неточность при ориентировании, если значение погрешности превышает "
                                     "указанное -ориентирование считается невыполеным",
                                     edtMaxFrameError, "edtMaxFrameError"));
    column->addLayout(LabelledNumber("Разрешение изображений по умолчанию, точек/дюйм:",
                                     "для растров в файлах которых отсутствует информация о разрешении изображения",
                                     edtDefResolution, "edtDefResolution"));
    return group;
}

QWidget* TAdvParamsForm::BuildInterfaceGroup() {
    QVBoxLayout* column = nullptr;
    QGroupBox* group = Group("Интерфейс программы", column);
    chbFlatStyle = Named(new QCheckBox("Плоский стиль кнопок"), "chbFlatStyle", "сейчас модно, включай");
    chbSaveLog = Named(new QCheckBox("Сохранять лог"), "chbSaveLog",
                       "записывать ли в файл сообщения выводимые при обработке файлов");
    chbAppendLog = Named(new QCheckBox("Дописывать лог"), "chbAppendLog", "файл сообщений будет дополнятся");
    auto* row = new QHBoxLayout;
    // The three switches share one row; the trailing stretch keeps them at the left.
    for (QCheckBox* box : {chbFlatStyle, chbSaveLog, chbAppendLog}) row->addWidget(box);
    row->addStretch();
    column->addLayout(row);
    return group;
}
