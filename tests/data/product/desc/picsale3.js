var offer_details={"offerDesc":"<p>销售图片</p>","success":true};
