// The main of every test program: the platform started as the program
// starts it, fixed regional settings, so that results do not depend on the
// machine the tests run on, and a temporary directory of the program's own
// (TMPDIR), so that its work copies and their clean-up never meet those of
// other programs running at the same time.
#include "platform/Locale.h"
#include "platform/Startup.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

// A fresh directory below the system's temporary directory, removed with
// everything in it when the program ends.
class TPrivateTempDir {
public:
    TPrivateTempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tessamorin-tests-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
        if (!path_.empty()) ::setenv("TMPDIR", path_.c_str(), 1);
    }
    ~TPrivateTempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TPrivateTempDir(const TPrivateTempDir&) = delete;
    TPrivateTempDir& operator=(const TPrivateTempDir&) = delete;

private:
    std::string path_;
};

}  // namespace

int main(int argc, char** argv) {
    StartPlatform();
    ::testing::InitGoogleTest(&argc, argv);
    SetLocaleSettings(TLocaleSettings{});
    TPrivateTempDir temp;
    return RUN_ALL_TESTS();
}
