/*
 * Reads, holds, edits and writes JSON while keeping the members' order and the exact text of
 * numbers. Parser walks UTF-8 bytes by recursive descent and hands finished values to OrderedJson.
 * An object keeps its members in a vector; from indexedSize members on, a hash index maps names to
 * places in that vector. Whatever moves members must therefore rebuild or clear the index, and it
 * has to travel with them in a swap. Parsing, set and the object factory share one rule for
 * repeated names: first place, last value.
 */
#include "ordered_json.h"

#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QVariant>

#include <algorithm>
#include <array>
#include <bit>

#include <cmath>

namespace {

// Bounds the recursion between value, array and object, so that deeply nested input cannot exhaust
// the stack. The outermost value has depth 0, so 257 nested arrays pass and a 258th is refused.
constexpr int maxDepth = 256;

// ASCII digits only, unlike QChar::isDigit, which also accepts the digits of other scripts.
bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// A name's hash for the index of a large object, seeded per run as Qt's
// own hashes are, so that no answer can choose names that all collide.
quint32 nameHash(QStringView name)
{
    const size_t hash = qHash(name, QHashSeed::globalSeed());
    // Folds the upper half of a 64-bit hash into the lower, so that both count in the 32 bits the
    // index keeps.
    return quint32(hash ^ (quint64(hash) >> 32));
}

// Working on UTF-8 bytes is sound because the bytes of a multi-byte character are all 0x80 or more
// and never look like a quote, backslash or control character.
void writeString(QByteArray &out, const QString &text)
{
    out += '"';
    const QByteArray utf8 = text.toUtf8();
    for (const char ch : utf8) {
        // With a signed char, bytes from 0x80 up would be negative and would pass the test for
        // control characters.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                static const char hex[] = "0123456789abcdef";
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0xf];
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

// Reads one document from one moving position, so an instance serves a single call of document. A
// method that returns nothing or false has already recorded its error through fail, and its
// callers just pass the failure up.
class Parser
{
public:
    explicit Parser(QByteArrayView input)
        : in_(input)
    {
    }

    // Returns the value only if nothing but blanks follows it. The error text is written on
    // failure only, and may be left out by passing null.
    std::optional<OrderedJson> document(QString *error)
    {
        skipSpace();
        std::optional<OrderedJson> result = value(0);
        if (result) {
            skipSpace();
            if (pos_ != in_.size())
                fail("unexpected text after the value");
        }
        // Tests the message and not the result, because text after a complete value is an error
        // although a result exists.
        if (!error_.isEmpty()) {
            if (error)
                *error = QStringLiteral("%1 at offset %2").arg(error_).arg(pos_);
            return std::nullopt;
        }
        return result;
    }

private:
    // Keeps the first message, which is the one nearest to the cause.
    void fail(const char *message)
    {
        if (error_.isEmpty())
            error_ = QString::fromLatin1(message);
    }

    bool atEnd() const { return pos_ >= in_.size(); }
    // The NUL returned at the end matches no token, so callers need no separate test for the end.
    // Whether the input ended or holds a real NUL, the value or separator expected there is
    // refused.
    char peek() const { return atEnd() ? '\0' : in_[pos_]; }

    void skipSpace()
    {
        while (!atEnd()) {
            const char c = in_[pos_];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                break;
            ++pos_;
        }
    }

    bool literal(const char *word)
    {
        const QByteArrayView w(word);
        // The length is compared first because sliced must stay within the input.
        if (in_.size() - pos_ < w.size() || in_.sliced(pos_, w.size()) != w) {
            fail("invalid literal");
            return false;
        }
        pos_ += w.size();
        return true;
    }

    // Expects blanks to be skipped already, and chooses the reader from the first byte alone.
    std::optional<OrderedJson> value(int depth)
    {
        if (depth > maxDepth) {
            fail("nesting too deep");
            return std::nullopt;
        }
        switch (peek()) {
        case '{': return object(depth);
        case '[': return array(depth);
        case '"': {
            std::optional<QString> s = string();
            if (!s)
                return std::nullopt;
            return OrderedJson(*s);
        }
        case 't':
            if (!literal("true"))
                return std::nullopt;
            return OrderedJson(true);
        case 'f':
            if (!literal("false"))
                return std::nullopt;
            return OrderedJson(false);
        case 'n':
            if (!literal("null"))
                return std::nullopt;
            return OrderedJson();
        // Whatever starts no other value goes to number, which also reports bytes that cannot
        // start a value.
        default:
            return number();
        }
    }

    // Takes the longest run of characters that can occur in a number and lets OrderedJson::number
    // judge it whole. Thus 1-2 is refused as one invalid number instead of being read as 1 with
    // text after it.
    std::optional<OrderedJson> number()
    {
        const qsizetype start = pos_;
        while (!atEnd()) {
            const char c = in_[pos_];
            if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E')
                ++pos_;
            else
                break;
        }
        const QString text = QString::fromLatin1(in_.sliced(start, pos_ - start));
        std::optional<OrderedJson> result = OrderedJson::number(text);
        if (!result) {
            // Goes back so that the reported offset is where the number starts.
            pos_ = start;
            fail(text.isEmpty() ? "unexpected character" : "invalid number");
        }
        return result;
    }

    // Reads four hexadecimal digits of either case, shifting four bits for each: 00e9 gives 0xe9.
    // The result is a UTF-16 unit and may be half of a surrogate pair.
    std::optional<uint> hex4()
    {
        if (in_.size() - pos_ < 4) {
            fail("truncated escape");
            return std::nullopt;
        }
        uint v = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = in_[pos_++];
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= uint(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= uint(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v |= uint(c - 'A' + 10);
            else {
                fail("invalid escape");
                return std::nullopt;
            }
        }
        return v;
    }

    std::optional<QString> string()
    {
        // Stays null if the string is empty, since nothing is then appended to it.
        QString out;
        if (!string(out))
            return std::nullopt;
        return out;
    }

    // Reads a string, its text appended to `out`.
    bool string(QString &out)
    {
        ++pos_; // opening quote
        // Bytes between escapes are copied as one run instead of one by one. A run begins after a
        // quote or an escape and ends before a quote or backslash, so it never cuts a UTF-8
        // character in two.
        qsizetype runStart = pos_;
        bool ascii = true;
        // For ab\ncé the run ab is copied at the backslash, the line feed is appended, and cé is
        // decoded at the closing quote. Malformed UTF-8 becomes U+FFFD in fromUtf8. Plain ASCII
        // runs skip the decoding.
        auto flushRun = [&] {
            const QByteArrayView run = in_.sliced(runStart, pos_ - runStart);
            if (run.isEmpty())
                return;
            if (out.isNull()) // the whole text so far: exactly its size
                out = QString::fromUtf8(run);
            else if (ascii)
                out += QLatin1String(run.data(), run.size());
            else
                out += QString::fromUtf8(run);
        };
        while (true) {
            if (atEnd()) {
                fail("unterminated string");
                return false;
            }
            const auto c = static_cast<unsigned char>(in_[pos_]);
            if (c == '"') {
                flushRun();
                ++pos_;
                return true;
            }
            // JSON requires control characters in strings to be escaped, so a raw line break or
            // tab is an error.
            if (c < 0x20) {
                fail("control character in string");
                return false;
            }
            if (c != '\\') {
                ascii = ascii && c < 0x80;
                ++pos_;
                continue;
            }
            // Must come before the position moves, or the backslash would be copied as part of the
            // run.
            flushRun();
            ++pos_;
            if (atEnd()) {
                fail("truncated escape");
                return false;
            }
            const char e = in_[pos_++];
            switch (e) {
            case '"': out += QLatin1Char('"'); break;
            case '\\': out += QLatin1Char('\\'); break;
            case '/': out += QLatin1Char('/'); break;
            case 'b': out += QChar(0x08); break;
            case 'f': out += QChar(0x0c); break;
            case 'n': out += QLatin1Char('\n'); break;
            case 'r': out += QLatin1Char('\r'); break;
            case 't': out += QLatin1Char('\t'); break;
            case 'u': {
                std::optional<uint> unit = hex4();
                if (!unit)
                    return false;
                if (QChar::isHighSurrogate(*unit) && in_.size() - pos_ >= 6 && in_[pos_] == '\\' && in_[pos_ + 1] == 'u') {
                    const qsizetype save = pos_;
                    pos_ += 2;
                    std::optional<uint> low = hex4();
                    if (!low)
                        return false;
                    if (QChar::isLowSurrogate(*low)) {
                        out += QChar(char16_t(*unit));
                        out += QChar(char16_t(*low));
                        break;
                    }
                    pos_ = save;
                }
                // A lone surrogate cannot be kept as text: it becomes U+FFFD.
                if (QChar::isSurrogate(*unit))
                    out += QChar(QChar::ReplacementCharacter);
                else
                    out += QChar(char16_t(*unit));
                break;
            }
            default:
                fail("invalid escape");
                return false;
            }
            // The next run starts after the escape, and its ASCII state is judged afresh.
            runStart = pos_;
            ascii = true;
        }
    }

    // Called with the position on the opening bracket. A comma must be followed by another value,
    // so [1,] fails when value meets the bracket.
    std::optional<OrderedJson> array(int depth)
    {
        ++pos_;
        OrderedJson result = OrderedJson::array();
        skipSpace();
        if (peek() == ']') {
            ++pos_;
            return result;
        }
        while (true) {
            skipSpace();
            std::optional<OrderedJson> element = value(depth + 1);
            if (!element)
                return std::nullopt;
            result.append(std::move(*element));
            skipSpace();
            const char c = peek();
            ++pos_;
            if (c == ']')
                return result;
            if (c != ',') {
                // Undoes the advance, so that the offset points at the unexpected character, or at
                // the end of the input if it stopped early.
                --pos_;
                fail("expected ',' or ']'");
                return std::nullopt;
            }
        }
    }

    // Member values are collected first without their names, which wait in names_ until the
    // closing brace. A failure leaves the two name stacks as they are, since parsing then ends
    // altogether.
    std::optional<OrderedJson> object(int depth)
    {
        ++pos_;
        std::vector<OrderedJson::Member> members;
        skipSpace();
        if (peek() == '}') {
            ++pos_;
            return OrderedJson::object();
        }
        // The object's names go on top of names_, above those of the
        // objects that hold it, and leave it once the object is read.
        const qsizetype namesBase = names_.size();
        const size_t startsBase = nameStarts_.size();
        while (true) {
            skipSpace();
            if (peek() != '"') {
                fail("expected a member name");
                return std::nullopt;
            }
            // Noted before the name is read, because string appends to the shared text. The
            // positions later delimit the names, so a name that itself contains an escaped NUL is
            // still cut correctly.
            nameStarts_.push_back(names_.size());
            if (!string(names_))
                return std::nullopt;
            names_ += QChar(QChar::Null);
            skipSpace();
            if (peek() != ':') {
                fail("expected ':'");
                return std::nullopt;
            }
            ++pos_;
            skipSpace();
            // Objects inside this value push their names and take them off again, so afterwards
            // this object's names are back on top.
            std::optional<OrderedJson> member = value(depth + 1);
            if (!member)
                return std::nullopt;
            members.emplace_back(QString(), std::move(*member));
            skipSpace();
            const char c = peek();
            ++pos_;
            if (c == '}') {
                // The names must be in place before the factory looks for repeated ones.
                nameMembers(members, namesBase, startsBase);
                // The names are indexed once, all together: a repeated name
                // keeps its first place and its last value.
                return OrderedJson::object(std::move(members));
            }
            if (c != ',') {
                --pos_;
                fail("expected ',' or '}'");
                return std::nullopt;
            }
        }
    }

    // Gives an object's members their names, read on top of names_ from
    // `namesBase`, each before a NUL. The names share one block of text,
    // one allocation for them all rather than one each, and each stands
    // before a NUL in it as the text of any string does; an empty name
    // stays a null text, as an empty string read is.
    void nameMembers(std::vector<OrderedJson::Member> &members, qsizetype namesBase, size_t startsBase)
    {
        QString block(names_.constData() + namesBase, names_.size() - namesBase);
        QStringPrivate &shared = block.data_ptr();
        for (size_t i = 0; i < members.size(); ++i) {
            // Starts are made relative to the block. For the names a and bc the block is a, NUL,
            // b, c, NUL; the starts are 0 and 2, and the sizes 2-1-0 = 1 and 5-1-2 = 2.
            const qsizetype start = nameStarts_[startsBase + i] - namesBase;
            const qsizetype next = i + 1 < members.size() ? nameStarts_[startsBase + i + 1] - namesBase : block.size();
            const qsizetype size = next - 1 - start;
            if (size > 0) {
                // Building a string from the raw block pointer adds no reference by itself.
                // Without this one the block would be freed while names still point into it.
                shared.ref(); // the name's share of the block
                members[i].first = QString(QStringPrivate(shared.d_ptr(), shared.data() + start, size));
            }
        }
        // Gives the top of both stacks back to the enclosing object, whose own names lie below
        // these bases.
        names_.truncate(namesBase);
        nameStarts_.resize(startsBase);
    }

    // Only a view: the bytes must outlive the parser.
    QByteArrayView in_;
    qsizetype pos_ = 0;
    // Empty means that nothing has failed yet.
    QString error_;
    // The names of the objects being read, innermost on top, and where
    // each begins.
    QString names_;
    std::vector<qsizetype> nameStarts_;
};

} // namespace

// Follows the JSON number grammar in one pass, moving i over each part. -0.5e+3 passes; +1, .5, 1.
// and an empty text do not.
bool isJsonNumberLiteral(QStringView t)
{
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (i < n && t[i] == u'-')
        ++i;
    if (i >= n)
        return false;
    // A leading zero stands alone: for 01 the scan stops at index 1 of 2, and the final comparison
    // refuses it.
    if (t[i] == u'0') {
        ++i;
    } else if (isDigit(t[i].unicode())) {
        while (i < n && isDigit(t[i].unicode()))
            ++i;
    } else {
        return false;
    }
    // At least one digit at i, and i moved past all of them.
    const auto digitsFollow = [&] {
        const qsizetype first = i;
        while (i < n && isDigit(t[i].unicode()))
            ++i;
        return i > first;
    };
    if (i < n && t[i] == u'.') {
        ++i;
        if (!digitsFollow())
            return false;
    }
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        if (i < n && (t[i] == u'+' || t[i] == u'-'))
            ++i;
        if (!digitsFollow())
            return false;
    }
    // Anything left over, such as a blank or a letter, makes the text no number.
    return i == n;
}

OrderedJson &OrderedJson::operator=(const OrderedJson &other)
{
    if (this != &other) {
        // The copy is complete before anything old is dropped. This keeps the value intact if
        // copying throws, and allows assigning a value from one of its own children.
        OrderedJson taken(other);
        swap(taken);
    }
    return *this;
}

OrderedJson &OrderedJson::operator=(OrderedJson &&other) noexcept
{
    if (this != &other) {
        // Takes the content out first, for the same reason: other may sit inside this value, whose
        // old content is freed only when taken goes out of scope.
        OrderedJson taken(std::move(other));
        swap(taken);
    }
    return *this;
}

// Covers the whole state. The index has to follow the members, since its slots hold places in that
// very vector.
void OrderedJson::swap(OrderedJson &other) noexcept
{
    std::swap(type_, other.type_);
    std::swap(bool_, other.bool_);
    text_.swap(other.text_);
    elements_.swap(other.elements_);
    members_.swap(other.members_);
    index_.swap(other.index_);
}

OrderedJson::OrderedJson(bool value)
    : type_(Type::Bool)
    , bool_(value)
{
}

OrderedJson::OrderedJson(const QString &value)
    : type_(Type::String)
    , text_(value)
{
}

// The literal is kept as written, so 1.50 is serialized as 1.50 and long numbers lose no digits.
// Text outside the JSON grammar gives nothing.
std::optional<OrderedJson> OrderedJson::number(QStringView exactText)
{
    if (!isJsonNumberLiteral(exactText))
        return std::nullopt;
    OrderedJson result;
    result.type_ = Type::Number;
    result.text_ = exactText.toString();
    return result;
}

OrderedJson OrderedJson::integer(qint64 value)
{
    OrderedJson result;
    result.type_ = Type::Number;
    result.text_ = QString::number(value);
    return result;
}

OrderedJson OrderedJson::array(std::vector<OrderedJson> elements)
{
    OrderedJson result;
    result.type_ = Type::Array;
    result.elements_ = std::move(elements);
    return result;
}

// Builds the index in one go, and takes the slower route through set only if a name is repeated:
// a:1, b:2, a:3 becomes a:3, b:2.
OrderedJson OrderedJson::object(std::vector<Member> members)
{
    OrderedJson result;
    result.type_ = Type::Object;
    result.members_ = std::move(members);
    if (result.indexMembers()) {
        // A repeated name keeps its first place and its last value.
        std::vector<Member> given;
        given.swap(result.members_);
        // The index still refers to the members just taken out, so it must be emptied before set
        // consults it.
        result.index_.clear();
        for (Member &m : given)
            result.set(m.first, std::move(m.second));
    }
    return result;
}

std::optional<OrderedJson> OrderedJson::parse(QByteArrayView utf8, QString *error)
{
    return Parser(utf8).document(error);
}

OrderedJson OrderedJson::fromQJson(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return OrderedJson(value.toBool());
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // JSON has no literal for infinity or NaN; they become null.
        if (!std::isfinite(d))
            return OrderedJson();
        // Whole values below 2^53 are written as integers, so 3.0 becomes 3. Other values take the
        // shortest decimal text that reads back as the same double, without an exponent.
        if (std::floor(d) == d && std::fabs(d) < 9007199254740992.0)
            return integer(qint64(d));
        OrderedJson result;
        result.type_ = Type::Number;
        result.text_ = QString::number(d, 'f', QLocale::FloatingPointShortest);
        return result;
    }
    case QJsonValue::String:
        return OrderedJson(value.toString());
    case QJsonValue::Array: {
        OrderedJson result = array();
        for (const QJsonValue &v : value.toArray())
            result.append(fromQJson(v));
        return result;
    }
    case QJsonValue::Object: {
        OrderedJson result = object();
        // QJsonObject keeps its keys sorted, so the result has that order and not the one the text
        // once had.
        const QJsonObject o = value.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            result.set(it.key(), fromQJson(it.value()));
        return result;
    }
    default:
        return OrderedJson();
    }
}

QJsonValue OrderedJson::toQJson() const
{
    switch (type_) {
    case Type::Null:
        return QJsonValue(QJsonValue::Null);
    case Type::Bool:
        return QJsonValue(bool_);
    case Type::Number: {
        bool ok = false;
        // Integers that fit 64 bits are passed as integers, since a double would round them beyond
        // 2^53. Fractions, exponents and larger numbers become doubles.
        const qint64 i = text_.toLongLong(&ok);
        if (ok)
            return QJsonValue(i);
        return QJsonValue(text_.toDouble());
    }
    case Type::String:
        return QJsonValue(text_);
    case Type::Array: {
        QJsonArray a;
        for (const OrderedJson &e : elements_)
            a.append(e.toQJson());
        return a;
    }
    case Type::Object: {
        QJsonObject o;
        for (const Member &m : members_)
            o.insert(m.first, m.second.toQJson());
        return o;
    }
    }
    return {};
}

// Numbers follow their spelling: 7 becomes a 64-bit integer, while 7.0 and 7e0 become doubles.
// QVariantMap sorts by key, so the member order is lost.
QVariant OrderedJson::toVariant() const
{
    switch (type_) {
    case Type::Null:
        return QVariant::fromValue(nullptr);
    case Type::Bool:
        return QVariant(bool_);
    case Type::Number: {
        static const QRegularExpression whole(QRegularExpression::anchoredPattern(QStringLiteral("-?(?:0|[1-9][0-9]*)")));
        bool ok = false;
        // -0 is sent to the double branch because an integer zero has no sign. A whole number too
        // large for 64 bits leaves ok false and ends there too.
        const qint64 i = whole.match(text_).hasMatch() && text_ != u"-0" ? text_.toLongLong(&ok) : 0;
        if (ok)
            return QVariant(i);
        return QVariant(text_.toDouble());
    }
    case Type::String:
        return QVariant(text_);
    case Type::Array: {
        QVariantList list;
        list.reserve(qsizetype(elements_.size()));
        for (const OrderedJson &e : elements_)
            list.append(e.toVariant());
        return list;
    }
    case Type::Object: {
        QVariantMap map;
        for (const Member &m : members_)
            map.insert(m.first, m.second.toVariant());
        return map;
    }
    }
    return {};
}

QByteArray OrderedJson::serialize() const
{
    QByteArray out;
    write(out);
    return out;
}

// Appends to one shared buffer through the recursion and writes no blanks. encodeDocument depends
// on this compact form when it cuts off the last two characters.
void OrderedJson::write(QByteArray &out) const
{
    switch (type_) {
    case Type::Null:
        out += "null";
        return;
    case Type::Bool:
        out += bool_ ? "true" : "false";
        return;
    case Type::Number:
        // Loses nothing: number texts are ASCII, whether checked by isJsonNumberLiteral or made by
        // QString::number.
        out += text_.toLatin1();
        return;
    case Type::String:
        writeString(out, text_);
        return;
    case Type::Array: {
        out += '[';
        bool first = true;
        for (const OrderedJson &e : elements_) {
            if (!first)
                out += ',';
            first = false;
            e.write(out);
        }
        out += ']';
        return;
    }
    case Type::Object: {
        out += '{';
        bool first = true;
        for (const Member &m : members_) {
            if (!first)
                out += ',';
            first = false;
            writeString(out, m.first);
            out += ':';
            m.second.write(out);
        }
        out += '}';
        return;
    }
    }
}

// Uses the index when there is one and otherwise compares the names in order. Gives -1 for an
// unknown name.
qsizetype OrderedJson::indexOf(QStringView key) const
{
    if (!index_.empty()) {
        // The low 32 bits hold the place plus one, which leaves 0 to mean a free slot: place 4 is
        // stored as 5 and read back as 4.
        const quint64 slot = index_[slotOf(key, nameHash(key))];
        return slot == 0 ? -1 : qsizetype(quint32(slot)) - 1;
    }
    for (size_t i = 0; i < members_.size(); ++i) {
        if (members_[i].first == key)
            return qsizetype(i);
    }
    return -1;
}

// Returns the slot that holds the name, or the free slot where it would go. Collisions move on to
// the next slot: among 16 slots, a hash ending in 15 tries 15, then 0, then 1. The mask needs a
// power of two as size, and the loop ends because at least half of the slots stay free.
size_t OrderedJson::slotOf(QStringView key, quint32 hash) const
{
    const size_t mask = index_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const quint64 slot = index_[i];
        if (slot == 0)
            return i;
        // Comparing the stored hashes first spares most text comparisons; the text decides when
        // two names have the same hash.
        if (quint32(slot >> 32) == hash && members_[size_t(quint32(slot)) - 1].first == key)
            return i;
    }
}

// Expects the member to be in members_ already, as the growth test counts it. Slot numbers found
// earlier are void after this call, because the index may have doubled.
void OrderedJson::fileMember(size_t slot, quint32 hash, size_t place)
{
    index_[slot] = quint64(hash) << 32 | quint64(place + 1);
    if (2 * members_.size() <= index_.size())
        return;
    NameIndex old;
    // Swapping puts the larger, empty index in place and leaves the filled one in old to be copied
    // from.
    old.reset(index_.size() * 2);
    old.swap(index_);
    const size_t mask = index_.size() - 1;
    for (size_t j = 0; j < old.size(); ++j) {
        const quint64 filed = old[j];
        if (filed == 0)
            continue;
        // The stored hash gives the new slot without hashing the name again. The names are known
        // to differ, so only a free slot has to be found.
        size_t i = (filed >> 32) & mask;
        while (index_[i] != 0)
            i = (i + 1) & mask;
        index_[i] = filed;
    }
}

OrderedJson::NameIndex::NameIndex(const NameIndex &other)
{
    if (other.block_) {
        // Copies one word more than there are slots, because the first word holds their number.
        block_ = new quint64[other.size() + 1];
        std::copy(other.block_, other.block_ + other.size() + 1, block_);
    }
}

void OrderedJson::NameIndex::reset(size_t size)
{
    delete[] block_;
    // Cleared before the allocation: if that throws, no pointer to the freed block remains.
    block_ = nullptr;
    if (size == 0)
        return;
    // The parentheses set every word to zero, which marks the slots as free.
    block_ = new quint64[size + 1]();
    block_[0] = size;
}

// Rebuilds the index from members_ and tells whether a name occurs twice. Small objects get no
// index and are compared pair by pair. In a large one a repeated name is not filed, so the index
// leads to its first occurrence.
bool OrderedJson::indexMembers()
{
    index_.clear();
    const size_t count = members_.size();
    if (count < indexedSize) {
        for (size_t i = 1; i < count; ++i) {
            for (size_t j = 0; j < i; ++j) {
                if (members_[j].first == members_[i].first)
                    return true;
            }
        }
        return false;
    }
    // At least two slots per member: 40 members need 80, rounded up to 128. With this size
    // fileMember never has to grow the index during the loop.
    index_.reset(std::bit_ceil(2 * count));
    const size_t mask = index_.size() - 1;
    // The slots a large index is filed in are far apart in memory: each
    // name's slot is asked for a few names before it is filed.
    constexpr size_t ahead = 8;
    // A ring of the next eight hashes: the hash for member i stays at i % 8 until member i + 8
    // takes its place.
    std::array<quint32, ahead> hashes{};
    const auto hashAhead = [&](size_t i) {
        if (i >= count)
            return;
        const quint32 hash = nameHash(members_[i].first);
        hashes[i % ahead] = hash;
        // Only a hint to the processor; the result is the same without it.
        __builtin_prefetch(&index_[hash & mask]);
    };
    for (size_t i = 0; i < ahead; ++i)
        hashAhead(i);
    bool repeated = false;
    for (size_t i = 0; i < count; ++i) {
        // One look-up per name; a repeated one keeps its first place.
        const QString &name = members_[i].first;
        // Must be read before hashAhead, which writes the hash of member i + 8 to the same
        // position.
        const quint32 hash = hashes[i % ahead];
        hashAhead(i + ahead);
        const size_t slot = slotOf(name, hash);
        if (index_[slot] != 0)
            repeated = true;
        else
            fileMember(slot, hash, i);
    }
    return repeated;
}

// Gives null for anything but an object, so callers need no type test first. The pointer leads
// into members_ and is void once a member is added or removed.
const OrderedJson *OrderedJson::find(QStringView key) const
{
    if (type_ != Type::Object)
        return nullptr;
    const qsizetype i = indexOf(key);
    return i < 0 ? nullptr : &members_[size_t(i)].second;
}

// Returns a copy. A missing member and one that is null look the same here; find tells them apart.
OrderedJson OrderedJson::value(QStringView key) const
{
    const OrderedJson *found = find(key);
    return found ? *found : OrderedJson();
}

OrderedJson &OrderedJson::set(const QString &key, OrderedJson value)
{
    // A null value turns into an object with its first member.
    if (type_ == Type::Null)
        type_ = Type::Object;
    if (index_.empty() && members_.size() >= indexedSize)
        indexMembers(); // the writable members() was used since
    if (!index_.empty()) {
        // One look-up finds the name or the free slot for it.
        const quint32 hash = nameHash(key);
        const size_t slot = slotOf(key, hash);
        if (index_[slot] != 0) {
            // The member keeps its place and only its value changes, so the index stays valid.
            Member &m = members_[size_t(quint32(index_[slot])) - 1];
            m.second = std::move(value);
            return m.second;
        }
        // Added before it is filed, since fileMember counts the members to decide on growth.
        members_.emplace_back(key, std::move(value));
        fileMember(slot, hash, members_.size() - 1);
        return members_.back().second;
    }
    const qsizetype i = indexOf(key);
    if (i >= 0) {
        Member &m = members_[size_t(i)];
        m.second = std::move(value);
        return m.second;
    }
    members_.emplace_back(key, std::move(value));
    // On reaching the threshold, the members gathered so far are indexed together.
    if (members_.size() >= indexedSize)
        indexMembers();
    return members_.back().second;
}

bool OrderedJson::remove(QStringView key)
{
    const qsizetype i = indexOf(key);
    if (i < 0)
        return false;
    members_.erase(members_.begin() + i);
    // Every member after the removed one has moved down a place, so the index is built anew, or
    // left empty if the object is now small.
    indexMembers();
    return true;
}

void OrderedJson::append(OrderedJson value)
{
    // A null value turns into an array with its first element.
    if (type_ == Type::Null)
        type_ = Type::Array;
    elements_.push_back(std::move(value));
}

// Compares spelling and order: 1 and 1.0 differ, and so do two objects with the same members in
// another order. The index is left out because it only mirrors the members.
bool operator==(const OrderedJson &a, const OrderedJson &b)
{
    if (a.type_ != b.type_)
        return false;
    switch (a.type_) {
    case OrderedJson::Type::Null:
        return true;
    case OrderedJson::Type::Bool:
        return a.bool_ == b.bool_;
    case OrderedJson::Type::Number:
    case OrderedJson::Type::String:
        return a.text_ == b.text_;
    case OrderedJson::Type::Array:
        return a.elements_ == b.elements_;
    case OrderedJson::Type::Object:
        return a.members_ == b.members_;
    }
    return false;
}
