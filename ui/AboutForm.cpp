/*
 * Builds the about box and answers its buttons. A drawn map-sheet picture stands beside the bold
 * product line, above two centred, wrapped descriptions, a sunken rule and the mail link. A
 * stretch then pushes the help row and the centred OK button to the bottom of a fixed 335 x 254
 * window. Both buttons end the dialog with accept(), so ShowModal gives mrOk for either one; it
 * gives mrCancel only when the box is closed some other way.
 */
#include "ui/AboutForm.h"

#include "platform/Dialogs.h"
#include "platform/Shell.h"
#include "platform/qt/InterfaceFont.h"
#include "ui/FormInfo.h"
#include "ui/Version.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

// The one instance that other windows reach; null until it is assigned.
TAboutForm* AboutForm = nullptr;

namespace {

// Passed to setFixedSize, so the box cannot be resized and its layout must fit within this size.
constexpr int kClientWidth = 335;
constexpr int kClientHeight = 254;

// A map sheet: the trapezoid frame with its grid.
QPixmap SheetPicture() {
    QPixmap pixmap(40, 40);
    pixmap.fill(Qt::transparent);
    // Drawn on a transparent 40 x 40 pixmap. The top edge runs from 6 to 34 and the bottom edge
    // from 3 to 37, so each side slants outward by 3 px over the 32 px height.
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(250, 246, 226));
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    const QPolygonF sheet({{6, 4}, {34, 4}, {37, 36}, {3, 36}});
    p.drawPolygon(sheet);
    p.setPen(QPen(QColor(40, 110, 190), 1));
    // For i = 1 the line runs from (12.25, 4) at the top to (11.5, 36) at the bottom; the bottom
    // ends split the 34 px bottom edge into quarters of 8.5.
    for (int i = 1; i < 4; ++i) p.drawLine(QPointF(6 + i * 7 - i * 0.75, 4), QPointF(3 + i * 8.5, 36));
    // The rows lie at y = 12, 20 and 28. Their ends move out 0.75 px per 8 px of height (3 px over
    // 32 px), so each row meets the slanted sides; for i = 1 it runs from x 5.25 to 34.75.
    for (int i = 1; i < 4; ++i) p.drawLine(QPointF(6 - i * 0.75, 4 + i * 8), QPointF(34 + i * 0.75, 4 + i * 8));
    return pixmap;
}

// The label has no parent until the dialog's layout takes it.
QLabel* BlueLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setStyleSheet("color: blue");
    return label;
}

}  // namespace

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent) {
    setObjectName("AboutForm");
    setWindowTitle("О программе");
    setFont(InterfaceFont());
    Image1 = new QLabel;
    Image1->setObjectName("Image1");
    Image1->setPixmap(SheetPicture());
    Label1 = new QLabel(kProductLine);
    Label1->setObjectName("Label1");
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label2 = new QLabel("Программа пакетной обработки файлов изображений карт");
    Label3 = new QLabel("Выполняет ориентирование по номенклатуре, полученной из имени файла, рассчет координат "
                        "рамки карты и обработку изображений");
    // Both texts are long for the fixed width, so they wrap instead of widening the box.
    for (QLabel* l : {Label2, Label3}) {
        l->setAlignment(Qt::AlignHCenter);
        l->setWordWrap(true);
    }
    Label2->setObjectName("Label2");
    Label3->setObjectName("Label3");
    auto* bevel = new QFrame;
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    lblMailTo = BlueLabel(kContactMail);
    lblMailTo->setObjectName("lblMailTo");
    lblMailTo->setCursor(Qt::PointingHandCursor);
    Label9 = BlueLabel("информация по работе с программой:");
    Label9->setObjectName("Label9");
    Label9->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label9->setWordWrap(true);
    btnInstruct = new QPushButton("Помощь...");
    btnInstruct->setObjectName("btnInstruct");
    btnOk = new QPushButton("Понятно");
    btnOk->setObjectName("btnOk");

    auto* head = new QHBoxLayout;
    head->addWidget(Image1);
    head->addWidget(Label1, 1);
    auto* help = new QHBoxLayout;
    help->addWidget(Label9, 1);
    help->addWidget(btnInstruct);
    auto* ok = new QHBoxLayout;
    ok->addStretch(1);
    ok->addWidget(btnOk);
    ok->addStretch(1);
    auto* column = new QVBoxLayout(this);
    column->addLayout(head);
    column->addWidget(Label2);
    column->addWidget(Label3);
    column->addWidget(bevel);
    column->addWidget(lblMailTo, 0, Qt::AlignHCenter);
    column->addStretch(1);
    column->addLayout(help);
    column->addLayout(ok);
    setFixedSize(kClientWidth, kClientHeight);

    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnInstruct, &QPushButton::clicked, this, [this] { btnInstructClick(); });
    connect(lblMailTo, &QLabel::linkActivated, this, [this] { lblMailToClick(); });
    // The plain address set earlier is replaced by a rich-text anchor. Clicking it emits
    // linkActivated, which is connected above to lblMailToClick, so the mail is opened by this
    // code rather than by the label.
    lblMailTo->setText(QString("<a href=\"mailto:%1\" style=\"color: blue\">%1</a>").arg(kContactMail));
    lblMailTo->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
}

int TAboutForm::ShowModal() { return exec() == QDialog::Accepted ? mrOk : mrCancel; }

void TAboutForm::btnOkClick() { accept(); }

void TAboutForm::btnInstructClick() {
    // The box is closed before the instruction window is shown. If FormInfo does not exist yet,
    // the box only closes.
    accept();
    if (FormInfo) FormInfo->show();
}

void TAboutForm::lblMailToClick() { ShellOpenUrl(std::string("mailto:") + kContactMail); }
