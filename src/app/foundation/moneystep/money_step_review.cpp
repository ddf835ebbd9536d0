/*
 * Gathers what a step is about to do as labelled rows and exact decimal texts, then restates them
 * for the person who confirms. A page chains the setters, which store their rows through setRow;
 * missing names what is still lacking, and review, pinSubtitle, restatedRows and summary write the
 * same rows in different shapes. Sums are made on whole ten-thousandths, without floating point. A
 * total the page did not give is worked out from the amount and the fee each time it is asked for.
 */
#include "foundation/moneystep/money_step.h"

#include "foundation/shell/exact_money.h"
#include "foundation/shell/money_input.h"

#include "client/core/identifiers.h"

#include <limits>

// Exact sums.

namespace {

// An exact decimal text in ten-thousandths (four decimals, at most sixteen
// integer digits: it fits 64 bits), none when it is not a decimal.
std::optional<qint64> exactUnits(const QString &text)
{
    const std::optional<QString> normal = normalizeMoneyInput(text, true);
    if (!normal)
        return std::nullopt;
    bool ok = false;
    // Dropping the point from a text with four decimals leaves the count of ten-thousandths:
    // 12.5000 becomes 125000. A number too long for 64 bits makes the conversion fail and gives
    // none.
    const qint64 units = QString(*normal).remove(u'.').toLongLong(&ok);
    return ok ? std::optional<qint64>(units) : std::nullopt;
}

QString exactText(qint64 units)
{
    // Padded to five digits so that one is left before the point: 5 becomes 00005, then 0.0005.
    // The value must not be negative, since a minus sign would be counted as a digit.
    const QString digits = QString::number(units).rightJustified(5, u'0');
    return digits.left(digits.size() - 4) + u'.' + digits.right(4);
}

} // namespace

std::optional<QString> addExactDecimals(const QString &a, const QString &b)
{
    const std::optional<qint64> x = exactUnits(a);
    const std::optional<qint64> y = exactUnits(b);
    // Tested by subtraction before the sum is made, because signed overflow is undefined in C++.
    if (!x || !y || *x > std::numeric_limits<qint64>::max() - *y)
        return std::nullopt;
    return exactText(*x + *y);
}

std::optional<QString> subtractExactDecimals(const QString &a, const QString &b)
{
    const std::optional<qint64> x = exactUnits(a);
    const std::optional<qint64> y = exactUnits(b);
    // A larger second number gives none, which keeps negative values away from exactText. Equal
    // numbers give 0.0000.
    if (!x || !y || *y > *x)
        return std::nullopt;
    return exactText(*x - *y);
}

// The review.

MoneyStepReview::MoneyStepReview(QString title)
    : title_(std::move(title))
{
}


// A part has one row: setting it again rewrites that row where it stands, so the first call fixes
// its place in the order. Rows of the Line part are appended each time, even under the same label.
void MoneyStepReview::setRow(Row::Part part, QString label, QString value)
{
    // Money is written by the review itself; every other part writes an
    // account number as the banner does.
    if (part != Row::Part::Amount && part != Row::Part::Fee && part != Row::Part::Total)
        value = ZorvaneAccountNumber::formatWithin(value);
    for (Row &row : rows_) {
        if (row.part == part && part != Row::Part::Line) {
            row.label = std::move(label);
            row.value = std::move(value);
            return;
        }
    }
    rows_.append(Row{part, std::move(label), std::move(value)});
}

// The row is the only store of this account, so it comes back in the form setRow gave it.
QString MoneyStepReview::debitedAccount() const
{
    const Row *row = find(Row::Part::Debited);
    return row ? row->value : QString();
}

// The pointer leads into rows_, so it must not be kept across a setter, which may move the rows.
// Null means the page has not set that part.
const MoneyStepReview::Row *MoneyStepReview::find(Row::Part part) const
{
    for (const Row &row : rows_) {
        if (row.part == part)
            return &row;
    }
    return nullptr;
}


MoneyStepReview &MoneyStepReview::amount(QString exact, QString currency, QString label)
{
    amount_ = exact.trimmed();
    // The rows keep bare figures and read the currency only when they are shown, so fee and total
    // may be set before the amount.
    currency_ = currency.trimmed();
    setRow(Row::Part::Amount, std::move(label), amount_);
    return *this;
}

MoneyStepReview &MoneyStepReview::fee(QString exact, QString label)
{
    fee_ = exact.trimmed();
    setRow(Row::Part::Fee, std::move(label), fee_);
    return *this;
}

MoneyStepReview &MoneyStepReview::total(QString exact, QString label)
{
    total_ = exact.trimmed();
    setRow(Row::Part::Total, std::move(label), total_);
    return *this;
}

MoneyStepReview &MoneyStepReview::recipient(QString confirmedName, QString label)
{
    recipient_ = confirmedName.trimmed();
    setRow(Row::Part::Recipient, std::move(label), recipient_);
    return *this;
}

MoneyStepReview &MoneyStepReview::debited(QString account, QString label)
{
    setRow(Row::Part::Debited, std::move(label), account.trimmed());
    return *this;
}

MoneyStepReview &MoneyStepReview::payer(QString who, QString label)
{
    // Formatted here as well, because pinSubtitle and payerName's stored value do not come from
    // the row that setRow formats.
    payer_ = ZorvaneAccountNumber::formatWithin(who.trimmed());
    setRow(Row::Part::Payer, std::move(label), payer_);
    return *this;
}

MoneyStepReview &MoneyStepReview::line(QString label, QString value)
{
    setRow(Row::Part::Line, std::move(label), std::move(value));
    return *this;
}

MoneyStepReview &MoneyStepReview::closing(QString text)
{
    closing_ = std::move(text);
    return *this;
}

MoneyStepReview &MoneyStepReview::confirmLabel(QString label)
{
    confirmLabel_ = std::move(label);
    return *this;
}

// A total given by the page is used as it is. Otherwise an amount of 100 and a fee of 2.5 give
// 1000000 + 25000 = 1025000 units, told as 102.5000. The result is empty when either is no decimal
// or the sum does not fit.
QString MoneyStepReview::totalValue() const
{
    if (!total_.isEmpty())
        return total_;
    return addExactDecimals(amount_, fee_).value_or(QString());
}

// Returns the labels of what is lacking, and an empty list when the review is complete. A step
// without charge still has to state its fee, since an absent fee row counts as lacking. The payer
// is asked for only at a desk.
QStringList MoneyStepReview::missing(bool desk) const
{
    QStringList lacking;
    const auto decimal = [](const QString &text) { return normalizeMoneyInput(text, true).has_value(); };
    const Row *amountRow = find(Row::Part::Amount);
    if (!amountRow || !decimal(amount_) || currency_.isEmpty())
        lacking.append(amountRow ? amountRow->label : amountLabel);
    const Row *feeRow = find(Row::Part::Fee);
    if (!feeRow || !decimal(fee_))
        lacking.append(feeRow ? feeRow->label : feeLabel);
    if (totalValue().isEmpty() || !decimal(totalValue()))
        lacking.append(totalLabel);
    const Row *recipientRow = find(Row::Part::Recipient);
    if (!recipientRow || recipient_.isEmpty())
        lacking.append(recipientRow ? recipientRow->label : recipientLabel);
    const Row *debitedRow = find(Row::Part::Debited);
    if (!debitedRow || debitedRow->value.isEmpty())
        lacking.append(debitedRow ? debitedRow->label : debitedLabel);
    if (desk && payer_.isEmpty())
        lacking.append(payerLabel);
    if (title_.trimmed().isEmpty())
        lacking.append(QStringLiteral("titre"));
    return lacking;
}

// The figures stay exact texts in the rows and gain their currency only here.
QString MoneyStepReview::shown(const Row &row) const
{
    switch (row.part) {
    case Row::Part::Amount:
    case Row::Part::Fee:
    case Row::Part::Total:
        return financialMoneyText(row.value, currency_);
    default:
        return row.value;
    }
}

OperationReview MoneyStepReview::review() const
{
    OperationReview review;
    review.title = title_;
    review.closing = closing_;
    review.confirmLabel = confirmLabel_;
    bool totalShown = false;
    // Every part but the page's own lines is restated by the PIN card.
    const auto restatedLine = [&review] { review.restated.append(review.lines.size() - 1); };
    for (const Row &row : rows_) {
        review.lines.append({row.label, shown(row)});
        // restatedLine records the index of the last line, so it has to follow its append at once.
        // A row with an empty value is listed but not restated.
        if (row.part != Row::Part::Line && !row.value.isEmpty())
            restatedLine();
        // Set by the page's own total row as well as by the one worked out below, so the step
        // after the loop adds a total only when neither has been shown, as when there is no fee
        // row.
        totalShown = totalShown || row.part == Row::Part::Total;
        // The total follows the fee when the page gave none.
        if (row.part == Row::Part::Fee && !find(Row::Part::Total) && !totalValue().isEmpty()) {
            review.lines.append({totalLabel, financialMoneyText(totalValue(), currency_)});
            restatedLine();
            totalShown = true;
        }
    }
    if (!totalShown && !totalValue().isEmpty()) {
        review.lines.append({totalLabel, financialMoneyText(totalValue(), currency_)});
        restatedLine();
    }
    review.description = summary();
    return review;
}

namespace {

// A value restated on the PIN card on one line: a party written on several
// lines (a name, its account, its phone) keeps its first two.
QString restatedOnOneLine(const QString &value)
{
    // Blank lines do not count towards the two: a name, a blank line, an account and a phone give
    // "name · account".
    QStringList lines;
    for (const QString &line : value.split(u'\n')) {
        if (!line.trimmed().isEmpty())
            lines.append(line.trimmed());
    }
    return lines.mid(0, 2).join(QStringLiteral(" \u00B7 "));
}

} // namespace

// The order is fixed, from the amount to the debited account, whatever order the setters were
// called in. The page's own lines are left out.
QString MoneyStepReview::pinSubtitle() const
{
    QStringList parts;
    const Row *amountRow = find(Row::Part::Amount);
    const Row *feeRow = find(Row::Part::Fee);
    const Row *totalRow = find(Row::Part::Total);
    if (amountRow)
        parts.append(amountRow->label + u' ' + financialMoneyText(amount_, currency_));
    if (feeRow)
        parts.append(feeRow->label + u' ' + financialMoneyText(fee_, currency_));
    if (!totalValue().isEmpty())
        parts.append((totalRow ? totalRow->label : totalLabel) + u' ' + financialMoneyText(totalValue(), currency_));
    if (const Row *recipientRow = find(Row::Part::Recipient); recipientRow && !recipient_.isEmpty())
        parts.append(recipientRow->label + u' ' + restatedOnOneLine(recipientRow->value));
    if (const Row *payerRow = find(Row::Part::Payer); payerRow && !payer_.isEmpty())
        parts.append(payerRow->label + u' ' + restatedOnOneLine(payer_));
    if (const Row *debitedRow = find(Row::Part::Debited); debitedRow && !debitedRow->value.isEmpty())
        parts.append(debitedRow->label + u' ' + restatedOnOneLine(debitedRow->value));
    return parts.join(QStringLiteral(" · "));
}

// Used for a step that moves no money: rows keep the page's order, its own lines included. The
// closing text is used only when no row has a value.
QString MoneyStepReview::restatedRows() const
{
    QStringList parts;
    for (const Row &row : rows_) {
        const QString value = restatedOnOneLine(shown(row));
        if (!value.isEmpty())
            parts.append(row.label.isEmpty() ? value : row.label + u' ' + value);
    }
    if (parts.isEmpty())
        return closing_;
    return parts.join(QStringLiteral(" · "));
}

QString MoneyStep::pinSubtitle() const
{
    // The note, when there is one, stands on its own line above the restated rows, and no empty
    // line is left when either is missing.
    const QString restated = movesMoney ? review.pinSubtitle() : review.restatedRows();
    if (pinNote.isEmpty())
        return restated;
    if (restated.isEmpty())
        return pinNote;
    return pinNote + u'\n' + restated;
}

QString MoneyStepReview::summary() const
{
    QStringList parts;
    const OperationReview shownReview = [this] {
        OperationReview plain;
        for (const Row &row : rows_)
            plain.lines.append({row.label, shown(row)});
        return plain;
    }();
    for (const auto &[label, value] : shownReview.lines) {
        if (!value.isEmpty())
            parts.append(label + QStringLiteral(" : ") + value);
    }
    // A total worked out here comes after all the rows, where review places it right behind the
    // fee.
    if (!find(Row::Part::Total) && !totalValue().isEmpty())
        parts.append(totalLabel + QStringLiteral(" : ") + financialMoneyText(totalValue(), currency_));
    if (!closing_.isEmpty())
        parts.append(closing_);
    return parts.join(QStringLiteral(". "));
}
