#pragma once

// What a page makes of a text that holds markup: a local address that
// counts the connections made to it (an `<img src=…>` that is fetched opens
// one), a hostile text pointing at it, and the page's text items showing a
// given text, popups included. Header-only; needs Qt Network and Quick.

#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

class MarkupProbe
{
public:
    MarkupProbe()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket *socket = server_.nextPendingConnection()) {
                ++connections_;
                socket->close();
                socket->deleteLater();
            }
        });
    }

    bool listening() const { return server_.isListening(); }
    int connections() const { return connections_; }

    // A label that would draw "PAYÉ" in bold and fetch an image from here.
    QString hostileText() const
    {
        return QStringLiteral("<b>PAYÉ</b><img src=\"http://127.0.0.1:%1/x.png\">").arg(server_.serverPort());
    }

    // The text items (Text, Label, TextEdit, …) below the window's content,
    // its popups among them, whose text holds `text`.
    static QList<QQuickItem *> itemsHolding(QQuickWindow &window, const QString &text)
    {
        QList<QQuickItem *> out;
        collect(window.contentItem(), text, out);
        return out;
    }

    // 0 for Text.PlainText and TextEdit.PlainText.
    static bool plain(const QQuickItem *item) { return item->property("textFormat").toInt() == 0; }

private:
    static void collect(QQuickItem *item, const QString &text, QList<QQuickItem *> &out)
    {
        if (item->metaObject()->indexOfProperty("textFormat") >= 0 && item->property("text").toString().contains(text))
            out.append(item);
        for (QQuickItem *child : item->childItems())
            collect(child, text, out);
    }

    QTcpServer server_;
    int connections_ = 0;
};
