#pragma once
// The glyphs of the program's picture buttons, drawn here rather than taken
// from the style: the style's arrows and check mark are pale grey, so that
// an enabled button looked disabled and the two states could hardly be told
// apart. Each glyph is 16 x 16 in strong colours, with a disabled image of
// its own (embossed grey, as disabled glyphs are on the desktop), so that an
// operator sees at a glance what can be pressed.
#include <QIcon>
#include <QImage>

enum class TButtonGlyph {
    ArrowLeft,
    ArrowRight,
    ArrowUp,
    ArrowDown,
    SetPoint,     // a tick: the marker's point becomes a corner
    CancelPoint,  // a curved arrow back
    RepeatPoint,  // a curved arrow forward
    ZoomOut,      // a magnifier with "-"
    ZoomIn,       // a magnifier with "+"
    AddFiles,     // a broad arrow to the right: files into the list
};

inline constexpr int kButtonGlyphSize = 16;

// The glyph as the enabled button shows it.
QImage ButtonGlyphImage(TButtonGlyph glyph);
// The glyph's disabled image: its shape in grey over a white shadow.
QImage DisabledGlyphImage(const QImage& enabled);
// Both images as an icon (normal and disabled modes).
QIcon ButtonGlyphIcon(TButtonGlyph glyph);
