#pragma once
// TRasterView: the scrolling, zooming control that shows a TRaster at the
// raster's zoom, with scroll bars, wheel and hand-drag scrolling, and the
// raster's ground points as numbered green crosses.
//
// Positions. ScrollX and ScrollY are the zoomed-image coordinates shown at
// the client's left and top edge. An image smaller than the client is
// centred instead; its offset counts in every mapping, so marks and clicks
// land on the image where it is drawn. A raster point (px, py) lies at
// client (OriginX + Floor(px * z), OriginY + Floor(py * z)), the rule of
// TRaster::DrawZoomed, with Origin the client position of the zoomed
// image's top-left corner.
//
// Scroll bars behave as on Windows: range 0 .. Max(zoomed size, client
// size - 1), page = client size (so the last position shows one column past
// the image), disabled while the image fits; arrow buttons move LineStep,
// clicks in the track PageStep. Without a bar the position is still held
// within that range.
//
// Painting never keeps the window waiting long: the tiles of a reducing
// zoom not made yet are made in one paint only for as long as the tile time
// budget allows (one row of tiles at least); what is left shows black until
// the paints that follow at once make it. So the first picture of a large
// image fills in from the top while the window keeps answering.
//
// Keys are reported once per press: auto-repeat is ignored, and a key-down
// reaches OnKeyDown only after a key-up was seen. That guard is for a key
// held while the view has the focus: a view that loses the focus, is shown
// a new image or is enabled takes the next press (the release of a key
// pressed before goes to whatever has the focus then, and must not cost the
// operator a fresh press). The view never scrolls by keys itself.
//
// The raster: the view owns one of its own, and shows a foreign one given to
// SetRaster until it is replaced (it never frees that one). It listens to
// the raster's four events while it shows it and unhooks them when it stops
// showing it or is destroyed, so no raster calls into a dead view.
//
// The member functions are spread over files by concern:
//   RasterView.cpp        life cycle, the raster and its events, options
//   RasterViewScroll.cpp  layout, scroll ranges and positions, mappings
//   RasterViewPaint.cpp   painting the image, the ground points, overlays
//   RasterViewInput.cpp   mouse, wheel and keys
#include "core/Types.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

class TRaster;
class QPainter;
class QTimer;

enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

class TRasterView;
// Key: the Qt key code; a handler sets it to 0 when it has used the key.
using TKeyEvent = std::function<void(TRasterView& sender, int& key, Qt::KeyboardModifiers shift)>;
// Client coordinates; buttons held during the move.
using TMouseMoveEvent =
    std::function<void(TRasterView& sender, Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x, int y)>;
using TMouseEvent =
    std::function<void(TRasterView& sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)>;
// The client rectangle about to be repainted; its Left and Top are where the
// image's part is drawn, and the handler may move them.
using TPaintEvent = std::function<void(TRasterView& sender, QRect& redrawRect)>;
// Called at the end of every paint, with the painter clipped to what is
// repainted, to draw marks over the image.
using TOverlayPaintEvent = std::function<void(TRasterView& sender, QPainter& painter)>;

class TRasterView : public QAbstractScrollArea {
public:
    explicit TRasterView(QWidget* parent = nullptr);
    ~TRasterView() override;
    TRasterView(const TRasterView&) = delete;
    TRasterView& operator=(const TRasterView&) = delete;

    // ---- The raster (RasterView.cpp) ---------------------------------------
    // The raster shown: never null.
    TRaster& Raster() const { return *raster_; }
    // Shows Raster, or a new raster of the view's own when null. The raster
    // shown before is unhooked, and freed when it was the view's own. The
    // scroll ranges are then set from the zoomed size at position (0, 0).
    void SetRaster(TRaster* raster);
    bool OwnsRaster() const { return raster_ == ownRaster_.get(); }

    // ---- Positions (RasterViewScroll.cpp) ------------------------------------
    TPoint RasterToClient(const TPoint& p) const;
    // A fractional raster position with a pixel's centre at whole numbers
    // (as TRaster::GetGroundPointsInPixels gives them): the client pixel
    // that shows it, (OriginX + Floor((X + 0.5) * z), ...). Enlarged, that
    // is the middle of the pixel's square for a point on a pixel's centre.
    QPoint RasterToClient(const TFloatPoint& p) const;
    // The raster pixel under client point P (see RasterPixelAt).
    TPoint ClientToRaster(const TPoint& p) const;
    // The raster point at the middle of the client for the given zoom index,
    // or the image's middle on an axis where the image fits the client.
    TPoint GetViewCenter(uint8_t zoomIndex) const;
    // Scrolls so that raster point P lies in the middle of the client.
    void CenterOn(const TPoint& p);
    // Top-left corner, ranges refreshed.
    void ResetView();
    // Scrolls to a position (kept within the range); nothing happens while
    // the image fits the client or the axis has no scroll bar.
    void SetScrollX(int32_t pos);
    void SetScrollY(int32_t pos);

    int32_t ScrollX() const { return scrollX_; }
    int32_t ScrollY() const { return scrollY_; }
    // Max(zoomed image size, client size - 1).
    int32_t ZoomedWidth() const { return zoomedWidth_; }
    int32_t ZoomedHeight() const { return zoomedHeight_; }
    int32_t ClientWidth() const;
    int32_t ClientHeight() const;
    // Client position of the zoomed image's top-left corner: minus the
    // scroll position, or the centring offset on an axis where it fits.
    QPoint ImageOrigin() const;
    // The client rectangle the zoomed image covers (empty without image).
    QRect ImageRect() const;

    int32_t LineStep() const { return lineStep_; }
    int32_t PageStep() const { return pageStep_; }
    uint8_t PrevZoomIndex() const { return prevZoomIndex_; }

    // ---- Options (RasterView.cpp) ------------------------------------------
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle style);
    // Scroll while a thumb or the hand is dragged (default true).
    bool Tracking() const { return tracking_; }
    void SetTracking(bool value);
    // The wheel scrolls sideways over the bottom 50 pixels (default true).
    bool Scroll2D() const { return scroll2D_; }
    void SetScroll2D(bool value) { scroll2D_ = value; }
    // Hand cursor and hand dragging (default true).
    bool HandMove() const { return handMove_; }
    void SetHandMove(bool value) { handMove_ = value; }
    // Keep the scroll position when a raster is opened or closed (default true).
    bool SaveScrollPos() const { return saveScrollPos_; }
    void SetSaveScrollPos(bool value) { saveScrollPos_ = value; }

    // How long one paint may spend making missing view tiles (default
    // 30 ms); zero makes one row of tiles per paint, milliseconds::max()
    // makes every tile in the paint that needs it.
    std::chrono::milliseconds TileTimeBudget() const { return tileTimeBudget_; }
    void SetTileTimeBudget(std::chrono::milliseconds budget) { tileTimeBudget_ = budget; }
    // The paints so far drew the whole picture (no tile is left to a later
    // paint).
    bool PictureComplete() const { return pictureComplete_; }

    // The font of the ground points' numbers.
    static QFont GroundPointFont();

    // ---- Events ----------------------------------------------------------------
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseEvent OnMouseDblClick;
    TPaintEvent OnBeforePaint;
    TOverlayPaintEvent OnPaintOverlay;

protected:
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // ---- The raster's events (RasterView.cpp) ----------------------------------
    void HookRasterEvents();
    void UnhookRasterEvents();
    void RasterZoomChanged(uint8_t zoomIndex);
    void RasterOpened();
    void RasterClosed();
    void RasterNew();

    // ---- Layout (RasterViewScroll.cpp) -------------------------------------------
    // Lays the zoomed image out with raster point P in the middle (or at the
    // top-left corner with Reset).
    void Relayout(const TPoint& p, bool reset);
    // Sets both axes' ranges for a zoomed image of W x H at the positions.
    void UpdateScrollRanges(int64_t w, int64_t h, int64_t posY, int64_t posX);
    // Ranges from the raster's zoomed size at position (0, 0).
    void SetRangesFromRaster();
    void ApplyScrollBarPolicy();
    // After the client changed size.
    void KeepMiddleAfterResize();
    // Track clicks move PageStep, not the page the thumb shows.
    void ScrollBarAction(bool horizontal, int action);
    uint8_t Zoom() const;
    bool HasHorizontalBar() const;
    bool HasVerticalBar() const;

    // ---- Painting (RasterViewPaint.cpp) ----------------------------------------
    // The client row where the part's first piece left for a later paint
    // starts; INT64_MAX when it is drawn whole.
    int64_t PaintImagePart(QPainter& painter, const QRect& clientRect,
                           std::chrono::steady_clock::time_point deadline);
    // The paint that goes on with what the last ones left undrawn.
    void PaintUndrawn();
    void PaintGroundPoints(QPainter& painter);

    // ---- Input (RasterViewInput.cpp) -------------------------------------------
    void DragStep(const QPoint& to);
    void UpdateCursor(bool inside);
    // No key counts as held any more: the next press is reported.
    void ForgetHeldKey() { keyUpSeen_ = true; }

    std::unique_ptr<TRaster> ownRaster_;
    TRaster* raster_ = nullptr;

    int32_t scrollX_ = 0, scrollY_ = 0;
    int32_t zoomedWidth_ = 0, zoomedHeight_ = 0;
    int32_t lineStep_ = 10;
    int32_t pageStep_ = 50;
    uint8_t prevZoomIndex_ = 0;
    // The client size the layout was last made for (a resize keeps the
    // middle point that this size showed).
    QSize layoutClientSize_;
    // Ranges are being set: the bars' value changes only store positions.
    bool settingRanges_ = false;

    TScrollStyle scrollBars_ = TScrollStyle::ssBoth;
    bool tracking_ = true;
    bool scroll2D_ = true;
    bool handMove_ = true;
    bool saveScrollPos_ = true;

    std::chrono::milliseconds tileTimeBudget_{30};
    bool pictureComplete_ = true;
    // Calls for the paint that goes on with what the paints left undrawn.
    QTimer* morePaint_ = nullptr;
    QRegion undrawn_;

    bool leftDown_ = false;
    bool keyUpSeen_ = true;
    QPoint dragPoint_;
};
