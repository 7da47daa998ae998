/*
 * Writes and reads the program's GBK settings.ini under a folder's settings subfolder. Writing
 * groups "SECTION/Key" entries by section into CRLF-ended lines. Reading scans the file line by
 * line for a key inside its section, matching both without regard to case.
 */
#include "support/settingsini.h"

#include "foundation/text/gbk.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace rs::test {

void writeSettingsIni(const QString &folder, const QMap<QString, QString> &keys)
{
    // QMap keeps its keys sorted, so sections come out in name order and each section's keys keep
    // the input map's order.
    QMap<QString, QStringList> sections;
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
        const QStringList parts = it.key().split(u'/');
        // ASSERT returns from this function, so nothing is written after a malformed key; "A/B/C"
        // splits into three parts and fails as well.
        ASSERT_EQ(parts.size(), 2) << "not SECTION/Key: " << it.key().toStdString();
        sections[parts.at(0)].append(parts.at(1) + u'=' + it.value());
    }
    QString text;
    for (auto it = sections.cbegin(); it != sections.cend(); ++it)
        text += u'[' + it.key() + u"]\r\n"_s + it.value().join(u"\r\n"_s) + u"\r\n"_s;
    const QString settings = QDir(folder).filePath(u"settings"_s);
    ASSERT_TRUE(QDir().mkpath(settings));
    QFile file(QDir(settings).filePath(u"settings.ini"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << file.errorString().toStdString();
    const QByteArray bytes = toGbk(text);
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QString readSettingsIni(const QString &folder, const QString &key)
{
    QFile file(QDir(folder).filePath(u"settings/settings.ini"_s));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString section = u'[' + key.section(u'/', 0, 0) + u']';
    const QString name = key.section(u'/', 1) + u'=';
    bool inSection = false;
    // Splitting on LF and trimming drops each line's CR; any later '[' line ends the section, and
    // the first matching key wins.
    for (QString line : fromGbk(file.readAll()).split(u'\n')) {
        line = line.trimmed();
        if (line.startsWith(u'['))
            inSection = line.compare(section, Qt::CaseInsensitive) == 0;
        else if (inSection && line.startsWith(name, Qt::CaseInsensitive))
            return line.mid(name.size());
    }
    return {};
}

} // namespace rs::test
