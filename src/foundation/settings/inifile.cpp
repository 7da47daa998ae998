/*
 * Splits a settings file's bytes into sections of lines, each line keeping its own ending, and
 * indexes the first line of each key by its normalised name. Reads go through the section and key
 * indexes; setValue and remove edit single lines and keep the indexes in step. content joins texts
 * and endings back together, so bytes loaded and saved unchanged come out identical.
 */
#include "foundation/settings/inifile.h"

#include "foundation/settings/settingsfile.h"

#include <QFileInfo>
#include <QSaveFile>

namespace rs {
namespace {

bool isBlank(char c)
{
    // Only these ASCII blanks count; bytes of other characters are never trimmed.
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n';
}

QByteArrayView trimmed(QByteArrayView text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

// The name of a section header line ("[name]" after optional blanks), or nothing.
std::optional<QByteArrayView> headerName(QByteArrayView line)
{
    const QByteArrayView text = trimmed(line);
    if (!text.startsWith('['))
        return std::nullopt;
    // Text after the first ']' is ignored: "[net] x" names net, "[]" names an empty section, and
    // "[net" without ']' is no header.
    const qsizetype close = text.indexOf(']');
    if (close < 0)
        return std::nullopt;
    return text.sliced(1, close - 1);
}

// The key of a key line ("key=value"), or nothing for comments and other lines.
std::optional<QByteArrayView> keyName(QByteArrayView line)
{
    // The first '=' splits key from value, so "a=b=c" has key a; a line whose part before '='
    // starts with ';' is a comment.
    const qsizetype eq = line.indexOf('=');
    if (eq < 0)
        return std::nullopt;
    const QByteArrayView key = trimmed(line.first(eq));
    if (key.isEmpty() || key.startsWith(';'))
        return std::nullopt;
    return key;
}

} // namespace

IniFile::IniFile()
{
    // One headerless section takes the lines before any header, so m_sections is never empty.
    m_sections.emplace_back();
}

IniFile::IniFile(QByteArrayView content)
{
    m_sections.emplace_back();
    qsizetype pos = 0;
    const qsizetype size = content.size();
    while (pos < size) {
        qsizetype end = pos;
        while (end < size && content[end] != '\n' && content[end] != '\r')
            ++end;
        Line line{content.sliced(pos, end - pos).toByteArray(), {}};
        if (end < size) {
            // "\r\n" is one ending, a lone "\r" or "\n" another: "a\r\r\nb" gives "a" ending "\r",
            // "" ending "\r\n", and "b" with none.
            const qsizetype eolLength = (content[end] == '\r' && end + 1 < size && content[end + 1] == '\n') ? 2 : 1;
            line.eol = content.sliced(end, eolLength).toByteArray();
            end += eolLength;
        }
        pos = end;

        if (const auto name = headerName(line.text)) {
            const QByteArray normal = normalName(*name);
            Section section;
            section.hasHeader = true;
            section.lines.push_back(std::move(line));
            m_sections.push_back(std::move(section));
            // A repeated header opens a section of its own, kept for output, but look-ups keep
            // reaching the first one.
            if (!m_sectionIndex.contains(normal))
                m_sectionIndex.insert(normal, m_sections.size() - 1);
        } else {
            m_sections.back().lines.push_back(std::move(line));
        }
    }
    for (Section &section : m_sections)
        indexSection(section);
}

Result<IniFile> IniFile::load(const QString &path)
{
    const Result<QByteArray> bytes = readSettingsFile(path);
    if (!bytes)
        return fail(bytes.error());
    return IniFile(bytes.value());
}

Result<void> IniFile::save(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    // The user's alone, whatever the umask: the file names the user's proxy and accounts.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray bytes = content();
    // A short write counts as failure; cancelWriting drops the temporary file and leaves the old
    // file as it was.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return fail(error);
    }
    return {};
}

QByteArray IniFile::normalName(QByteArrayView name)
{
    return trimmed(name).toByteArray().toLower();
}

void IniFile::indexSection(Section &section)
{
    section.keys.clear();
    // Without a key line new keys go straight after the header, or at the start of the headerless
    // section.
    section.insertAt = section.hasHeader ? 1 : 0;
    for (std::size_t i = section.hasHeader ? 1 : 0; i < section.lines.size(); ++i) {
        if (const auto key = keyName(section.lines[i].text)) {
            const QByteArray normal = normalName(*key);
            if (!section.keys.contains(normal)) // the first occurrence of a key counts
                section.keys.insert(normal, i);
            // Comments after the last key line stay after keys added later.
            section.insertAt = i + 1;
        }
    }
}

const IniFile::Section *IniFile::findSection(QByteArrayView name) const
{
    const auto it = m_sectionIndex.constFind(normalName(name));
    return it == m_sectionIndex.constEnd() ? nullptr : &m_sections[*it];
}

IniFile::Section *IniFile::findSection(QByteArrayView name)
{
    const auto it = m_sectionIndex.constFind(normalName(name));
    return it == m_sectionIndex.constEnd() ? nullptr : &m_sections[*it];
}

std::optional<QByteArray> IniFile::value(QByteArrayView section, QByteArrayView key) const
{
    const Section *found = findSection(section);
    if (!found)
        return std::nullopt;
    const auto it = found->keys.constFind(normalName(key));
    if (it == found->keys.constEnd())
        return std::nullopt;
    const QByteArray &text = found->lines[*it].text;
    // Everything after the first '=': "host = a=b " gives "a=b".
    return trimmed(QByteArrayView(text).sliced(text.indexOf('=') + 1)).toByteArray();
}

QByteArray IniFile::newLineEnding() const
{
    // New lines copy the file's first line ending; a file with none gets "\r\n".
    for (const Section &section : m_sections) {
        for (const Line &line : section.lines) {
            if (!line.eol.isEmpty())
                return line.eol;
        }
    }
    return QByteArrayLiteral("\r\n");
}

void IniFile::endLastLine()
{
    // The last section with lines ends the file; its last line gets an ending so the appended
    // section starts on a line of its own.
    for (auto section = m_sections.rbegin(); section != m_sections.rend(); ++section) {
        if (!section->lines.empty()) {
            if (section->lines.back().eol.isEmpty())
                section->lines.back().eol = newLineEnding();
            return;
        }
    }
}

void IniFile::setValue(QByteArrayView section, QByteArrayView key, QByteArrayView value)
{
    QByteArray text = key.toByteArray() + '=' + value.toByteArray();
    // The key is stored as given, not normalised, with no blanks around '='.
    text.replace('\r', ' ').replace('\n', ' ');

    if (Section *found = findSection(section)) {
        const auto it = found->keys.constFind(normalName(key));
        if (it != found->keys.constEnd()) {
            found->lines[*it].text = std::move(text);
            return;
        }
        // found always has a header, since only header sections are indexed, so at is at least 1.
        // Every key line lies before at, so inserting here shifts no index held in keys.
        const std::size_t at = found->insertAt;
        // Only the file's last line can lack an ending; the new line must not be glued to it.
        if (found->lines[at - 1].eol.isEmpty())
            found->lines[at - 1].eol = newLineEnding();
        found->lines.insert(found->lines.begin() + static_cast<std::ptrdiff_t>(at),
                            Line{std::move(text), newLineEnding()});
        found->keys.insert(normalName(key), at);
        found->insertAt = at + 1;
        return;
    }

    endLastLine();
    const QByteArray eol = newLineEnding();
    Section added;
    added.hasHeader = true;
    // The name is written as given and indexed normalised; no section of that name existed, as
    // findSection failed.
    added.lines.push_back(Line{'[' + section.toByteArray() + ']', eol});
    added.lines.push_back(Line{std::move(text), eol});
    added.keys.insert(normalName(key), 1);
    added.insertAt = 2;
    m_sections.push_back(std::move(added));
    m_sectionIndex.insert(normalName(section), m_sections.size() - 1);
}

bool IniFile::remove(QByteArrayView section, QByteArrayView key)
{
    Section *found = findSection(section);
    if (!found)
        return false;
    const auto it = found->keys.constFind(normalName(key));
    if (it == found->keys.constEnd())
        return false;
    // Erasing shifts the lines after it, so the section is indexed anew; a later duplicate of the
    // removed key now counts.
    found->lines.erase(found->lines.begin() + static_cast<std::ptrdiff_t>(*it));
    indexSection(*found);
    return true;
}

QByteArray IniFile::content() const
{
    QByteArray out;
    for (const Section &section : m_sections) {
        for (const Line &line : section.lines)
            out += line.text + line.eol;
    }
    return out;
}

} // namespace rs
