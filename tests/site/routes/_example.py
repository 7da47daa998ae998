"""A route module to copy: files in this folder are loaded at start-up in name order; names starting with "_"
(like this one) are skipped. Drop the leading "_" of a copy and fill in real pages.

    from sitelib import gbk_page, route


    @route(r"^shop\\d+\\.1688\\.com$", r"^/page/offerlist\\.htm$")
    def offer_list(request):
        page = request.int_param("pageNum", 1)
        return gbk_page("<html><body>第 %d 页</body></html>" % page)
"""
