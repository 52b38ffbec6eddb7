#pragma once
// A batch run under test: default settings with only the coordinate steps
// (0 to 2) enabled, a pinned clock (14:00:35, then 14:02:11 for every later
// reading), times in UTC, a scripted clipboard, and the log lines and
// progress positions the run reported.
#include "batch/ProcessFiles.h"
#include "core/FileUtils.h"
#include "core/Settings.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Locale.h"
#include "tests/support/TempDir.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

inline const std::string kRule(50, '_');

class BatchRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettingsToDefaults();
        OrientRasters = false;  // no image steps: 0, 1 and 2 only
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        SetLocaleSettings(TLocaleSettings{});
        clockReadings_ = 0;
        SetClockHook([this] {
            using namespace std::chrono;
            const sys_days day = year{2024} / May / 6;
            return clockReadings_++ == 0 ? day + 14h + 0min + 35s : day + 14h + 2min + 11s;
        });
        SetClipboardHook([this](const std::string& text) {
            clipboard.push_back(text);
            return clipboardWorks;
        });
        ClearStopRequest();
        std::filesystem::create_directories(scans);
    }

    void TearDown() override {
        SetClockHook({});
        SetClipboardHook({});
        ClearStopRequest();
        ResetSettingsToDefaults();
        SetLocaleSettings(TLocaleSettings{});
    }

    // Creates (empty) scan files in the scans directory; returns their paths.
    std::vector<std::string> MakeScans(const std::vector<std::string>& names) {
        std::vector<std::string> paths;
        for (const auto& name : names) {
            paths.push_back(scans + name);
            dir.Write("Maps/Scans/" + name, "scan");
        }
        return paths;
    }

    void Run(const std::vector<std::string>& files, const TBatchExtensions& ext = TBatchExtensions{},
             const std::string& searchDir = "") {
        ProcessFiles(
            files, 101, searchDir, [this](int32_t position) { progress.push_back(position); },
            [this](const std::string& msg) {
                log.push_back(msg);
                if (onLog) onLog(msg);
            },
            &fileOps, ext);
    }

    std::string ReadFile(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    TempDir dir;
    const std::string scans = dir.Path() + "Maps/Scans/";
    std::vector<std::string> log;
    std::vector<int32_t> progress;
    std::vector<std::string> fileOps;
    std::vector<std::string> clipboard;
    bool clipboardWorks = true;
    std::function<void(const std::string&)> onLog;  // runs inside the log callback

private:
    int clockReadings_ = 0;
};
