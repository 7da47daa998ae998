#pragma once

#include "foundation/text/result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace rs {

// An INI file held as its own bytes (GBK), line by line, so that a change touches only the line of the key it
// names: every other line, comment, unknown section and line ending stays byte for byte.
//
// Section and key names are matched without regard to ASCII letter case and to blanks at their ends. When a
// section or key occurs twice, the first one counts. Values are returned without the blanks at their ends.
// Lines that are neither a section header nor a key line (comments, garbage) are kept and otherwise ignored.
class IniFile final
{
public:
    IniFile();
    explicit IniFile(QByteArrayView content);

    // Reads a file. A missing file gives an empty IniFile; an unreadable one fails with the system's reason.
    static Result<IniFile> load(const QString &path);

    // Replaces the file atomically (a temporary file renamed over it), so that a crash never leaves a torn file.
    Result<void> save(const QString &path) const;

    std::optional<QByteArray> value(QByteArrayView section, QByteArrayView key) const;

    // Sets a key, spelled as given. An existing key line is rewritten in place (its line ending kept); a new key
    // goes after the last key line of its section; a new section goes to the end of the file. Line breaks in the
    // value become blanks, so that a value can never add lines of its own to the file.
    void setValue(QByteArrayView section, QByteArrayView key, QByteArrayView value);

    // Removes a key line; returns whether there was one.
    bool remove(QByteArrayView section, QByteArrayView key);

    QByteArray content() const;

private:
    struct Line
    {
        QByteArray text; // without its line ending
        QByteArray eol;  // "\r\n", "\n", "\r", or empty for a last line without one
    };
    // The lines before the first header form a section without a name that no look-up finds.
    struct Section
    {
        bool hasHeader = false;
        std::vector<Line> lines; // lines[0] is the header when hasHeader
        QHash<QByteArray, std::size_t> keys;
        std::size_t insertAt = 0; // where a new key goes: after the last key line, or after the header
    };

    static QByteArray normalName(QByteArrayView name);
    static void indexSection(Section &section);
    Section *findSection(QByteArrayView name);
    const Section *findSection(QByteArrayView name) const;
    QByteArray newLineEnding() const;
    void endLastLine();

    std::vector<Section> m_sections;
    QHash<QByteArray, std::size_t> m_sectionIndex; // normalised name -> first section of that name
};

} // namespace rs
