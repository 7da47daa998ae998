#pragma once

#include "mapping/catalogstore.h"

#include <QObject>

namespace rs {

// The download windows that the mapping windows open: the category download of a site and the attribute window
// of a category.
class MappingWindows : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // "更新阿里巴巴所有类目..." or "更新淘宝所有类目...".
    virtual void openCategoryUpdate(Site site) = 0;
    // "阿里巴巴类目所对应的属性" or "淘宝类目所对应的属性" for the category of the site's cID; startDownload starts
    // its download at once.
    virtual void openAttributes(Site site, qint64 cid, bool startDownload) = 0;

Q_SIGNALS:
    // An attribute download has ended: the conversion window pairs the attributes again.
    void attributesArrived();
};

} // namespace rs
