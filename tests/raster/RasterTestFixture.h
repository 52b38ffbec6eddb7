#pragma once
// A fixture for raster tests: a fresh directory for the test's files, which
// is also the temporary directory the work copies go to (TMPDIR), so that
// tests see exactly the work copies they made.
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include "core/Exception.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace rastertest {

class RasterFixture : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* old = std::getenv("TMPDIR")) oldTmp_ = old;
        workDir_ = dir_.Path() + "tmp";
        std::filesystem::create_directory(workDir_);
        ::setenv("TMPDIR", workDir_.c_str(), 1);
    }
    void TearDown() override {
        if (oldTmp_)
            ::setenv("TMPDIR", oldTmp_->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }

    std::string File(const std::string& name) const { return dir_.File(name); }

    // Names of the files in the work-copy directory.
    std::vector<std::string> TempFiles() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(workDir_)) names.push_back(e.path().string());
        return names;
    }

    TempDir dir_;
    std::string workDir_;
    std::optional<std::string> oldTmp_;
};

// The message of the exception f raises, or "(no exception)".
inline std::string MessageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return "(no exception)";
}

}  // namespace rastertest
