/*
 * Stateless rules that turn a password or a typed code into what the pages display; the label and
 * colour switches split the levels at the same points.
 */
#include "auth_form_rules.h"

#include "foundation/shell/validators.h"

#include <QRegularExpression>

int AuthFormRules::strengthLevel(const QString &password)
{
    return Validators::passwordStrength(password);
}

QString AuthFormRules::strengthLabel(int level)
{
    // Levels 0 and 1, and numbers outside 0 to 4, fall to the default.
    switch (level) {
    case 2:
        return QStringLiteral("Correct");
    case 3:
        return QStringLiteral("Fort");
    case 4:
        return QStringLiteral("Très fort");
    default:
        return QStringLiteral("Faible");
    }
}

QString AuthFormRules::strengthColorRole(int level)
{
    switch (level) {
    case 2:
        return QStringLiteral("warning");
    case 3:
        return QStringLiteral("info");
    case 4:
        return QStringLiteral("success");
    default:
        return QStringLiteral("danger");
    }
}

std::optional<QString> AuthFormRules::twoFactorCodeError(const QString &code)
{
    // The pattern must cover the whole trimmed text: " 123456 " passes, "12345" and "12a456" do
    // not.
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{6,10}")));
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty() || digits.match(trimmed).hasMatch())
        return std::nullopt;
    return QStringLiteral("Saisissez le code de vérification.");
}
