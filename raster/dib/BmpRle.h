#pragma once
// Decoders of the RLE8 and RLE4 compression of BMP files.
//
// The data is read in pairs (count, value): count > 0 is a run of `count`
// pixels of `value` (RLE4: the two nibbles alternate, high first); count 0
// is an escape: value 0 ends the line, 1 ends the bitmap, 2 moves by the
// next two bytes (dx, dy), 3..255 is an absolute run of that many pixels
// (RLE4: two a byte, high nibble first) padded to an even number of bytes.
// Rows count from the bottom of the picture.
//
// Decoding never reads past the data nor writes outside the pixel block:
// pixels of a run beyond the end of its row are dropped, a move or line end
// past the last row ends decoding, and data that ends without an
// end-of-bitmap pair simply ends. Pixels the data does not reach stay as
// the destination held them (zero in a new image).
class TDIBSharedImage;

// Source holds the RLE data; Dest is an uncompressed image of the same
// width, height and bit count (8 for RLE8, 4 for RLE4); other pairs are
// refused with EInvalidGraphic "DIB is invalid".
void DecodeRLE8(const TDIBSharedImage& source, TDIBSharedImage& dest);
void DecodeRLE4(const TDIBSharedImage& source, TDIBSharedImage& dest);
