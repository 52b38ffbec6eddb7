#pragma once
// A private-profile (ini) file as Windows keeps it: Windows-1251 text with CRLF
// lines, sections and keys matched case-insensitively, the order of sections
// and keys kept, a changed value replaced in place and a new key added at the
// end of its section. Comments and lines that are not "key=value" are kept.
//
// Strings in and out are UTF-8. Changes are held in memory until UpdateFile()
// (or the destructor, which never throws) writes the file.
#include <cstdint>
#include <string>
#include <vector>

class TIniFile {
public:
    explicit TIniFile(std::string fileName);
    ~TIniFile();
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    const std::string& FileName() const { return fileName_; }

    bool SectionExists(const std::string& section) const;
    bool ValueExists(const std::string& section, const std::string& key) const;

    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& def) const;
    // Decimal, or hexadecimal with a leading "$" or "0x"; a missing or
    // non-numeric value gives the default.
    int32_t ReadInteger(const std::string& section, const std::string& key, int32_t def) const;
    // Read as an integer; any non-zero value is true.
    bool ReadBool(const std::string& section, const std::string& key, bool def) const;

    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, int32_t value);
    void WriteBool(const std::string& section, const std::string& key, bool value);

    // The keys of a section in file order.
    std::vector<std::string> ReadSection(const std::string& section) const;
    std::vector<std::string> ReadSections() const;
    void DeleteKey(const std::string& section, const std::string& key);
    void EraseSection(const std::string& section);

    // Writes the file when anything changed. Throws std::runtime_error (with
    // the reason) when the file cannot be written, or when it exists but
    // could not be read (writing would lose its content); the old file then
    // stays.
    void UpdateFile();
    bool Modified() const { return modified_; }

private:
    struct Line {
        std::string text;   // the whole line when it is not a key line
        std::string key;    // empty for lines that are not "key=value"
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<Line> lines;
    };

    void Load();
    Section* FindSection(const std::string& name);
    const Section* FindSection(const std::string& name) const;
    static Line* FindKey(Section& section, const std::string& key);
    static const Line* FindKey(const Section& section, const std::string& key);
    std::string Serialize() const;

    std::string fileName_;
    std::vector<std::string> preamble_;  // lines before the first section
    std::vector<Section> sections_;
    bool modified_ = false;
    bool unreadable_ = false;
};
