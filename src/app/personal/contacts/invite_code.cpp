#include "personal/contacts/invite_code.h"

namespace InviteCode {

namespace {

constexpr int codeLength = 8;
constexpr int groupLength = 4;

bool inAlphabet(QChar c)
{
    return alphabet.contains(c);
}

// The caret of the formatted text for `offset` in `text`.
int mapOffset(const QString &text, int offset, int formattedLength)
{
    if (offset < 0)
        return formattedLength;
    offset = qMin(offset, int(text.size()));
    int n = 0;
    for (int i = 0; i < offset && n < codeLength; ++i) {
        if (inAlphabet(text.at(i).toUpper()))
            ++n;
    }
    if (n == groupLength && offset < text.size() && text.at(offset) == u'-')
        return qMin(groupLength, formattedLength);
    const int mapped = n < groupLength ? n : n + 1;
    return qMin(mapped, formattedLength);
}

} // namespace

bool isComplete(QStringView text)
{
    if (text.size() != codeLength + 1 || text.at(groupLength) != u'-')
        return false;
    for (int i = 0; i < text.size(); ++i) {
        if (i != groupLength && !inAlphabet(text.at(i)))
            return false;
    }
    return true;
}

QString rawCode(QStringView text)
{
    QString raw;
    for (QChar c : text) {
        const QChar upper = c.toUpper();
        if (inAlphabet(upper))
            raw.append(upper);
        if (raw.size() == codeLength)
            break;
    }
    return raw;
}

QString formatted(QStringView raw)
{
    if (raw.size() < groupLength)
        return raw.toString();
    return raw.left(groupLength).toString() + u'-' + raw.mid(groupLength).toString();
}

FieldValue applyEdit(const FieldValue &previous, const FieldValue &edited, bool composing)
{
    if (composing)
        return edited;

    FieldValue source = edited;
    const QString &before = previous.text;
    const bool caretAfterHyphen = previous.selectionStart == groupLength + 1
        && previous.selectionEnd == groupLength + 1;
    const bool hyphenDeleted = before.size() > groupLength && before.at(groupLength) == u'-' && caretAfterHyphen
        && edited.selectionStart == groupLength && edited.selectionEnd == groupLength
        && edited.text == QString(before).remove(groupLength, 1);
    if (hyphenDeleted) {
        source.text = QString(before).remove(groupLength - 1, 2);
        source.selectionStart = source.selectionEnd = groupLength - 1;
    }

    const QString text = formatted(rawCode(source.text));
    const int base = mapOffset(source.text, source.selectionStart, text.size());
    const int extent = mapOffset(source.text, source.selectionEnd, text.size());
    return FieldValue{text, qMin(base, extent), qMax(base, extent)};
}

} // namespace InviteCode
