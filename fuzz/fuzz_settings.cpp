// settings.ini and the list files as the user (or an old version, or a broken disk) may leave them. The input is
// the file's bytes (GBK). Checked: an untouched file keeps every byte; after setting and removing the program's
// keys, what the file holds reads back as the same values; a list file read, written and read again gives the same
// lines. The typed store on such a file is fuzz_settingsstore.

#include "fuzzsupport.h"

#include "foundation/settings/inifile.h"
#include "foundation/settings/listfile.h"
#include "foundation/settings/settingskeys.h"

#include <QFile>

using namespace rs;
using namespace rs::fuzz;
using namespace Qt::StringLiterals;

namespace {

bool writeFile(const QString &path, QByteArrayView bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes.data(), bytes.size()) == bytes.size();
}

// Every key of the program's table reads the same from the file in memory and from its text read anew.
void checkReread(const IniFile &ini, const char *what)
{
    const IniFile reread(ini.content());
    for (const settingskeys::KeyDefinition &key : settingskeys::keyTable()) {
        if (ini.value(key.section, key.key) != reread.value(key.section, key.key))
            fail(what, QString::fromLatin1(key.section) + u'/' + QString::fromLatin1(key.key));
    }
}

void checkIniFile(QByteArrayView bytes)
{
    IniFile ini(bytes);
    check(ini.content() == bytes, "an untouched file keeps every byte");
    checkReread(ini, "a file read anew gives the values it was read with");

    const auto &keys = settingskeys::keyTable();
    const std::size_t first = bytes.isEmpty() ? 0 : static_cast<unsigned char>(bytes.front()) % keys.size();
    static const QByteArray values[] = {"1", "  blanks around  ", "two\r\nlines", "", "[NotASection]", "a=b"};
    for (std::size_t i = 0; i < std::size(values); ++i) {
        const settingskeys::KeyDefinition &key = keys[(first + i * 7) % keys.size()];
        ini.setValue(key.section, key.key, values[i]);
        QByteArray expected = values[i];
        expected.replace('\r', ' ').replace('\n', ' ');
        expected = expected.trimmed();
        const std::optional<QByteArray> stored = ini.value(key.section, key.key);
        check(stored && *stored == expected, "a value set reads back",
              QString::fromLatin1(key.section) + u'/' + QString::fromLatin1(key.key));
    }
    checkReread(ini, "a file with values set reads back the same");
    const settingskeys::KeyDefinition &removed = keys[first];
    ini.remove(removed.section, removed.key);
    checkReread(ini, "a file with a key removed reads back the same");
}

void checkListFile(QByteArrayView bytes)
{
    const QString path = scratchDir().filePath(u"list.txt"_s);
    if (!writeFile(path, bytes))
        fail("the list file could not be written");
    const Result<QStringList> lines = LoadList(path);
    check(lines, "a readable list file is read");
    check(SaveList(path, lines.value()), "the lines read are written");
    const Result<QStringList> again = LoadList(path);
    check(again, "the list written is read again");
    check(again.value() == lines.value(), "a list file written and read again gives the same lines");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes = inputBytes(data, size);
    checkIniFile(bytes);
    checkListFile(bytes);
    return 0;
}
