// The controls of the settings dialog "Установки", their places and the
// handlers they run: a white header, three framed panels (orientation and
// frame coordinates, image processing, saving) and the buttons, in a client
// area of 500 x 512.
#include "ui/ParamsForm.h"

#include "platform/qt/WholeTextHint.h"
#include "platform/qt/WidgetNames.h"
#include "ui/SettingsDialogParts.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <climits>

namespace {

// The same 20 pixels serve two ways: as the left margin of the grbFrames, grpOrient and grbImages
// columns, and as a leading spacing in the one-control rows of chbTiffSwapRB and
// chbSaveDirStructure.
constexpr int kIndent = 20;  // controls switched by a check box stand indented below it

// An edit of a text setting takes a text of any length (QLineEdit's own
// limit of 32767 characters would cut a longer one without a word); OK
// refuses one longer than a path can be.
QLineEdit* TextEdit(QLineEdit* edit) {
    // Set on the edit that is passed in, which comes back unchanged so the call can wrap a
    // construction in one expression, as PathEdit and edtPrefix do.
    edit->setMaxLength(INT_MAX);
    return edit;
}

// An edit for a path, which may be longer than the edit: its tool tip has
// it whole.
QLineEdit* PathEdit(const char* name) {
    auto* edit = TextEdit(Named(new QLineEdit, name));
    // The edit's textChanged signal is handed over so the tool tip can be brought up to date with
    // each change of text.
    ShowWholeTextInToolTip(edit, &QLineEdit::textChanged);
    return edit;
}

// Lays the controls out left to right, 6 pixels apart, in the order given; the trailing stretch
// takes the spare width, so the row stays packed at its left instead of spreading across the
// panel. The layout returned has no parent until the caller adds it to a column.
QHBoxLayout* Row(std::initializer_list<QWidget*> controls) {
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    for (QWidget* control : controls) row->addWidget(control);
    row->addStretch();
    return row;
}

// Passing owner to the constructor makes this the owner's layout. Only the left margin is set: 0
// for a panel's own column, whose margins the caller then replaces, or kIndent for a group of
// dependent controls. There are 3 pixels between rows.
QVBoxLayout* Column(QWidget* owner, int leftMargin = 0) {
    auto* column = new QVBoxLayout(owner);
    column->setContentsMargins(leftMargin, 0, 0, 0);
    column->setSpacing(3);
    return column;
}

QFrame* FramedPanel(const char* name) {
    // StyledPanel draws the frame in the current style; the panel's layout comes later, from
    // Column.
    auto* panel = Named(new QFrame, name);
    panel->setFrameShape(QFrame::StyledPanel);
    return panel;
}

// Two radio buttons that exclude each other, whatever else shares their parent.
void Pair(QWidget* owner, QRadioButton* first, QRadioButton* second) {
    // A QButtonGroup is exclusive by default, so checking one button unchecks the other. Without
    // it, radio buttons are exclusive among all siblings of one parent. The four radio buttons in
    // grpOrient share that parent, as do the four in grbSave, so each pair needs its own group.
    // The group is owned by owner.
    auto* group = new QButtonGroup(owner);
    group->addButton(first);
    group->addButton(second);
}

}  // namespace

// Stacks the three panels under the column that BuildDialogFrame returns for the 500 x 512 client
// area, then adds the row of OK, Cancel and Advanced.
void TParamsForm::BuildWindow() {
    QVBoxLayout* body = BuildDialogFrame(this, {500, 512}, "Какие операции требуется выполнить?", btnHelp);
    body->addWidget(BuildOrientPanel());
    body->addWidget(BuildImagesPanel());
    body->addWidget(BuildSavePanel());
    // The stretch takes any spare height, so the panels keep their natural heights at the top and
    // the space gathers above the button row.
    body->addStretch();
    // What the chosen formats hide keeps its place, so that nothing moves.
    for (QWidget* control : std::initializer_list<QWidget*>{chbDrawGrid, cmbComprPerc, chbTiffSwapRB}) {
        // sizePolicy returns a copy, so the flag is set on that copy and written back; changing it
        // alone would have no effect.
        QSizePolicy policy = control->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        control->setSizePolicy(policy);
    }
    // ConnectHandlers connects btnAdvanced's clicked signal, so the button must exist before it
    // runs.
    btnAdvanced = Named(new QPushButton("Дополнительно..."), "btnAdvanced");
    body->addWidget(MakeButtonRow(btnOk, btnCancel, btnAdvanced));
}

// Builds one framed column: chbOrient, the orientation group from BuildOrientGroup,
// chbCalcFrameCoords, the indented grbFrames row, then the row that chooses the coordinate system.
QWidget* TParamsForm::BuildOrientPanel() {
    QFrame* panel = FramedPanel("pnlOrient");
    chbOrient = Named(new QCheckBox("Сориентировать растры"), "chbOrient");
    chbCalcFrameCoords = Named(new QCheckBox("Рассчитать координаты рамок трапеций"), "chbCalcFrameCoords",
                               "рассчитывает координаты на основе номенклатуры полученной из имени файла");
    grbFrames = Named(new QWidget, "grbFrames");
    cmbNomenFmts = Named(new QComboBox, "cmbNomenFmts",
                         "DAT формат - отдельный файл координат для каждой номенклатуры, ASCII -один файл для всех "
                         "номенклатур");
    // Changing the chosen item runs cmbFileFormatsChange, as it does for cmbFileFormats and
    // cmbOrientSC (see ConnectHandlers).
    cmbNomenFmts->addItems({"DAT file (NXYZ) ", "ASCII text file", "DMF file"});
    chbDrawGrid = Named(new QCheckBox("Рисовать сетку"), "chbDrawGrid");
    // The row's QLabel gets no name and no pointer to it is kept; when the row is added to
    // grbFrames' column, grbFrames becomes its parent.
    Column(grbFrames, kIndent)->addLayout(Row({new QLabel("Координаты сохранить в формате:"), cmbNomenFmts, chbDrawGrid}));
    lblSC = Named(new QLabel("Использовать систему координат:"), "lblSC");
    cmbOrientSC = Named(new QComboBox, "cmbOrientSC",
                        "если использовать первый пункт -осевой меридиан и система кординат определяются из "
                        "номенклатуры");
    cmbOrientSC->addItems({"из номенклатуры", "CK42  15° в.д. (3-я зона)", "CK42  21° в.д. (4-я зона)",
                           "CK42  27° в.д. (5-я зона)", "CK42  33° в.д. (6-я зона)", "CK42  39° в.д. (7-я зона)",
                           "CK63  23,5° в.д. (1-я зона)", "CK63  26,5° в.д. (2-я зона)", "CK63  29,5° в.д. (3-я зона)",
                           "CK63  32,5° в.д. (4-я зона)", "CK63  35,5° в.д. (5-я зона)", "CK63  38,5° в.д. (6-я зона)"});
    QVBoxLayout* column = Column(panel);
    // Each panel's column replaces Column's zero margins with 6, 4, 6, 6, so the content stays
    // clear of the frame.
    column->setContentsMargins(6, 4, 6, 6);
    column->addWidget(chbOrient);
    column->addWidget(BuildOrientGroup());
    column->addWidget(chbCalcFrameCoords);
    column->addWidget(grbFrames);
    column->addLayout(Row({lblSC, cmbOrientSC}));
    return panel;
}

// Builds grpOrient from two exclusive pairs, the orientation method and where the orientation is
// stored, plus the models path with its browse button. The storage pair spans two rows:
// rbnSaveInTIF ends the second row and rbnSaveInModels starts the third, so only Pair ties them
// together.
QWidget* TParamsForm::BuildOrientGroup() {
    grpOrient = Named(new QWidget, "grpOrient");
    rbnTessamorin = Named(new QRadioButton("автоматический"), "rbnTessamorin", "программа сама отыщет углы рамки");
    rbnHandsOrient = Named(new QRadioButton("ручной"), "rbnHandsOrient", "углы рамки надо будет указать вручную");
    rbnSaveInTIF = Named(new QRadioButton("TIFF файле (рекомендуется)"), "rbnSaveInTIF",
                         "при перемещении файла его ориентирование не теряется");
    rbnSaveInModels = Named(new QRadioButton("файле"), "rbnSaveInModels",
                            "при перемещении файла надо изменить путь к файлу в текстовом файле данных ориентироания");
    edtModelsPath = PathEdit("edtModelsPath");
    btnOpenModels = Named(new QPushButton("Обзор..."), "btnOpenModels");
    Pair(grpOrient, rbnTessamorin, rbnHandsOrient);
    Pair(grpOrient, rbnSaveInTIF, rbnSaveInModels);
    QVBoxLayout* column = Column(grpOrient, kIndent);
    column->addLayout(Row({new QLabel("Способ ориентирования:"), rbnTessamorin, rbnHandsOrient}));
    column->addLayout(Row({new QLabel("Данные ориентирования сохранить в:"), rbnSaveInTIF}));
    // This row is built by hand instead of with Row because it has no trailing stretch:
    // edtModelsPath gets stretch factor 1, takes all the spare width and pushes btnOpenModels to
    // the right edge.
    auto* modelsRow = new QHBoxLayout;
    modelsRow->addWidget(rbnSaveInModels);
    modelsRow->addWidget(edtModelsPath, 1);
    modelsRow->addWidget(btnOpenModels);
    column->addLayout(modelsRow);
    return grpOrient;
}

// Builds a framed column with chbProcessImages above grbImages. grbImages holds the rotate and
// crop row, the format row and the R/B swap row.
QWidget* TParamsForm::BuildImagesPanel() {
    QFrame* panel = FramedPanel("pnlImages");
    chbProcessImages = Named(new QCheckBox("Обработать изображения"), "chbProcessImages");
    grbImages = Named(new QWidget, "grbImages");
    chbRotImage = Named(new QCheckBox("Развернуть, если необходимо"), "chbRotImage",
                        "если ось рамки трапеции не вертикальна - изображение разворачивается для обеспечения "
                        "вертикальности");
    chbCropImage = Named(new QCheckBox("Обрезать края за рамкой"), "chbCropImage", "лишнии области за рамкой отсекаются");
    chbSaveToFormat = Named(new QCheckBox("Преобразовать в формат"), "chbSaveToFormat",
                            "конвертировать растр в другой графический формат");
    cmbFileFormats = Named(new QComboBox, "cmbFileFormats");
    cmbFileFormats->addItems({"BMP", "JPEG", "TIFF(Tiled JPEG)"});
    // cmbComprPerc and chbTiffSwapRB are two of the three controls that BuildWindow makes keep
    // their place when hidden.
    cmbComprPerc = Named(new QComboBox, "cmbComprPerc",
                         "качество получаемого после компрессии изображения, чем выше качество тем больше размер "
                         "файла");
    cmbComprPerc->addItems({"30%", "50%", "70%", "75%", "80%", "85%", "90%", "95%", "100%"});
    chbTiffSwapRB = Named(new QCheckBox("Поменять R <--> B"), "chbTiffSwapRB", "меняет местами каналы красный и синий");
    QVBoxLayout* images = Column(grbImages, kIndent);
    images->addLayout(Row({chbRotImage, chbCropImage}));
    images->addLayout(Row({chbSaveToFormat, cmbFileFormats, cmbComprPerc}));
    auto* swapRow = Row({chbTiffSwapRB});
    // The spacing goes before the check box, so chbTiffSwapRB starts 40 pixels from grbImages'
    // left edge: 20 from the column margin plus 20 from this spacing. That puts it one step
    // further in than the rows above it.
    swapRow->insertSpacing(0, kIndent);
    images->addLayout(swapRow);
    QVBoxLayout* column = Column(panel);
    column->setContentsMargins(6, 4, 6, 6);
    column->addWidget(chbProcessImages);
    column->addWidget(grbImages);
    return panel;
}

// The group box serves as the panel itself and carries the title, so no FramedPanel is used. Its
// column still gets the same 6, 4, 6, 6 margins as the framed panels.
QWidget* TParamsForm::BuildSavePanel() {
    grbSave = Named(new QGroupBox("Все результирующие файлы сохранять в:"), "grbSave");
    rbnSaveInSrcDirs = Named(new QRadioButton("исходных каталогах"), "rbnSaveInSrcDirs");
    rbnSaveDir = Named(new QRadioButton("каталоге"), "rbnSaveDir");
    edtSaveDir = PathEdit("edtSaveDir");
    btnOpenSaveDir = Named(new QPushButton("Обзор..."), "btnOpenSaveDir");
    chbSaveDirStructure = Named(new QCheckBox("с сохранением структуры исходных каталогов"), "chbSaveDirStructure",
                                "используется при поиске во вложенных каталогах");
    chbRenFiles = Named(new QCheckBox("Переименовать:"), "chbRenFiles");
    rbnToNomen = Named(new QRadioButton("в номенклатуру"), "rbnToNomen",
                       "файл именуется в соответствии с распознаной номенклатурой");
    rbnAddPrefix = Named(new QRadioButton("добавить суффикс:"), "rbnAddPrefix",
                         "к имени файла добавляются заданные символы");
    edtPrefix = TextEdit(Named(new QLineEdit, "edtPrefix", "к имени файла добавляются заданные символы"));
    // edtPrefix gets a fixed 70-pixel width and no whole-text tool tip, unlike the two path edits.
    edtPrefix->setFixedWidth(70);
    chbDeleteSourceFiles = Named(new QCheckBox("Удалять исходные файлы"), "chbDeleteSourceFiles",
                                 "используется если файлы необходимо переместить после обработки");
    chbReplaceFiles = Named(new QCheckBox("Заменять файлы при совпадении имен"), "chbReplaceFiles");
    Pair(grbSave, rbnSaveInSrcDirs, rbnSaveDir);
    Pair(grbSave, rbnToNomen, rbnAddPrefix);
    auto* dirRow = new QHBoxLayout;
    dirRow->addWidget(rbnSaveInSrcDirs);
    // 12 pixels separate the two choices of the pair, so rbnSaveDir reads as the start of its own
    // option together with the edit.
    dirRow->addSpacing(12);
    dirRow->addWidget(rbnSaveDir);
    // As in the models row, the path edit takes all the spare width and the browse button sits at
    // the right.
    dirRow->addWidget(edtSaveDir, 1);
    dirRow->addWidget(btnOpenSaveDir);
    auto* structureRow = Row({chbSaveDirStructure});
    // chbSaveDirStructure starts 26 pixels from grbSave's left edge: 6 from the column margin plus
    // this 20.
    structureRow->insertSpacing(0, kIndent);
    QVBoxLayout* column = Column(grbSave);
    column->setContentsMargins(6, 4, 6, 6);
    column->addLayout(dirRow);
    column->addLayout(structureRow);
    column->addLayout(Row({chbRenFiles, rbnToNomen, rbnAddPrefix, edtPrefix}));
    column->addWidget(chbDeleteSourceFiles);
    column->addWidget(chbReplaceFiles);
    return grbSave;
}

// ConnectHandlers reads every control pointer that the Build methods set, so it must run after
// them. Each connection drops the signal's arguments (checked state, index), so a handler has to
// read the controls itself. Each call runs inside Guarded.
void TParamsForm::ConnectHandlers() {
    auto on = [this](auto* sender, auto signal, void (TParamsForm::*handler)()) {
        connect(sender, signal, this, [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
    };
    on(btnOk, &QPushButton::clicked, &TParamsForm::btnOkClick);
    // Cancel calls reject directly, but still through Guarded like the other handlers.
    on(btnCancel, &QPushButton::clicked, &TParamsForm::reject);
    on(btnHelp, &QPushButton::clicked, &TParamsForm::btnHelpClick);
    on(btnAdvanced, &QPushButton::clicked, &TParamsForm::btnAdvancedClick);
    on(btnOpenModels, &QPushButton::clicked, &TParamsForm::btnOpenModelsClick);
    on(btnOpenSaveDir, &QPushButton::clicked, &TParamsForm::btnOpenSaveDirClick);
    // Unlike clicked, toggled also fires when code sets the check state, so putting values into
    // these boxes runs their handlers too.
    on(chbOrient, &QCheckBox::toggled, &TParamsForm::chbOrientClick);
    on(chbCalcFrameCoords, &QCheckBox::toggled, &TParamsForm::chbCalcFrameCoordsClick);
    on(chbProcessImages, &QCheckBox::toggled, &TParamsForm::chbProcessImagesClick);
    on(chbRotImage, &QCheckBox::toggled, &TParamsForm::chbRotImageClick);
    on(chbSaveToFormat, &QCheckBox::toggled, &TParamsForm::chbSaveToFormatClick);
    on(chbRenFiles, &QCheckBox::toggled, &TParamsForm::chbRenFilesClick);
    // Switching an exclusive pair toggles both of its buttons, so the handler runs twice: once for
    // the button that was unchecked and once for the one that was checked. Both pairs of grpOrient
    // share this one handler.
    for (QRadioButton* b : {rbnSaveInTIF, rbnSaveInModels, rbnTessamorin, rbnHandsOrient})
        on(b, &QRadioButton::toggled, &TParamsForm::rbnSaveInModelsClick);
    for (QRadioButton* b : {rbnSaveDir, rbnSaveInSrcDirs}) on(b, &QRadioButton::toggled, &TParamsForm::rbnSaveDirClick);
    for (QRadioButton* b : {rbnToNomen, rbnAddPrefix}) on(b, &QRadioButton::toggled, &TParamsForm::rbnAddPrefixClick);
    // The boxes were filled in the Build methods, before these connections existed, so filling
    // them ran no handler. From now on, every change of index does.
    for (QComboBox* c : {cmbFileFormats, cmbNomenFmts, cmbOrientSC})
        on(c, &QComboBox::currentIndexChanged, &TParamsForm::cmbFileFormatsChange);
}
