#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace rs {

// The answers of the two sites' attribute services, read into plain records before anything is stored. The
// readers only take texts apart; what the download does with them (parents, row IDs, stores) stays with it.
// Both throw PatternError when an answer defeats the matcher's limits.

struct AliAttributeValue final
{
    QString vid;
    QString text;
};

struct AliAttributeItem final
{
    QString fid; // empty: an item without an attribute number, which the download passes over
    QString name;
    bool required = false;
    int inputType = 0;        // 0 when the item gives none (typed by the seller)
    bool hasChildren = false; // the item lists dependent attributes: each value is read one level further down
    QList<AliAttributeValue> values;
};

// The items of an Alibaba attribute answer: the first level is a list of {"isSearchList"...]} objects; a level
// below a value is one item per line, and an answer without any "fid" has no items there.
QList<AliAttributeItem> ReadAliAttributeAnswer(QStringView answer, bool firstLevel);

struct TbAttributeItem final
{
    QString parentPid; // "0": no parent attribute
    QString parentVid; // "0": no parent value
    QString pid;
    QString name;                 // trimmed
    std::optional<bool> required; // nothing when the answer's "must" is no boolean text
    int inputType = 1;            // 0 typed (not an enumeration), 1 one choice, 2 several choices
};

struct TbAttributeValue final
{
    QString pid;
    QString vid;
    QString text; // trimmed
};

struct TbAttributeAnswer final
{
    QList<TbAttributeItem> attributes; // without the sale attributes
    QList<TbAttributeValue> values;
    qsizetype total = 0; // every attribute of the answer, sale attributes included
};

// The attributes and values of a Taobao attribute answer (UTF-8 text), in answer order.
TbAttributeAnswer ReadTbAttributeAnswer(QStringView answer);

} // namespace rs
