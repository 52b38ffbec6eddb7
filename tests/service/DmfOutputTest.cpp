// The DMF output path below the map: the body through deflate as one zlib
// stream (checked with zlib's inflate), and the file that replaces its
// target only when complete.
#include "Service/VectorMap/DmfWriterOutput.h"
#include "tests/support/DmfTestReader.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <random>

namespace {

// Bytes that compress a little but not much, so deflate fills many blocks.
std::string NoisyBytes(size_t size) {
    std::mt19937 rng(7);
    std::string s(size, '\0');
    for (char& c : s) c = static_cast<char>(rng() % 16);
    return s;
}

void WriteBody(const std::string& target, int level, const std::string& body, size_t piece) {
    TMapFile file(target);
    TDmfOutput out(file, level);
    for (size_t at = 0; at < body.size(); at += piece) out.Write(body.data() + at, std::min(piece, body.size() - at));
    out.Finish();
    file.Commit();
}

}  // namespace

TEST(DmfOutput, CompressedBodyIsOneZlibStreamAtEveryLevel) {
    TempDir dir;
    const std::string body = NoisyBytes(300000);  // several 64 KiB output blocks
    for (int level : {1, -1, 9}) {
        WriteBody(dir.File("b.bin"), level, body, 70000);
        EXPECT_EQ(dmftest::Inflate(dir.Read("b.bin")), body) << level;
    }
    WriteBody(dir.File("b.bin"), 0, body, 4096);
    EXPECT_EQ(dir.Read("b.bin"), body);
}

TEST(DmfOutput, EmptyCompressedBodyIsStillAWholeStream) {
    TempDir dir;
    WriteBody(dir.File("e.bin"), 1, "", 1);
    EXPECT_EQ(dmftest::Inflate(dir.Read("e.bin")), "");
}

TEST(DmfOutput, UnfinishedFileLeavesTheTargetAndNoTemporaryFile) {
    TempDir dir;
    dir.Write("t.bin", "good");
    {
        TMapFile file(dir.File("t.bin"));
        TDmfOutput out(file, 1);
        out.Write("new", 3);
        // no Finish, no Commit: the save was abandoned
    }
    EXPECT_EQ(dir.Read("t.bin"), "good");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}
