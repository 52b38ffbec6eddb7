// The preview's layout: the facts grid is readable in the window's default
// layout (its columns share the panel as their texts need, a text cut short
// keeps what tells the rows apart and shows whole in its hint), and the
// window keeps the size the operator gave it while the program runs.
#include "tests/ui/PreviewTestSupport.h"
#include "ui/PreviewFacts.h"
#include "ui/PreviewInfoGrid.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QFontMetricsF>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStyleOptionViewItem>
#include <QTableWidget>

#include <cmath>
#include <set>

namespace {

class PreviewLayout : public PreviewTest {};

// The text of a grid cell, as the grid draws it (scrolled into view).
QImage CellPicture(QTableWidget& grid, int row, int column) {
    grid.scrollToItem(grid.item(row, column));
    const QRect cell = grid.visualItemRect(grid.item(row, column));
    return grid.viewport()->grab(cell).toImage();
}

}  // namespace

TEST(PreviewFacts, ColumnsShareThePanelAsTheirTextsNeed) {
    // Rows of the default grid's kind: point captions of 61 pixels beside
    // coordinates of 59, a nomenclature of 78 beside its caption of 80, a
    // short caption beside a value of 56, captions of 67 beside values of
    // 58 and 29.
    std::vector<TInfoRowNeeds> sheet(8, {61, 59});
    sheet.insert(sheet.end(), {{80, 78}, {26, 56}, {67, 58}, {67, 29}});
    struct TCase {
        const char* Why;
        int Available;
        std::vector<TInfoRowNeeds> Rows;
        int CaptionLeast, Caption, Value;
    };
    const TCase cases[] = {
        {"both fit their halves", 126, {{40, 40}}, 30, 63, 63},
        {"the captions take what the values spare, no more", 126, {{70, 40}}, 30, 70, 56},
        {"and the other way round", 126, {{50, 76}}, 30, 50, 76},
        {"both just fit", 126, {{68, 58}}, 30, 68, 58},
        {"too little room: the value whole, the captions take the rest", 126, {{90, 58}}, 30, 68, 58},
        {"the caption gives way before the value", 126, {{70, 70}}, 30, 56, 70},
        {"... down to the captions' least", 126, {{90, 81}}, 45, 45, 81},
        {"neither can be whole: halves", 126, {{90, 110}}, 45, 63, 63},
        {"a value whole beside short captions", 126, {{90, 60}, {30, 20}, {30, 20}}, 30, 66, 60},
        {"the points whole, the nomenclature cut", 126, sheet, 43, 67, 59},
        {"the coordinates whole, their captions cut", 112, sheet, 43, 53, 59},
        {"a least beyond the room: the room", 40, {{90, 110}}, 45, 40, 0},
        {"nothing to show", 127, {}, 0, 63, 64},
    };
    for (const TCase& c : cases) {
        const auto [caption, value] = InfoColumnWidths(c.Available, c.Rows, c.CaptionLeast);
        EXPECT_EQ(caption, c.Caption) << c.Why;
        EXPECT_EQ(value, c.Value) << c.Why;
    }
}

// A caption cut short loses the end of its first word first, then what
// follows the word from its start; one of one word keeps its start. The
// grid's captions keep, at their least room, what tells each from the
// others.
TEST(PreviewFacts, CutCaptionsKeepWhatTellsTheRowsApart) {
    const auto cuts = [](const char* caption) {
        std::vector<std::string> texts;
        for (const QString& cut : CaptionCuts(QString::fromUtf8(caption))) texts.push_back(cut.toStdString());
        return texts;
    };
    EXPECT_EQ(cuts("Точка 3  X"), (std::vector<std::string>{"Точка 3  X", "Точк… 3  X", "Точ… 3  X", "То… 3  X",
                                                          "Т… 3  X", "Т…3  X", "Т…  X", "Т… X", "Т…X"}));
    EXPECT_EQ(cuts("Ширина, см"), (std::vector<std::string>{"Ширина, см", "Ширин…, см", "Шири…, см", "Шир…, см",
                                                          "Ши…, см", "Ш…, см", "Ш… см", "Ш…см", "Ш…м"}));
    EXPECT_EQ(cuts("Тип"), (std::vector<std::string>{"Тип", "Ти…", "Т…"}));

    std::vector<QString> captions;
    for (const char* caption : {"Номенклатура", "Тип", "Компрессия", "Размер, Мб", "Бит на пиксел",
                                "Разрешение, dpi", "Ширина, пикс.", "Высота, пикс.", "Ширина, см", "Высота, см",
                                "Пирамида", "Ориентирован"})
        captions.push_back(QString::fromUtf8(caption));
    for (int k = 1; k <= 4; ++k)
        for (const char* axis : {"  X", "  Y"})
            captions.push_back(QString::fromUtf8("Точка ") + QString::number(k) + axis);
    const QFontMetricsF metrics(QApplication::font());
    const TTextNeed need = [&](const QString& text) { return int(std::ceil(metrics.horizontalAdvance(text))); };
    const int least = LeastCaptionWidth(captions, need);
    std::set<QString> shown;
    for (const QString& caption : captions) shown.insert(FittingCut(CaptionCuts(caption), least, need));
    EXPECT_EQ(shown.size(), captions.size());
    EXPECT_EQ(FittingCut(CaptionCuts(captions.back()), least, need).toStdString(), "Т…4  Y");
    EXPECT_NE(FittingCut(CaptionCuts(captions.back()), least - 1, need).toStdString(), "Т…4  Y");
}

// The default layout (700 x 518, the info panel 130 pixels wide) with an
// oriented sheet, listed in a folder and as a run's result (whose run
// messages under the grid give it a scroll bar): the eight "Точка k  X/Y"
// captions the grid shows differ from each other, in their texts and on
// the screen, the coordinates show whole, and every text the grid cannot
// show whole has it in its hint.
TEST_F(PreviewLayout, FactsGridIsReadableInTheDefaultLayout) {
    const std::string tiff = dir.File("M-34-37-А-а-1.tif");
    previewscans::WriteOrientedTiff(tiff);
    const std::vector<TWorkEntry> results = {{tiff, rfOriented}};
    const std::vector<std::string> messages = {"Обрабатывается файл: " + tiff + "\r\nРастр успешно сориентирован"};
    TPreviewForm& preview = Browse(dir.Path(), tiff);
    QTableWidget& grid = *preview.grdInfo;
    for (const bool resultMode : {false, true}) {
        SCOPED_TRACE(resultMode ? "results" : "folder");
        if (resultMode) preview.ShowFiles(tiff, "", &results, nullptr, &messages, false, 4);
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        ASSERT_EQ(preview.size(), QSize(700, 518));
        ASSERT_EQ(preview.pnlInfo->width(), 130);
        ASSERT_EQ(grid.verticalScrollBar()->isVisible(), resultMode);
        EXPECT_EQ(grid.columnWidth(0) + grid.columnWidth(1), grid.viewport()->width() - 2);

        // What a cell shows, and whether it shows it whole: the width the
        // grid's delegate asks for it, and the grid line that a cell's
        // picture leaves out.
        const auto shown = [&](int row, int column) {
            const QVariant cut = grid.item(row, column)->data(kInfoShownTextRole);
            return cut.isValid() ? cut.toString() : grid.item(row, column)->text();
        };
        const auto fits = [&](int row, int column) {
            QStyleOptionViewItem option;
            option.initFrom(grid.viewport());
            option.font = grid.font();
            option.features = QStyleOptionViewItem::HasDisplay;
            const int wanted = grid.itemDelegate()->sizeHint(option, grid.model()->index(row, column)).width();
            return wanted + (grid.showGrid() ? 1 : 0) <= grid.columnWidth(column);
        };
        std::vector<int> pointRows;
        for (int row = 0; row < grid.rowCount(); ++row)
            if (grid.item(row, 0) && grid.item(row, 0)->text().startsWith(QString::fromUtf8("Точка")))
                pointRows.push_back(row);
        ASSERT_EQ(pointRows.size(), 8u);
        for (size_t i = 0; i < pointRows.size(); ++i) {
            const int row = pointRows[i];
            SCOPED_TRACE(grid.item(row, 0)->text().toStdString());
            EXPECT_TRUE(fits(row, 0)) << shown(row, 0).toStdString();
            EXPECT_EQ(shown(row, 1), grid.item(row, 1)->text()) << "the coordinate's digits are whole";
            EXPECT_TRUE(fits(row, 1));
            for (size_t j = i + 1; j < pointRows.size(); ++j) {
                EXPECT_NE(shown(row, 0), shown(pointRows[j], 0));
                EXPECT_NE(CellPicture(grid, row, 0), CellPicture(grid, pointRows[j], 0))
                    << grid.item(pointRows[j], 0)->text().toStdString();
            }
        }

        int cut = 0;
        for (int row = 0; row < grid.rowCount(); ++row)
            for (int column = 0; column < 2; ++column) {
                const QTableWidgetItem* item = grid.item(row, column);
                if (!item || item->text().isEmpty()) continue;
                SCOPED_TRACE(item->text().toStdString());
                const bool whole = shown(row, column) == item->text() && fits(row, column);
                EXPECT_EQ(item->toolTip(), whole ? QString() : item->text());
                cut += !whole;
            }
        EXPECT_GT(cut, 0) << "the default panel is narrower than the longest texts";
    }
}

// Maximised, hidden and brought back to the normal state by the run's
// hand-over, or shown again, the window has the size and place the operator
// last gave it, not the size it was created with or one the platform picks.
TEST_F(PreviewLayout, WindowKeepsTheSizeTheOperatorGaveIt) {
    previewscans::WriteScan(dir.File("M-34-37-А-а-1.bmp"));
    TPreviewForm& preview = Browse(dir.Path(), dir.File("M-34-37-А-а-1.bmp"));
    QCoreApplication::processEvents();
    preview.setGeometry(QRect(QPoint(40, 30), QSize(950, 760)));
    QCoreApplication::processEvents();
    const QRect given = preview.geometry();
    preview.close();
    preview.ShowFiles("", dir.Path(), nullptr, nullptr, nullptr, true, 4);
    QCoreApplication::processEvents();
    EXPECT_EQ(preview.geometry(), given);

    preview.showMaximized();
    QCoreApplication::processEvents();
    preview.close();
    // The hand-over's order: the normal state first, then the results.
    preview.setWindowState(preview.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    const std::vector<TWorkEntry> results = {{dir.File("M-34-37-А-а-1.bmp"), 0}};
    preview.ShowFiles(results[0].Path, "", &results, nullptr, nullptr, false, 4);
    EXPECT_TRUE(WaitUntil([&] { return preview.geometry() == given; }, 1000));
    EXPECT_EQ(preview.geometry(), given);
    EXPECT_GT(preview.pnlRaster->width(), 600);
}

// Column widths kept by a session on a larger screen (1500 and 1000 pixels
// on a 4K screen) fit the window's screen together with the image's least
// width, each column keeping its share of the two (bounded one by one, the
// file column was squeezed to its least width while the info column kept
// all it could).
TEST_F(PreviewLayout, ColumnWidthsFromALargerScreenFitItsScreenSideBySide) {
    PreviewFileCntrPnlWidth = 1500;
    PreviewInfoPnlWidth = 1000;
    TPreviewForm& preview = Browse(dir.Path());
    const int screen = preview.screen()->availableGeometry().width();
    ASSERT_LT(screen, 2500) << "a screen smaller than the session's";
    preview.resize(screen, preview.height());
    QCoreApplication::processEvents();
    const int handles = preview.sptRight->handleWidth() + preview.sptInfo->handleWidth();
    const int file = preview.pnlFileCtrl->width(), info = preview.pnlInfo->width();
    EXPECT_LE(file + info + handles + preview.pnlRaster->minimumWidth(), screen);
    EXPECT_NEAR(double(file) / info, 1.5, 0.02) << file << " " << info;
    preview.close();
    EXPECT_LE(PreviewFileCntrPnlWidth + PreviewInfoPnlWidth + handles + preview.pnlRaster->minimumWidth(), screen);
    EXPECT_NEAR(double(PreviewFileCntrPnlWidth) / PreviewInfoPnlWidth, 1.5, 0.02);
}
