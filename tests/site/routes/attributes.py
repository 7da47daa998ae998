"""Attribute services of both sites, for the attribute downloads.

    http://www.1688.com/member/signin.htm
        the cookie page the Alibaba attribute download reads first (sets a cookie)
    http://offer.1688.com/offer/post/json/featureParameters.htm?categoryId=ID&featureType=product&type=sale
        the first-level attributes of Alibaba category ID (GBK): 品牌 with dependent attributes, 颜色, 货号
        without an input type, and one item without an fid
    http://spu.1688.com/spu/ajax/getLevelInfoByPath.htm?catId=ID&pathValues=f:v>f:v&callback=rndNNN
        the attributes below the chosen values, one item per line
    http://open.taobao.com/api_tool/props/ajaxProps.php?action=props&cid=ID&restBool=false
        the Taobao attributes and values (UTF-8): a dependent attribute before its parent, a sale attribute, a
        typed one, a multiple choice one and one whose parent never comes

Every name here is written for the tests of this program.
"""

from sitelib import gbk_page, route, utf8_page

ALI_FIRST = [
    '{"isSearchList":"Y","fid":1,"name":"品牌","isNeeded":"Y","inputType":1,"childrenFids":[5],'
    '"featureIdValues":[{"vid":"11","value":"若山"},{"vid":12,"value":"别家"}]}',
    '{"isSearchList":"N","fid":2,"name":"颜色","isNeeded":"N","inputType":2,'
    '"featureIdValues":[{"vid":21,"value":"红色"},{"vid":22,"value":"蓝色"}]}',
    '{"isSearchList":"N","fid":3,"name":"货号","isNeeded":"N","featureIdValues":[]}',
    '{"isSearchList":"N","name":"无编号","featureIdValues":[]}',
]

# The attributes below a path of chosen values.
ALI_LEVELS = {
    "1:11": ['{"fid":5,"name":"型号","isNeeded":"N","inputType":1,"childrenFids":[7],'
             '"featureIdValues":[{"vid":51,"value":"X1"}]}'],
    "1:12": ['{"fid":5,"name":"型号","isNeeded":"N","inputType":1,'
             '"featureIdValues":[{"vid":52,"value":"X2"}]}'],
    "1:11>5:51": ['{"fid":7,"name":"系列","isNeeded":"N","inputType":1,'
                  '"featureIdValues":[{"vid":71,"value":"春"}]}'],
}

TB_PROPS = [
    '{"is_color_prop":false,"pid":30,"name":"型号 ","must":false,"multi":false,"is_enum_prop":true,'
    '"parent_pid":20000,"parent_vid":201,"is_sale_prop":false}',
    '{"is_color_prop":false,"pid":20000,"name":"品牌","must":true,"multi":false,"is_enum_prop":true,'
    '"parent_pid":0,"parent_vid":0,"is_sale_prop":false}',
    '{"is_color_prop":true,"pid":1627207,"name":"颜色分类","must":false,"multi":true,"is_enum_prop":true,'
    '"parent_pid":0,"parent_vid":0,"is_sale_prop":true}',
    '{"is_color_prop":false,"pid":40,"name":"货号","must":true,"multi":false,"is_enum_prop":false,'
    '"parent_pid":0,"parent_vid":0,"is_sale_prop":false}',
    '{"is_color_prop":false,"pid":50,"name":"风格","must":false,"multi":true,"is_enum_prop":true,'
    '"parent_pid":0,"parent_vid":0,"is_sale_prop":false}',
    '{"is_color_prop":false,"pid":60,"name":"孤儿","must":false,"multi":false,"is_enum_prop":true,'
    '"parent_pid":99999,"parent_vid":1,"is_sale_prop":false}',
]

TB_VALUES = [
    '{"cid":162104,"pid":20000,"vid":201,"name":"若山 "}',
    '{"cid":162104,"pid":20000,"vid":202,"name":"别家"}',
    '{"cid":162104,"pid":30,"vid":301,"name":"X1"}',
    '{"cid":162104,"pid":1627207,"vid":28320,"name":"白色"}',
    '{"cid":162104,"pid":50,"vid":501,"name":"甜美"}',
    '{"cid":162104,"pid":50,"vid":502,"name":"通勤"}',
]


@route(r"^www\.1688\.com$", r"^/member/signin\.htm$", methods=("GET",))
def cookie_page(request):
    return gbk_page("<html><body>会员登录</body></html>", headers=[("Set-Cookie", "cna=local1; Path=/")])


@route(r"^offer\.1688\.com$", r"^/offer/post/json/featureParameters\.htm$")
def ali_first_level(request):
    return gbk_page('{"data":{"features":[%s]}}' % ",".join(ALI_FIRST), content_type="application/json; charset=gbk")


@route(r"^spu\.1688\.com$", r"^/spu/ajax/getLevelInfoByPath\.htm$")
def ali_below_value(request):
    callback = request.param("callback", "cb")
    items = ALI_LEVELS.get(request.param("pathValues", ""), [])
    lines = [callback + "({\"levels\":["] + items + ["]})"]
    return gbk_page("\r\n".join(lines), content_type="text/javascript; charset=gbk")


@route(r"^open\.taobao\.com$", r"^/api_tool/props/ajaxProps\.php$")
def tb_attributes(request):
    if request.param("action") != "props":
        return None
    return utf8_page('{"props":[\n%s\n],"values":[\n%s\n]}' % (",\n".join(TB_PROPS), ",\n".join(TB_VALUES)),
                     content_type="application/json; charset=utf-8")
