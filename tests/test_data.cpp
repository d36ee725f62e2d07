#include <QFile>

#include "data/AppState.h"
#include "data/Database.h"
#include "data/Errors.h"
#include "data/Numbers.h"
#include "data/Query.h"
#include "data/SharedQueries.h"
#include "support/TestSupport.h"

class TestData : public QObject {
    Q_OBJECT
private slots:
    void queryBindsByNameWithoutCase();
    void nullFieldsReadAsEmptyAndZero();
    void doubleQuotedTextStaysALiteral();
    void identifiersIgnoreCase();
    void missingOrDamagedFileIsAnError();
    void transactionRollsBackUnlessCommitted();
    void nestedTransactionUndoesItsOwnPart();
    void sqlQuoteDoublesQuotes();
    void sharedQueriesWithoutProject();
    void sharedQueriesOnEmptyValues();
    void contactMemoSavedTwiceKeepsOneRow();
    void integerFieldsRoundHalfToEven_data();
    void integerFieldsRoundHalfToEven();
};

void TestData::queryBindsByNameWithoutCase() {
    TempAppData app;
    app.openNewProject();
    Query w(QStringLiteral("Update Rubriques set Total_Rubrique = :Ma where cle_rubrique = :cr"));
    w.bind(QStringLiteral("MA"), 1234).bind(QStringLiteral(":CR"), 1);
    QCOMPARE(w.exec(), 1);
    Query r;
    r.add(QStringLiteral("Select Total_Rubrique as Tot from rubriques"));
    r.add(QStringLiteral("where cle_rubrique = 1"));
    r.open();
    QCOMPARE(r.integer(QStringLiteral("TOT")), 1234);
    QCOMPARE(r.text(0), QStringLiteral("1234"));
}

void TestData::nullFieldsReadAsEmptyAndZero() {
    TempAppData app;
    app.openNewProject();
    Query(
        QStringLiteral("Insert into Natures (cle_rubrique, Cle_categorie, cle_nature, Nom_Nature) "
                       "values (1, 1, 99, 'x')"))
        .exec();
    Query q(QStringLiteral("Select * from Natures where cle_nature = 99"));
    q.open();
    QVERIFY(!q.eof());
    QCOMPARE(q.text(QStringLiteral("montant_m")), QString());
    QCOMPARE(q.number(QStringLiteral("Montant_M")), 0.0);
    QCOMPARE(q.integer(QStringLiteral("Total_Nature")), 0);
    q.next();
    QVERIFY(q.eof());
    QCOMPARE(q.text(QStringLiteral("Nom_Nature")), QString());
}

void TestData::doubleQuotedTextStaysALiteral() {
    TempAppData app;
    app.openNewProject();
    Query(
        QStringLiteral("Insert into Natures (cle_rubrique, Cle_categorie, cle_nature, nom_nature) "
                       "values (1, 8, 50, \"BENEFICE ESTIME\")"))
        .exec();
    Query q(
        QStringLiteral("Select count(*) as N from natures where nom_nature = \"BENEFICE ESTIME\" "
                       "and cle_nature = 50"));
    q.open();
    QCOMPARE(q.integer(QStringLiteral("N")), 1);
}

void TestData::identifiersIgnoreCase() {
    TempAppData app;
    app.openNewProject();
    for (const QString& table :
         {QStringLiteral("natures"), QStringLiteral("NATURES"), QStringLiteral("Natures")}) {
        Query q(QStringLiteral("Select count(*) as N from %1").arg(table));
        q.open();
        QVERIFY(q.integer(QStringLiteral("n")) >= 0);
    }
}

void TestData::missingOrDamagedFileIsAnError() {
    TempAppData app;
    Database db(QStringLiteral("other"));
    db.setFileName(app.path() + QStringLiteral("/absent/Velmo.abs"));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, db.connect());
    QVERIFY(!QFile::exists(app.path() + QStringLiteral("/absent/Velmo.abs")));

    const QString damaged = app.path() + QStringLiteral("/Velmo.abs");
    QFile f(damaged);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    db.setFileName(damaged);
    try {
        db.connect();
        QFAIL("a damaged file must not open");
    } catch (const DatabaseError& e) {
        QVERIFY(e.message().startsWith(QStringLiteral("Impossible d'ouvrir la base de données")));
    }
    QVERIFY(!db.connected());
}

void TestData::transactionRollsBackUnlessCommitted() {
    TempAppData app;
    app.openNewProject();
    try {
        Transaction t;
        Query(QStringLiteral("Update Rubriques set Total_Rubrique = 5 where cle_rubrique = 1"))
            .exec();
        Query(QStringLiteral("Update NoSuchTable set x = 1")).exec();
        t.commit();
        QFAIL("the second statement must fail");
    } catch (const DatabaseError&) {
    }
    QCOMPARE(QueryProfitTotal(), 0);
    QVERIFY(!ProjectDatabase().inTransaction());
    QVERIFY(!QFile::exists(ProjectFolder + QStringLiteral("Velmo.abs-journal")));
}

void TestData::nestedTransactionUndoesItsOwnPart() {
    TempAppData app;
    app.openNewProject();
    Transaction outer;
    Query(QStringLiteral("Update Rubriques set Total_Rubrique = 7 where cle_rubrique = 1")).exec();
    try {
        Transaction inner;
        Query(QStringLiteral("Update Rubriques set Total_Rubrique = 9 where cle_rubrique = 2"))
            .exec();
        throw VelmoError(QStringLiteral("x"));
    } catch (const VelmoError&) {
    }
    outer.commit();
    QCOMPARE(QueryProfitTotal(), 7);
    QCOMPARE(QueryOverheadsTotal(), 0);
}

void TestData::sqlQuoteDoublesQuotes() {
    QCOMPARE(SqlQuote(QStringLiteral("L'atelier d'Yves")), QStringLiteral("'L''atelier d''Yves'"));
    QCOMPARE(SqlQuote(QString()), QStringLiteral("''"));
}

void TestData::sharedQueriesWithoutProject() {
    TempAppData app;
    QCOMPARE(QueryProfitTotal(), 0);
    QCOMPARE(QueryOverheadsTotal(), 0);
    QCOMPARE(QueryContributionsTotal(), 0);
    QCOMPARE(QueryProductiveHours(), 0);
    QCOMPARE(QuerySuppliesAmount(), 0);
}

void TestData::sharedQueriesOnEmptyValues() {
    TempAppData app;
    app.openNewProject();
    Query(QStringLiteral("Update Taux set Montant_Taux = NULL where cle_taux > 2")).exec();
    QCOMPARE(QueryContributionsTotal(), 0);
    Query(QStringLiteral("Update Coefficient set Valeur = NULL where cas = 0")).exec();
    QCOMPARE(CurrentBillingCase(), 0);
    Query(QStringLiteral("Update Coefficient set Valeur = 3 where cas = 0")).exec();
    QCOMPARE(CurrentBillingCase(), 3);
    Query(QStringLiteral("Delete from Coefficient where cas = 3")).exec();
    QCOMPARE(QuerySuppliesAmount(), 0);
    QCOMPARE(LoadContactMemo(), QString());
}

void TestData::contactMemoSavedTwiceKeepsOneRow() {
    TempAppData app;
    app.openNewProject();
    SaveContactMemo(QStringLiteral("DUPONT Jean"));
    SaveContactMemo(QStringLiteral("DUPONT Jean\n31000 TOULOUSE"));
    Query q(QStringLiteral("Select count(*) as N from parametre where param_cle = 1"));
    q.open();
    QCOMPARE(q.integer(QStringLiteral("N")), 1);
    QCOMPARE(LoadContactMemo(), QStringLiteral("DUPONT Jean\n31000 TOULOUSE"));
}

void TestData::integerFieldsRoundHalfToEven_data() {
    QTest::addColumn<double>("stored");
    QTest::addColumn<int>("read");
    QTest::newRow("2.5") << 2.5 << 2;
    QTest::newRow("3.5") << 3.5 << 4;
    QTest::newRow("-2.5") << -2.5 << -2;
    QTest::newRow("1234.49") << 1234.49 << 1234;
}

void TestData::integerFieldsRoundHalfToEven() {
    QFETCH(double, stored);
    QFETCH(int, read);
    TempAppData app;
    app.openNewProject();
    Query w(QStringLiteral("Update Coefficient set Valeur = :V where cas = 3 and cle_coeff = 1"));
    Query(QStringLiteral("Insert into Coefficient (Cas,Cle_Coeff,Valeur) values (3,1,0)")).exec();
    w.bind(QStringLiteral("V"), stored).exec();
    QCOMPARE(QuerySuppliesAmount(), read);
}

VELMO_TEST_MAIN(TestData)
#include "test_data.moc"
