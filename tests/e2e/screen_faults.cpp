#include "e2e/screen_faults.h"

#include <QFile>
#include <QRegularExpression>

#include <sys/resource.h>
#include <unistd.h>

namespace screen_faults {

bool isQmlFault(const QString &message)
{
    return message.contains(QLatin1String("qrc:/")) || message.contains(QLatin1String(".qml"))
        || message.contains(QLatin1String("polish()")) || message.contains(QLatin1String("polish loop"), Qt::CaseInsensitive)
        || message.contains(QLatin1String("Binding loop"), Qt::CaseInsensitive);
}

QStringList englishAmong(const QStringList &texts)
{
    // Qt's own dialogs and controls, and the words a screen left untranslated.
    static const QStringList words{
        QStringLiteral("Look in"), QStringLiteral("File name"), QStringLiteral("Files of type"),
        QStringLiteral("Save"), QStringLiteral("Cancel"), QStringLiteral("Open"), QStringLiteral("Money"),
        QStringLiteral("Loading"), QStringLiteral("Error"), QStringLiteral("Page not found"),
        QStringLiteral("Close"), QStringLiteral("Submit"), QStringLiteral("Retry"),
        QStringLiteral("Next"), QStringLiteral("Previous"), QStringLiteral("Settings"), QStringLiteral("Delete"),
        QStringLiteral("Search"), QStringLiteral("Confirm"), QStringLiteral("Yes"),
        QStringLiteral("Undefined"), QStringLiteral("undefined"), QStringLiteral("null"), QStringLiteral("NaN"),
        QStringLiteral("[object Object]"), QStringLiteral("Copy"), QStringLiteral("Paste"), QStringLiteral("Select All"),
    };
    // Names that hold one of the words and are French usage.
    static const QStringList properNouns{QStringLiteral("Mobile Money"), QStringLiteral("Orange Money"),
                                         QStringLiteral("Airtel Money"), QStringLiteral("Afrimoney"),
                                         // Zorvane's own Money account, by its product name
                                         QStringLiteral("compte Money"), QStringLiteral("Compte Money"),
                                         QStringLiteral("Money personnel"), QStringLiteral("vers Money"),
                                         QStringLiteral("paiement Money"), QStringLiteral("Money cabine"),
                                         QStringLiteral("solde Money"), QStringLiteral("source Money"),
                                         // font families of the catalogue
                                         QStringLiteral("Open Sans"), QStringLiteral("Work Sans"),
                                         QStringLiteral("Public Sans"), QStringLiteral("Space Mono")};
    // Letters in the Unicode sense: "Confirmé" is not "Confirm". Compiled
    // once: a walk checks every text of every screen after every press, and
    // compiling them per text cost a tenth of a walk's processor time.
    static const QList<QRegularExpression> wholeWords = [] {
        QList<QRegularExpression> patterns;
        for (const QString &word : words)
            patterns.append(QRegularExpression(QStringLiteral("(?<![\\w\\[])") + QRegularExpression::escape(word)
                                                   + QStringLiteral("(?![\\w\\]])"),
                                               QRegularExpression::UseUnicodePropertiesOption));
        return patterns;
    }();
    QStringList found;
    QStringList seen;
    for (QString text : texts) {
        // A font's licence is shown as its authors wrote it.
        if (text.contains(QLatin1String("Copyright")) || text.contains(QLatin1String("Open Font License")))
            continue;
        for (const QString &noun : properNouns)
            text.remove(noun);
        for (qsizetype i = 0; i < words.size(); ++i) {
            const QString &word = words.at(i);
            if (seen.contains(word) || !text.contains(word))
                continue;
            if (wholeWords.at(i).match(text).hasMatch()) {
                seen.append(word);
                found.append(word + QStringLiteral(" (in “") + text.left(80) + QStringLiteral("”)"));
            }
        }
    }
    return found;
}

QStringList rawValuesAmong(const QStringList &texts)
{
    struct Rule {
        const char *what;
        QRegularExpression pattern;
    };
    static const QList<Rule> rules{
        {"ISO timestamp", QRegularExpression(QStringLiteral("\\d{4}-\\d{2}-\\d{2}[T ]\\d{2}:\\d{2}"))},
        {"UUID", QRegularExpression(QStringLiteral("(?<![0-9a-f])[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"),
                                    QRegularExpression::CaseInsensitiveOption)},
        {"\"$\" amount", QRegularExpression(QStringLiteral("\\$\\s?\\d|\\d\\s?\\$(?!\\w)|\\bUS\\$"))},
        // A service word as it is written: lower or upper case joined by
        // underscores ("international_transfer", "CASH_DEPOSIT").
        {"snake_case word", QRegularExpression(QStringLiteral("(?<![\\w@./:-])[A-Za-z][A-Za-z0-9]*(?:_[A-Za-z0-9]+)+(?![\\w@/-])"))},
        // The French form groups thousands with spaces and writes a comma;
        // a point before two or four decimals is the service's own text.
        {"raw amount", QRegularExpression(QStringLiteral("(?<![\\d.,:/-])\\d+\\.(?:\\d{2}|\\d{4})(?![\\d.,:/])"))},
        {"amount with four decimals",
         QRegularExpression(QStringLiteral("(?<![\\d.,])\\d[\\d\\x{00a0}\\x{202f} ]*,\\d{4}(?!\\d)"))},
    };
    // Addresses keep their own spelling, and so does a Zorvane QR text,
    // shown to be copied or shared as it is.
    static const QRegularExpression address(
        QStringLiteral("\\S+@\\S+|\\b(?:https?|file|mailto|tel)://?\\S*|\\b(?:ZORVANE|zorvane):[A-Za-z_]+:\\S+"));
    QStringList found;
    for (const QString &shown : texts) {
        QString text = shown;
        text.replace(address, QStringLiteral(" "));
        for (const Rule &rule : rules) {
            const QRegularExpressionMatch match = rule.pattern.match(text);
            if (match.hasMatch())
                found.append(QString::fromLatin1(rule.what) + QStringLiteral(" “") + match.captured()
                             + QStringLiteral("” (in “") + shown.left(80) + QStringLiteral("”)"));
        }
    }
    found.removeDuplicates();
    return found;
}

double cpuSeconds(pid_t pid)
{
    if (pid == 0) {
        rusage usage{};
        if (getrusage(RUSAGE_SELF, &usage) != 0)
            return -1;
        return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
            + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    // /proc/<pid>/stat: fields 14 and 15 are utime and stime in clock ticks,
    // counted after the command name's closing parenthesis.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return -1;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    const double ticks = double(sysconf(_SC_CLK_TCK));
    return (fields.at(11).toDouble() + fields.at(12).toDouble()) / ticks;
}

qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (!line.startsWith("VmRSS:"))
            continue;
        bool ok = false;
        const qint64 kib = line.mid(6).trimmed().split(' ').value(0).toLongLong(&ok);
        return ok ? kib : -1;
    }
    return -1;
}

QStringList shownFaults(const QString &where, const QStringList &texts, const QStringList &system)
{
    QStringList faults;
    const QStringList english = englishAmong(texts + system);
    if (!english.isEmpty())
        faults.append(where + QStringLiteral(": English text shown: ") + english.join(QStringLiteral(", ")));
    if (!where.startsWith(QLatin1String("/admin/debug"))) {
        // The identity review's confirmation names the dossier's status
        // change in the service's own words ("submitted → under_review").
        QStringList read = texts;
        if (where.startsWith(QLatin1String("/admin/kyc")))
            read.removeIf([](const QString &text) { return text.contains(QStringLiteral(" → ")); });
        // A tier's quote writes the available balance as its rule gives it,
        // two decimals and no grouping ("1250.00 USD", "250000 CDF").
        if (where.startsWith(QLatin1String("/account-rules"))) {
            static const QRegularExpression quotedBalance(QStringLiteral("^\\d+(?:\\.\\d{2})? (?:USD|CDF)$"));
            read.removeIf([](const QString &text) { return quotedBalance.match(text).hasMatch(); });
        }
        const QStringList raw = rawValuesAmong(read);
        if (!raw.isEmpty())
            faults.append(where + QStringLiteral(": raw value shown: ") + raw.join(QStringLiteral(", ")));
    }
    return faults;
}

} // namespace screen_faults
