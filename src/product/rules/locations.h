#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace rs {

// The text of the first item of the province and city lists: the location comes from the page.
inline constexpr QStringView PageLocationItem = u"源数据";

// The province choice list of the custom-fields window, "源数据" first, then the 35 places.
const QStringList &provinceList();

// The cities of a province in list order: capital first, then the other cities. "源数据" or an empty text gives
// the single entry "源数据"; a text that names no province gives no entries.
QStringList citiesOf(QStringView province);

} // namespace rs
