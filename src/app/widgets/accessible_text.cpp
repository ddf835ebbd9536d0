/*
 * Builds a spoken name from an item tree: a depth-first walk gathers the visible texts, exact
 * repeats are dropped, the rest is joined, and the result passes through a table of
 * regular-expression replacements. The table is built on first use and applied in order, each
 * pattern working on what the previous ones wrote.
 */
#include "widgets/accessible_text.h"

#include <QFont>
#include <QQuickItem>
#include <QRegularExpression>

#include <array>
#include <utility>

namespace {

void collect(const QQuickItem *item, QStringList &texts)
{
    // A hidden or fully transparent item ends the walk for its whole subtree.
    if (!item->isVisible() || item->opacity() <= 0.0)
        return;
    if (item->inherits("QQuickText")) {
        // An icon's text is its glyph's ligature name, never read as a word.
        const QFont font = item->property("font").value<QFont>();
        const QString text = item->property("text").toString().simplified();
        if (!font.family().startsWith(QLatin1String("Material")) && !text.isEmpty())
            texts.append(text);
    }
    const QList<QQuickItem *> children = item->childItems();
    for (const QQuickItem *child : children)
        collect(child, texts);
}

// The labels' words written without their accents, as whole words, and
// the two past participles that only their phrase tells from a verb.
struct Respelling {
    QRegularExpression written;
    QString said;
};

const std::array<Respelling, 7> &respellings()
{
    // The lookarounds refuse a letter on either side: "Depot" becomes "Dépôt", while "Depots"
    // stays as it is.
    static const auto word = [](const char *written, const char *said) {
        return Respelling{QRegularExpression(QStringLiteral("(?<!\\p{L})") + QString::fromUtf8(written)
                                             + QStringLiteral("(?!\\p{L})")),
                          QString::fromUtf8(said)};
    };
    // Order matters: "Beneficiaire scanne" first becomes "Bénéficiaire scanne", and only then does
    // the last pattern, which expects the accents, make it "Bénéficiaire scanné".
    static const std::array<Respelling, 7> all{
        word("([Dd])epot", "\\1épôt"),
        word("([Rr])afraichir", "\\1afraîchir"),
        word("([Rr])ecu", "\\1eçu"),
        word("([Bb])eneficiaire", "\\1énéficiaire"),
        word("([Bb])eneficiaires", "\\1énéficiaires"),
        word("(Destinataire) confirme", "\\1 confirmé"),
        word("([Bb]énéficiaire) scanne", "\\1 scanné"),
    };
    return all;
}

} // namespace

QString AccessibleText::spokenText(const QString &text)
{
    QString said = text;
    for (const Respelling &respelling : respellings())
        said.replace(respelling.written, respelling.said);
    return said;
}

QString AccessibleText::shownIn(QQuickItem *item) const
{
    if (!item)
        return {};
    QStringList texts;
    collect(item, texts);
    texts.removeDuplicates();
    return spokenText(texts.join(QStringLiteral(", ")));
}
