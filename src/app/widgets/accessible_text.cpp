#include "widgets/accessible_text.h"

#include <QFont>
#include <QQuickItem>

namespace {

void collect(const QQuickItem *item, QStringList &texts)
{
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

} // namespace

QString AccessibleText::shownIn(QQuickItem *item) const
{
    if (!item)
        return {};
    QStringList texts;
    collect(item, texts);
    texts.removeDuplicates();
    return texts.join(QStringLiteral(", "));
}
