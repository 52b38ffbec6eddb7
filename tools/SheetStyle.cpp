/*
 * Draws a sheet's frame style and a scan's look from a seed, each value from its own range in a
 * fixed order from a generator of its own. The two FromSeed methods mix the seed with different
 * multipliers and offsets, so style and look do not share one stream; inserting a draw shifts
 * every later value for the same seed. Clean gives a look without noise, blur, lighting, specks,
 * jitter, bed or cut.
 */
#include "tools/SheetStyle.h"

#include "tools/SynthRandom.h"

#include <algorithm>

TSheetStyle TSheetStyle::FromSeed(uint32_t seed) {
    // The seed is widened to 64 bits before the multiply, so the product does not wrap at 32 bits.
    TRandom r(uint64_t{seed} * 2654435761u + 0x5713u);
    TSheetStyle s;
    s.InnerLineWidth = r.Uniform(0.1, 0.2);
    s.OuterLineWidth = r.Uniform(0.8, 1.2);
    s.OuterDistance = r.Uniform(10.0, 11.0);
    s.MinuteGap = r.Uniform(0.5, 1.2);
    s.MinuteBand = r.Uniform(0.8, 1.2);
    s.MinuteLineWidth = r.Uniform(0.08, 0.15);
    s.FirstMinuteFilled = r.Chance(0.5);
    s.GridLineWidth = r.Uniform(0.08, 0.15);
    s.LabelHeight = r.Uniform(1.8, 2.6);
    s.LabelGap = r.Uniform(0.6, 1.5);
    // Text close to the outer line is common in the bottom notes and the
    // neighbouring sheets' names.
    s.MarginTextGap = r.Chance(0.4) ? r.Uniform(1.5, 2.5) : r.Uniform(2.5, 6.0);
    s.MarginLeft = r.Uniform(20, 30);
    s.MarginTop = r.Uniform(20, 30);
    s.MarginRight = r.Uniform(20, 30);
    // The bottom margin is the widest, for the notes and scale bar below the frame.
    s.MarginBottom = r.Uniform(35, 50);
    return s;
}

TScanLook TScanLook::FromSeed(uint32_t seed) {
    TRandom r(uint64_t{seed} * 40503u + 0x10C4u);
    TScanLook k;
    // From white to yellowed paper.
    const double age = r.Uniform();
    // With white 240 and age 1, the paper comes out as (240, 222, 187): blue fades faster than
    // green as age grows.
    const int white = static_cast<int>(r.Uniform(228, 250));
    k.Paper = QColor(white, static_cast<int>(white - 4 - 14 * age), static_cast<int>(white - 8 - 45 * age));
    const int ink = static_cast<int>(r.Uniform(15, 70));
    k.Ink = QColor(ink, ink, std::min(255, ink + static_cast<int>(r.Uniform(0, 10))));
    const int bed = static_cast<int>(r.Uniform(8, 70));
    k.Bed = QColor(bed, bed + static_cast<int>(r.Uniform(0, 4)), bed + static_cast<int>(r.Uniform(0, 6)));
    k.Colour = r.Chance(0.6);
    k.NoiseSigma = r.Uniform(1.0, 7.0);
    k.BlurSigma = r.Uniform(0.3, 1.0);
    k.Lighting = r.Uniform(0.0, 0.12);
    k.LightAngle = r.Uniform(0, 360);
    k.Vignette = r.Uniform(0.0, 0.06);
    k.SpecksPerDm2 = r.Uniform(0, 20);
    k.EdgeJitter = r.Uniform(0.1, 0.5);
    // Often a dark bed on one or two edges; sometimes none.
    static const uint8_t kBeds[] = {0,
                                    edLeft,
                                    edTop,
                                    edRight,
                                    edBottom,
                                    edRight,
                                    edBottom,
                                    edLeft | edTop,
                                    edTop | edRight,
                                    edRight | edBottom,
                                    edBottom | edLeft,
                                    edLeft | edRight,
                                    edRight | edBottom};
    // The table holds 13 one-byte entries, so sizeof is its count; right, bottom and right with
    // bottom each appear twice and so come up twice as often, and no bed at all has 1 chance in
    // 13.
    k.BedEdges = kBeds[r.Below(static_cast<int>(sizeof kBeds))];
    // Widths and cuts are drawn for all four edges whatever BedEdges holds, keeping the number of
    // draws fixed; half the cuts are 0.
    for (int e = 0; e < 4; ++e) {
        k.BedWidth[static_cast<size_t>(e)] = r.Uniform(2, 15);
        k.Cut[static_cast<size_t>(e)] = r.Chance(0.5) ? 0.0 : r.Uniform(0, 8);
    }
    return k;
}

TScanLook TScanLook::Clean() {
    TScanLook k;
    k.Paper = QColor(240, 238, 230);
    k.Ink = QColor(30, 30, 32);
    k.NoiseSigma = 0;
    k.BlurSigma = 0;
    k.Lighting = 0;
    k.Vignette = 0;
    k.SpecksPerDm2 = 0;
    k.EdgeJitter = 0;
    k.BedEdges = 0;
    k.Cut = {0, 0, 0, 0};
    return k;
}
