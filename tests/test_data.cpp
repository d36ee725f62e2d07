/*
 * Qt Test cases for the data layer. They cover named binding and field reading in Query, nested
 * transactions and rollback, the shared totals queries, storage of the contact memo, repair of an
 * old schema on load, refusing a project held by another copy, French wording of engine errors,
 * recovery of an interrupted skeleton update, and opening a write-protected project. Each test
 * builds its own TempAppData, usually opens a fresh project, and then checks results through
 * Query, the shared-query helpers or raw sqlite3 calls. OtherCopy runs the external flock and
 * pkill tools to hold the project file's exclusive lock from a separate process and then drop it
 * abruptly.
 */
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "data/CurrentProject.h"
#include "data/Database.h"
#include "data/Errors.h"
#include "data/Numbers.h"
#include "data/Query.h"
#include "data/Settings.h"
#include "data/SharedQueries.h"
#include "data/Skeleton.h"
#include "shell/Projects.h"
#include "support/TestSupport.h"

// Qt Test runs each private slot as one test case, and a slot ending in _data supplies the table
// of rows for the test of the same name.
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
    void textOfTheDetailsIsKeptVerbatim_data();
    void textOfTheDetailsIsKeptVerbatim();
    void oldMemoColumnIsRepairedInPlace();
    void secondCopyIsRefusedAndACrashLeavesNothing();
    void engineErrorsSpeakFrench_data();
    void engineErrorsSpeakFrench();
    void damagedFilesAreSaidInFrench_data();
    void damagedFilesAreSaidInFrench();
    void damagedProjectFileIsNamedInOneSentence();
    void interruptedSkeletonUpdateIsRolledBack();
    void readOnlyProjectOpensForReading();
};

namespace {

// Holds a file locked as another copy of the program would, until killed.
class OtherCopy {
public:
    // flock takes an exclusive lock on the file and holds it while sleep runs for 30 seconds. The
    // loop then polls up to 300 times at 10 ms, about 3 s at most, until OpenInAnotherCopy sees
    // the lock. If the lock never appears, the loop just ends and the caller's own check fails.
    explicit OtherCopy(const QString& file) {
        process_.start(QStringLiteral("flock"), {QStringLiteral("-x"), QStringLiteral("-o"), file,
                                                 QStringLiteral("sleep"), QStringLiteral("30")});
        process_.waitForStarted();
        for (int i = 0; i < 300 && !OpenInAnotherCopy(file); ++i) QTest::qWait(10);
    }
    // Killing in the destructor means the lock never outlives a test, even one that fails before
    // calling crash.
    ~OtherCopy() { crash(); }
    // SIGKILL goes first to the children of the flock process (sleep) and then to flock itself, so
    // nothing gets to clean up, as after a real crash. The early return makes a second call, such
    // as the destructor after an explicit crash, do nothing.
    void crash() {
        if (process_.state() == QProcess::NotRunning) return;
        QProcess::execute(QStringLiteral("pkill"), {QStringLiteral("-9"), QStringLiteral("-P"),
                                                    QString::number(process_.processId())});
        process_.kill();
        process_.waitForFinished();
    }

private:
    QProcess process_;
};

}  // namespace

// Parameter names match without regard to case and with or without the leading colon: "MA" fills
// :Ma and ":CR" fills :cr. exec returns the number of rows changed, here 1.
void TestData::queryBindsByNameWithoutCase() {
    TempAppData app;
    app.openNewProject();
    Query w(QStringLiteral("Update Rubriques set Total_Rubrique = :Ma where cle_rubrique = :cr"));
    w.bind(QStringLiteral("MA"), 1234).bind(QStringLiteral(":CR"), 1);
    QCOMPARE(w.exec(), 1);
    // The statement is built from two add calls, and it only parses if the pieces end up
    // separated, as in "rubriques where".
    Query r;
    r.add(QStringLiteral("Select Total_Rubrique as Tot from rubriques"));
    r.add(QStringLiteral("where cle_rubrique = 1"));
    r.open();
    // The column alias is also looked up without case ("TOT" for Tot), and text(0) renders the
    // integer 1234 as "1234".
    QCOMPARE(r.integer(QStringLiteral("TOT")), 1234);
    QCOMPARE(r.text(0), QStringLiteral("1234"));
}

// montant_m and Total_Nature are left out of the insert, so they are NULL. A NULL reads as an
// empty string through text and as 0 through number and integer.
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
    // Stepping past the only row sets eof, and reading a field there yields an empty string rather
    // than throwing.
    q.next();
    QVERIFY(q.eof());
    QCOMPARE(q.text(QStringLiteral("Nom_Nature")), QString());
}

// SQLite takes a double-quoted token that names no column as a string literal. So the insert
// stores the text BENEFICE ESTIME, the where clause matches it, and the count is 1.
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
        // The comparison with zero only proves that each spelling of the table name opened and
        // returned a count.
        QVERIFY(q.integer(QStringLiteral("n")) >= 0);
    }
}

// Connecting to a file inside a folder that does not exist must throw and must create neither the
// folder's file nor an empty database.
void TestData::missingOrDamagedFileIsAnError() {
    TempAppData app;
    Database db(QStringLiteral("other"));
    db.setFileName(app.path() + QStringLiteral("/absent/Velmo.abs"));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, db.connect());
    QVERIFY(!QFile::exists(app.path() + QStringLiteral("/absent/Velmo.abs")));

    const QString damaged = app.path() + QStringLiteral("/Velmo.abs");
    QFile f(damaged);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' do not form a SQLite header, so the engine refuses the file. The message
    // names the file's parent folder and carries the engine's own words as the support detail.
    f.write(QByteArray(4096, 'x'));
    f.close();
    db.setFileName(damaged);
    try {
        db.connect();
        QFAIL("a damaged file must not open");
    } catch (const DatabaseError& e) {
        const QString folder = QFileInfo(damaged).dir().dirName();
        QVERIFY2(
            e.message().startsWith(
                QStringLiteral("Le fichier de données du dossier «\u00a0%1\u00a0» est endommagé")
                    .arg(folder)),
            qPrintable(e.message()));
        QVERIFY(e.message().contains(
            QStringLiteral("Détail pour l'assistance\u00a0: file is not a database")));
    }
    // A failed connect leaves the Database disconnected, so a later call does not run against a
    // half-open handle.
    QVERIFY(!db.connected());
}

// The second statement throws before commit, so the Transaction is destroyed uncommitted and
// undoes the first update. Afterwards no transaction may stay open and no rollback journal may
// remain beside the project file.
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
    QVERIFY(!QFile::exists(ProjectFolder() + QStringLiteral("Velmo.abs-journal")));
}

// The inner Transaction is unwound by the exception without a commit. It undoes only its own
// update of rubrique 2, so the overheads total stays 0, while rubrique 1 set to 7 survives the
// outer commit and the profit total reads 7.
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

// Each single quote is doubled and the whole value is wrapped in single quotes. A null QString
// becomes the empty literal ''.
void TestData::sqlQuoteDoublesQuotes() {
    QCOMPARE(SqlQuote(QStringLiteral("L'atelier d'Yves")), QStringLiteral("'L''atelier d''Yves'"));
    QCOMPARE(SqlQuote(QString()), QStringLiteral("''"));
}

// With no project open, every shared query returns 0 instead of throwing.
void TestData::sharedQueriesWithoutProject() {
    TempAppData app;
    QCOMPARE(QueryProfitTotal(), 0);
    QCOMPARE(QueryOverheadsTotal(), 0);
    QCOMPARE(QueryContributionsTotal(), 0);
    QCOMPARE(QueryProductiveHours(), 0);
    QCOMPARE(QuerySuppliesAmount(), 0);
}

// Each step empties or removes the data behind one shared query. NULL rates add up to 0, and a
// NULL billing case reads as 0 while the value 3 reads as 3. Without any case 3 coefficient rows
// the supplies amount is 0, and a new project has no contact memo.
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

// The second save replaces the first: parametre keeps exactly one row with param_cle 1, and it
// holds the later text.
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

// Ties round to the even integer: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2, while 1234.49 gives
// 1234. 2147483648 is 2^31, one past the largest 32-bit value, and it reads back exactly. 1e300
// does not fit in qint64, so it must raise an error rather than give a number.
void TestData::integerFieldsRoundHalfToEven_data() {
    QTest::addColumn<double>("stored");
    QTest::addColumn<qint64>("read");
    QTest::addColumn<bool>("refused");  // as damage
    QTest::newRow("2.5") << 2.5 << qint64(2) << false;
    QTest::newRow("3.5") << 3.5 << qint64(4) << false;
    QTest::newRow("-2.5") << -2.5 << qint64(-2) << false;
    QTest::newRow("1234.49") << 1234.49 << qint64(1234) << false;
    // Totals are read in 64 bits: no figure is clamped at the 32-bit limit.
    QTest::newRow("beyond 32 bits") << 2147483648.0 << qint64(2147483648) << false;
    QTest::newRow("far beyond") << 1e300 << qint64(0) << true;
}

void TestData::integerFieldsRoundHalfToEven() {
    QFETCH(double, stored);
    QFETCH(qint64, read);
    QFETCH(bool, refused);
    TempAppData app;
    app.openNewProject();
    // The update is built first but executed only after the insert, so it finds the row with case
    // 3 and key 1. Without that row it would change nothing.
    Query w(QStringLiteral("Update Coefficient set Valeur = :V where cas = 3 and cle_coeff = 1"));
    Query(QStringLiteral("Insert into Coefficient (Cas,Cle_Coeff,Valeur) values (3,1,0)")).exec();
    w.bind(QStringLiteral("V"), stored).exec();
    if (!refused) {
        // The supplies amount comes from the case 3 coefficient, so it shows how the stored double
        // was turned into an integer.
        QCOMPARE(QuerySuppliesAmount(), read);
        return;
    }
    try {
        QuerySuppliesAmount();
        QFAIL("a figure beyond the type must be refused");
    } catch (const DatabaseError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("endommagé")), qPrintable(e.message()));
    }
}

// Each value would lose its form in a column of numeric affinity. The leading zero would go, "1e5"
// would become a real, and the long digit string would become an integer. The NUL row checks that
// text is not cut at the first NUL.
void TestData::textOfTheDetailsIsKeptVerbatim_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("phone with a leading zero") << "0612345678";
    QTest::newRow("international prefix") << "+33 6 12 34 56 78";
    QTest::newRow("zeros only") << "000";
    QTest::newRow("looks like a real number") << "1e5";
    QTest::newRow("SIRET") << "12345678900012";
    // Stored whole, read back whole.
    QTest::newRow("NUL character") << QStringLiteral("AB") + QChar(0) + QStringLiteral("CD");
}

void TestData::textOfTheDetailsIsKeptVerbatim() {
    QFETCH(QString, text);
    TempAppData app;
    app.openNewProject();
    SaveContactMemo(text);
    QCOMPARE(LoadContactMemo(), text);
}

// A column declared MEMO gets numeric affinity in SQLite, so '0612345678' is stored as the integer
// 612345678, which typeof confirms before the load.
void TestData::oldMemoColumnIsRepairedInPlace() {
    TempAppData app;
    const QString folder = app.openNewProject(QStringLiteral("ANCIEN"));
    // As an older program left it: the details column declared MEMO, so numbers lost their form.
    for (const char* sql : {"DROP TABLE parametre",
                            "CREATE TABLE parametre (Param_Cle SHORTINT NOT NULL, Param_Memo MEMO)",
                            "INSERT INTO parametre VALUES (1, '0612345678')",
                            "INSERT INTO parametre VALUES (2, 'Bâtiment')"})
        Query(QString::fromUtf8(sql)).exec();
    {
        Query before(
            QStringLiteral("Select typeof(Param_Memo) from parametre where Param_Cle = 1"));
        before.open();
        QCOMPARE(before.text(0), QStringLiteral("integer"));
    }
    // Loading repairs the table in place. The column becomes TEXT, existing values stay as the old
    // column left them, the version reaches CurrentDataVersion, new saves keep their leading zero,
    // and no journal or spare copy is left in the folder.
    LoadCurrentProject();
    Query type(QStringLiteral(
        "Select upper(type) from pragma_table_info('parametre') where lower(name) = 'param_memo'"));
    type.open();
    QCOMPARE(type.text(0), QStringLiteral("TEXT"));
    Query rows(QStringLiteral("Select Param_Cle, Param_Memo from parametre order by Param_Cle"));
    rows.open();
    QCOMPARE(rows.text(1), QStringLiteral("612345678"));  // what the old column kept
    rows.next();
    QCOMPARE(rows.text(1), QStringLiteral("Bâtiment"));
    Query version(QStringLiteral("Select max(Version) from version"));
    version.open();
    QCOMPARE(version.integer(0), CurrentDataVersion);
    SaveContactMemo(QStringLiteral("0612345678"));
    QCOMPARE(LoadContactMemo(), QStringLiteral("0612345678"));
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("Velmo.abs")});
}

// flock -n exits with 1 when the lock is already held and with 0 when it is free. So while the
// project is open this process holds an exclusive flock on Velmo.abs itself, and disconnecting
// releases it.
void TestData::secondCopyIsRefusedAndACrashLeavesNothing() {
    TempAppData app;
    const QString folder = app.openNewProject(QStringLiteral("PARTAGE"));
    const QString file = QDir(folder).filePath(QStringLiteral("Velmo.abs"));
    // While this copy holds the project, another cannot take it.
    QCOMPARE(QProcess::execute(QStringLiteral("flock"), {QStringLiteral("-n"), QStringLiteral("-x"),
                                                         file, QStringLiteral("true")}),
             1);
    ProjectDatabase().disconnect();
    QCOMPARE(QProcess::execute(QStringLiteral("flock"), {QStringLiteral("-n"), QStringLiteral("-x"),
                                                         file, QStringLiteral("true")}),
             0);

    // OtherCopy holds the lock from another process, so loading must be refused with a sentence
    // that names the folder, and no project may be left open.
    OtherCopy other(file);
    QVERIFY(OpenInAnotherCopy(file));
    try {
        LoadCurrentProject();
        QFAIL("a project open in another copy must not open");
    } catch (const DatabaseError& e) {
        QCOMPARE(e.message(), QStringLiteral("Le dossier «\u00a0PARTAGE\u00a0» est déjà ouvert "
                                             "dans un autre exemplaire de Velmo. "
                                             "Fermez-le d'abord, puis ouvrez le dossier ici."));
    }
    QVERIFY(!ProjectOpen());
    // After a SIGKILL the kernel drops the flock, so the project opens again. Even counting hidden
    // files, only Velmo.abs remains, so nothing else in the folder records the other copy's
    // ownership.
    other.crash();
    QVERIFY(!OpenInAnotherCopy(file));
    LoadCurrentProject();
    QVERIFY(ProjectOpen());
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Velmo.abs")});
    // A second connection of this same copy is not another copy.
    Database mine(QStringLiteral("meme"));
    mine.setFileName(file);
    mine.connect();
    QVERIFY(mine.connected());
}

// The codes are SQLite result codes: 5 BUSY, 8 READONLY, 13 FULL, 26 NOTADB, 11 CORRUPT, 14
// CANTOPEN, 10 IOERR and 1 ERROR. 5 | (1 << 8) is 261, an extended code whose low byte is 5, so it
// must read as busy.
void TestData::engineErrorsSpeakFrench_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("sentence");
    QTest::newRow("locked") << 5
                            << "Le fichier de données du dossier «\u00a0DUPONT\u00a0» est occupé "
                               "par un autre programme";
    QTest::newRow("read-only")
        << 8 << "Le fichier de données du dossier «\u00a0DUPONT\u00a0» est en lecture seule";
    QTest::newRow("disk full")
        << 13
        << "Le disque est plein\u00a0: rien n'a été enregistré dans le fichier "
           "de données du dossier «\u00a0DUPONT\u00a0»";
    QTest::newRow("not a database")
        << 26 << "Le fichier de données du dossier «\u00a0DUPONT\u00a0» est endommagé";
    QTest::newRow("damaged")
        << 11 << "Le fichier de données du dossier «\u00a0DUPONT\u00a0» est endommagé";
    QTest::newRow("cannot open")
        << 14 << "Le fichier de données du dossier «\u00a0DUPONT\u00a0» ne peut pas être ouvert";
    QTest::newRow("input/output")
        << 10
        << "Erreur de lecture ou d'écriture du fichier de données du dossier «\u00a0DUPONT\u00a0»";
    QTest::newRow("extended locked code")
        << (5 | (1 << 8)) << "Le fichier de données du dossier «\u00a0DUPONT\u00a0» est occupé";
    QTest::newRow("anything else")
        << 1 << "Erreur de la base de données du dossier «\u00a0DUPONT\u00a0»";
}

// The folder name DUPONT comes from the directory holding the file. The sentence opens the text,
// and the engine's words close it on a new line in parentheses.
void TestData::engineErrorsSpeakFrench() {
    QFETCH(int, code);
    QFETCH(QString, sentence);
    const QString text = EngineErrorText(QStringLiteral("/x/Velmo/dossiers/DUPONT/Velmo.abs"), code,
                                         QStringLiteral("engine says"));
    QVERIFY2(text.startsWith(sentence), qPrintable(text));
    QVERIFY(text.endsWith(QStringLiteral("\n(Détail pour l'assistance\u00a0: engine says)")));
}

// All these rows use code 1. Messages saying that the format, a column or a table is not as
// expected must still be reported as damage.
void TestData::damagedFilesAreSaidInFrench_data() {
    QTest::addColumn<QString>("engine");  // what the engine says, with SQLITE_ERROR
    QTest::newRow("newer file format") << "unsupported file format";
    QTest::newRow("missing column") << "no such column: Montant_Taux";
    QTest::newRow("missing table") << "no such table: Taux";
    QTest::newRow("long report") << QStringLiteral("row 12 missing from index x\n").repeated(300);
}

// Whatever the engine says, the result has exactly two lines. Newlines in the engine's report must
// not survive, and the detail line is capped at 140 characters. The first line's wording is not
// checked for the index report.
void TestData::damagedFilesAreSaidInFrench() {
    QFETCH(QString, engine);
    const QString text =
        EngineErrorText(QStringLiteral("/x/Velmo/dossiers/DUPONT/Velmo.abs"), 1, engine);
    const QStringList lines = text.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 2);
    if (!engine.startsWith(QLatin1String("row")))
        QVERIFY2(lines[0].startsWith(QStringLiteral(
                     "Le fichier de données du dossier «\u00a0DUPONT\u00a0» est endommagé")),
                 qPrintable(text));
    // One short line of the engine's words, no more.
    QVERIFY2(lines[1].size() <= 140, qPrintable(lines[1]));
}

// The first page is kept, so the file still opens as a database. Every later page is overwritten
// with bytes of 0x5a. This assumes a new project is larger than one 4096-byte page.
void TestData::damagedProjectFileIsNamedInOneSentence() {
    TempAppData app;
    const QString folder = app.openNewProject(QStringLiteral("ABIME"));
    ProjectDatabase().disconnect();
    // Garbage over the pages after the first: the engine's check reports many findings.
    const QString file = QDir(folder).filePath(QStringLiteral("Velmo.abs"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadWrite));
    const qint64 size = f.size();
    f.seek(4096);
    f.write(QByteArray(size - 4096, '\x5a'));
    f.close();
    // Even with many findings from the engine's check, the refusal must say endommagé in under 400
    // characters and leave the project closed.
    try {
        LoadCurrentProject();
        QFAIL("a damaged project must be refused");
    } catch (const DatabaseError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("endommagé")), qPrintable(e.message()));
        QVERIFY2(e.message().size() < 400, qPrintable(e.message()));
    }
    QVERIFY(!ProjectOpen());
}

// The user's figure 41136 is committed to the skeleton first. A copy then starts a transaction
// with cache_size 1, and the large update of Nom_Taux forces dirty pages out to the file before
// any commit, which leaves a hot journal.
void TestData::interruptedSkeletonUpdateIsRolledBack() {
    TempAppData app;
    EnsureSkeleton();
    const QString skeleton = SkeletonFile();
    // The user's figures, then an update of the skeleton interrupted by a crash: its pages on
    // the disk and its journal beside them.
    {
        SqliteHandle db = Database::openFile(skeleton, false);
        sqlite3_exec(db.get(), "UPDATE Taux SET Montant_Taux = 41136 WHERE Cle_Taux = 0", nullptr,
                     nullptr, nullptr);
    }
    const QString crashed = app.path() + QStringLiteral("/crashed.abs");
    {
        QFile::copy(skeleton, crashed);
        SqliteHandle db = Database::openFile(crashed, false);
        sqlite3_exec(db.get(),
                     "PRAGMA cache_size = 1; BEGIN; UPDATE Taux SET Montant_Taux = 99999 "
                     "WHERE Cle_Taux = 0; UPDATE Taux SET Nom_Taux = hex(randomblob(900));",
                     nullptr, nullptr, nullptr);
        // The copy's file and its journal are taken while the transaction is still open, so the
        // skeleton now looks as if the process died mid-update. The rollback then only tidies the
        // copy.
        QVERIFY(QFile::exists(crashed + QStringLiteral("-journal")));
        QFile::remove(skeleton);
        QVERIFY(QFile::copy(crashed, skeleton));
        QVERIFY(QFile::copy(crashed + QStringLiteral("-journal"),
                            skeleton + QStringLiteral("-journal")));
        sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    // Opening the skeleton with a hot journal beside it replays the journal, so Montant_Taux reads
    // 41136 and not 99999, and the journal is gone afterwards.
    EnsureSkeleton();
    // The journal rolled the update back: the user's figures stay, not the program's script.
    SqliteHandle db = Database::openFile(skeleton, false, true);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db.get(), "SELECT Montant_Taux FROM Taux WHERE Cle_Taux = 0", -1, &st,
                       nullptr);
    QCOMPARE(sqlite3_step(st), SQLITE_ROW);
    QCOMPARE(sqlite3_column_double(st, 0), 41136.0);
    sqlite3_finalize(st);
    QVERIFY(!QFile::exists(skeleton + QStringLiteral("-journal")));
}

// The project is written once and closed, and then its file is made unwritable. If the system
// still allows writing, for example for a superuser, the test is skipped.
void TestData::readOnlyProjectOpensForReading() {
    TempAppData app;
    const QString folder = app.openNewProject(QStringLiteral("LECTURE"));
    SaveContactMemo(QStringLiteral("avant"));
    ProjectDatabase().disconnect();
    UnwritableFile locked(QDir(folder).filePath(QStringLiteral("Velmo.abs")));
    if (!locked.made()) QSKIP("this system lets the test write any file");
    // The load falls back to a read-only connection. Reading still works, and a save must throw
    // the read-only sentence for the folder.
    LoadCurrentProject();
    QVERIFY(ProjectOpen());
    QVERIFY(ProjectDatabase().readOnly());
    QCOMPARE(LoadContactMemo(), QStringLiteral("avant"));
    try {
        SaveContactMemo(QStringLiteral("après"));
        QFAIL("a read-only project must refuse the write");
    } catch (const DatabaseError& e) {
        QVERIFY2(
            e.message().startsWith(QStringLiteral(
                "Le fichier de données du dossier «\u00a0LECTURE\u00a0» est en lecture seule")),
            qPrintable(e.message()));
    }
    // The connection is closed before locked goes out of scope at the end of the function.
    ProjectDatabase().disconnect();
}

VELMO_TEST_MAIN(TestData)
#include "test_data.moc"
