/*
 * Builds the province and city choice lists from a fixed table, once, on first use. The first call
 * to tables() puts the page-location item in front of the province names and splits each row's
 * blank-separated city text into a list keyed by its province; provinceList and citiesOf then read
 * only from that built table. citiesOf answers the empty text and the page-location item itself,
 * so those give one entry instead of a failed lookup.
 */
#include "product/rules/locations.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

struct ProvinceRow
{
    QStringView province;
    QStringView cities; // blank-separated; the capital first
};

// In the order of the province list.
constexpr ProvinceRow Rows[] = {
    {u"北京", u"北京"},
    {u"上海", u"上海 崇明 朱家角"},
    {u"天津", u"天津"},
    {u"重庆", u"重庆"},
    {u"浙江", u"杭州 湖州 嘉兴 金华 丽水 宁波 衢州 绍兴 台州 温州 舟山 义乌 慈溪 余姚 诸暨"},
    {u"安徽", u"合肥 安庆 蚌埠 亳州 巢湖 池州 滁州 阜阳 淮北 淮南 黄山 六安 马鞍山 宿州 铜陵 芜湖 宣城"},
    {u"福建", u"福州 福安 龙岩 南平 宁德 莆田 泉州 三明 邵武 石狮 永安 武夷山 厦门 漳州"},
    {u"甘肃", u"兰州 白银 定西 甘南 嘉峪关 金昌 酒泉 临夏 陇南 平凉 庆阳 天水 武威 张掖"},
    {u"广东", u"广州 潮州 东莞 佛山 河源 惠州 江门 揭阳 茂名 梅州 清远 汕头 汕尾 韶关 深圳 阳江 云浮 湛江 肇庆 "
              u"中山 珠海 顺德 南海 番禺 增城 从化 花都"},
    {u"广西", u"南宁 百色 北海 崇左 防城港 贵港 桂林 河池 贺州 来宾 柳州 钦州 梧州 玉林"},
    {u"贵州", u"贵阳 安顺 毕节 都匀 凯里 六盘水 铜仁 兴义 遵义"},
    {u"海南", u"海口 儋州 东方 琼海 三亚 万宁 文昌 五指山"},
    {u"河北", u"石家庄 保定 沧州 承德 邯郸 衡水 廊坊 秦皇岛 唐山 邢台 张家口"},
    {u"黑龙江", u"哈尔滨 大庆 大兴安岭 鹤岗 黑河 鸡西 佳木斯 牡丹江 七台河 齐齐哈尔 双鸭山 绥化 伊春"},
    {u"河南", u"郑州 安阳 鹤壁 济源 焦作 开封 洛阳 漯河 南阳 平顶山 濮阳 三门峡 商丘 新乡 信阳 许昌 周口 驻马店"},
    {u"香港", u"香港 九龙 新界"},
    {u"湖北", u"武汉 鄂州 恩施 黄冈 黄石 荆门 荆州 潜江 神农架 十堰 随州 天门 仙桃 咸宁 襄樊 孝感 宜昌"},
    {u"湖南", u"长沙 常德 郴州 衡阳 怀化 娄底 邵阳 湘潭 湘西 益阳 永州 岳阳 张家界 株洲"},
    {u"江苏", u"南京 常州 淮安 连云港 南通 苏州 宿迁 泰州 无锡 徐州 盐城 扬州 镇江 常熟 江阴 昆山 张家港 太仓 "
              u"吴江 宜兴 丹阳 海门 启东 如皋 靖江 泰兴 溧阳"},
    {u"江西", u"南昌 抚州 赣州 吉安 景德镇 九江 萍乡 上饶 新余 宜春 鹰潭"},
    {u"吉林", u"长春 白城 白山 吉林 辽源 四平 松原 通化 延边"},
    {u"辽宁", u"沈阳 鞍山 本溪 朝阳 大连 丹东 抚顺 阜新 葫芦岛 锦州 辽阳 盘锦 铁岭 营口"},
    {u"澳门", u"澳门"},
    {u"内蒙古", u"呼和浩特 阿拉善盟 巴彦淖尔 包头 赤峰 鄂尔多斯 呼伦贝尔 通辽 乌海 乌兰察布 锡林郭勒盟 兴安盟"},
    {u"宁夏", u"银川 固原 石嘴山 吴忠"},
    {u"青海", u"西宁 果洛 海北 海东 海南 海西 黄南 玉树"},
    {u"山东", u"济南 滨州 德州 东营 菏泽 济宁 莱芜 聊城 临沂 青岛 日照 泰安 威海 潍坊 烟台 枣庄 淄博"},
    {u"山西", u"太原 长治 大同 晋城 晋中 临汾 吕梁 朔州 忻州 阳泉 运城"},
    {u"陕西", u"西安 安康 宝鸡 汉中 商洛 铜川 渭南 咸阳 延安 榆林"},
    {u"四川", u"成都 阿坝 巴中 达州 德阳 甘孜 广安 广元 乐山 凉山 泸州 眉山 绵阳 南充 内江 攀枝花 遂宁 雅安 宜宾 "
              u"资阳 自贡"},
    {u"台湾", u"台北 基隆 台南 台中 新竹 嘉义 高雄 金门县 南投县 台北县 宜兰县 新竹县 桃园县 苗栗县 台中县 彰化县 "
              u"嘉义县 云林县 台南县 高雄县 屏东县 台东县 花莲县 澎湖县 其它"},
    {u"新疆", u"乌鲁木齐 阿克苏 阿勒泰 巴音郭楞 博尔塔拉 昌吉 哈密 和田 喀什 克拉玛依 克孜勒苏 石河子 塔城 吐鲁番 "
              u"伊犁"},
    {u"西藏", u"拉萨 阿里 昌都 林芝 那曲 日喀则 山南"},
    {u"云南", u"昆明 保山 楚雄 大理 德宏 迪庆 红河 丽江 临沧 怒江 普洱 曲靖 文山 西双版纳 玉溪 昭通"},
    {u"海外", u"美国 英国 法国 瑞士 澳洲 新西兰 加拿大 奥地利 韩国 日本 德国 意大利 西班牙 俄罗斯 泰国 印度 荷兰 "
              u"新加坡 其它国家"},
};

struct Tables
{
    QStringList provinces;
    QHash<QString, QStringList> cities;
};

const Tables &tables()
{
    // A function-local static is initialised once; C++ runs that initialisation a single time even
    // when several threads make the first call together.
    static const Tables t = [] {
        Tables built;
        // The page-location item goes first, so the province list holds 36 entries: it and the 35
        // rows, in row order.
        built.provinces.append(PageLocationItem.toString());
        for (const ProvinceRow &row : Rows) {
            built.provinces.append(row.province.toString());
            // Adjacent literals of the long rows join into one text before the split, and
            // SkipEmptyParts drops any empty piece a doubled blank would leave; for example the 上海
            // row gives three cities with 上海 first.
            built.cities.insert(row.province.toString(), row.cities.toString().split(u' ', Qt::SkipEmptyParts));
        }
        return built;
    }();
    return t;
}

} // namespace

const QStringList &provinceList()
{
    return tables().provinces;
}

QStringList citiesOf(QStringView province)
{
    // An empty text counts as the page-location item, so a cleared province choice still gives a
    // one-entry city list.
    if (province.isEmpty() || province == PageLocationItem)
        return {PageLocationItem.toString()};
    // The lookup is an exact match with no trimming; QHash::value returns an empty list for a
    // missing key, so an unknown name or "北京 " with a trailing blank gives no cities.
    return tables().cities.value(province.toString());
}

} // namespace rs
