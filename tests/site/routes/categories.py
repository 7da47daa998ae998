"""Category lists of both sites, for the category downloads.

    http://offer.1688.com/offer/post/json/categoryList.htm?categoryId=ID&tradeType=1
        the children of Alibaba category ID (0: the top level), GBK, items like
        {"id":10,"name":"服装","isLeaf":"false"}
    http://one.offer.1688.com/...      the same service with a single top-level category
    http://open.taobao.com/api_tool/props/ajaxProps.php?cid=ID&action=childCid&restBool=false
        the children of Taobao category ID, items like {"cid":16,"is_parent":true,"name":"女装\\/女士精品"}

A category that is not in the tree has no children (an empty list). Every name here is written for the tests of
this program.
"""

from sitelib import gbk_page, route

# Alibaba: parent id -> [(id, name, isLeaf text)]. "maybe" is no boolean text: the category counts as a parent.
ALI_TREE = {
    0: [(10, "服装", "false"), (20, "数码", "false"), (30, "家居", "false")],
    10: [(1001, "女装", "false"), (1002, "男装", "false"), (1003, "童装", "true")],
    1001: [(100101, "连衣裙", "true"), (100102, "半身裙", "true")],
    1002: [(100201, "衬衫", "true")],
    20: [(2001, "手机", "true"), (2002, "配件", "maybe")],
    30: [(3001, "厨具", "true")],
}

ALI_SINGLE = {
    0: [(90, "独苗", "false")],
    90: [(9001, "子类", "true")],
}

# Taobao: parent id -> [(cid, name as the answer writes it, is_parent text)].
TB_TREE = {
    0: [(16, "女装\\/女士精品", "true"), (50008, "数码", "true"), (30, "家居", "true")],
    16: [(162104, "连衣裙", "false"), (1623, "半身裙", "false")],
    50008: [(500081, "手机", "true"), (500082, "相机", "false")],
    500081: [(5000811, "智能手机", "false")],
    30: [(3001, "厨具", "yes")],
}


def _ali_list(tree, request):
    parent = request.int_param("categoryId", 0)
    items = ['{"id":%d,"name":"%s","isLeaf":"%s","postable":true}' % child for child in tree.get(parent, [])]
    return gbk_page('{"result":{"success":true,"categories":[%s]}}' % ",".join(items),
                    content_type="application/json; charset=gbk")


@route(r"^offer\.1688\.com$", r"^/offer/post/json/categoryList\.htm$")
def ali_categories(request):
    return _ali_list(ALI_TREE, request)


@route(r"^one\.offer\.1688\.com$", r"^/offer/post/json/categoryList\.htm$")
def ali_single_category(request):
    return _ali_list(ALI_SINGLE, request)


@route(r"^open\.taobao\.com$", r"^/api_tool/props/ajaxProps\.php$")
def tb_categories(request):
    if request.param("action") != "childCid":
        return None
    parent = request.int_param("cid", 0)
    items = ['{"cid":%d,"is_parent":%s,"name":"%s","status":"normal"}' % (cid, parent_flag, name)
             for cid, name, parent_flag in TB_TREE.get(parent, [])]
    return gbk_page('{"itemcats":[%s]}' % ",".join(items), content_type="application/json; charset=gbk")
