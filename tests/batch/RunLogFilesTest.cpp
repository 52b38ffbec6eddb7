// "Log.txt" and "Files.txt": Windows-1251 text with CR LF line ends, the log
// appended to the earlier runs' log or replacing it, and on every failure
// the old files kept byte for byte, with no temporary file left behind.
#include "batch/RunLogFiles.h"
#include "platform/Cp1251.h"
#include "platform/ProgramDir.h"
#include "tests/support/TempDir.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace fs = std::filesystem;

namespace {

const std::string kStars = std::string(50, '*') + "\r\n";

class RunLogFiles : public ::testing::Test {
protected:
    void SetUp() override { SetProgramDirectory(dir.Path()); }
    void TearDown() override { SetProgramDirectory(""); }

    // 6 May 2024, midday UTC: the same date in every time zone near Europe.
    static TDateTime Date() {
        using namespace std::chrono;
        return sys_days{year{2024} / May / 6} + 12h;
    }
    std::string Block(const std::vector<std::string>& lines) const {
        std::string text = kStars + "06.05.2024\r\n" + kStars;
        for (const std::string& line : lines) text += Utf8ToCp1251(line) + "\r\n";
        return text;
    }
    // Entries besides the log's lock file, which stays by design.
    size_t EntriesInDir() const {
        size_t n = 0;
        for (const auto& entry : fs::directory_iterator(dir.Path())) n += entry.path().filename() != ".Log.txt.lock";
        return n;
    }

    TempDir dir;
    const std::vector<std::string> lines = {"Обрабатываются файлы из списка", "", "(1) Обрабатывается файл: /../Сканы/M-34-37.tif"};
};

}  // namespace

TEST_F(RunLogFiles, LogIsAppendedOrReplacedAsAsked) {
    struct Row {
        const char* Name;
        bool OldLog;
        bool Append;
        bool OldKept;
    };
    const Row rows[] = {
        {"append, no old log: no empty lines before the block", false, true, false},
        {"append to the old log after two empty lines", true, true, true},
        {"replace the old log", true, false, false},
        {"replace, no old log", false, false, false},
    };
    const std::string old = "старый лог\r\n" + Utf8ToCp1251("последняя строка") + "\r\n";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        fs::remove(dir.File("Log.txt"));
        if (row.OldLog) dir.Write("Log.txt", old);
        SaveRunLog(lines, row.Append, Date());
        EXPECT_EQ(dir.Read("Log.txt"), (row.OldKept ? old + "\r\n\r\n" : std::string()) + Block(lines));
        EXPECT_EQ(EntriesInDir(), 1u);
    }
}

TEST_F(RunLogFiles, FileOperationsReplaceTheOldList) {
    dir.Write("Files.txt", "old list\r\n");
    const std::vector<std::string> ops = {"1. /Сканы/M-34-37.tif скопирован в\r   /Out/M-34-37.tif",
                                          "   /Сканы/M-34-37.tif удален"};
    SaveFileOpsList(ops);
    EXPECT_EQ(dir.Read("Files.txt"), Utf8ToCp1251(ops[0]) + "\r\n" + Utf8ToCp1251(ops[1]) + "\r\n");
    SaveFileOpsList({});
    EXPECT_EQ(dir.Read("Files.txt"), "");
}

// A file marked read-only is not replaced, as on Windows.
TEST_F(RunLogFiles, ReadOnlyFilesAreKept) {
    dir.Write("Log.txt", "old log\r\n");
    dir.Write("Files.txt", "old list\r\n");
    for (const char* name : {"Log.txt", "Files.txt"})
        fs::permissions(dir.File(name), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    for (bool append : {true, false}) EXPECT_ANY_THROW(SaveRunLog(lines, append, Date()));
    EXPECT_ANY_THROW(SaveFileOpsList({"line"}));
    EXPECT_EQ(dir.Read("Log.txt"), "old log\r\n");
    EXPECT_EQ(dir.Read("Files.txt"), "old list\r\n");
    EXPECT_EQ(EntriesInDir(), 2u);
}

// The disk fills up while the log is written (here: the process may write
// no file beyond a size limit): the earlier runs' log survives whole.
TEST_F(RunLogFiles, WriteFailingMidwayKeepsTheEarlierLog) {
    std::string old;
    for (int i = 0; i < 4000; ++i) old += Utf8ToCp1251("(" + std::to_string(i) + ") Обрабатывается файл\r\n");
    dir.Write("Log.txt", old);
    std::vector<std::string> many(2000, "Рамка карты обнаружена");

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = old.size() + 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    bool raised = false;
    try {
        SaveRunLog(many, true, Date());
    } catch (const std::exception&) {
        raised = true;
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_TRUE(raised);
    EXPECT_EQ(dir.Read("Log.txt"), old);
    EXPECT_EQ(EntriesInDir(), 1u) << "no temporary file is left";
}
