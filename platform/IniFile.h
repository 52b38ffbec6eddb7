#pragma once
// A private-profile (ini) file as Windows keeps it: Windows-1251 text, keys
// matched case-insensitively, the order of sections and keys kept, a changed
// value replaced in place and a new key added at the end of its section.
// Comments and lines that are not "key=value" are kept.
//
// Section names are matched case-insensitively too, or exactly when the
// file's user asks (TIniSectionMatch::Exact): the models ini names its
// sections after image paths, and here two paths that differ only in case
// are two files. A section is found by a scan of the names, or through an
// index of them once the scans have cost as much as making it, so a file of
// many sections costs one pass to read and one to write.
//
// The file is given back whole: every line that is not changed keeps its
// bytes, line end included, and new lines end as the file's first line does
// (CR LF in a new file). So only ini text (platform/IniText.h) is ever
// rewritten; anything else (an image picked by mistake) is refused, as is a
// file that cannot be read, and stays byte for byte.
//
// Strings in and out are UTF-8; a name that is no UTF-8 (from an old disk)
// goes in as the Windows-1251 bytes it is (Utf8ToCp1251). Written text that
// Windows-1251 cannot hold, or that would break a line (a character it
// lacks, a control character), becomes "?". A section or key name holding a
// character Windows-1251 lacks names nothing the file holds: reading it
// finds nothing, and writing it adds a section or key of its own (with "?"
// in that place), so that it never meets "?" or another such name.
//
// Changes are held in memory until UpdateFile() writes the file through a
// temporary file and a rename; nothing else writes it, so a TIniFile left
// without it (an exception thrown between two changes) leaves the file as
// it was.
//
// A UTF-8 byte-order mark that an editor put at the start is read past and
// kept.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

enum class TIniSectionMatch { CaseInsensitive, Exact };

// What the file held when it was read.
enum class TIniFileState {
    New,         // no such file: it is made on writing
    Text,        // ini text, read
    NotText,     // read, but no ini text: readable, never rewritten
    Unreadable,  // exists but cannot be read (no regular file, no permission): never rewritten
};

// How much of a file that is no ini text is read.
enum class TIniLoad {
    Whole,     // all of it, read as well as it goes (the settings file)
    TextOnly,  // up to its first bytes that are no ini text: such a file holds nothing here (a
               // writer that would refuse it anyway reads no gigabyte scan named by mistake)
};

class TIniFile {
public:
    explicit TIniFile(std::string fileName, TIniSectionMatch match = TIniSectionMatch::CaseInsensitive,
                      TIniLoad load = TIniLoad::Whole);
    ~TIniFile();  // writes nothing
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    const std::string& FileName() const { return fileName_; }
    TIniFileState State() const { return state_; }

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
    // could not be read or is no ini text (writing would lose or mangle its
    // content); the old file then stays.
    void UpdateFile();
    bool Modified() const { return modified_; }

private:
    struct Line;
    struct Section;
    class Output;

    void Load(TIniLoad load);
    void Parse();
    Section& AddSection(std::string name);
    void FoldName(Section& s);
    std::string_view MatchName(const Section& s) const;
    void MakeIndex() const;
    // By the name's Windows-1251 bytes: as given (reading finds what the
    // file holds) or as they would be written (IniBytes, for changes); none
    // for a name the file cannot hold.
    Section* FindSection(const std::string& name);
    const Section* FindSection(const std::string& name) const;
    Section* FindSection(const std::optional<std::string>& name);
    const Section* FindSection(const std::optional<std::string>& name) const;
    const std::vector<Line>& LinesOf(const Section& s) const;
    std::vector<Line>& LinesOf(Section& s);
    void Serialize(Output& out) const;

    std::string fileName_;
    TIniSectionMatch match_;
    TIniFileState state_ = TIniFileState::New;
    std::string unreadable_;      // why a file that exists could not be read ("FileName: reason")
    std::string bytes_;           // the file as read; the views below point into it
    std::string_view bom_;        // a UTF-8 byte-order mark at the start, or nothing
    std::string_view preamble_;   // lines before the first section
    std::string_view newline_ = "\r\n";
    std::vector<Section> sections_;
    mutable std::deque<std::vector<Line>> lineSets_;  // the lines of the sections read or changed
    std::deque<std::string> names_;  // names not in the file's bytes: made here, or folded
    // Finding sections (FindSection): the one found last, the names compared
    // by scans so far, and the index of the first section of each name,
    // made once the scans have cost as much.
    mutable size_t lastFound_ = SIZE_MAX;
    mutable size_t scanned_ = 0;
    mutable bool indexed_ = false;
    mutable std::unordered_map<std::string_view, size_t> index_;
    bool modified_ = false;
};
