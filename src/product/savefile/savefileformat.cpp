/*
 * Builds the header line of the two import-file layouts and encodes text as UTF-16LE.
 * saveFileHeaderBytes puts the byte-order mark FF FE before the cached header line, and all text
 * goes through appendUtf16Le, which copies code units straight across on a little-endian host and
 * swaps them on a big-endian one.
 */
#include "product/savefile/savefileformat.h"

#include <QStringList>
#include <QSysInfo>
#include <QtEndian>

#include <cstring>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// The list holds 44 names; V5 adds one more, and both layouts add the link column, giving 46 or
// 45, which must stay in step with headerColumnCount.
QString buildHeader(SaveFileLayout layout)
{
    const bool v5 = layout == SaveFileLayout::V5;
    QStringList names = {
        u"宝贝名称"_s,
        u"宝贝类目"_s,
        u"店铺类目"_s,
        u"新旧程度"_s,
        u"省"_s,
        u"城市"_s,
        u"出售方式"_s,
        u"宝贝价格"_s,
        u"加价幅度"_s,
        u"宝贝数量"_s,
        u"有效期"_s,
        u"运费承担"_s,
        u"平邮"_s,
        u"EMS"_s,
        u"快递"_s,
        u"付款方式"_s,
        u"支付宝"_s,
        u"发票"_s,
        u"保修"_s,
        u"自动重发"_s,
        u"放入仓库"_s,
        u"橱窗推荐"_s,
        v5 ? u"开始时间"_s : u"发布时间"_s,
        u"心情故事"_s,
        u"宝贝描述"_s,
        u"宝贝图片"_s,
        u"宝贝属性"_s,
        u"团购价"_s,
        u"最小团购件数"_s,
        u"邮费模版ID"_s,
        u"会员打折"_s,
        u"修改时间"_s,
        u"上传状态"_s,
        u"图片状态"_s,
        u"返点比例"_s,
        u"新图片"_s,
        u"视频"_s,
        u"销售属性组合"_s,
        u"用户输入ID串"_s,
        u"用户输入名-值对"_s,
        u"商家编码"_s,
        u"销售属性别名"_s,
        u"代充类型"_s,
        u"宝贝编号"_s,
    };
    // The extra V5 column goes before the link, so the link is the last column in both layouts.
    if (v5)
        names << u"数字ID"_s;
    names << u"宝贝链接"_s;
    return names.join(u'\t') + u"\r\n"_s;
}

} // namespace

SaveFileLayout saveFileLayout(int tbVersion)
{
    // Only 0 picks V5; any other value, negative ones included, picks V4.
    return tbVersion == 0 ? SaveFileLayout::V5 : SaveFileLayout::V4;
}

int headerColumnCount(SaveFileLayout layout)
{
    return layout == SaveFileLayout::V5 ? 46 : 45;
}

QString saveFileHeaderLine(SaveFileLayout layout)
{
    // Each layout's line is built once, on first use, and C++ makes this static initialisation
    // thread-safe.
    static const QString v5 = buildHeader(SaveFileLayout::V5);
    static const QString v4 = buildHeader(SaveFileLayout::V4);
    return layout == SaveFileLayout::V5 ? v5 : v4;
}

QByteArray saveFileHeaderBytes(SaveFileLayout layout)
{
    QByteArray bytes("\xFF\xFE", 2);
    appendUtf16Le(bytes, saveFileHeaderLine(layout));
    return bytes;
}

void appendUtf16Le(QByteArray &out, QStringView text)
{
    const qsizetype start = out.size();
    const qsizetype bytes = text.size() * 2;
    out.resize(start + bytes);
    char *dest = out.data() + start;
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        if (bytes > 0)
            std::memcpy(dest, text.utf16(), size_t(bytes));
    } else {
        qToLittleEndian<char16_t>(text.utf16(), text.size(), dest);
    }
}

QByteArray toUtf16Le(QStringView text)
{
    QByteArray out;
    appendUtf16Le(out, text);
    return out;
}

} // namespace rs
