/*
 * Makes a uniquely named directory under the system temporary directory with mkdtemp when
 * constructed, and removes it with all its contents when destroyed. Write and Read move whole byte
 * strings to and from files named inside it. Copying is deleted, so only one object ever removes a
 * given directory.
 */
#pragma once
// A fresh temporary directory for one test, removed with everything in it.
#include <filesystem>
#include <fstream>
#include <string>
#include <cstdlib>

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tessamorin-test-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempDir() {
        std::error_code ec;
        // Owner permissions are restored first, so a test that made the directory read-only does
        // not stop its removal. Any errors are kept in ec and not thrown.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The directory with a trailing "/".
    std::string Path() const { return path_ + "/"; }
    std::string File(const std::string& name) const { return Path() + name; }

    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(File(name), std::ios::binary);
        out << bytes;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(File(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::string path_;
};
