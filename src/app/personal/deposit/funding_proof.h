#pragma once

// Proof images that operators and companies attach to money flows (a bank
// deposit ticket, a provider's receipt), and the checks of the references
// typed from them. A proof is judged by its first bytes, never by its name.

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QStringView>
#include <QtQml/qqmlregistration.h>

#include <stdexcept>

// One picked proof: the whole file in memory and the name the file dialog
// gave (shown, never interpreted).
class FundingProofFile
{
    Q_GADGET
    QML_VALUE_TYPE(fundingProofFile)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(qint64 size READ size CONSTANT)
    Q_PROPERTY(bool isEmpty READ isEmpty CONSTANT)

public:
    // Files above this size are refused; exactly this size is accepted.
    static constexpr qint64 maxBytes = 5 * 1024 * 1024;

    FundingProofFile() = default;
    FundingProofFile(QString name, QByteArray bytes) : name_(std::move(name)), bytes_(std::move(bytes)) {}

    const QString &name() const { return name_; }
    const QByteArray &bytes() const { return bytes_; }
    qint64 size() const { return bytes_.size(); }
    bool isEmpty() const { return bytes_.isEmpty(); }

    friend bool operator==(const FundingProofFile &, const FundingProofFile &) = default;

private:
    QString name_;
    QByteArray bytes_;
};

Q_DECLARE_METATYPE(FundingProofFile)

// A proof that cannot be used; the message is the user's.
class FundingProofError : public std::runtime_error
{
public:
    explicit FundingProofError(const QString &message)
        : std::runtime_error(message.toStdString()), message_(message)
    {
    }
    const QString &message() const { return message_; }

private:
    QString message_;
};

namespace FundingProof {

// The proof of `bytes` named `name`: empty, over 5 MiB, or neither a PNG
// (its 8-byte signature) nor a JPEG (FF D8 FF) is refused with its message.
FundingProofFile read(const QString &name, const QByteArray &bytes);
// The file at `path`: its size is checked before anything is read.
FundingProofFile readFile(const QString &path);

// A funding reference: 8 to 160 characters among ASCII letters, digits,
// space and . _ : / # -, starting with a letter or digit, holding at least
// 8 letters or digits.
bool fundingReferenceIsValid(QStringView text);
// A bank ticket reference: 1 to 160 characters, no control character, not
// only separators, not a placeholder word.
bool bankTicketReferenceIsValid(QStringView text);

} // namespace FundingProof
