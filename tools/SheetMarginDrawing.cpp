// Outside the frame of a synthetic sheet: the margin text (title, the
// neighbouring sheets, notes and the scale bar below), and the dust and
// specks of the scan.
#include "tools/SyntheticScan.h"

#include "core/Helpers.h"
#include "tools/PseudoText.h"
#include "tools/SheetDrawing.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

void TSyntheticScan::DrawMarginText(QPainter& p) const {
    TRandom rnd(options_.Seed ^ 0x7E47u);
    const TSheetStyle& st = style_;
    const QRectF frame = OffsetQuadrilateral(innerMm_, st.OuterDistance).boundingRect();
    const double gap = st.MarginTextGap;
    auto nearGap = [&] { return gap + (rnd.Chance(0.5) ? 0.0 : rnd.Uniform(0, 4)); };
    p.setPen(MmPen(look_.Ink, 0.1));

    // Above the frame: the sheet's facts in the corners, the title in the
    // middle.
    const double topBase = frame.top() - nearGap();
    Text(p, QPointF(frame.left(), topBase), 2.5, RandomWord(rnd, 8, 16), false);
    const std::string right = "SK-" + std::string(rnd.Chance(0.5) ? "42" : "63") + " " + RandomWord(rnd, 4, 8);
    Text(p, QPointF(frame.right() - PseudoTextWidth(2.5, right), topBase), 2.5, right, false);
    const double titleHeight = rnd.Uniform(4, 7);
    const std::string title = RandomWord(rnd, 1, 1) + "-" + Digits(rnd.Below(60), 2) + "-" +
                              std::to_string(rnd.Below(144) + 1);
    Text(p, QPointF(frame.center().x() - PseudoTextWidth(titleHeight, title) / 2,
                              frame.top() - nearGap() - rnd.Uniform(0, 4)),
                   titleHeight, title, true);
    // The neighbouring sheets, in the middle of each side.
    const double nh = rnd.Uniform(2, 3);
    const std::string n1 = RandomWord(rnd, 6, 12), n2 = RandomWord(rnd, 6, 12), n3 = RandomWord(rnd, 6, 12);
    Text(p, QPointF(frame.left() - gap, frame.center().y() + PseudoTextWidth(nh, n1) / 2), nh, n1,
                   false, -90);
    Text(p, QPointF(frame.right() + gap, frame.center().y() - PseudoTextWidth(nh, n2) / 2), nh, n2,
                   false, 90);
    Text(p, QPointF(frame.center().x() - PseudoTextWidth(nh, n3) / 2, frame.bottom() + gap + nh), nh, n3,
                   false);
    // Below the frame: notes in three blocks, the scale and a scale bar.
    double y = frame.bottom() + gap + nh + rnd.Uniform(1, 3);
    const int lines = 3 + rnd.Below(4);
    const double lh = rnd.Uniform(1.8, 2.5);
    for (int line = 0; line < lines; ++line, y += lh * 1.6) {
        for (int block = 0; block < 3; ++block) {
            if (rnd.Chance(0.3)) continue;
            std::string text;
            for (int w = 0; w < 3 + rnd.Below(5); ++w) text += RandomWord(rnd, 3, 9) + " ";
            const double x = block == 0   ? frame.left() + rnd.Uniform(0, 10)
                             : block == 1 ? frame.center().x() - PseudoTextWidth(lh, text) / 2
                                          : frame.right() - PseudoTextWidth(lh, text) - rnd.Uniform(0, 10);
            Text(p, QPointF(x, y), lh, text, false);
        }
    }
    const double barLeft = frame.center().x() - 25;
    y += 1;
    for (int k = 0; k < 5; ++k) {
        p.setBrush(k % 2 ? Qt::NoBrush : QBrush(look_.Ink));
        p.drawRect(QRectF(barLeft + 10 * k, y, 10, 1));
    }
    p.setBrush(Qt::NoBrush);
}

void TSyntheticScan::DrawSpecks(QPainter& p) const {
    if (look_.SpecksPerDm2 <= 0) return;
    TRandom rnd(options_.Seed ^ 0xD057u);
    // The whole image, in paper millimetres.
    const QRectF image = paperToPixels_.inverted().mapRect(QRectF(0, 0, width_, height_));
    const int count = static_cast<int>(look_.SpecksPerDm2 * image.width() * image.height() / 10000.0);
    for (int i = 0; i < count; ++i) {
        const QPointF c(rnd.Uniform(image.left(), image.right()), rnd.Uniform(image.top(), image.bottom()));
        const bool light = rnd.Chance(0.15);
        const bool hair = rnd.Chance(0.1);
        const double size = rnd.Uniform(0.03, 0.15), turn = rnd.Uniform(0, 6.3);
        if (!Shows(QRectF(c - QPointF(5, 5), c + QPointF(5, 5)))) continue;
        const QColor colour = light ? look_.Paper : look_.Ink;
        // The shape comes from the speck's own seed, so that culling does
        // not change the specks after it.
        TRandom shape(PixelHash(options_.Seed, i, 0x5BEC));
        if (hair) {  // a hair or a scratch
            QPainterPath path(c);
            QPointF q = c;
            double a = turn;
            for (int k = 0; k < 8; ++k) {
                a += shape.Normal() * 0.4;
                q += QPointF(std::cos(a), std::sin(a)) * shape.Uniform(0.2, 0.6);
                path.lineTo(q);
            }
            p.setBrush(Qt::NoBrush);
            p.setPen(MmPen(colour, 0.03 + size / 3));
            p.drawPath(path);
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            p.drawEllipse(c, size, size * shape.Uniform(0.6, 1.0));
        }
    }
}
