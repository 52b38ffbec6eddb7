// The preview's layout: the facts grid is readable in the window's default
// layout (its columns share the panel as their texts need, a text cut short
// keeps what tells the rows apart and shows whole in its hint), and the
// window keeps the size the operator gave it while the program runs.
#include "tests/ui/PreviewTestSupport.h"
#include "ui/PreviewFacts.h"

#include <QAbstractItemDelegate>
#include <QScreen>
#include <QSplitter>
#include <QStyleOptionViewItem>
#include <QTableWidget>

namespace {

class PreviewLayout : public PreviewTest {};

// The text of a grid cell, as the grid draws it.
QImage CellPicture(QTableWidget& grid, int row, int column) {
    const QRect cell = grid.visualItemRect(grid.item(row, column));
    return grid.viewport()->grab(cell).toImage();
}

}  // namespace

TEST(PreviewFacts, ColumnsShareThePanelAsTheirTextsNeed) {
    struct TCase {
        int Available, CaptionNeed, ValueNeed, Caption, Value;
    };
    const TCase cases[] = {
        {126, 40, 40, 63, 63},   // both fit their halves
        {126, 90, 58, 68, 58},   // the captions take what the values spare
        {126, 70, 40, 70, 56},   // ... no more than they need
        {126, 50, 78, 50, 76},   // and the other way round
        {126, 90, 78, 63, 63},   // neither can spare: halves, the rest in hints
        {127, 0, 0, 63, 64},
    };
    for (const TCase& c : cases) {
        const auto [caption, value] = InfoColumnWidths(c.Available, c.CaptionNeed, c.ValueNeed);
        EXPECT_EQ(caption, c.Caption) << c.Available << " " << c.CaptionNeed << " " << c.ValueNeed;
        EXPECT_EQ(value, c.Value) << c.Available << " " << c.CaptionNeed << " " << c.ValueNeed;
    }
}

// The default layout (700 x 518, the info panel 130 pixels wide) with an
// oriented sheet: the eight "Точка k  X/Y" rows look different on the
// screen, and every text the grid cannot show whole has it in its hint.
TEST_F(PreviewLayout, FactsGridIsReadableInTheDefaultLayout) {
    const std::string tiff = dir.File("M-34-37-А-а-1.tif");
    previewscans::WriteOrientedTiff(tiff);
    TPreviewForm& preview = Browse(dir.Path(), tiff);
    QCoreApplication::processEvents();
    QTableWidget& grid = *preview.grdInfo;
    ASSERT_EQ(preview.size(), QSize(700, 518));
    ASSERT_EQ(preview.pnlInfo->width(), 130);

    std::vector<int> pointRows;
    for (int row = 0; row < grid.rowCount(); ++row)
        if (grid.item(row, 0) && grid.item(row, 0)->text().startsWith(QString::fromUtf8("Точка")))
            pointRows.push_back(row);
    ASSERT_EQ(pointRows.size(), 8u);
    for (size_t i = 0; i < pointRows.size(); ++i)
        for (size_t j = i + 1; j < pointRows.size(); ++j)
            EXPECT_NE(CellPicture(grid, pointRows[i], 0), CellPicture(grid, pointRows[j], 0))
                << grid.item(pointRows[i], 0)->text().toStdString() << " and "
                << grid.item(pointRows[j], 0)->text().toStdString();

    // Whether a text fits: the width the grid's delegate asks for it, and
    // the grid line that a cell's picture leaves out.
    int cut = 0;
    for (int row = 0; row < grid.rowCount(); ++row)
        for (int column = 0; column < 2; ++column) {
            const QTableWidgetItem* item = grid.item(row, column);
            if (!item || item->text().isEmpty()) continue;
            QStyleOptionViewItem option;
            option.initFrom(grid.viewport());
            option.font = grid.font();
            option.features = QStyleOptionViewItem::HasDisplay;
            const int wanted = grid.itemDelegate()->sizeHint(option, grid.model()->index(row, column)).width();
            const bool fits = wanted + (grid.showGrid() ? 1 : 0) <= grid.columnWidth(column);
            SCOPED_TRACE(item->text().toStdString());
            EXPECT_EQ(item->toolTip(), fits ? QString() : item->text());
            cut += !fits;
        }
    EXPECT_GT(cut, 0) << "the default panel is narrower than the longest texts";
    EXPECT_EQ(grid.columnWidth(0) + grid.columnWidth(1), 126);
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
