// The 2026 contributions against the social bodies' open model: the committed table, the same
// model run live over random incomes, and each editable figure reaching its line.
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <cmath>

#include "data/Errors.h"
#include "inputs/SocialRules2026.h"
#include "support/TestSupport.h"

namespace {

// Both paths come from compile-time macros; PinnedVersions reads package.json from the script's
// directory, and liveModel looks for node_modules in that same directory.
const QString ModelScript = QStringLiteral(VELMO_SOCIAL_MODEL);
const QString CommittedTable = QStringLiteral(VELMO_SOCIAL_TABLE);

// The table's columns after "revenu", in the order of SocialLineId, then "total".
const QStringList LineColumns = {
    QStringLiteral("maladie"),          QStringLiteral("indemnites_journalieres"),
    QStringLiteral("retraite_base"),    QStringLiteral("retraite_complementaire"),
    QStringLiteral("invalidite_deces"), QStringLiteral("allocations_familiales"),
    QStringLiteral("csg_crds"),         QStringLiteral("formation_professionnelle"),
};

// One data row of the CSV. ParseTable only accepts rows with exactly one cell per header column,
// so amounts holds the eight line amounts in LineColumns order and then the total as its last
// entry.
struct ModelRow {
    double income;
    QVector<double> amounts;  // the lines, then the total
};

// The comment lines are kept so that the tests can check the package versions, date, ceiling and
// minimum wage that the table was produced with.
struct ModelTable {
    QStringList comments;  // the "#" lines, without "# "
    QVector<ModelRow> rows;
};

// Reads the script's CSV; false with what was wrong when the text is malformed.
bool ParseTable(const QString& text, ModelTable* table, QString* error) {
    // The first line that is neither blank nor a comment must be the header, and every later such
    // line is parsed as a row.
    bool header = false;
    const QStringList expectedHeader =
        QStringList{QStringLiteral("revenu")} + LineColumns + QStringList{QStringLiteral("total")};
    // Each raw line is trimmed, so a trailing '\r' from CRLF text is dropped as well.
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty()) continue;
        // A comment may appear anywhere, even after the header. The '#' is removed and the rest
        // trimmed, so "# date 01/01/2026" is stored as "date 01/01/2026".
        if (line.startsWith(QLatin1Char('#'))) {
            table->comments.append(line.mid(1).trimmed());
            continue;
        }
        const QStringList cells = line.split(QLatin1Char(','));
        if (!header) {
            // The header must equal the expected list cell for cell and in the same order. Cells
            // are not trimmed one by one, so a space after a comma makes the match fail.
            header = cells == expectedHeader;
            if (!header) *error = QStringLiteral("unexpected columns: ") + line;
            if (!header) return false;
            continue;
        }
        *error = QStringLiteral("malformed row: ") + line;
        if (cells.size() != expectedHeader.size()) return false;
        bool ok = false;
        // The loop stops at the first cell that does not convert. For example, "40000,abc,…"
        // leaves ok false and the whole parse fails.
        ModelRow row{cells[0].toDouble(&ok), {}};
        for (int i = 1; ok && i < cells.size(); ++i) row.amounts.append(cells[i].toDouble(&ok));
        if (!ok) return false;
        table->rows.append(row);
    }
    *error = QStringLiteral("no header");
    return header;
}

// "revenu 40000 : Maladie-maternité 1900 attendu, 1899 calculé" for every line that differs.
QStringList Differences(const ModelTable& table) {
    // Each mismatch found across all rows is collected instead of stopping at the first, so a
    // single failure lists every line that differs.
    QStringList differences;
    // The computation uses the default figures, so the table must have been produced with them;
    // committedTable checks this through the ceiling and minimum wage comments.
    const SocialRules2026 rules;
    for (const ModelRow& row : table.rows) {
        const SocialContributions c = ComputeSocialRules2026(rules, row.income);
        // Index SocialLineCount stands for the total, the last cell of the row. This assumes
        // SocialLineCount equals the eight columns of LineColumns.
        for (int i = 0; i <= SocialLineCount; ++i) {
            const bool isTotal = i == SocialLineCount;
            const double computed = isTotal ? c.total : c.lines[i].amount;
            // The comparison is exact, with no tolerance.
            if (computed == row.amounts[i]) continue;
            // The numbers are printed with no decimals, so a difference of less than one shows as
            // two numbers that look equal, e.g. 1899.6 against 1900 prints "1900 attendu, 1900
            // calculé".
            differences.append(QStringLiteral("revenu %1\u00a0: %2 %3 attendu, %4 calculé")
                                   .arg(row.income, 0, 'f', 0)
                                   .arg(isTotal ? QStringLiteral("total") : c.lines[i].label)
                                   .arg(row.amounts[i], 0, 'f', 0)
                                   .arg(computed, 0, 'f', 0));
        }
    }
    return differences;
}

// Only the first 20 differences are shown, while the count at the head covers them all, so a
// broken rule cannot flood the test log.
QString Report(const QStringList& differences) {
    return QStringLiteral("%1 écart(s)\u00a0:\n").arg(differences.size()) +
           differences.mid(0, 20).join(QLatin1Char('\n'));
}

// "modele-social 11.1.0, publicodes 1.10.3", from package.json.
QString PinnedVersions() {
    // If package.json cannot be opened, the function returns an empty string. A missing dependency
    // key leaves its version blank inside the text.
    QFile file(QFileInfo(ModelScript).dir().filePath(QStringLiteral("package.json")));
    if (!file.open(QIODevice::ReadOnly)) return QString();
    const QJsonObject deps = QJsonDocument::fromJson(file.readAll())
                                 .object()
                                 .value(QStringLiteral("dependencies"))
                                 .toObject();
    return QStringLiteral("modele-social %1, publicodes %2")
        .arg(deps.value(QStringLiteral("modele-social")).toString(),
             deps.value(QStringLiteral("publicodes")).toString());
}

// The rules with one figure changed; `field` names a member, "healthRates[i]" and
// "familyAllowanceRates[i]" the rate of a point.
SocialRules2026 RulesWith(const QString& field, double value) {
    // Starts from the defaults, so exactly one figure differs from the stock rules.
    SocialRules2026 r;
    // Pointers to members let each name select its field. The names must match the test data
    // strings exactly, and every member listed has type double.
    const struct {
        const char* name;
        double SocialRules2026::*member;
    } fields[] = {
        {"ceiling", &SocialRules2026::ceiling},
        {"minimumWage", &SocialRules2026::minimumWage},
        {"healthCeilings", &SocialRules2026::healthCeilings},
        {"healthRateAbove", &SocialRules2026::healthRateAbove},
        {"healthMinimumBase", &SocialRules2026::healthMinimumBase},
        {"sicknessBenefitsRate", &SocialRules2026::sicknessBenefitsRate},
        {"sicknessBenefitsCeilings", &SocialRules2026::sicknessBenefitsCeilings},
        {"basicPensionRate", &SocialRules2026::basicPensionRate},
        {"basicPensionCeilings", &SocialRules2026::basicPensionCeilings},
        {"basicPensionRateAbove", &SocialRules2026::basicPensionRateAbove},
        {"basicPensionMinimumHours", &SocialRules2026::basicPensionMinimumHours},
        {"supplementaryPensionCeiling", &SocialRules2026::supplementaryPensionCeiling},
        {"supplementaryPensionRate", &SocialRules2026::supplementaryPensionRate},
        {"supplementaryPensionRateAbove", &SocialRules2026::supplementaryPensionRateAbove},
        {"supplementaryPensionCeilings", &SocialRules2026::supplementaryPensionCeilings},
        {"invalidityRate", &SocialRules2026::invalidityRate},
        {"invalidityMinimumBase", &SocialRules2026::invalidityMinimumBase},
        {"invalidityCeilings", &SocialRules2026::invalidityCeilings},
        {"csgDeductibleRate", &SocialRules2026::csgDeductibleRate},
        {"csgNonDeductibleRate", &SocialRules2026::csgNonDeductibleRate},
        {"trainingRate", &SocialRules2026::trainingRate},
    };
    // The first name that matches wins, and the value is written through the member pointer.
    for (const auto& f : fields)
        if (field == QLatin1String(f.name)) {
            r.*f.member = value;
            return r;
        }
    // Only the single character after the bracket is read: "healthRates[" is 12 characters long
    // and "familyAllowanceRates[" is 21, so only indices 0 to 9 can be addressed. An unknown name
    // aborts the whole test run through qFatal.
    if (field.startsWith(QLatin1String("healthRates[")))
        r.healthRates[field.mid(12, 1).toInt()].ratePercent = value;
    else if (field.startsWith(QLatin1String("familyAllowanceRates[")))
        r.familyAllowanceRates[field.mid(21, 1).toInt()].ratePercent = value;
    else
        qFatal("unknown field %s", qPrintable(field));
    return r;
}

// " %" with the no-break space the rates are shown with.
QString Nb(QString text) {
    // Every " %" is replaced, so "17,75 % puis 0,60 %" gets two no-break spaces, while the space
    // before "puis" is left as it is.
    return text.replace(QStringLiteral(" %"), QStringLiteral("\u00a0%"));
}

}  // namespace

// QtTest runs the slots in declaration order, and each _data slot supplies the rows for the slot
// of the same name without the suffix.
class TestSocialRules : public QObject {
    Q_OBJECT
private slots:
    void committedTable();
    void liveModel();
    void fortyThousand();
    void rateTexts_data();
    void rateTexts();
    void eachFigureReachesItsLine_data();
    void eachFigureReachesItsLine();
    void refusedFigures_data();
    void refusedFigures();
};

void TestSocialRules::committedTable() {
    QFile file(CommittedTable);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(CommittedTable));
    ModelTable table;
    QString error;
    QVERIFY2(ParseTable(QString::fromUtf8(file.readAll()), &table, &error),
             qPrintable(CommittedTable + QStringLiteral(": ") + error));

    // Made with the pinned packages, at the ceiling and minimum wage of the set's defaults.
    const SocialRules2026 defaults;
    // The version comment must match exactly, in the form "modele-social X, publicodes Y".
    QVERIFY2(table.comments.contains(PinnedVersions()),
             "table made with other packages than package.json pins: regenerate it");
    QVERIFY(table.comments.contains(QStringLiteral("date 01/01/2026")));
    // The figures are formatted with QString::arg's default double format, so the comments in the
    // table must be written the same way.
    QVERIFY(table.comments.contains(QStringLiteral("plafond_annuel %1").arg(defaults.ceiling)));
    QVERIFY(table.comments.contains(QStringLiteral("smic_horaire %1").arg(defaults.minimumWage)));

    // The whole range, densely.
    QVERIFY(table.rows.size() > 300);
    QCOMPARE(table.rows.first().income, 0.0);
    QCOMPARE(table.rows.last().income, 250000.0);

    const QStringList differences = Differences(table);
    QVERIFY2(differences.isEmpty(), qPrintable(Report(differences)));
}

void TestSocialRules::liveModel() {
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    QVERIFY2(!node.isEmpty(), "node is not on the PATH: run scripts/install-deps");
    const QString packages = QFileInfo(ModelScript).dir().filePath(QStringLiteral("node_modules"));
    QVERIFY2(QFileInfo::exists(packages + QStringLiteral("/modele-social/package.json")) &&
                 QFileInfo::exists(packages + QStringLiteral("/publicodes/package.json")),
             qPrintable(QStringLiteral("pinned packages missing in %1: run scripts/install-deps")
                            .arg(packages)));

    // VELMO_SOCIAL_DRAW replays a run.
    bool fixed = false;
    // An unset or non-numeric variable leaves fixed false, and a random draw below 2^30 is used
    // instead. The draw appears in every failure message so that the run can be repeated.
    quint32 draw = qEnvironmentVariable("VELMO_SOCIAL_DRAW").toUInt(&fixed);
    if (!fixed) draw = QRandomGenerator::global()->bounded(1u << 30);
    const QString replay = QStringLiteral("draw %1 (VELMO_SOCIAL_DRAW=%1 replays it)").arg(draw);

    QProcess model;
    // The script is asked for 200 random incomes from the given draw, which is why exactly 200
    // rows are expected below.
    model.start(node, {ModelScript, QStringLiteral("--date"), QStringLiteral("01/01/2026"),
                       QStringLiteral("--random"), QStringLiteral("200"), QStringLiteral("--draw"),
                       QString::number(draw)});
    // The timeout is 240 000 ms, four minutes. A timeout, a crash, a process that cannot start or
    // a non-zero exit all fail here, with stderr attached to the message.
    QVERIFY2(model.waitForFinished(240000) && model.exitStatus() == QProcess::NormalExit &&
                 model.exitCode() == 0,
             qPrintable(QStringLiteral("the model script failed, %1:\n%2")
                            .arg(replay, QString::fromUtf8(model.readAllStandardError()))));
    ModelTable table;
    QString error;
    QVERIFY2(ParseTable(QString::fromUtf8(model.readAllStandardOutput()), &table, &error),
             qPrintable(replay + QStringLiteral(": ") + error));
    // The message shows the first comment line of the output, so the two sets of versions can be
    // compared.
    QVERIFY2(table.comments.contains(PinnedVersions()),
             qPrintable(QStringLiteral("installed packages are not the pinned ones (%1): run "
                                       "scripts/install-deps")
                            .arg(table.comments.value(0))));
    QCOMPARE(table.rows.size(), 200);

    const QStringList differences = Differences(table);
    QVERIFY2(differences.isEmpty(), qPrintable(replay + QLatin1Char('\n') + Report(differences)));
}

void TestSocialRules::fortyThousand() {
    // Hand-checked amounts at 40 000 with the defaults. The total 17 753 is the sum of the eight
    // amounts below: 1900+200+7100+2800+520+0+5094+139.
    const SocialContributions c = ComputeSocialRules2026(SocialRules2026(), 40000);
    QCOMPARE(c.total, 17753.0);
    const QVector<double> amounts{1900, 200, 7100, 2800, 520, 0, 5094, 139};
    const QStringList labels{
        QStringLiteral("Maladie-maternité"), QStringLiteral("Indemnités journalières"),
        QStringLiteral("Retraite de base"),  QStringLiteral("Retraite complémentaire"),
        QStringLiteral("Invalidité-décès"),  QStringLiteral("Allocations familiales"),
        QStringLiteral("CSG-CRDS"),          QStringLiteral("Formation professionnelle")};
    for (int i = 0; i < SocialLineCount; ++i) {
        // The line order must follow the SocialLineId values, from 0 to 7.
        QCOMPARE(int(c.lines[i].id), i);
        QCOMPARE(c.lines[i].label, labels[i]);
        QCOMPARE(c.lines[i].amount, amounts[i]);
    }
}

void TestSocialRules::rateTexts_data() {
    QTest::addColumn<double>("income");
    // The rates are written with ordinary spaces, and rateTexts passes them through Nb before
    // comparing.
    QTest::addColumn<QStringList>("rates");  // in line order
    // Below the minimum bases: health owes nothing, the others their flat rate.
    QTest::newRow("0") << 0.0 << QStringList{"0 %",    "0,50 %", "17,75 %", "7,00 %",
                                             "1,30 %", "0 %",    "9,70 %",  "0,29 % du plafond"};
    // Health at 5,25 % less the 0,50 % of the sickness benefits.
    QTest::newRow("40000") << 40000.0
                           << QStringList{"4,75 %", "0,50 %", "17,75 %", "7,00 %",
                                          "1,30 %", "0 %",    "9,70 %",  "0,29 % du plafond"};
    // Family allowances halfway up their slope; pensions above their first tranche.
    QTest::newRow("60075")
        << 60075.0
        << QStringList{"6,20 %", "0,50 %", "17,75 % puis 0,60 %", "7,00 % puis 8,00 %", "1,30 %",
                       "1,55 %", "9,70 %", "0,29 % du plafond"};
    // At 250 000, health uses both its rates, because the income is above its ceilings, and family
    // allowances reach 3,10 %.
    QTest::newRow("250000") << 250000.0
                            << QStringList{"6,20 % puis 6,50 %",
                                           "0,50 %",
                                           "17,75 % puis 0,60 %",
                                           "7,00 % puis 8,00 %",
                                           "1,30 %",
                                           "3,10 %",
                                           "9,70 %",
                                           "0,29 % du plafond"};
}

void TestSocialRules::rateTexts() {
    QFETCH(double, income);
    QFETCH(QStringList, rates);
    const SocialContributions c = ComputeSocialRules2026(SocialRules2026(), income);
    // Only the rate text is compared here; the amounts are checked by the other tests.
    for (int i = 0; i < SocialLineCount; ++i) QCOMPARE(c.lines[i].rate, Nb(rates[i]));
}

void TestSocialRules::eachFigureReachesItsLine_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("income");
    QTest::addColumn<int>("line");
    QTest::addColumn<double>("expected");
    // The field name doubles as the row tag, and the line is stored as an int because the data
    // column is declared as int.
    const auto row = [](const char* field, double value, double income, SocialLineId line,
                        double expected) {
        QTest::newRow(field) << QString::fromLatin1(field) << value << income << int(line)
                             << expected;
    };
    using L = SocialLineId;
    // Worked by hand from the figures; the defaults give other amounts each time.
    row("ceiling", 60000, 40000, L::Training, 174);             // 0,29 % of 60 000
    row("minimumWage", 13, 0, L::BasicPension, 1038);           // 17,75 % of 450 h × 13
    row("healthRates[1]", 5, 40000, L::Health, 2116);           // 5,79 % × 40 000 − 200
    row("healthCeilings", 4, 250000, L::Health, 15432);         // 6,7 % to 4 ceilings
    row("healthRateAbove", 7, 250000, L::Health, 15577);        // 7 % above 5 ceilings
    row("healthMinimumBase", 50, 0, L::SicknessBenefits, 120);  // 0,5 % of 24 030
    // 1 % × 40 000 = 400.
    row("sicknessBenefitsRate", 1, 40000, L::SicknessBenefits, 400);
    row("sicknessBenefitsCeilings", 4, 250000, L::SicknessBenefits, 961);
    // 18 % × 40 000 = 7 200.
    row("basicPensionRate", 18, 40000, L::BasicPension, 7200);
    row("basicPensionCeilings", 2, 100000, L::BasicPension, 17085);
    row("basicPensionRateAbove", 1, 100000, L::BasicPension, 9050);
    // 17,75 % of 600 h at the default minimum wage.
    row("basicPensionMinimumHours", 600, 0, L::BasicPension, 1280);
    row("supplementaryPensionCeiling", 40000, 100000, L::SupplementaryPension, 7600);
    // 8 % × 40 000 = 3 200.
    row("supplementaryPensionRate", 8, 40000, L::SupplementaryPension, 3200);
    row("supplementaryPensionRateAbove", 9, 100000, L::SupplementaryPension, 8122);
    row("supplementaryPensionCeilings", 2, 100000, L::SupplementaryPension, 7251);
    // 2 % × 40 000 = 800.
    row("invalidityRate", 2, 40000, L::InvalidityDeath, 800);
    row("invalidityMinimumBase", 20, 0, L::InvalidityDeath, 125);
    row("invalidityCeilings", 2, 100000, L::InvalidityDeath, 1250);
    // 5 % × 100 000 = 5 000.
    row("familyAllowanceRates[1]", 5, 100000, L::FamilyAllowances, 5000);
    row("csgDeductibleRate", 7, 40000, L::CsgCrds, 5199);     // 7 % + 2,9 % of 52 520
    row("csgNonDeductibleRate", 3, 40000, L::CsgCrds, 5147);  // 6,8 % + 3 % of 52 520
    // 0,34 % of the default ceiling instead of 0,29 %.
    row("trainingRate", 0.34, 40000, L::Training, 163);
}

void TestSocialRules::eachFigureReachesItsLine() {
    QFETCH(QString, field);
    QFETCH(double, value);
    QFETCH(double, income);
    QFETCH(int, line);
    QFETCH(double, expected);
    const SocialContributions c = ComputeSocialRules2026(RulesWith(field, value), income);
    // The amount is compared exactly against the number worked by hand.
    QCOMPARE(c.lines[line].amount, expected);
    double sum = 0;
    for (const SocialLine& l : c.lines) sum += l.amount;
    // The total is also checked against the sum of the lines, so a changed figure cannot leave the
    // total out of step with them.
    QCOMPARE(c.total, sum);
}

void TestSocialRules::refusedFigures_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("income");
    // Only a fragment of the message is given, and it is matched with contains.
    QTest::addColumn<QString>("message");  // a part of it
    QTest::newRow("ceiling 0") << "ceiling" << 0.0 << 40000.0 << "plafond annuel";
    QTest::newRow("negative rate") << "invalidityRate" << -1.0 << 40000.0 << "Invalidité-décès";
    QTest::newRow("rate above 100") << "csgDeductibleRate" << 101.0 << 40000.0 << "CSG déductible";
    QTest::newRow("no ceilings") << "healthCeilings" << 0.0 << 40000.0 << "Maladie-maternité";
    QTest::newRow("complementary tranche beyond the second")
        << "supplementaryPensionCeiling" << 200000.0 << 40000.0 << "retraite complémentaire";
    QTest::newRow("health point rate")
        << "healthRates[2]" << 120.0 << 40000.0 << "Maladie-maternité";
    // The ceiling is set to a plain, acceptable value so that only the income is invalid in these
    // two rows.
    QTest::newRow("not a number") << "ceiling" << 48060.0 << double(NAN) << "revenu";
    QTest::newRow("infinite income") << "ceiling" << 48060.0 << double(INFINITY) << "revenu";
}

void TestSocialRules::refusedFigures() {
    QFETCH(QString, field);
    QFETCH(double, value);
    QFETCH(double, income);
    QFETCH(QString, message);
    const SocialRules2026 rules = RulesWith(field, value);
    try {
        // The result is discarded; only whether the call throws matters.
        ComputeSocialRules2026(rules, income);
        QFAIL("accepted");
    } catch (const VelmoError& e) {
        // The thrown message must name the figure that was refused, and it is printed in full when
        // it does not.
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
    // For finite incomes, the rules on their own must also be reported as faulty by
    // SocialRules2026Problem. Rows with NaN or infinite income carry valid rules, so they are
    // skipped here.
    if (std::isfinite(income)) QCOMPARE(SocialRules2026Problem(rules).isEmpty(), false);
}

VELMO_TEST_MAIN(TestSocialRules)
#include "test_social_rules.moc"
