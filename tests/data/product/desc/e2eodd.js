var offer_details={"offerDesc":"<p>C:\\\\dir\\\\file</p>	<p>two	tabs</p>
<p>\"q\"</p>","success":true};