#pragma once
// The application-wide style of the flat look: a proxy over Fusion that
// paints menu items, menus, tool-bar buttons and separators and
// control-bar bands itself where a live TFlatTheme is recorded on them
// (the handlers of FlatHandlers.h), and leaves everything else to Fusion.
#include <QProxyStyle>

class TFlatStyle : public QProxyStyle {
public:
    TFlatStyle();

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
};

// Makes TFlatStyle the application's style unless it is already.
void InstallFlatStyle();
