#pragma once
// A temporary directory of the test program's own (TMPDIR), so that its work
// copies and their clean-up never meet those of other programs running at
// the same time: a fresh directory below the system's temporary directory,
// removed with everything in it when the program ends.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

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
