/*
 * Builds the one progress line shared by the window and the terminal from a RunProgress snapshot
 * and a RunPace estimate; progressFigures picks the layout by the snapshot's kind and uses
 * durationText for the time left.
 */
#include "run/runprogress.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace rs {

QString durationText(qint64 seconds)
{
    // Negative input is clamped, so a negative estimate shows as "0秒".
    seconds = std::max<qint64>(0, seconds);
    const auto two = [](qint64 value) { return QString::number(value).rightJustified(2, u'0'); };
    if (seconds < 60)
        return QString::number(seconds) + u"秒"_s;
    if (seconds < 3600)
        return QString::number(seconds / 60) + u"分"_s + two(seconds % 60) + u"秒"_s;
    // Past an hour the seconds are dropped: 7625 gives 7625 / 3600 = 2, 7625 % 3600 = 425, 425 /
    // 60 = 7, so "2小时07分".
    return QString::number(seconds / 3600) + u"小时"_s + two(seconds % 3600 / 60) + u"分"_s;
}

QString progressFigures(const RunProgress &progress, const RunPace &pace, bool paused)
{
    QString text;
    switch (progress.kind) {
    case RunProgress::Kind::None:
        return {};
    case RunProgress::Kind::List:
        // A page total of 0 is still unknown and shows as "?", for example "页面 3/?，产品 40 个".
        text = u"页面 "_s + QString::number(progress.pagesRead) + u'/' +
               (progress.pagesToRead > 0 ? QString::number(progress.pagesToRead) : u"?"_s) + u"，产品 "_s +
               QString::number(progress.productsFound) + u" 个"_s;
        break;
    case RunProgress::Kind::Product:
        text = u"产品 "_s + QString::number(progress.productsFinished()) + u'/' +
               QString::number(progress.productsToDo) + u"：成功 "_s + QString::number(progress.written) +
               u"，跳过 "_s + QString::number(progress.skipped) + u"，失败 "_s + QString::number(progress.failed);
        // Pace and time left are left out once the run has ended, as the figures are then the
        // summary's.
        if (!progress.ended) {
            text += u"；每分钟 "_s + (pace.perMinute ? QString::number(*pace.perMinute, 'f', 1) : u"-"_s) +
                    u" 个，剩余 "_s + (pace.secondsLeft ? durationText(*pace.secondsLeft) : u"-"_s);
        }
        text += u"；图片 "_s + QString::number(progress.picturesSaved) + u" 张，失败 "_s +
                QString::number(progress.picturesFailed) + u" 张"_s;
        break;
    }
    // Only a run still going gets the paused prefix; Kind::None has already returned empty.
    if (paused && !progress.ended)
        text = u"已暂停  "_s + text;
    return text;
}

} // namespace rs
