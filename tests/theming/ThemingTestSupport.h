#pragma once
// The flat style under test: a fixed system palette (the classic Windows
// colours), so that every expected colour can be written down, and a few
// helpers to render and probe widgets offscreen.
#include "theming/ControlSubClass.h"
#include "theming/FlatTheme.h"
#include "theming/SystemColors.h"

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPalette>
#include <QStyle>
#include <QWidget>
#include <gtest/gtest.h>

// The fixed system colours.
constexpr TColor kBtnFace = 0xD4D0C8;   // (212, 208, 200)
constexpr TColor kHighlight = 0x0A246A; // (10, 36, 106)
constexpr TColor kBtnShadow = 0x808080;
constexpr TColor kWindow = 0xFFFFFF;
constexpr TColor kWindowText = 0x000000;

inline QPalette FixedPalette() {
    QPalette p = QApplication::style()->standardPalette();
    const auto set = [&p](QPalette::ColorRole role, TColor c) {
        p.setColor(QPalette::All, role, QColor::fromRgb(c));
    };
    set(QPalette::Button, kBtnFace);
    set(QPalette::Window, kBtnFace);
    set(QPalette::Highlight, kHighlight);
    set(QPalette::Dark, kBtnShadow);
    set(QPalette::Base, kWindow);
    set(QPalette::WindowText, kWindowText);
    set(QPalette::ButtonText, kWindowText);
    set(QPalette::Text, kWindowText);
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor::fromRgb(kBtnShadow));
    // A disabled field shows the face colour, as in Qt's own palette.
    p.setColor(QPalette::Disabled, QPalette::Base, QColor::fromRgb(kBtnFace));
    return p;
}

class ThemingTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = QApplication::palette();
        QApplication::setPalette(FixedPalette());
    }
    void TearDown() override { QApplication::setPalette(saved_); }

private:
    QPalette saved_;
};

inline TColor PixelAt(const QImage& image, int x, int y) {
    return FromQColor(image.pixelColor(x, y));
}

// The widget as it paints itself now (pending events first).
inline QImage Render(QWidget* widget) {
    QCoreApplication::processEvents();
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The font without antialiasing: text pixels then take exactly the colours
// a painter gives them, as on a desktop without font smoothing.
inline QFont CrispFont(QFont font) {
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

inline std::string Hex(TColor c) {
    char text[8];
    std::snprintf(text, sizeof text, "%06X", c & 0xFFFFFF);
    return text;
}

#define EXPECT_COLOR(actual, expected) EXPECT_EQ(Hex(actual), Hex(expected))
