#pragma once

// The reader's large inputs, for its test and its benchmark: one object of
// `count` members {"k0":0,"k1":1,...}, one array of as many values, and
// one array of the object's own texts and numbers ["k0",0,"k1",1,...] (the
// same bytes to read but for the punctuation).

#include <QByteArray>

inline QByteArray largeJsonObject(int count)
{
    QByteArray out = "{";
    for (int i = 0; i < count; ++i)
        out += (i ? ",\"k" : "\"k") + QByteArray::number(i) + "\":" + QByteArray::number(i);
    return out + "}";
}

inline QByteArray largeJsonArray(int count)
{
    QByteArray out = "[";
    for (int i = 0; i < count; ++i)
        out += (i ? "," : "") + QByteArray::number(i);
    return out + "]";
}

inline QByteArray largeJsonPairs(int count)
{
    QByteArray out = "[";
    for (int i = 0; i < count; ++i)
        out += (i ? ",\"k" : "\"k") + QByteArray::number(i) + "\"," + QByteArray::number(i);
    return out + "]";
}
