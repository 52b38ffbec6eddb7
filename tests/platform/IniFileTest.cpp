#include "platform/IniFile.h"

#include "core/Helpers.h"
#include "platform/Cp1251.h"
#include "platform/IniText.h"
#include "tests/support/TempDir.h"
#include "tests/support/Watchdog.h"

#include <gtest/gtest.h>
#include <climits>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

// Names match whatever the case of their letters, every letter of the code
// page (Ђ and ђ, Ї and ї too).
TEST(IniFile, CyrillicFileRoundTripsByteForByte) {
    TempDir dir;
    const std::string original = Utf8ToCp1251(
        "; заметка\r\n[Interface]\r\nItem0=/карты/листы\r\nMaxSaveDirs = 5\r\n\r\n[Params]\r\nPrefix=р\r\n"
        "[Ђурђевац Ї]\r\nЉубљана=7\r\n");
    dir.Write("a.ini", original);
    {
        TIniFile ini(dir.File("a.ini"));
        EXPECT_EQ(ini.ReadString("interface", "ITEM0", ""), "/карты/листы");
        EXPECT_EQ(ini.ReadInteger("Interface", "MaxSaveDirs", 0), 5);
        EXPECT_EQ(ini.ReadString("ђУРЂЕВАЦ ї", "љУБЉАНА", ""), "7");
        ini.WriteString("Params", "Prefix", "р");  // unchanged value: nothing to write
        EXPECT_FALSE(ini.Modified());
    }
    EXPECT_EQ(dir.Read("a.ini"), original);
}

// A name holding a character Windows-1251 lacks is written with "?" in its
// place, but it never meets "?" or another such name: reading it finds
// nothing, and writing it adds a section or key of its own.
TEST(IniFile, NamesWindows1251LacksMeetNoOtherName) {
    TempDir dir;
    dir.Write("a.ini", "[?]\r\nk=question\r\n[S]\r\n?=question\r\n");
    {
        TIniFile ini(dir.File("a.ini"));
        EXPECT_FALSE(ini.SectionExists("Ν"));  // Greek capitals Nu, Alpha, Beta
        EXPECT_EQ(ini.ReadString("Ν", "k", "none"), "none");
        EXPECT_TRUE(ini.ReadSection("Ν").empty());
        EXPECT_FALSE(ini.ValueExists("S", "Α"));
        EXPECT_EQ(ini.ReadString("S", "Α", "none"), "none");
        ini.WriteString("S", "Α", "alpha");
        ini.WriteString("S", "Ν", "nu");
        EXPECT_EQ(ini.ReadString("S", "?", ""), "question");
        ini.DeleteKey("S", "Β");
        ini.EraseSection("Ν");
        ini.UpdateFile();
    }
    EXPECT_EQ(dir.Read("a.ini"), "[?]\r\nk=question\r\n[S]\r\n?=question\r\n?=alpha\r\n?=nu\r\n");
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

// Decimal or hexadecimal ("$", "0x") after one optional sign, and a digit
// of the base right after the sign and the prefix; anything else is no
// number and gives the default.
TEST(IniFile, IntegersAndTextsThatAreNone) {
    const struct {
        const char* text;
        std::optional<int32_t> value;  // none: no number
    } rows[] = {
        {"17", 17}, {"+17", 17}, {"-17", -17}, {" 12 ", 12}, {"$1F", 31}, {"-$1F", -31}, {"0x1f", 31},
        {"$FFFFFFFF", -1}, {"2147483647", INT32_MAX}, {"-2147483648", INT32_MIN},
        {"--5", {}}, {"+-7", {}}, {"-+7", {}}, {"0x-1", {}}, {"$-10", {}}, {"$+10", {}}, {"0x+1", {}},
        {"-", {}}, {"$", {}}, {"0x", {}}, {"- 5", {}}, {"2147483648", {}}, {"$100000000", {}},
        {"12abc", {}}, {"", {}},
    };
    TempDir dir;
    std::string text = "[S]\r\n";
    for (size_t i = 0; i < std::size(rows); ++i) text += "k" + std::to_string(i) + "=" + rows[i].text + "\r\n";
    dir.Write("a.ini", text);
    TIniFile ini(dir.File("a.ini"));
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].text);
        const int32_t def = 4;
        EXPECT_EQ(ini.ReadInteger("S", "k" + std::to_string(i), def), rows[i].value.value_or(def));
        // The helpers' reader is the same.
        int32_t value = def;
        EXPECT_EQ(TryStrToIntMsg(rows[i].text, value, false), rows[i].value.has_value());
        EXPECT_EQ(value, rows[i].value.value_or(def));
    }
}

// Only UpdateFile writes: an exception thrown between two changes leaves
// the file as it was, whatever was changed before it.
TEST(IniFile, AThrowBetweenTwoChangesLeavesTheFileAsItWas) {
    TempDir dir;
    const std::string original = "[Params]\r\nCropTop=25\r\nCropBottom=35\r\n";
    dir.Write("a.ini", original);
    try {
        TIniFile ini(dir.File("a.ini"));
        ini.WriteInteger("Params", "CropTop", 5);
        throw std::runtime_error("the second value cannot be made");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(dir.Read("a.ini"), original);
    {
        TIniFile ini(dir.File("a.ini"));
        ini.WriteInteger("Params", "CropTop", 5);
    }
    EXPECT_EQ(dir.Read("a.ini"), original) << "not written without UpdateFile";
}

// An editor's UTF-8 byte-order mark before the first header: the header is
// found, and a save keeps the mark and adds no second section of its name.
TEST(IniFile, AByteOrderMarkIsReadPast) {
    const std::string bom = "\xEF\xBB\xBF";
    const struct {
        const char* what;
        std::string before, after;
    } rows[] = {
        {"header first", bom + "[Interface]\r\nMaxSaveDirs=7\r\n", bom + "[Interface]\r\nMaxSaveDirs=8\r\n"},
        {"blanks before the header", bom + "  [Interface]\nMaxSaveDirs=7\n", bom + "  [Interface]\nMaxSaveDirs=8\n"},
        {"a comment first", bom + "; saved\r\n[Interface]\r\nMaxSaveDirs=7\r\n",
         bom + "; saved\r\n[Interface]\r\nMaxSaveDirs=8\r\n"},
        {"the mark alone", bom, bom + "[Interface]\r\nMaxSaveDirs=8\r\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TempDir dir;
        dir.Write("a.ini", row.before);
        TIniFile ini(dir.File("a.ini"));
        EXPECT_EQ(ini.ReadInteger("Interface", "MaxSaveDirs", 0), row.before.size() > bom.size() ? 7 : 0);
        ini.WriteInteger("Interface", "MaxSaveDirs", 8);
        ini.UpdateFile();
        EXPECT_EQ(dir.Read("a.ini"), row.after);
    }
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

// The models ini names its sections after image paths: matched exactly,
// two paths that differ only in case are two sections. Keys still match
// without regard to case, and so do the settings file's sections.
TEST(IniFile, SectionNamesMatchExactlyWhenAsked) {
    TempDir dir;
    const std::string upper = "Image /карты/M-34-38.bmp", lower = "Image /карты/m-34-38.bmp";
    dir.Write("a.ini", Utf8ToCp1251("[" + upper + "]\r\nPlaneX0=1\r\n"));
    {
        TIniFile ini(dir.File("a.ini"), TIniSectionMatch::Exact);
        EXPECT_TRUE(ini.SectionExists(upper));
        EXPECT_FALSE(ini.SectionExists(lower));
        EXPECT_FALSE(ini.SectionExists("Image /КАРТЫ/M-34-38.bmp"));
        EXPECT_EQ(ini.ReadString(upper, "planex0", ""), "1");
        ini.WriteString(lower, "PLANEX0", "2");
        ini.WriteString(upper, "planeX0", "3");
        ini.UpdateFile();
    }
    EXPECT_EQ(dir.Read("a.ini"),
              Utf8ToCp1251("[" + upper + "]\r\nPlaneX0=3\r\n\r\n[" + lower + "]\r\nPLANEX0=2\r\n"));
    TIniFile caseless(dir.File("a.ini"));
    EXPECT_EQ(caseless.ReadString("image /КАРТЫ/m-34-38.BMP", "PlaneX0", ""), "3");  // the first of the two
}

// Lines that are not changed keep their bytes, line ends and blanks
// included; new lines end as the file's first line does.
TEST(IniFile, UnchangedLinesKeepTheirBytes) {
    struct Case {
        const char* what;
        std::string before;
        std::string after;
    };
    const Case cases[] = {
        {"LF line ends", "; notes\n[S]\nk = 1\n\n[T]\nz=3\n", "; notes\n[S]\nk = 1\nn=v\n\n[T]\nz=3\n\n[U]\nn=v\n"},
        {"no blank line between sections, no line end at the end", "[S]\r\nk=1\r\n[T]\r\nz=3",
         "[S]\r\nk=1\r\nn=v\r\n[T]\r\nz=3\r\n\r\n[U]\r\nn=v\r\n"},
        {"a header without a line end", "[S]", "[S]\r\nn=v\r\n\r\n[U]\r\nn=v\r\n"},
        {"empty file", "", "[s]\r\nn=v\r\n\r\n[U]\r\nn=v\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.Write("a.ini", c.before);
        TIniFile ini(dir.File("a.ini"));
        EXPECT_EQ(ini.State(), TIniFileState::Text);
        ini.WriteString("s", "n", "v");
        ini.WriteString("U", "n", "v");
        ini.UpdateFile();
        EXPECT_EQ(dir.Read("a.ini"), c.after);
    }
}

// A file that is no ini text (an image named by mistake) is read as well
// as it goes, but never rewritten: it stays byte for byte.
TEST(IniFile, AFileThatIsNoIniTextIsNeverRewritten) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"a NUL byte", std::string("[S]\r\nk=1\r\n\0\r\n", 13)},
        {"UTF-16 text", std::string("\xFF\xFE[\0S\0]\0\r\0\n\0", 12)},
        {"0x98, which Windows-1251 lacks", "[S]\r\nk=\xD1\x98\r\n"},
        {"a CR that ends no line", "[S]\rk=1\r\n"},
        {"a CR inside a section's name", "[S\r]\nk=1\n"},
        {"a CR at the very end", "[S]\r\nk=1\r"},
        {"an escape byte", "[S]\r\nk=\x1B[1m\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.Write("a.ini", c.bytes);
        TIniFile ini(dir.File("a.ini"));
        EXPECT_EQ(ini.State(), TIniFileState::NotText);
        for (const std::string& section : ini.ReadSections()) EXPECT_TRUE(ini.SectionExists(section)) << section;
        ini.WriteString("S", "k", "2");
        EXPECT_THROW(ini.UpdateFile(), std::runtime_error);
        EXPECT_EQ(dir.Read("a.ini"), c.bytes);
    }
}

// What is written never makes the file one that cannot be rewritten: a
// line break or a byte Windows-1251 lacks in a value becomes "?".
TEST(IniFile, WrittenTextKeepsTheFileIniText) {
    TempDir dir;
    {
        TIniFile ini(dir.File("a.ini"));
        ini.WriteString("S", "k", "a\r\nb=c");
        ini.WriteString("S", "w", "/old/\x98\xC0.tif");
        ini.WriteString("S", "é", "é");
        ini.UpdateFile();
    }
    EXPECT_EQ(dir.Read("a.ini"), "[S]\r\nk=a??b=c\r\nw=/old/?\xC0.tif\r\n?=?\r\n");
    TIniFile ini(dir.File("a.ini"));
    EXPECT_EQ(ini.State(), TIniFileState::Text);
}

TEST(IniText, PiecesOfAFileAndTheFilesThatHoldNone) {
    TIniTextCheck split;
    EXPECT_TRUE(split.Feed("[S]\r"));
    EXPECT_FALSE(split.Passed());  // the CR waits for its LF
    EXPECT_TRUE(split.Feed("\nk=1\r\n"));
    EXPECT_TRUE(split.Passed());
    TIniTextCheck broken;
    broken.Feed("[S]\r");
    EXPECT_FALSE(broken.Feed("k=1\r\n"));

    TempDir dir;
    dir.Write("text.ini", "[S]\r\nk=1\r\n");
    dir.Write("scan.bmp", std::string("BM\x36\x10\0\0\0\0\0\0\x36\0\0\0", 14) + std::string(4096, '\xFF'));
    std::filesystem::create_directory(dir.File("folder"));
    ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
    EXPECT_FALSE(NamesNoIniText(dir.File("text.ini")));
    EXPECT_FALSE(NamesNoIniText(dir.File("missing.ini")));
    EXPECT_TRUE(NamesNoIniText(dir.File("scan.bmp")));
    EXPECT_TRUE(NamesNoIniText(dir.File("folder")));
    EXPECT_TRUE(NamesNoIniText(dir.File("pipe")));  // and returns at once
}

// What a name stands for when the file is read: nothing yet (a new file,
// also behind a link that leads nowhere yet), or something that cannot be
// read, which is never written and says why.
TEST(IniFile, WhatTheNameStandsFor) {
    struct Row {
        const char* what;
        std::function<void(const TempDir& dir)> make;
        TIniFileState state;
        const char* reason;  // for a file that cannot be written
    };
    const Row rows[] = {
        {"no file", [](const TempDir&) {}, TIniFileState::New, ""},
        {"a link that leads nowhere yet",
         [](const TempDir& dir) { std::filesystem::create_symlink("models/a.ini", dir.File("a.ini")); },
         TIniFileState::New, ""},
        {"a directory", [](const TempDir& dir) { std::filesystem::create_directory(dir.File("a.ini")); },
         TIniFileState::Unreadable, "directory"},
        {"a FIFO", [](const TempDir& dir) { ::mkfifo(dir.File("a.ini").c_str(), 0600); }, TIniFileState::Unreadable,
         "FIFO"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TempDir dir;
        std::filesystem::create_directory(dir.File("models"));
        row.make(dir);
        TWatchdog watchdog(10, row.what);
        TIniFile ini(dir.File("a.ini"));
        EXPECT_EQ(ini.State(), row.state);
        ini.WriteString("S", "k", "v");
        if (row.state == TIniFileState::New) {
            ini.UpdateFile();
            EXPECT_EQ(dir.Read("a.ini"), "[S]\r\nk=v\r\n");
            continue;
        }
        try {
            ini.UpdateFile();
            ADD_FAILURE() << "written";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind(dir.File("a.ini") + ": ", 0), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find(row.reason), std::string::npos) << e.what();
        }
    }
}
