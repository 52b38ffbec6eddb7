#include "platform/IniFile.h"

#include "platform/Cp1251.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <unistd.h>

TEST(IniFile, CyrillicFileRoundTripsByteForByte) {
    TempDir dir;
    const std::string original = Utf8ToCp1251(
        "; заметка\r\n[Interface]\r\nItem0=/карты/листы\r\nMaxSaveDirs = 5\r\n\r\n[Params]\r\nPrefix=р\r\n");
    dir.Write("a.ini", original);
    {
        TIniFile ini(dir.File("a.ini"));
        EXPECT_EQ(ini.ReadString("interface", "ITEM0", ""), "/карты/листы");
        EXPECT_EQ(ini.ReadInteger("Interface", "MaxSaveDirs", 0), 5);
        ini.WriteString("Params", "Prefix", "р");  // unchanged value: nothing to write
        EXPECT_FALSE(ini.Modified());
    }
    EXPECT_EQ(dir.Read("a.ini"), original);
}

TEST(IniFile, ValuesReplacedInPlaceAndNewKeysAppendedToTheirSection) {
    TempDir dir;
    dir.Write("a.ini", "[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\nz=3\r\n");
    {
        TIniFile ini(dir.File("a.ini"));
        ini.WriteInteger("a", "X", 10);
        ini.WriteString("A", "w", "new");
        ini.WriteBool("C", "flag", true);
        ini.UpdateFile();
    }
    EXPECT_EQ(dir.Read("a.ini"), "[A]\r\nx=10\r\ny=2\r\nw=new\r\n\r\n[B]\r\nz=3\r\n\r\n[C]\r\nflag=1\r\n");
}

TEST(IniFile, NumbersBooleansAndDefaults) {
    TempDir dir;
    dir.Write("a.ini", "[S]\r\nn=-12\r\nh=$1F\r\nbad=12abc\r\nb=7\r\nq=\"quoted\"\r\n");
    TIniFile ini(dir.File("a.ini"));
    EXPECT_EQ(ini.ReadInteger("S", "n", 0), -12);
    EXPECT_EQ(ini.ReadInteger("S", "h", 0), 31);
    EXPECT_EQ(ini.ReadInteger("S", "bad", 99), 99);
    EXPECT_EQ(ini.ReadInteger("S", "missing", 42), 42);
    EXPECT_TRUE(ini.ReadBool("S", "b", false));
    EXPECT_EQ(ini.ReadString("S", "q", ""), "quoted");
    EXPECT_EQ(ini.ReadString("T", "q", "def"), "def");
}

TEST(IniFile, FailedWriteKeepsTheOldFileAndRaises) {
    TempDir dir;
    dir.Write("a.ini", "[S]\r\nk=1\r\n");
    TIniFile ini(dir.File("a.ini"));
    // Replace the file by a directory of the same name: the rename must fail.
    std::filesystem::rename(dir.File("a.ini"), dir.File("kept.ini"));
    std::filesystem::create_directory(dir.File("a.ini"));
    ini.WriteInteger("S", "k", 2);
    EXPECT_THROW(ini.UpdateFile(), std::runtime_error);
    EXPECT_EQ(dir.Read("kept.ini"), "[S]\r\nk=1\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);  // no temporary left
}

TEST(IniFile, DeleteKeyAndEraseSection) {
    TempDir dir;
    dir.Write("a.ini", "[S]\r\na=1\r\nb=2\r\n[T]\r\nc=3\r\n");
    TIniFile ini(dir.File("a.ini"));
    ini.DeleteKey("S", "A");
    ini.EraseSection("t");
    EXPECT_EQ(ini.ReadSection("S"), std::vector<std::string>{"b"});
    EXPECT_FALSE(ini.SectionExists("T"));
}

TEST(IniFile, AFileThatCannotBeReadIsNeverOverwritten) {
    TempDir dir;
    std::filesystem::create_directory(dir.File("a.ini"));  // exists, but no text can be read
    TIniFile ini(dir.File("a.ini"));
    EXPECT_EQ(ini.ReadString("S", "k", "def"), "def");
    ini.WriteString("S", "k", "v");
    EXPECT_THROW(ini.UpdateFile(), std::runtime_error);
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("a.ini")));
}
