var offer_details={"offerDesc":"<p class=\"intro\">	soft\\cotton
<b>\"best\"</b></p><a href=\"http://shop.example/a\">shop</a><embed src=\"http://flash.example/x.swf\"></embed>","success":true};