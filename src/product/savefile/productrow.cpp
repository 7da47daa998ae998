/*
 * Turns one product record into a line of the save file. RowBuilder gathers the fields into a
 * single preallocated string: every field after the first is preceded by a tab, quoted fields are
 * wrapped in double quotes, and any tab, CR or LF inside a value becomes a blank. FormatProductRow
 * picks the description, sale attributes and price from the options and the record, and sizes the
 * builder from the record's long fields. It then writes the columns in a fixed order, adding the
 * numeric ID column only in the V5 layout; fromSettings builds those options from the settings.
 */
#include "product/savefile/productrow.h"

#include "product/parser/productrecord.h"

using namespace Qt::StringLiterals;

namespace rs {

namespace {

class RowBuilder final
{
public:
    // Reserving up front lets the appends of one row run without regrowing the string.
    explicit RowBuilder(qsizetype capacity) { m_text.reserve(capacity); }

    void bare(QStringView value)
    {
        separate();
        put(value);
    }
    void quoted(QStringView value)
    {
        separate();
        m_text.append(u'"');
        put(value);
        m_text.append(u'"');
    }
    QString finish()
    {
        // The trailing tab adds the empty last field; moving the text out leaves the builder
        // empty, so finish belongs at the end.
        m_text.append(u"\t\r\n");
        return std::move(m_text);
    }

private:
    void separate()
    {
        if (m_first)
            m_first = false;
        else
            m_text.append(u'\t');
    }
    void put(QStringView value)
    {
        // Appends first, then blanks control characters only from start onward, so the separators
        // already written stay; "a\tb" becomes "a b". The pointers are taken after the append
        // because the append may reallocate.
        const qsizetype start = m_text.size();
        m_text.append(value);
        QChar *c = m_text.data() + start;
        QChar *const end = m_text.data() + m_text.size();
        for (; c != end; ++c) {
            const char16_t u = c->unicode();
            if (u == u'\t' || u == u'\r' || u == u'\n')
                *c = u' ';
        }
    }

    QString m_text;
    bool m_first = true;
};

} // namespace

ProductRowOptions ProductRowOptions::fromSettings(int tbVersion, const UserDefineOptions &userDefine, bool isSalePros)
{
    ProductRowOptions options;
    options.layout = saveFileLayout(tbVersion);
    options.custom = userDefineColumns(userDefine);
    options.description = descriptionSource(userDefine);
    options.saleAttributes = isSalePros;
    return options;
}

QString FormatProductRow(const ProductRecord &r, const ProductRowOptions &o)
{
    const QString &description = o.description == DescriptionSource::Empty ? QString() : r.Description;
    const QString &sku = o.saleAttributes ? r.SkuText : QString();
    // The lowest sale-attribute price wins when there is one; otherwise the plain price text is
    // used.
    const QString &price = r.SkuMinPrice.isEmpty() ? r.PriceText : r.SkuMinPrice;
    const UserDefineColumns &c = o.custom;

    // Only a size hint: OfferId counts twice for the V5 column, and 256 covers the short fields,
    // quotes and tabs. A longer row simply grows the string.
    RowBuilder row(r.RowTitle.size() + description.size() + r.PropertyText.size() + r.NewImages.size() + sku.size() +
                   r.InputPropIds.size() + r.InputPropPairs.size() + r.SkuAliases.size() + 2 * r.OfferId.size() +
                   r.Link.size() + 256);

    row.quoted(r.RowTitle);       // 1 宝贝名称
    row.bare(r.TaobaoCategoryId); // 2 宝贝类目
    row.quoted({});               // 3 店铺类目
    row.bare({});                 // 4 新旧程度
    row.quoted(r.Province);       // 5 省
    row.quoted(r.City);           // 6 城市
    row.quoted(u"b");             // 7 出售方式
    row.bare(price);              // 8 宝贝价格
    row.bare(u"0");               // 9 加价幅度
    row.bare(r.Quantity);         // 10 宝贝数量
    row.bare(c.validity);         // 11 有效期
    row.bare(c.shipPayer);        // 12 运费承担
    row.bare(c.postal);           // 13 平邮
    row.bare(c.ems);              // 14 EMS
    row.bare(c.express);          // 15 快递
    row.bare({});                 // 16 付款方式
    row.bare({});                 // 17 支付宝
    row.bare(r.Invoice);          // 18 发票
    row.bare(r.Warranty);         // 19 保修
    row.bare(u"1");               // 20 自动重发
    row.bare(c.inStore);          // 21 放入仓库
    row.bare(c.shopWindow);       // 22 橱窗推荐
    row.bare({});                 // 23 开始时间 / 发布时间
    row.bare({});                 // 24 心情故事
    row.quoted(description);      // 25 宝贝描述
    row.bare({});                 // 26 宝贝图片
    row.quoted(r.PropertyText);   // 27 宝贝属性
    row.bare({});                 // 28 团购价
    row.bare({});                 // 29 最小团购件数
    row.bare(u"0");               // 30 邮费模版ID
    row.bare(c.discount);         // 31 会员打折
    row.bare({});                 // 32 修改时间
    row.bare(u"200");             // 33 上传状态
    row.bare({});                 // 34 图片状态
    row.bare(u"0");               // 35 返点比例
    row.quoted(r.NewImages);      // 36 新图片
    row.quoted({});               // 37 视频
    row.quoted(sku);              // 38 销售属性组合
    row.quoted(r.InputPropIds);   // 39 用户输入ID串
    row.quoted(r.InputPropPairs); // 40 用户输入名-值对
    row.quoted(c.merchantCode);   // 41 商家编码
    row.quoted(r.SkuAliases);     // 42 销售属性别名
    row.quoted(u"0");             // 43 代充类型
    row.quoted(r.OfferId);        // 44 宝贝编号
    // The extra column moves the link from column 45 to column 46.
    if (o.layout == SaveFileLayout::V5)
        row.quoted(r.OfferId); // 45 数字ID
    row.quoted(r.Link);        // 46 (V5) / 45 (V4) 宝贝链接
    return row.finish();       // the empty last field, CR LF
}

} // namespace rs
