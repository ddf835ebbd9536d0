#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonValue>
#include <QString>
#include <QStringView>

#include <optional>
#include <utility>
#include <vector>

// A JSON value that keeps the order of object members and the exact text of
// numbers. QJsonObject sorts its keys and QJsonDocument turns every number
// into a double; stored records, canonical bodies and exact amounts need
// neither to happen.
class QVariant;

class OrderedJson
{
public:
    enum class Type { Null, Bool, Number, String, Array, Object };
    using Member = std::pair<QString, OrderedJson>;

    OrderedJson() = default;
    OrderedJson(const OrderedJson &) = default;
    OrderedJson(OrderedJson &&) noexcept = default;
    // A value may be given one of its own members or elements
    // (`result = *result.find(u"data")`): each assignment takes its source
    // whole before it lets the old value go, so the source is never read
    // after the old value, which holds it, is destroyed.
    OrderedJson &operator=(const OrderedJson &other);
    OrderedJson &operator=(OrderedJson &&other) noexcept;
    ~OrderedJson() = default;
    OrderedJson(bool value);
    OrderedJson(const QString &value);
    OrderedJson(const char *) = delete; // say QStringLiteral: no accidental bool

    // Null unless `exactText` is a JSON number literal.
    static std::optional<OrderedJson> number(QStringView exactText);
    static OrderedJson integer(qint64 value);
    static OrderedJson array(std::vector<OrderedJson> elements = {});
    static OrderedJson object(std::vector<Member> members = {});

    // Strict JSON (one value, nothing after it but white space).
    static std::optional<OrderedJson> parse(QByteArrayView utf8, QString *error = nullptr);
    // From Qt's JSON: numbers become their shortest exact decimal text
    // (12.0 → "12", 1e15 → "1000000000000000", 0.1 → "0.1").
    static OrderedJson fromQJson(const QJsonValue &value);
    QJsonValue toQJson() const;
    // Qt's variant of the value (maps and lists for objects and arrays),
    // numbers kept by what their literal says: a whole literal that fits 64
    // bits becomes a qlonglong, every other number a double, so 7.0 stays
    // a real number and -0 keeps its sign (Qt's JSON makes both integers).
    QVariant toVariant() const;

    // Compact JSON, members in their order, numbers as their text.
    QByteArray serialize() const;

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    bool isBool() const { return type_ == Type::Bool; }
    bool isNumber() const { return type_ == Type::Number; }
    bool isString() const { return type_ == Type::String; }
    bool isArray() const { return type_ == Type::Array; }
    bool isObject() const { return type_ == Type::Object; }

    bool toBool(bool fallback = false) const { return isBool() ? bool_ : fallback; }
    // The text of a string; empty for any other type.
    QString toString() const { return isString() ? text_ : QString(); }
    // The literal text of a number; empty for any other type.
    QString numberText() const { return isNumber() ? text_ : QString(); }
    // A scalar as text: a string as it is, a number as its literal, a
    // boolean as true/false; empty for null, lists and objects.
    QString scalarText() const
    {
        if (isBool())
            return bool_ ? QStringLiteral("true") : QStringLiteral("false");
        return isString() || isNumber() ? text_ : QString();
    }

    const std::vector<OrderedJson> &elements() const { return elements_; }
    std::vector<OrderedJson> &elements() { return elements_; }
    const std::vector<Member> &members() const { return members_; }
    // Whoever edits the members directly may rename or reorder them: the
    // object forgets its index of names (see index_).
    std::vector<Member> &members()
    {
        index_.clear();
        return members_;
    }

    const OrderedJson *find(QStringView key) const;
    OrderedJson value(QStringView key) const;
    bool contains(QStringView key) const { return find(key) != nullptr; }
    // Replaces the member in place, or appends it; turns a null into an object.
    OrderedJson &set(const QString &key, OrderedJson value);
    bool remove(QStringView key);
    // Appends to an array; turns a null into an array.
    void append(OrderedJson value);

    friend bool operator==(const OrderedJson &a, const OrderedJson &b);
    friend bool operator!=(const OrderedJson &a, const OrderedJson &b) { return !(a == b); }

private:
    void swap(OrderedJson &other) noexcept;
    void write(QByteArray &out) const;
    // The place of `key` among the members, or -1.
    qsizetype indexOf(QStringView key) const;
    // Indexes the names of a large object; whether a name is there twice
    // (found at its first place).
    bool indexMembers();
    // The slot of the index that holds `key`, or the free one where it goes.
    size_t slotOf(QStringView key, quint32 hash) const;
    // Files the member at `place` in the free slot `slot`, and widens the
    // index once it is more than half full.
    void fileMember(size_t slot, quint32 hash, size_t place);

    // An object of many members (from indexedSize on) finds a name through
    // its index rather than by walking every member, so reading an answer
    // of n names, or looking each of them up, costs n steps, not n * n.
    // Kept by set() and remove(); emptied by the writable members().
    static constexpr size_t indexedSize = 16;

    Type type_ = Type::Null;
    bool bool_ = false;
    QString text_; // string value or number literal
    std::vector<OrderedJson> elements_;
    std::vector<Member> members_;
    // Of a large object: an open-addressed table (a power of two in size,
    // at most half full) of its names. A slot holds a name's hash in its
    // high 32 bits and its member's place plus one in the low 32, or 0 when
    // free: a look-up reads one slot a step, compares a name's text only
    // when the hashes agree, and the table widens without reading a name.
    // One pointer wide, as every value carries one: a wider value makes
    // every list slower to read.
    class NameIndex
    {
    public:
        NameIndex() = default;
        NameIndex(const NameIndex &other);
        NameIndex(NameIndex &&other) noexcept
            : block_(std::exchange(other.block_, nullptr))
        {
        }
        NameIndex &operator=(NameIndex other) noexcept
        {
            swap(other);
            return *this;
        }
        ~NameIndex() { delete[] block_; }
        void swap(NameIndex &other) noexcept { std::swap(block_, other.block_); }

        bool empty() const { return block_ == nullptr; }
        size_t size() const { return block_ ? size_t(block_[0]) : 0; }
        // `size` free slots (none for 0).
        void reset(size_t size);
        void clear() { reset(0); }
        quint64 &operator[](size_t i) { return block_[i + 1]; }
        quint64 operator[](size_t i) const { return block_[i + 1]; }

    private:
        quint64 *block_ = nullptr; // the size, then the slots
    };
    static_assert(sizeof(NameIndex) == sizeof(void *));
    NameIndex index_;
};

// Whether `text` is a JSON number literal (-?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?).
bool isJsonNumberLiteral(QStringView text);
