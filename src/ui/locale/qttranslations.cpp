#include "ui/locale/qttranslations.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// The kinds of entry that the file dialogs show in their "类型" column. Qt 6 names them in a class of its own, for
// which the distribution's Chinese catalogue has no texts yet.
class FileKindNames final : public QTranslator
{
public:
    using QTranslator::QTranslator;

    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        static const QHash<QByteArray, QString> names{
            {"Folder", u"文件夹"_s},   {"Drive", u"驱动器"_s},      {"File", u"文件"_s},
            {"%1 File", u"%1 文件"_s}, {"Shortcut", u"快捷方式"_s}, {"Unknown", u"未知"_s},
        };
        return names.value(QByteArray(sourceText));
    }
    bool isEmpty() const override { return false; }
};

} // namespace

QTranslator *installQtChineseTranslations(QCoreApplication &app)
{
    auto *translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), u"qtbase"_s, u"_"_s,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    // Owned by the catalogue, so that removing and deleting it takes both.
    QCoreApplication::installTranslator(new FileKindNames(translator));
    return translator;
}

} // namespace rs
