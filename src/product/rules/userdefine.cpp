/*
 * Maps the USERDEFINE choice indexes to the fixed texts and decisions used when a product line is
 * written. Each function reads only the options it is given and keeps no state.
 */
#include "product/rules/userdefine.h"

using namespace Qt::StringLiterals;

namespace rs {

DescriptionSource descriptionSource(const UserDefineOptions &options)
{
    switch (options.UserDetail) {
    case 0:
        return DescriptionSource::Downloaded;
    case 2:
        return DescriptionSource::Link;
    default:
        return DescriptionSource::Empty;
    }
}

UserDefineColumns userDefineColumns(const UserDefineOptions &options)
{
    UserDefineColumns c;
    // Only choice 2 gives "14"; choices 0 and 1 both give "7".
    c.validity = options.UDValiDate == 2 ? u"14"_s : u"7"_s;
    // Choice 0 writes fixed costs, choice 1 writes payer "2" with zero costs, and any other value
    // writes the configured costs with payer "1".
    switch (options.ShipCost) {
    case 0:
        c.shipPayer = u"1"_s, c.postal = u"10"_s, c.ems = u"20"_s, c.express = u"10"_s;
        break;
    case 1:
        c.shipPayer = u"2"_s, c.postal = u"0"_s, c.ems = u"0"_s, c.express = u"0"_s;
        break;
    default:
        c.shipPayer = u"1"_s;
        c.postal = options.PostalCost.toString();
        c.ems = options.EMSCost.toString();
        c.express = options.ExpressCost.toString();
        break;
    }
    // Any value other than 0 writes "-2".
    c.inStore = options.UDapprovestatus == 0 ? u"0"_s : u"-2"_s;
    // Only choice 1 writes "1"; choices 0 and 2 both write "0".
    c.shopWindow = options.UDshopwindow == 1 ? u"1"_s : u"0"_s;
    c.discount = options.UDdiscount == 2 ? u"1"_s : u"0"_s;
    return c;
}

QString customYesNoFlag(int choice, QStringView pageText)
{
    if (choice == 1)
        return u"0"_s;
    if (choice == 2)
        return u"1"_s;
    QString value = pageText.toString();
    // Only ASCII spaces are removed, so text that holds other whitespace does not compare equal.
    value.remove(u' ');
    return value == u"有"_s ? u"1"_s : u"0"_s;
}

std::optional<CustomLocation> customLocation(const UserDefineOptions &options)
{
    if (options.UDProvince.isEmpty() || options.UDCity.isEmpty())
        return std::nullopt;
    return CustomLocation{options.UDProvince, options.UDCity};
}

} // namespace rs
