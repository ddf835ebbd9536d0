// What the walking tests count as a raw value on a screen: the service's
// own texts (timestamps, ids, amounts, enum words) that a person should
// never read, and the French forms that are fine.

#include "e2e/screen_faults.h"
#include "e2e/screen_reading.h"

#include <QTest>

// Drives the screen readers over fixed texts, with no screen and no service behind them. Qt Test
// runs each slot ending in _data first, then calls its partner once per row, and the partner
// fetches the columns by name and type. The tests share no state: each row builds its own input
// and passes it to one function. The expected boolean is compared with whether the returned value
// is empty, so both a missed fault and a false alarm fail the row.
class TestScreenFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsRawValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("raw");

        // The timestamp stands inside a sentence, so the reader has to find a raw value anywhere
        // in a text and not only when it is the whole text.
        QTest::newRow("iso timestamp") << QStringLiteral("Créé le 2026-12-17T00:28:10.797Z") << true;
        QTest::newRow("iso timestamp with a space") << QStringLiteral("2026-12-17 00:28") << true;
        QTest::newRow("uuid") << QStringLiteral("Agence 3f2b8c1e-9a4d-4e2f-8b1a-0c9d8e7f6a5b") << true;
        QTest::newRow("dollar before") << QStringLiteral("$1500.00") << true;
        QTest::newRow("dollar after") << QStringLiteral("1500 $") << true;
        QTest::newRow("snake case") << QStringLiteral("international_transfer") << true;
        // The phone number alone is fine (see the phone row below), so it is the enum word that
        // makes this text raw.
        QTest::newRow("upper snake case") << QStringLiteral("CASH_DEPOSIT • +243810000004") << true;
        QTest::newRow("four decimals with a point") << QStringLiteral("150.0000 USD") << true;
        QTest::newRow("bare four decimals") << QStringLiteral("Solde 0.0000") << true;
        QTest::newRow("two decimals with a point") << QStringLiteral("Depots 250080.00") << true;
        QTest::newRow("count with decimals") << QStringLiteral("Operations 1.00") << true;
        // A decimal comma does not excuse four decimals: "24 990,00 USD" below passes, while this
        // one must be reported.
        QTest::newRow("four decimals with a comma") << QStringLiteral("25 000,0000 FC") << true;

        QTest::newRow("french amount") << QStringLiteral("24 990,00 USD") << false;
        // The narrow no-break space between thousands and the no-break space before the currency
        // must read like the plain spaces of the row above.
        QTest::newRow("french amount, no-break spaces") << QStringLiteral("24\u202f990,00\u00a0USD") << false;
        QTest::newRow("francs") << QStringLiteral("1 500 FC") << false;
        QTest::newRow("kinshasa time") << QStringLiteral("17/12/2026 01:28 (Kinshasa)") << false;
        QTest::newRow("count") << QStringLiteral("Opérations : 1") << false;
        // An underscore inside an address, or inside a link as in the next row, is not an enum
        // word, though "international_transfer" is.
        QTest::newRow("e-mail") << QStringLiteral("jean_paul@demo.zorvane.cd") << false;
        QTest::newRow("link") << QStringLiteral("https://zorvane.cd/aide/mes_comptes") << false;
        // Digits and points alone are not a raw amount: 1.0.2 passes where 1.00 does not.
        QTest::newRow("version") << QStringLiteral("Version 1.0.2") << false;
        QTest::newRow("phone") << QStringLiteral("+243 812 345 678") << false;
        QTest::newRow("percent") << QStringLiteral("2,5 %") << false;
        QTest::newRow("date") << QStringLiteral("17/12/2026") << false;
        // The code carries a whole uuid, which would be raw by itself, so the ZORVANE: text around
        // it is what excuses it. The lower-case link text below gets the same treatment.
        QTest::newRow("zorvane qr text") << QStringLiteral("ZORVANE:ACCOUNT:V2:7b2e0000-0001-4a00-9000-000000000001:243000000000017")
                                         << false;
        QTest::newRow("zorvane link text") << QStringLiteral("zorvane:group_purchase:7a5e3c10-0001-4b00-8000-000000000001")
                                           << false;
        // The excuse ends with the code: the uuid after "réf." stands outside it and is still a
        // fault.
        QTest::newRow("uuid beside a qr text")
            << QStringLiteral("ZORVANE:USER:V3:x:1 réf. 7b2e0000-0001-4a00-9000-000000000001") << true;
    }

    void findsRawValues()
    {
        QFETCH(QString, text);
        QFETCH(bool, raw);
        const QStringList found = screen_faults::rawValuesAmong({text});
        // The two sides differ when a raw text gives a non-empty list or a fine text gives an
        // empty one. The message lists what was found, so it is blank when a raw value was missed.
        QVERIFY2(found.isEmpty() != raw, qPrintable(found.join(u'\n')));
        // A fault must quote its text from the beginning, not just the matched part. For the row
        // "uuid beside a qr text" the first fault has to contain "ZORVANE:USER:V3:x:1 ", although
        // the uuid comes later. A text shorter than 20 characters is compared whole.
        if (raw)
            QVERIFY2(found.first().contains(text.left(20)), qPrintable(found.first()));
    }

    // Where a screen writes a value as its rule gives it, it is not a
    // fault there, and still one elsewhere.
    void keepsWhatARuleWrites_data()
    {
        // The place is a route followed by a word in parentheses. Plain literals streamed into a
        // row are stored as QString, which is why the QFETCH type matches.
        QTest::addColumn<QString>("where");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("fault");
        QTest::newRow("a tier quote's balance") << "/account-rules (amani)" << QStringList{"1250.00 USD"} << false;
        QTest::newRow("a tier quote's francs") << "/account-rules (amani)" << QStringList{"250000 CDF"} << false;
        // Same text as the first row with only the route changed, which shows that the exception
        // belongs to the screen and not to the amount.
        QTest::newRow("the same balance elsewhere") << "/transfer (amani)" << QStringList{"1250.00 USD"} << true;
        // The exception covers the bare amount only. With "Solde" in front, the same 1250.00 USD
        // is a fault even on the rules screen.
        QTest::newRow("another raw amount on the rules") << "/account-rules (amani)" << QStringList{"Solde 1250.00 USD"}
                                                         << true;
        QTest::newRow("the system's own account label") << "/agency/create (amani)"
                                                        << QStringList{"Compte source Money"} << false;
    }
    void keepsWhatARuleWrites()
    {
        QFETCH(QString, where);
        QFETCH(QStringList, texts);
        QFETCH(bool, fault);
        // The last argument stays empty, so the result depends on the place and the texts alone.
        const QStringList found = screen_faults::shownFaults(where, texts, {});
        QVERIFY2(found.isEmpty() != fault, qPrintable(found.join(u'\n')));
    }

    // Whether the detail a list row opened is another row's.
    void tellsAnotherRowsDetail_data()
    {
        QTest::addColumn<QStringList>("own");
        QTest::addColumn<QStringList>("detail");
        QTest::addColumn<bool>("foreign");
        // The detail holds the title and the date as separate texts, whereas the list row joins
        // them as "Transfert envoyé — Bintou Kalala · 28/12/2026".
        const QStringList transfer{"-15,00 USD", "Type", "Transfert", "Statut", "Reussi", "État", "Envoyé", "Date",
                                   "28/12/2026 10:31", "Description", "Transfert envoyé — Bintou Kalala", "Référence",
                                   "UNI-20261228-DE0004", "Expéditeur", "Amani Mukendi", "Montant transféré", "15,00 USD",
                                   "Frais", "0,00 USD", "Partager", "Fermer"};
        const QStringList deposit{"Dépôt", "Dépôt en espèces — Agence Gombe · 26/12/2026", "+500,00 USD"};
        QTest::newRow("the deposit opens the transfer") << deposit << transfer << true;
        // The row's own texts are also among the other rows set up in the test below, so a text
        // that the tapped row shares with another row must not count as foreign.
        QTest::newRow("the transfer opens its own")
            << QStringList{"Transfert", "Transfert envoyé — Bintou Kalala · 28/12/2026", "-15,00 USD"} << transfer << false;
        // The detail writes the amount with a no-break space and the list with a plain one. The
        // two must still match, or a wrong detail would go unnoticed.
        QTest::newRow("an amount spaced otherwise")
            << deposit << QStringList{QStringLiteral("-15,00\u00a0USD"), "Transfert"} << true;
        // "Suspendue" is also the first text of another row, yet a status word offered as a choice
        // is not enough to call the dialog foreign.
        QTest::newRow("a dialog of statuses names another row's")
            << QStringList{"Cabine Kintambo", "0 agents"} << QStringList{"Modifier le statut", "Active", "Suspendue"} << false;
        // The sheet repeats only a part of the row's first text, "Cabine Matonge" out of "N°402 ·
        // Cabine Matonge", and must not be taken for another row's.
        QTest::newRow("a sheet names part of the row")
            << QStringList{"N°402 · Cabine Matonge", "Agent de cabine · Actif"} << QStringList{"Cabine Matonge", "Caisse"} << false;
        // A page that matches neither the tapped row nor another one is not reported: foreign
        // means that another row was recognised.
        QTest::newRow("nothing of any row") << deposit << QStringList{"Paramètres", "Fermer"} << false;
    }
    void tellsAnotherRowsDetail()
    {
        QFETCH(QStringList, own);
        QFETCH(QStringList, detail);
        QFETCH(bool, foreign);
        screen_reading::ListRow row;
        row.own = own;
        // The same three other rows serve every case, so a case differs only in the tapped row and
        // the detail.
        row.others = {{"Transfert", "Transfert envoyé — Bintou Kalala · 28/12/2026", "-15,00 USD"},
                      {"Suspendue", "Cabine Ngaliema"},
                      {"Paiement", "Paiement — Boutique Kivu · 27/12/2026", "-25,50 USD"}};
        QCOMPARE(!screen_reading::foreignDetail(row, detail).isEmpty(), foreign);
    }
};

QTEST_GUILESS_MAIN(TestScreenFaults)
#include "tst_screen_faults.moc"
