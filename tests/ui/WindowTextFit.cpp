/*
 * Measures each visible widget of a window against the room its style gives its text, and collects
 * the texts that are cut. TextsThatDoNotFit builds a TFitCheck whose Run walks the window and all
 * its descendants once, sending each widget by type to one measuring method. Each method works out
 * the pixels needed (the advance of the drawn text, plus icon or style padding) and the room, then
 * hands both to Check. Check records a TMisfit unless the text is empty, fits, or is repeated
 * whole in its tool tip. Describe joins the records into one failure message.
 */
#include "tests/ui/WindowTextFit.h"

#include "platform/qt/WholeTextHint.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTableWidget>
#include <QTextDocument>
#include <QToolButton>

#include <algorithm>

namespace {

// Mnemonic ampersands are not drawn ("&&" draws one).
QString Drawn(QString text) {
    // The escaped "&&" is parked on QChar(0x1) so the single mnemonic ampersands can be removed;
    // for example "Save && &Exit" becomes "Save & Exit".
    text.replace("&&", QChar(0x1));
    text.remove('&');
    text.replace(QChar(0x1), "&");
    return text;
}

// Multi-line text is as wide as its widest line; an empty text yields one empty line and so 0.
int Advance(const QWidget* w, const QString& text) {
    const QFontMetrics fm(w->font());
    int widest = 0;
    for (const QString& line : text.split('\n')) widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

// Qt's internal "qt_" parents are skipped, so a nameless widget is reported as its class inside
// the nearest parent named in the program's own code, or as its class alone.
std::string NameOf(const QWidget* w) {
    if (!w->objectName().isEmpty()) return w->objectName().toStdString();
    std::string name = w->metaObject()->className();
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (!p->objectName().isEmpty() && !p->objectName().startsWith("qt_"))
            return name + " in " + p->objectName().toStdString();
    return name;
}

// The widget's text may be cut when its whole value shows in its tool tip.
bool WholeTextInHint(const QWidget* w, const QString& text) {
    // Both conditions are needed: with the property set but the tool tip cleared or different, the
    // same cut text is a misfit again.
    return w->property(kWholeTextInHint).toBool() && w->toolTip() == text;
}

class TFitCheck {
public:
    explicit TFitCheck(QWidget* window) : window_(window) {}

    std::vector<TMisfit> Run() {
        // findChildren searches recursively; the window itself is prepended so that a top-level
        // label or status bar is measured too.
        QList<QWidget*> widgets = window_->findChildren<QWidget*>();
        widgets.prepend(window_);
        for (QWidget* w : widgets) {
            // isVisible is false when any ancestor is hidden, so pages and tabs that are not
            // showing are not measured.
            if (!w->isVisible()) continue;
            if (auto* label = qobject_cast<QLabel*>(w)) Label(label);
            else if (auto* box = qobject_cast<QCheckBox*>(w)) Button(box, QStyle::SE_CheckBoxContents);
            else if (auto* radio = qobject_cast<QRadioButton*>(w)) Button(radio, QStyle::SE_RadioButtonContents);
            else if (auto* push = qobject_cast<QPushButton*>(w)) Button(push, QStyle::SE_PushButtonContents);
            else if (auto* tool = qobject_cast<QToolButton*>(w)) ToolButton(tool);
            else if (auto* group = qobject_cast<QGroupBox*>(w)) GroupTitle(group);
            else if (auto* tabs = qobject_cast<QTabBar*>(w)) Tabs(tabs);
            else if (auto* combo = qobject_cast<QComboBox*>(w)) Combo(combo);
            else if (auto* grid = qobject_cast<QTableWidget*>(w)) Grid(grid);
            else if (auto* bar = qobject_cast<QStatusBar*>(w)) StatusBar(bar);
        }
        // Each TFitCheck is meant for one Run; a second call would append the same misfits again.
        return misfits_;
    }

private:
    // Needed equal to room counts as fitting.
    void Check(const QWidget* w, const QString& text, int needed, int room) {
        if (text.isEmpty() || needed <= room || WholeTextInHint(w, text)) return;
        misfits_.push_back({NameOf(w), text.toStdString(), needed, room});
    }

    void Label(QLabel* label) {
        const QString text = label->text();
        if (text.isEmpty()) return;
        // The margin is taken off every side of the contents rectangle.
        const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                          -label->margin());
        const bool rich = label->textFormat() == Qt::RichText ||
                          (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
        // The width cannot be cut here, so the height the text wraps to at the current width is
        // compared with the label's height.
        if (label->wordWrap()) {
            // Wrapped text needs its height at the label's width.
            Check(label, text, label->heightForWidth(label->width()), label->height());
            return;
        }
        // Ampersands are removed only when the label has a buddy, because only then does the label
        // treat them as mnemonics.
        int needed = Advance(label, label->buddy() ? Drawn(text) : text);
        // Rich text replaces the plain advance with the document's ideal width, laid out with no
        // margin and rounded up.
        if (rich) {
            QTextDocument doc;
            doc.setDefaultFont(label->font());
            doc.setDocumentMargin(0);
            doc.setHtml(text);
            needed = int(std::ceil(doc.idealWidth()));
        }
        // A negative indent, which is the default, takes no room.
        Check(label, text, needed, room.width() - std::max(label->indent(), 0));
    }

    void Button(QAbstractButton* button, QStyle::SubElement contents) {
        // The option is filled as the button paints itself, so the style's contents rectangle
        // includes any extra margins for default or flat buttons.
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        if (auto* push = qobject_cast<QPushButton*>(button)) {
            if (push->autoDefault() || push->isDefault()) option.features |= QStyleOptionButton::AutoDefaultButton;
            if (push->isFlat()) option.features |= QStyleOptionButton::Flat;
        }
        int room = button->style()->subElementRect(contents, &option, button).width();
        // An icon takes its width plus a 4-pixel gap.
        if (!button->icon().isNull()) room -= button->iconSize().width() + 4;
        Check(button, button->text(), Advance(button, Drawn(button->text())), room);
    }

    void ToolButton(QToolButton* button) {
        // Icon-only buttons and buttons without text draw no text.
        if (button->toolButtonStyle() == Qt::ToolButtonIconOnly || button->text().isEmpty()) return;
        int content = Advance(button, Drawn(button->text()));
        if (button->toolButtonStyle() == Qt::ToolButtonTextBesideIcon && !button->icon().isNull())
            content += button->iconSize().width() + 4;
        QStyleOptionToolButton option;
        option.initFrom(button);
        // Only the width of the style's size is used; the height 16 is ignored. That width is
        // compared against the whole button.
        const int needed =
            button->style()->sizeFromContents(QStyle::CT_ToolButton, &option, QSize(content, 16), button).width();
        Check(button, button->text(), needed, button->width());
    }

    void GroupTitle(QGroupBox* group) {
        if (group->title().isEmpty()) return;
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        if (group->isCheckable()) option.subControls |= QStyle::SC_GroupBoxCheckBox;
        const QRect label =
            group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
        // label.right() + 1 is the first x past the title, which is the width the title needs from
        // the box's left edge.
        Check(group, group->title(), label.right() + 1, group->width());
    }

    void Tabs(QTabBar* tabs) {
        const int space = tabs->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs);
        for (int i = 0; i < tabs->count(); ++i) {
            const QRect r = tabs->tabRect(i);
            // Each tab needs its drawn text plus the style's horizontal tab padding.
            int needed = Advance(tabs, Drawn(tabs->tabText(i))) + space;
            if (!tabs->tabIcon(i).isNull()) needed += tabs->iconSize().width() + 4;
            // Room is clipped at the bar's right edge: a tab at x 150 that is 100 wide, in a bar
            // 200 wide, gets 50.
            Check(tabs, tabs->tabText(i), needed, std::min(r.width(), tabs->width() - r.left()));
        }
    }

    void Combo(QComboBox* combo) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.frame = combo->hasFrame();
        option.subControls = QStyle::SC_All;
        const QRect field =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        // A list's label is drawn one pixel in from each side of the field.
        const int room = field.width() - (combo->isEditable() ? 0 : 2);
        // An editable combo shows only its current text. So does one marked kWholeTextInHint.
        // Otherwise every item is checked, because any item may be selected.
        if (combo->isEditable() || combo->property(kWholeTextInHint).toBool()) {
            Check(combo, combo->currentText(), Advance(combo, combo->currentText()), room);
            return;
        }
        for (int i = 0; i < combo->count(); ++i) {
            const int icon = combo->itemIcon(i).isNull() ? 0 : combo->iconSize().width() + 4;
            Check(combo, combo->itemText(i), Advance(combo, combo->itemText(i)), room - icon);
        }
    }

    void Grid(QTableWidget* grid) {
        // The focus frame margin plus one pixel, taken on both sides; a metric of 2 gives 6.
        const int margin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
        for (int row = 0; row < grid->rowCount(); ++row) {
            if (grid->isRowHidden(row)) continue;
            for (int column = 0; column < grid->columnCount(); ++column) {
                const QTableWidgetItem* item = grid->item(row, column);
                if (!item || grid->isColumnHidden(column)) continue;
                const QFontMetrics fm(item->font());
                const int needed = fm.horizontalAdvance(item->text()) + margin;
                // Cells bypass Check. A cell whose tool tip equals its text fits without the
                // property.
                if (needed > grid->columnWidth(column) && item->toolTip() != item->text())
                    misfits_.push_back({NameOf(grid) + " cell " + std::to_string(row) + "," + std::to_string(column),
                                        item->text().toStdString(), needed, grid->columnWidth(column)});
            }
        }
    }

    // The bar shows its message between 6 pixels from the left and 12 from
    // the right (or the size grip); the hints of the window's controls are
    // its messages too.
    void StatusBar(QStatusBar* bar) {
        // 6 + 12 = 18 pixels of the bar's width are not message room.
        const int room = bar->width() - 18;
        Check(bar, bar->currentMessage(), Advance(bar, bar->currentMessage()), room);
        // Status tips are measured in the bar's font whether or not they are showing. Hints have
        // no whole-text exemption, and each visible bar reports them again.
        for (QWidget* w : window_->findChildren<QWidget*>()) {
            if (w->statusTip().isEmpty() || !w->isVisible()) continue;
            const int needed = Advance(bar, w->statusTip());
            if (needed > room)
                misfits_.push_back({NameOf(bar) + " hint of " + NameOf(w), w->statusTip().toStdString(), needed, room});
        }
    }

    QWidget* window_;
    std::vector<TMisfit> misfits_;
};

}  // namespace

std::vector<TMisfit> TextsThatDoNotFit(QWidget* window) { return TFitCheck(window).Run(); }

// An empty list gives an empty string; entries are joined by "; ".
std::string Describe(const std::vector<TMisfit>& misfits) {
    std::string text;
    for (const TMisfit& m : misfits)
        text += (text.empty() ? "" : "; ") + m.Widget + " \"" + m.Text + "\" needs " + std::to_string(m.Needed) +
                " px, has " + std::to_string(m.Room);
    return text;
}
