// Inputs the fuzz targets (fuzz/) found to break a promise of a core reader.
#include "core/TiffDirectory.h"
#include "core/TiffOrientationBlock.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

std::string Bytes(std::initializer_list<unsigned char> b) { return std::string(b.begin(), b.end()); }

// IFD0 whose entries fit in the file but whose next-directory offset does
// not: the directory is not wholly inside the file.
TEST(TiffDirectoryFuzzRegression, DirectoryCutInsideItsNextOffsetIsRefused) {
    const std::string cut[] = {
        // "MM", 42, IFD0 at 8; no entries; two of the four offset bytes.
        Bytes({'M', 'M', 0, 42, 0, 0, 0, 8, 0, 0, 0, 0}),
        // "II", 42, IFD0 at 8; one entry (tag 256 LONG 1 = 7); no offset.
        Bytes({'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0, 1, 4, 0, 1, 0, 0, 0, 7, 0, 0, 0}),
    };
    for (const std::string& bytes : cut) {
        std::istringstream in(bytes);
        TFileBytes file(in);
        EXPECT_FALSE(ReadIfd0(file).has_value());
        std::istringstream again(bytes);
        EXPECT_EQ(FindTiffPrivateBlock(again), 0);
    }
    // The same directory with its offset complete is read.
    std::istringstream whole(Bytes({'M', 'M', 0, 42, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0}));
    TFileBytes file(whole);
    const auto ifd = ReadIfd0(file);
    ASSERT_TRUE(ifd.has_value());
    EXPECT_EQ(ifd->ByteSize, 6u);
    EXPECT_TRUE(ifd->Entries.empty());
}

}  // namespace
