#pragma once

// What every fuzz harness shares: a broken rule aborts with the rule and
// the input in hexadecimal, the small text checks the rules are written
// with, and the two readings of the fuzzer's bytes (as UTF-8, and as raw
// UTF-16, which reaches unpaired surrogates).

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace FuzzRules {

[[noreturn]] inline void broken(const char *rule, const QString &input)
{
    std::fprintf(stderr, "rule broken: %s\ninput: %s\n", rule, input.toUtf8().toHex().constData());
    std::abort();
}

inline void require(bool holds, const char *rule, const QString &input)
{
    if (!holds)
        broken(rule, input);
}

inline bool isAsciiDigits(QStringView value)
{
    for (QChar c : value) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return !value.isEmpty();
}

// 64 lower-case hexadecimal digits: the form every token is read into.
inline bool isLowerHexToken(QStringView value)
{
    if (value.size() != 64)
        return false;
    for (QChar c : value) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    }
    return true;
}

// The text survives UTF-8 unchanged (no unpaired surrogate).
inline bool survivesUtf8(const QString &text)
{
    return QString::fromUtf8(text.toUtf8()) == text;
}

// Calls `check` with the bytes read as UTF-8 and, for an even length, as
// UTF-16 in the machine's order.
template<typename Check>
void eachReading(const std::uint8_t *data, std::size_t size, Check &&check)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    check(QString::fromUtf8(bytes));
    if (size % 2 == 0) {
        QString utf16(qsizetype(size / 2), Qt::Uninitialized);
        std::memcpy(utf16.data(), data, size);
        check(utf16);
    }
}

} // namespace FuzzRules

// The fuzzer's entry, reading every input both ways with `check`.
#define ZORVANE_FUZZ_TEXT_TARGET(check)                                                                           \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)                            \
    {                                                                                                            \
        FuzzRules::eachReading(data, size, check);                                                               \
        return 0;                                                                                                \
    }
