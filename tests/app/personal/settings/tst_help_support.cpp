// The help page's search over its six frequent questions, and the contact
// channels it and the privacy page give.

#include "personal/settings/help_support_screen_state.h"

#include <QTest>

namespace {

// Lists the question titles that the current query leaves, in page order.
QStringList shown(const HelpSupportScreenState &state)
{
    QStringList out;
    for (const QVariant &q : state.questions())
        out.append(q.toMap().value("question").toString());
    return out;
}

} // namespace

class TestHelpSupport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A match may lie in the question or in its answer. Letter case and outer blanks do not count,
    // but accents do.
    void search_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("pin") << "pin" << QStringList{"J’ai oublié mon code PIN"};
        QTest::newRow("PIN with spaces") << "  PIN " << QStringList{"J’ai oublié mon code PIN"};
        QTest::newRow("opération") << "opération"
                                   << QStringList{"Je ne retrouve pas une opération", "Un dépôt ou un retrait reste en attente"};
        // No expected title contains "jeton", so this row passes only if the answers are searched
        // too.
        QTest::newRow("only in an answer") << "jeton" << QStringList{"J’ai oublié mon code PIN"};
        // Without its accent the word finds nothing, although "opération" above finds two
        // questions.
        QTest::newRow("no accent folding") << "operation" << QStringList{};
        QTest::newRow("nothing") << "zzz" << QStringList{};
    }
    void search()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        HelpSupportScreenState state;
        // With no query all six questions show, and clearQuery() has to bring them all back.
        QCOMPARE(state.questions().size(), 6);
        state.setQuery(query);
        QCOMPARE(shown(state), expected);
        QVERIFY(state.canClear());
        state.clearQuery();
        QCOMPARE(state.questions().size(), 6);
        QVERIFY(!state.canClear());
    }

    // The open state belongs to the question's text, not to its position: the PIN question is
    // first in the filtered list and second in the full one, and is open in both.
    void anOpenRowStaysOpenWhileTheQueryChanges()
    {
        HelpSupportScreenState state;
        state.setExpanded(QStringLiteral("J’ai oublié mon code PIN"), true);
        state.setQuery(QStringLiteral("pin"));
        QVERIFY(state.questions().first().toMap().value("expanded").toBool());
        // A query of blanks filters nothing and leaves nothing to clear.
        state.setQuery(QStringLiteral("   "));
        QVERIFY(!state.canClear());
        QCOMPARE(state.questions().size(), 6);
        QVERIFY(state.questions().at(1).toMap().value("expanded").toBool());
    }

    // Checks the form of each mail link, so a bare address without the mailto scheme would fail.
    void channels()
    {
        QCOMPARE(HelpSupportScreenState::site(), QStringLiteral("https://zorvane.cd/securite-assistance/"));
        for (const QString &mail : {HelpSupportScreenState::supportMail(), HelpSupportScreenState::claimsMail(),
                                    HelpSupportScreenState::fraudMail(), HelpSupportScreenState::privacyMail()}) {
            QVERIFY(mail.startsWith(u"mailto:"));
            QVERIFY(mail.endsWith(u"@zorvane.cd"));
        }
    }
};

// Only the state class is tested, so no graphical application is needed.
QTEST_GUILESS_MAIN(TestHelpSupport)
#include "tst_help_support.moc"
