#pragma once
// TRaster: the program's image object. One BMP, JPEG or TIFF image of any
// size, usually a scanned map sheet of several hundred megabytes.
//
// How the pixels are held:
//  - BMP files and tiled TIFF files are read block by block through a cache
//    of ten blocks (raster/BlockCache.h), unless FullInMemory asks for the
//    whole image at open time. Memory then stays bounded whatever the size.
//  - JPEG files and RLE-compressed BMP files are always held whole, in the
//    first block.
//  - A stripped TIFF, or a tiled one whose tiles are too large for ten of
//    them to be cached, is read strip by strip (or band by band) into a BMP
//    work copy at open time, unless FullInMemory asks for the whole image;
//    the raster then reads that copy like a BMP (RasterTiffCopy.cpp).
//  - A raster that may be changed (ReadOnly false) and is held in blocks
//    works on a temporary BMP work copy "Rstr<n>.bmp" in the temporary
//    directory; changed blocks are written back to it when they are evicted
//    or flushed. An image held whole is changed in memory only.
//  - Rotate on a work copy makes its result's work copy at once but renders
//    its pixels only when something reads them (PendingRotation.h): a Crop
//    that follows narrows what is to be rendered, a TIFF save renders it
//    straight into its tiles, and anything else reading pixels renders it
//    into the work copy first.
//
// Pixel values (GetPixel, SetPixel): for 24 and 32 bits a TColor $00BBGGRR
// (red in the low byte), for 16 bits the raw value, for 8 bits and fewer the
// colour-table index. Rectangles are inclusive: width = Right - Left + 1.
//
// Sizes, offsets and byte counts of images are 64-bit.
//
// The member functions are spread over files by concern:
//   Raster.cpp          life cycle: create, destroy, Reset/Close, options,
//                       and what the raster refuses while it loads
//   RasterOpen.cpp      LoadFromFile and the dispatch by file type
//   RasterBmpOpen.cpp   OpenBmp (header checks in RasterBmpLayout.h)
//   RasterFullImage.cpp LoadFullImage and adopting a whole image
//   RasterBlocks.cpp    block geometry, GetBlock, WriteBlock, FlushBlocks
//   RasterPixels.cpp    GetPixel, SetPixel, GetGray, CopyRectTo, GetCanvas
//   RasterWorkCopy.cpp  MakeWorkCopy, its file name, stale work copies
//   RasterTiffCopy.cpp  a TIFF read band by band into a work copy (also the
//                       work copy of a changeable tiled TIFF)
//   RasterSaveBmp.cpp   SaveBmp
//   RasterTiffHandles.cpp   closing the TIFF handles (Reset)
//   RasterViewCacheGrid.cpp GetBlockGrid and sizing the view cache
//   RasterZoom.cpp      SetZoom, SetCached, the view cache's cells and tiles
//   RasterDraw.cpp      Draw: pieces of blocks, the whole image, cached tiles
//   RasterDrawPyramid.cpp   view tiles cut from reduced-resolution subfiles
//   RasterGroundPoints.cpp  GetGroundPointsInPixels
// and, from the JPEG/TIFF side: RasterJpeg.cpp (LoadJpeg), RasterTiff.cpp
// (OpenTiff, ReadTiffInfo, ReadTiffTile, ReadWholeTiff), RasterSave.cpp
// (SaveToFile, SaveJpeg, SaveTiff), the image operations (histograms,
// NewImage, Rotate, Crop) and drawing.
//
// Notes for those files:
//  - A path that fills the first block's bitmap with the whole picture ends
//    with AdoptWholeImage(); IsFullInMemory() is that flag, never derived
//    from a rectangle.
//  - Reset deletes the work copy held in workFile_. A temporary raster whose
//    work copy is to be adopted hands workFile_ over (and clears its
//    workFileName_ and workCopy_) before it is closed.
//  - New members go into the group they belong to below; anything else the
//    TIFF side keeps open is closed in CloseTiffFiles().
//  - While a rotation is pending (pending_) the raster has no BMP stream and
//    no cached blocks, and its work copy holds no pixels: whatever reads
//    pixels from the file or the blocks calls ApplyPendingRotation first
//    (GetBlock, FlushBlocks and LoadFullImage do); code that finds
//    bmpStream_ null goes through GetBlock.
#include "core/OrientationFit.h"
#include "core/Types.h"
#include "platform/TempFile.h"
#include "raster/BlockCache.h"
#include "raster/dib/DIB.h"
#include "raster/dib/DIBCanvas.h"
#include "raster/Stream.h"
#include "raster/ReducedImages.h"
#include "raster/ViewCashe.h"
#include "raster/ZoomTable.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

typedef struct tiff TIFF;
class ITiffStream;
class QPainter;
class TPendingRotation;
class TTileBand;
class TTiffTileRows;
enum class TTileLayout;
struct TPyramidScratch;

// A pixel value: $00BBGGRR at 24 and 32 bits, else the raw value or index.
using TColor = uint32_t;

// Counts of the grey values GetGray gives (0..85 at 8 bits or fewer).
using THistogram = std::array<int32_t, 256>;

// File types, found by extension alone.
inline constexpr uint8_t ftNone = 0;
inline constexpr uint8_t ftBmp = 1;   // ".bmp"
inline constexpr uint8_t ftJpeg = 2;  // ".jpg", ".jpeg"
inline constexpr uint8_t ftTiff = 3;  // ".tif", ".tiff"

// The extension rule above, ignoring case; anything else is ftNone.
uint8_t GetRasterFileType(const std::string& fileName);

// Exchanges bytes 0 and 2 of every pixel of a 24- or 32-bit bitmap without
// colour table (BGR <-> RGB); other bitmaps are left alone.
void SwapRedBlue(TDIB& bitmap);

// The byte size of one BMP block before it is rounded to whole 16-row steps.
inline constexpr int32_t kRasterBlockBytes = 524288;
// The largest width or height of an image the raster opens or makes.
inline constexpr int32_t kMaxRasterSide = 100000;

// What the opened file is, whatever holds its pixels: a TIFF read into a
// BMP work copy (stripped, with tiles too large to cache, or opened to be
// changed) is still a TIFF, tiled or not, with or without a pyramid.
struct TRasterFileFacts {
    uint8_t FileType = ftNone;  // ftBmp, ftJpeg or ftTiff, by the file's extension
    bool Tiled = false;         // a tiled TIFF
    bool HasPyramid = false;    // a TIFF with a 1/16 reduced-resolution subfile
};

class TRaster;
using TZoomChangeEvent = std::function<void(TRaster& sender, uint8_t zoomIndex)>;
using TRasterOpenEvent = std::function<void(TRaster& sender, const std::string& fileName, uint8_t fileType)>;
using TRasterCloseEvent = std::function<void(TRaster& sender)>;
using TRasterNewEvent = std::function<void(TRaster& sender, int32_t width, int32_t height, uint8_t bitCount)>;

class TRaster {
public:
    TRaster();
    // Closes the image (firing OnRasterClose when assigned) and removes the
    // work copy. Never throws; destroyed while it loads (Loading), it ends
    // the program, since its decoder would go on writing into freed memory.
    ~TRaster();
    TRaster(const TRaster&) = delete;
    TRaster& operator=(const TRaster&) = delete;

    // ---- Opening and closing ------------------------------------------
    // Opens an image. Raises "Файл не найден: %s" when the file is missing;
    // every other failure as "Ошибка при открытии файла: %s". On success
    // fires OnRasterOpen.
    void LoadFromFile(const std::string& fileName);
    // Returns the raster to its empty layout; unsaved changes are dropped and
    // the work copy is deleted. KeepFile keeps the identity (FileName,
    // FileType, Opened, Empty, WorkCopy flag); otherwise OnRasterClose fires.
    // Raises only while the raster loads (Loading).
    void Reset(bool keepFile);
    void Close() { Reset(false); }

    // The raster is reading its image and lets the window's events run
    // meanwhile (a JPEG between runs of rows and while its scans are read,
    // a TIFF between bands read into memory or into a work copy). The
    // handlers that run then may look at its properties, but the raster
    // refuses what would pull the image from under its reader: Close,
    // Reset, LoadFromFile and every change of the image (SetPixel,
    // GetCanvas, NewImage, Rotate, Crop, MakeWorkCopy) raise "Изменение
    // растра запрещено", and reading pixels (GetBlock and what goes through
    // it, GetGrayRow, LoadFullImage, drawing) raises "Перед выполнением
    // операции необходимо открыть файл".
    bool Loading() const { return loading_; }
    // The longest a JPEG's decoding goes without the window's events
    // within a run of rows (25 ms): past it they run before the next rows,
    // so that a run the machine holds for long does not hold the window.
    std::chrono::milliseconds LongestWithoutEvents() const { return longestWithoutEvents_; }
    void SetLongestWithoutEvents(std::chrono::milliseconds value) { longestWithoutEvents_ = value; }

    // Reads the whole image into the first block (when not there yet) and
    // returns that block's bitmap. Raises "Перед выполнением операции
    // необходимо открыть файл" without an open file, "Не могу загрузить
    // изображение в память" when reading fails.
    TDIB& LoadFullImage();
    // The whole image is held in the first block.
    bool IsFullInMemory() const { return wholeImage_; }
    // Bytes of the uncompressed bottom-up pixel rows.
    int64_t GetImageSize() const;
    // XResolution := Dpi limited to 10..2000; YResolution := XResolution.
    void SetResolution(float dpi);

    // ---- Blocks and pixels -----------------------------------------------
    // The block holding P (inside the image), loaded when needed. A miss
    // reuses the block loaded longest ago, writing it back first when it was
    // changed. Raises "Ошибка чтения файла: %s" when the block cannot be read.
    TRasterBlock& GetBlock(const TPoint& p);
    // The first cached block from the head that holds P.
    bool FindBlock(const TPoint& p, TRasterBlock*& block);
    // The rectangle of the block that holds P: a band of RowsPerBlock rows
    // counted from the bottom (BMP), a full-size tile (tiled TIFF), or the
    // whole image.
    TRect BlockRectAt(const TPoint& p) const;
    // Write changed BMP blocks back into the work copy.
    void WriteBlock(TRasterBlock& block);
    void FlushBlocks();

    // Copies raster rectangle R (inside the image, else "Внутренняя
    // ошибка") into the top-left corner of Dest, whose size and bit count
    // the caller has set; pixels are converted to Dest's format.
    void CopyRectTo(const TRect& r, TDIB& dest);
    // A drawing session on the whole image's bitmap; only for an image held
    // whole ("Растр должен быть полностью загружен в память").
    TDIBCanvas GetCanvas();
    // 0 outside the image.
    TColor GetPixel(int32_t x, int32_t y);
    // Ignored outside the image. Raises "Изменение растра запрещено" when the
    // image is neither held whole nor backed by a work copy.
    void SetPixel(int32_t x, int32_t y, TColor color);
    // (red + green + blue) div 3; for 8 bits and fewer the index div 3.
    int32_t GetGray(int32_t x, int32_t y);
    // GetGray of Count pixels of row Y: columns X0, X0 + Step, ... (Step at
    // least 1), into Gray. Reads what the cache holds; a row of a BMP held
    // in blocks whose band is not cached is read straight from the file,
    // without loading the band (the cache stays as it was). Pixels outside
    // the image give 0. Raises as GetBlock when the file cannot be read.
    // (RasterGrayRows.cpp)
    void GetGrayRow(int32_t y, int32_t x0, int32_t step, int32_t count, uint8_t* gray);

    // ---- Work copy and BMP output ------------------------------------------
    // Copies the image into a new work copy and reopens it read-write. Does
    // nothing for an image held whole or one that has a work copy already.
    // The copy takes the name "Rstr<n>.bmp" with a random n of 0..9998 that
    // is free, trying the following numbers when n is taken; raises
    // "Временный файл с таким именем существует: %s" when every name is.
    void MakeWorkCopy();
    // "Rstr" + Number + ".bmp", and whether a file name is one of those.
    static std::string MakeWorkFileName(int32_t number);
    static bool IsWorkFileName(const std::string& name);
    // Removes the work copies in the temporary directory that no raster
    // holds: leftovers of processes that were killed. Returns how many.
    static int RemoveStaleWorkCopies();
    // Writes the whole image as an uncompressed bottom-up BMP, band by band
    // (5-6-5 images with their bit-field masks). The file is written under a
    // temporary name and renamed over FileName when complete, so a failure
    // leaves no partial file and keeps an older file of that name. An empty
    // raster raises "Перед выполнением операции необходимо открыть файл".
    void SaveBmp(const std::string& fileName);

    // ---- Saving in any type (RasterSave.cpp) -------------------------------
    // FileType 1 BMP, 2 JPEG, 3 TIFF. Options: bits 0-7 the JPEG quality (0
    // means 90); bits 8-15 non-zero: the TIFF keeps red and blue as the
    // bitmap holds them; bits 16-23 non-zero: reserve the TIFF header area.
    // Result (TIFF with the reserve only): the orientation block the file
    // gets whole, parameters and ground points, in its temporary file
    // before it takes its name, in place of the image's own orientation;
    // a file that cannot take it is not written (the save raises).
    struct TResultOrientation {
        TOrientation Orientation;
        TPointsArray GroundPoints;
    };
    void SaveToFile(const std::string& fileName, uint8_t fileType, uint32_t options,
                    const TResultOrientation* result = nullptr);
    void SaveJpeg(const std::string& fileName, int32_t quality);
    void SaveTiff(const std::string& fileName, int32_t quality, bool reserve, bool keepRedBlue,
                  const TResultOrientation* result = nullptr);

    // ---- Image operations (RasterHistogram.cpp, RasterNewImage.cpp,
    //      RasterRotate.cpp, RasterCrop.cpp) ----------------------------------
    void GetHistogram(THistogram& counts, bool sparse);
    void GetHistogramRect(THistogram& counts, const TRect& r);
    void NewImage(int32_t width, int32_t height, uint8_t bitCount, float dpi);
    void Rotate(TColor color, const TPoint& center, float angle, bool expand, bool smooth);
    void Crop(TRect& r, bool addBackground);

    // ---- Properties --------------------------------------------------------
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    uint8_t BitCount() const { return bitCount_; }
    float XResolution() const { return xResolution_; }
    float YResolution() const { return yResolution_; }
    // How the pixels are held: ftBmp for a work copy, whatever the file was.
    uint8_t FileType() const { return fileType_; }
    // The opened file's own type and layout (empty without an opened file).
    TRasterFileFacts FileFacts() const { return opened_ ? fileFacts_ : TRasterFileFacts{}; }
    const std::string& FileName() const { return fileName_; }
    bool Empty() const { return empty_; }
    bool Opened() const { return opened_; }
    bool WorkCopy() const { return workCopy_; }
    const std::string& WorkFileName() const { return workFileName_; }
    int32_t ColorCount() const { return colorCount_; }
    const TColorTable& ColorTable() const { return colorTable_; }
    int32_t Quality() const { return quality_; }

    // BMP block layout.
    int32_t Stride() const { return stride_; }
    int32_t BlockSize() const { return blockSize_; }
    int64_t DataOffset() const { return dataOffset_; }
    int32_t RowsPerBlock() const { return rowsPerBlock_; }

    // TIFF layout.
    bool Tiled() const { return tiled_; }
    int32_t TileWidth() const { return tileWidth_; }
    int32_t TileHeight() const { return tileHeight_; }
    uint8_t NewSubfileType() const { return newSubfileType_; }
    // A reduced-resolution subfile is open as the level of zoom index 0..3
    // (1/16, 1/8, 1/4, 1/2).
    bool HasPyramidLevel(int zoomIndex) const {
        return zoomIndex >= 0 && zoomIndex < 4 && pyramid_[static_cast<size_t>(zoomIndex)] != nullptr;
    }

    uint8_t ZoomIndex() const { return zoomIndex_; }
    const TOrientation& Orientation() const { return orientation_; }
    bool HasOrientation() const { return hasOrientation_; }
    const TPointsArray& GroundPoints() const { return groundPoints_; }
    // Gives the image an orientation (and sets HasOrientation): the batch run
    // refits it after every change of the image's geometry, so that a TIFF
    // saved from the raster carries the one that fits its pixels.
    void SetOrientation(const TOrientation& orientation, const TPointsArray& groundPoints) {
        orientation_ = orientation;
        groundPoints_ = groundPoints;
        hasOrientation_ = true;
    }

    // The block cache (for inspection: its order and the bytes it holds).
    const TBlockCache& Blocks() const { return blocks_; }
    // The regular grid of the blocks (for the view cache): BMP bands
    // (Width x RowsPerBlock) or TIFF tiles; false without a grid or with the
    // view cache off.
    bool GetBlockGrid(int32_t& cellWidth, int32_t& cellHeight) const;

    // ---- Zoom, view cache and drawing ----------------------------------------
    // ZoomIndex := Index (indices 0..8 of ZoomTable; no range test here) and
    // OnZoomChange fires, also when the index stays the same.
    void SetZoom(uint8_t index);
    // Frees every cached tile; Cached := Value; when true the cache gets one
    // empty cell per block again.
    void SetCached(bool value);
    // Drawing at the current zoom goes through the view cache: cached, held
    // in blocks (a tiled TIFF, or a BMP of any height), a reducing zoom.
    bool UsesViewCache() const;
    // ... and its tiles come from the reduced-resolution subfile of the zoom.
    bool UsesPyramid() const;
    // The file has a 1/16 subfile.
    bool HasPyramid() const { return pyramid_[0] != nullptr; }
    // The cache cell of raster pixel (X, Y), counted from the top-left cell
    // row by row; -1 outside the image or without a grid.
    int32_t BlockIndex(int32_t x, int32_t y) const;
    // The whole cell (CellWidth x CellHeight, counted from the image's
    // top-left corner; the last ones reach past the image) that holds P. A
    // cell is the block that holds P, except for a BMP whose height is not
    // a whole number of bands: its bands count from the bottom row, its
    // cells from the top, so a cell takes rows of two bands.
    TRect ViewCellRectAt(const TPoint& p) const;
    // The cached tile at zoom index 0..3 of the block whose top-left corner
    // is BlockRect's, or nullptr.
    TDIB* FindViewTile(uint8_t zoomIndex, const TRect& blockRect);
    // Fills the tiles at TargetZoom of every cell that Source wholly shows;
    // Source shows SourceRect, given in pixels of SourceZoom (4: the raster's
    // own pixels). Returns the tile of BlockRect (one whole cell), or nullptr.
    TDIB* FillViewCache(uint8_t sourceZoom, uint8_t targetZoom, TDIB& source, const TRect& blockRect,
                        const TRect& sourceRect);
    // The tiles of zoom index 0..3 (for inspection).
    const TViewCashe& ViewCache(uint8_t zoomIndex) const { return viewCache_.at(zoomIndex); }
    // The reduced tiles of an image held whole (for inspection).
    const TReducedImages& ReducedImages() const { return reduced_; }
    // Draws raster rectangle R (inclusive) at the current zoom with its
    // top-left corner at (X, Y) of the painter. R is limited to the image,
    // also in the caller's variable. Raster pixel (c, r) covers the painter
    // pixels from X + Floor(c * z) - Floor(R.Left * z) up to the next pixel's
    // start (likewise for rows). Raises "Ошибка чтения пирамиды" and "Ошибка
    // при кэшировании растра", block reading errors, and "Внутренняя ошибка"
    // for a zoom index beyond the table.
    void Draw(QPainter& painter, TRect& r, int32_t x, int32_t y);
    // The same, placing every piece at its exact zoomed position: raster
    // pixel (c, r) covers painter pixels from (OriginX + Floor(c * z),
    // OriginY + Floor(r * z)); the origin is where the zoomed image's
    // top-left corner lies (a view passes minus its scroll position).
    // Repaints of any part thus join without seams, and a point (px, py) of
    // the raster shows at (OriginX + Floor(px * z), OriginY + Floor(py * z)).
    void DrawZoomed(QPainter& painter, TRect& r, int32_t originX, int32_t originY);
    // The same, making missing view tiles only until `deadline` has passed
    // (one row of tiles at least): the pieces whose tiles are still missing
    // are left undrawn. False when some were; a later draw makes them.
    // `undrawnTop`, when given, gets the painter row where the first row of
    // pieces left undrawn starts (everything above it is drawn).
    bool DrawZoomed(QPainter& painter, TRect& r, int32_t originX, int32_t originY,
                    std::chrono::steady_clock::time_point deadline, int64_t* undrawnTop = nullptr);
    // The ground points as pixel positions (X column, Y row, fractional, a
    // pixel's centre at whole numbers), in their order. False, and no points, without orientation or when the
    // orientation cannot be inverted.
    bool GetGroundPointsInPixels(TPointsArray& points) const;

    // ---- Options -----------------------------------------------------------
    // Load BMP and tiled TIFF images whole at open time (default false).
    bool FullInMemory() const { return fullInMemory_; }
    void SetFullInMemory(bool value) { fullInMemory_ = value; }
    // False: LoadFromFile makes a work copy and the image may be changed
    // (default true).
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value) { readOnly_ = value; }
    // Read the TIFF orientation block on open (default true).
    bool ReadOrientation() const { return readOrientation_; }
    void SetReadOrientation(bool value) { readOrientation_ = value; }
    // Draw from reduced-resolution subfiles (default true).
    bool UsePyramid() const { return usePyramid_; }
    void SetUsePyramid(bool value) { usePyramid_ = value; }
    // View cache on (default true).
    bool Cached() const { return cached_; }

    // ---- Events (assigned by the view control) ------------------------------
    TZoomChangeEvent OnZoomChange;
    TRasterOpenEvent OnRasterOpen;
    TRasterCloseEvent OnRasterClose;
    TRasterNewEvent OnRasterNew;

private:
    // ---- While the image is read (Raster.cpp) --------------------------------
    // Lets the window's events run in the middle of reading the image, with
    // Loading() true meanwhile.
    void PumpWhileLoading();
    // Raise while the raster loads: a change of the image, a read of it.
    void RefuseChangeWhileLoading() const;
    void RefuseReadWhileLoading() const;

    // ---- Openers, one per file type (LoadFromFile dispatches) ----------------
    void OpenBmp(const std::string& fileName, bool readWrite);  // RasterBmpOpen.cpp
    void LoadJpeg(const std::string& fileName);                 // RasterJpeg.cpp
    void OpenTiff(const std::string& fileName);                 // RasterTiff.cpp
    // TIFF pixels (RasterTiff.cpp): block R of a tiled TIFF into a 32-bit
    // bitmap sized to R, and the whole image into a 32-bit bitmap (closing
    // the TIFF afterwards). Both raise when decoding fails.
    void ReadTiffTile(const TRect& r, TDIB& bitmap);
    // tileReader_, made at the first block when the layout allows it.
    TTiffTileRows* TiffTileReader();
    void ReadWholeTiff(TDIB& bitmap);
    // The tags the raster needs from tiff_ (RasterTiff.cpp), and the
    // reduced-resolution subfiles kept as pyramid levels (RasterTiffPyramid.cpp).
    void ReadTiffInfo();
    void OpenPyramid(const std::string& fileName);
    // Whether the file has a usable 1/16 subfile, learnt through tiff_,
    // which is set back to the image's directory (RasterTiffPyramid.cpp).
    bool FileHasPyramid();

    // ---- Helpers for openers and image operations -------------------------
    // Makes the first block the whole image: sets its rectangle and marks the
    // raster as held whole. Every path that fills the first bitmap with the
    // complete picture (LoadFullImage, LoadJpeg, NewImage in memory, an
    // in-memory Rotate or Crop) ends with it.
    void AdoptWholeImage();
    // Reads the rows of BMP block R from the open BMP file into `bitmap`
    // (sized to R at the raster's bit count, with its colour table).
    // Raises "Ошибка чтения файла: %s" on a failed or short read.
    void ReadBmpRows(const TRect& r, TDIB& bitmap);
    // Sizes `bitmap` for BMP pixels of the raster's format (16-bit masks,
    // colour table) at w x h.
    void SizeBmpBitmap(TDIB& bitmap, int32_t w, int32_t h) const;
    // The whole BMP image (rows, or RLE data decoded) into `bitmap`.
    void ReadWholeBmp(TDIB& bitmap);
    // Loads block R into `block` from the file (BMP band or TIFF tile). The
    // record holds nothing when this fails.
    void LoadBlock(TRasterBlock& block, const TRect& r);
    // Sizes the view cache's arrays for the image as now held (all empty).
    void SizeViewCache();
    // Frees the cached tiles of the cell that holds pixel (X, Y), at every
    // level: the pixel has changed, so they no longer show the block. The
    // reduced tiles of an image held whole go altogether.
    void DropViewTiles(int32_t x, int32_t y);
    // Cells of the view cache for the image as now held (0 without a grid).
    size_t ViewCacheCells() const;

    // ---- Drawing (RasterDraw.cpp, RasterDrawPyramid.cpp) ----
    // The state of one draw: the pyramid's decoded tile, and whether
    // missing view tiles may still be made.
    struct TDrawSession;
    // The tile of cell B at the current (reducing) zoom: cached, cut from
    // the pyramid, or made from the next finer tile or from the blocks (an
    // image held whole: its reduced tile); null when it is missing and the
    // session's time is up.
    TDIB* ViewTile(const TRect& b, TDrawSession& session);
    // The cell of the tiles drawn at a reducing zoom that holds P: a view
    // cache cell, or a cell of the reduced tiles of an image held whole.
    TRect TileCellRectAt(const TPoint& p) const;
    // Draws the row of pieces of R that starts at raster row Y straight from
    // the blocks; returns the row after it.
    int32_t DrawBlockRow(QPainter& painter, const TRect& r, int32_t y, int32_t originX, int32_t originY);
    // Draws the row of cached tiles of R that starts at raster row Y;
    // returns the row after it.
    int32_t DrawCachedRow(QPainter& painter, const TRect& r, int32_t y, int32_t originX, int32_t originY,
                          TDrawSession& session);
    TDIB* MakeViewTileFromPyramid(const TRect& b, TPyramidScratch& scratch);
    TDIB* MakeViewTileFromBlocks(const TRect& b);
    // The rows of cell B that lie in the image, gathered from the bands
    // that hold them into `rows` (the raster's pixel format).
    void GatherCellRows(const TRect& b, TDIB& rows);
    // The bands SaveTiff cuts its tiles from (TileBand.h), or null when its
    // tiles go through CopyRectTo; `pending`, when not null, is a rotation
    // held out of the raster for the save, which renders the bands.
    std::unique_ptr<TTileBand> TileBandFor(TTileLayout layout, TPendingRotation* pending);
    // Writes the image into file `fileName` (created or emptied), band by
    // band; the partial file is removed when writing fails.
    void WriteBmpFile(const std::string& fileName);
    // The BMP headers and colour table of the image (an 8-bit image without
    // a colour table gets the grey ramp first).
    std::vector<uint8_t> BmpFileHead();
    // A new locked work-copy file "Rstr<n>.bmp" in the temporary directory
    // (RasterWorkCopy.cpp), and reopening the raster on a BMP written into
    // one as its work copy (the raster must be closed).
    TTempFile NewWorkFile();
    void AdoptWorkFile(TTempFile file);
    // Reads the open TIFF band by band into a new work copy (24-bit, or 8-bit
    // grey for a grey image) and reopens the raster on it, keeping the
    // TIFF's resolution and quality; and band by band into a 32-bit bitmap
    // of the whole image (RasterTiffCopy.cpp). FileName names the file in
    // messages.
    void CopyTiffToWorkFile(const std::string& fileName);
    void ReadTiffRows(TDIB& bitmap);
    // The work copy of a tiled TIFF held in blocks (MakeWorkCopy): its
    // pixels at the file's bit count where a BMP holds them as they are,
    // else 24-bit (8-bit for grey); reopened like any work copy.
    void CopyBlockTiffToWorkFile();
    // Sets the layout of a TIFF's work copy about to be written.
    void StartTiffWorkFile(uint8_t bitCount);
    // Writes the whole work copy (headers and rows) into File decoding the
    // TIFF's tiles straight into its rows; false, having written nothing,
    // for a layout that does not allow it.
    bool WriteTiffTileRows(const TTempFile& file, const std::string& fileName);
    // The same for the strips of a stripped TIFF (TiffStripRows.h).
    bool WriteTiffStripRows(const TTempFile& file, const std::string& fileName);
    // Raises "Ошибка записи во временный файл" when the write fails.
    static void WriteWorkFileAt(const TTempFile& file, int64_t offset, const uint8_t* bytes, size_t count);
    // Closes the TIFF handles (main image and pyramid levels) and its stream.
    void CloseTiffFiles() noexcept;
    // Deletes the work copy file, if any; never throws.
    void DeleteWorkFile() noexcept;

    // ---- The result of Rotate and Crop (RasterImageResult.cpp) --------------
    // A new raster of the given size held as this one is (in memory or on a
    // work copy), with this image's bit count, resolution and colour table.
    // Raises "Не идентичные растры, копирование невозможно" when it cannot
    // be held alike.
    std::unique_ptr<TRaster> MakeResultRaster(int32_t width, int32_t height);
    // Takes the result's pixels over: its bitmap, or its work copy file.
    void AdoptResult(TRaster& result);
    // Renders a rotation whose pixels are still to come (PendingRotation.h)
    // into the work copy, which then holds the image; nothing when there is
    // none. Every path that reads pixels from the work copy or the block
    // cache goes through it (GetBlock, FlushBlocks, LoadFullImage); while a
    // rotation is pending the raster has no BMP stream and no blocks.
    // (RasterRotate.cpp)
    void ApplyPendingRotation();
    // The colour table of the image's pixels (8 bits or fewer), and setting it
    // (also in the work copy file).
    TColorTable ImageColorTable();
    void SetImageColorTable(const TColorTable& table);

    // ---- The open file -------------------------------------------------
    std::string fileName_;
    uint8_t fileType_ = ftNone;
    // Set by LoadFromFile (a TIFF notes its own before a work copy takes its
    // place) and, like the orientation, left alone by Reset: the work copy's
    // reopen inside an open must not lose it. FileFacts() reads it only
    // while a file is open.
    TRasterFileFacts fileFacts_;
    bool empty_ = true;
    bool opened_ = false;
    std::unique_ptr<TFileStream> bmpStream_;  // the open BMP; null when none
    TIFF* tiff_ = nullptr;                    // the open TIFF; null when none
    std::array<TIFF*, 4> pyramid_{};          // subfiles at 1/16, 1/8, 1/4, 1/2
    std::shared_ptr<ITiffStream> tiffStream_;  // under tiff_ when opened through a stream
    // Decodes the blocks of a tiled TIFF of the usual layouts without
    // libtiff's RGBA conversion; null for other layouts (TiffTileReader).
    std::unique_ptr<TTiffTileRows> tileReader_;
    bool tileReaderChecked_ = false;

    // ---- Image ---------------------------------------------------------
    int32_t width_ = 0;
    int32_t height_ = 0;
    uint8_t bitCount_ = 0;
    float xResolution_ = 96;
    float yResolution_ = 96;
    int32_t quality_ = 0;            // JPEG quality libtiff reports for a TIFF
    TColorTable colorTable_{};       // read with a BMP, written with every BMP saved
    int32_t colorCount_ = 0;         // used colour-table entries, 0..256
    TDIBPixelFormat pixelFormat_{};  // component layout of a 16-bit BMP

    // ---- BMP layout ----------------------------------------------------
    int32_t stride_ = 0;                     // bytes per pixel row
    int32_t blockSize_ = kRasterBlockBytes;  // bytes of one block, at least one row
    int64_t dataOffset_ = 0;                 // file offset of the bottom row
    int32_t rowsPerBlock_ = 0;               // rows of one BMP block
    bool bmpRle_ = false;                    // RLE data: always held whole

    // ---- TIFF layout ---------------------------------------------------
    bool tiled_ = false;
    int32_t tileWidth_ = 256;
    int32_t tileHeight_ = 256;
    uint8_t newSubfileType_ = 0;

    // ---- Blocks, view cache --------------------------------------------
    TBlockCache blocks_;
    // The first block holds the whole image. Kept explicitly: a block that
    // happens to cover the whole image (a BMP of one band) is not "held
    // whole", it still has to be written back to the work copy.
    bool wholeImage_ = false;
    std::array<TViewCashe, 4> viewCache_;
    TReducedImages reduced_;  // of an image held whole

    // ---- Work copy -----------------------------------------------------
    bool workCopy_ = false;
    std::string workFileName_;
    TTempFile workFile_;  // the work copy, held locked; removed by Reset
    std::unique_ptr<TPendingRotation> pending_;  // a rotation not rendered yet

    // Inside PumpWhileLoading: handlers are running in the middle of a read.
    bool loading_ = false;
    std::chrono::milliseconds longestWithoutEvents_{25};

    // ---- Options -------------------------------------------------------
    bool fullInMemory_ = false;
    bool cached_ = true;
    bool usePyramid_ = true;
    bool readOnly_ = true;
    bool readOrientation_ = true;
    uint8_t zoomIndex_ = 4;

    // ---- Orientation (untouched by Reset) ------------------------------------
    TOrientation orientation_{};
    bool hasOrientation_ = false;
    TPointsArray groundPoints_;
};
