/*
 * Checks the free helpers that the screens use for numbers, names, margins, billing labels, dates,
 * label colours and environment reading. Most slots are data-driven: a _data slot lists inputs
 * with the expected output or the exact refusal message, and the slot of the same name calls one
 * helper per row and compares. Refusals arrive as VelmoError, whose message is compared word for
 * word, no-break spaces and guillemets included. stepLabels changes the process-wide look and
 * colours, then sets them back to the defaults and the Calm look at its end.
 */
#include <QLabel>
#include <QWidget>

#include "data/CurrentProject.h"
#include "data/Errors.h"
#include "data/Numbers.h"
#include "data/Settings.h"
#include "platform/Colours.h"
#include "support/TestSupport.h"

namespace {
// Narrow no-break space, used to group thousands in formatted numbers and in the range messages.
const QString NNBSP_TEXT(QChar(0x202F));
}  // namespace

class TestHelpers : public QObject {
    Q_OBJECT
private slots:
    void textConversions_data();
    void textConversions();
    void groupedTextToInt_data();
    void groupedTextToInt();
    void textToFloatRejects_data();
    void textToFloatRejects();
    void typedNumbers_data();
    void typedNumbers();
    void displayFormats_data();
    void displayFormats();
    void roundedAsShown_data();
    void roundedAsShown();
    void namesAreOneLine_data();
    void namesAreOneLine();
    void margins();
    void billingCases();
    void dates_data();
    void dates();
    void stepLabels();
    void appDataFolderFromEnvironment();
};

// function names the helper a row tests; textConversions maps each name to one call.
void TestHelpers::textConversions_data() {
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("normalise point") << "normalise"
                                     << "12.5"
                                     << "12,5";
    QTest::newRow("normalise comma kept") << "normalise"
                                          << "1,5"
                                          << "1,5";
    // Only the first full stop becomes a comma, so 1.2.3 gives 1,2.3; CommaToPoint mirrors this
    // the other way.
    QTest::newRow("normalise first only") << "normalise"
                                          << "1.2.3"
                                          << "1,2.3";
    QTest::newRow("comma to point first only") << "commaToPoint"
                                               << "1,2,3"
                                               << "1.2,3";
    QTest::newRow("sql 6.6") << "sql"
                             << "6.6"
                             << "6.6";
    QTest::newRow("sql whole") << "sql"
                               << "39732"
                               << "39732";
    QTest::newRow("sql tiny") << "sql"
                              << "4.98285714285714"
                              << "4.98285714285714";
    QTest::newRow("fixed2") << "fixed2"
                            << "1234.5"
                            << "1234,50";
    // Half rounds away from zero even though 2.125 is exact in binary: the result is 2,13, not
    // 2,12.
    QTest::newRow("fixed2 rounds half away") << "fixed2"
                                             << "2.125"
                                             << "2,13";
    QTest::newRow("fixed2 negative") << "fixed2"
                                     << "-0.5"
                                     << "-0,50";
}

void TestHelpers::textConversions() {
    QFETCH(QString, function);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QString got;
    if (function == "normalise")
        got = NormaliseDecimalText(input);
    else if (function == "commaToPoint")
        got = CommaToPoint(input);
    else if (function == "sql")
        got = FloatToSqlText(input.toDouble());
    else if (function == "fixed2")
        got = FloatToFixed2(input.toDouble());
    QCOMPARE(got, expected);
}

// Spaces, no-break spaces and narrow no-break spaces all count as group separators. Text that is
// not a whole number, 12,5 included, reads as 0 instead of throwing.
void TestHelpers::groupedTextToInt_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("space") << "12 500" << 12500;
    QTest::newRow("no-break space") << QString("12") + QChar(160) + "500" << 12500;
    QTest::newRow("narrow no-break space")
        << QString("1") + QChar(0x202F) + "234" + QChar(0x202F) + "567" << 1234567;
    QTest::newRow("negative") << "-3 000" << -3000;
    QTest::newRow("letters") << "abc" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("decimals") << "12,5" << 0;
}

void TestHelpers::groupedTextToInt() {
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(GroupedTextToInt(text), value);
}

void TestHelpers::textToFloatRejects_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("letters") << "douze";
    QTest::newRow("two separators") << "1,2,3";
}

// Each listed text must throw. The last two checks run on every row and show that grouping with a
// decimal comma, and a plain point, are taken.
void TestHelpers::textToFloatRejects() {
    QFETCH(QString, text);
    QVERIFY_THROWS_EXCEPTION(VelmoError, GroupedTextToFloat(text));
    QCOMPARE(GroupedTextToFloat(QString("12") + QChar(0x202F) + "500,25"), 12500.25);
    QCOMPARE(TextToFloat("12.5"), 12.5);
}

void TestHelpers::displayFormats_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");
    const QString g(QChar(0x202F));
    // FormatNumber groups thousands with narrow no-break spaces, writes decimals after a comma and
    // rounds half away from zero, so -2.5 gives -3.
    QTest::newRow("45000") << 45000.0 << 0 << "45" + g + "000";
    QTest::newRow("1600") << 1600.0 << 0 << "1" + g + "600";
    QTest::newRow("half away up") << 2.5 << 0 << "3";
    QTest::newRow("half away down") << -2.5 << 0 << "-3";
    QTest::newRow("two decimals") << 1234.5 << 2 << "1" + g + "234,50";
    QTest::newRow("three decimals") << 1.2345 << 3 << "1,235";
    QTest::newRow("zero") << 0.0 << 0 << "0";
}

void TestHelpers::displayFormats() {
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    QCOMPARE(FormatNumber(value, decimals), expected);
}

void TestHelpers::roundedAsShown_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    // Ties, binary near-ties on both sides, negatives, large figures, whole numbers.
    const double values[] = {2.675,          2.665,          1.005,        1.015,   0.125,
                             0.375,          1.125,          46.2662,      42.8564, 1234.565,
                             1234.575,       -2.675,         -0.005,       0.005,   1e-9,
                             47.615,         47.625,         66664.5,      66665.5, -0.5,
                             999999.995,     123456789.125,  1.0 / 3,      2.0 / 3, 0.1 + 0.2,
                             1.1111 * 41.64, 59999 * 1.1111, 1.3 / 1.1111, 0,       1e15 + 0.5};
    // Each value is tried at 0, 2 and 3 decimals. The row name prints it with 17 significant
    // digits, enough to tell a binary near-tie apart in a failure.
    for (const double v : values)
        for (const int d : {0, 2, 3})
            QTest::addRow("%s to %d", qPrintable(QString::number(v, 'g', 17)), d) << v << d;
}

void TestHelpers::roundedAsShown() {
    // The number kept is the one the screens used to read back from their own text.
    QFETCH(double, value);
    QFETCH(int, decimals);
    // The reference goes through the formatted text and back, so RoundAsShown must match the
    // digits the user saw, near-ties included, and not a plain arithmetic rounding.
    const double throughText = GroupedTextToFloat(FormatNumber(value, decimals));
    QCOMPARE(RoundAsShown(value, decimals), throughText);
    // Formatting the rounded value again must also give the same text as formatting the original.
    QCOMPARE(FormatNumber(RoundAsShown(value, decimals), decimals), FormatNumber(value, decimals));
}

// A name is taken when CheckNameText does not throw; tabs, line breaks, NUL and DEL are refused,
// even at the end of a long name.
void TestHelpers::namesAreOneLine_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("taken");
    QTest::newRow("plain") << "Assurance décennale" << true;
    QTest::newRow("accents and signs") << "Prévoyance «\u00a0Madelin\u00a0» n°2 – 50 %" << true;
    QTest::newRow("tab") << "Assurance\tvie" << false;
    QTest::newRow("line break") << "Assurance\nvie" << false;
    QTest::newRow("NUL") << QStringLiteral("AB") + QChar(0) + QStringLiteral("CD") << false;
    QTest::newRow("delete") << QStringLiteral("AB") + QChar(0x7F) << false;
    QTest::newRow("long, with a tab at its end") << QString(300, QLatin1Char('x')) + "\t" << false;
}

void TestHelpers::namesAreOneLine() {
    QFETCH(QString, name);
    QFETCH(bool, taken);
    try {
        CheckNameText(QStringLiteral("Nom"), name);
        QVERIFY(taken);
    } catch (const VelmoError& e) {
        QVERIFY2(!taken, qPrintable(e.message()));
        // The message opens with the field name, a no-break space before the colon, then the
        // opening guillemet.
        QVERIFY(e.message().startsWith(QStringLiteral("Nom\u00a0: «\u00a0")));
        // What was typed is quoted, 40 characters at most, with nothing unprintable in it.
        const QString quoted = e.message()
                                   .section(QStringLiteral("«\u00a0"), 1)
                                   .section(QStringLiteral("\u00a0»"), 0, 0);
        QVERIFY2(quoted.size() <= 41, qPrintable(quoted));
        // Every quoted character is checked, so a control character in the name must not reach the
        // message as it was typed.
        for (const QChar c : quoted) QVERIFY(c.category() != QChar::Other_Control);
    }
    // The same limit for a number refused.
    try {
        // 300 letters must still give a message under 80 characters, so the quoted number is
        // shortened as well.
        ParseTypedNumber(QString(300, QLatin1Char('a')), NumberRule());
        QFAIL("letters are not a number");
    } catch (const VelmoError& e) {
        QVERIFY2(e.message().size() < 80, qPrintable(e.message()));
    }
}

// The expected values fit a margin m on sales being m / (100 - m) on cost: 10 gives 10 / 90 =
// 11.111111, 100 would divide by zero and is refused, and going back 12.5 / 112.5 rounds to 11.
void TestHelpers::margins() {
    QCOMPARE(QString::number(MarginOnSalesToCost(10), 'f', 6), QStringLiteral("11.111111"));
    QCOMPARE(MarginOnSalesToCost(0), 0.0);
    QVERIFY_THROWS_EXCEPTION(VelmoError, MarginOnSalesToCost(100));
    QCOMPARE(MarginOnCostToSales(11.11), 10);
    QCOMPARE(MarginOnCostToSales(12.5), 11);
    QCOMPARE(MarginOnCostToSales(0), 0);
    QCOMPARE(MarginOnCostToSales(MarginOnSalesToCost(25)), 25);
    QVERIFY_THROWS_EXCEPTION(VelmoError, MarginOnCostToSales(-100));
    // NearestInt rounds halves to the even neighbour (2.5 gives 2, 3.5 gives 4), unlike
    // FormatNumber, while TruncInt drops the fraction toward zero.
    QCOMPARE(NearestInt(2.5), 2);
    QCOMPARE(NearestInt(3.5), 4);
    QCOMPARE(TruncInt(-2.7), -2);
}

// Only cases 1 and 3 have a label, and any other number gives an empty string. The reverse lookup
// returns 0 for a label that differs only in case.
void TestHelpers::billingCases() {
    QCOMPARE(BillingCaseLabel(1), QStringLiteral("Prestation de services sans fournitures"));
    QCOMPARE(BillingCaseLabel(3), QStringLiteral("Prestation de services avec fournitures"));
    QCOMPARE(BillingCaseLabel(2), QString());
    QCOMPARE(BillingCaseNumber(BillingCaseLabel(1)), 1);
    QCOMPARE(BillingCaseNumber(BillingCaseLabel(3)), 3);
    QCOMPARE(BillingCaseNumber(QStringLiteral("prestation de services sans fournitures")), 0);
}

// Covers both ends of a year, the 366th day of a leap year, and 29 February, which is day 60 (31 +
// 29).
void TestHelpers::dates_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("daysInYear");
    QTest::newRow("1 January") << QDate(2026, 1, 1) << 2026 << 1 << 365;
    QTest::newRow("31 December leap") << QDate(2016, 12, 31) << 2016 << 366 << 366;
    QTest::newRow("31 December") << QDate(2026, 12, 31) << 2026 << 365 << 365;
    QTest::newRow("29 February") << QDate(2024, 2, 29) << 2024 << 60 << 366;
}

void TestHelpers::dates() {
    QFETCH(QDate, date);
    QFETCH(int, year);
    QFETCH(int, day);
    QFETCH(int, daysInYear);
    QCOMPARE(YearOfDate(date), year);
    QCOMPARE(DayOfYearOfDate(date), day);
    QCOMPARE(DaysInYearOfDate(date), daysInYear);
}

// Each row builds a NumberRule. value is checked only when message is empty; otherwise the thrown
// message must match exactly, with the field name in front.
void TestHelpers::typedNumbers_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<bool>("negative");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("message");  // empty when taken
    const double big = 999999999;
    QTest::newRow("whole") << "12500" << 0 << false << 0.0 << big << 12500.0 << "";
    QTest::newRow("grouped") << QStringLiteral("12") + NNBSP_TEXT + QStringLiteral("500") << 0
                             << false << 0.0 << big << 12500.0 << "";
    // Empty text reads as 0 when 0 is in range; the last row shows the same empty text refused
    // once the minimum is 1.
    QTest::newRow("empty reads 0") << "" << 0 << false << 0.0 << big << 0.0 << "";
    QTest::newRow("comma in a whole field")
        << "12,50" << 0 << false << 0.0 << big << 0.0
        << "Montant\u00a0: Montants en euros entiers, sans centimes";
    QTest::newRow("point in a whole field")
        << "18500.75" << 0 << false << 0.0 << big << 0.0
        << "Montant\u00a0: Montants en euros entiers, sans centimes";
    QTest::newRow("decimal comma") << "9,88" << 2 << false << 0.0 << big << 9.88 << "";
    QTest::newRow("decimal point") << "9.88" << 2 << false << 0.0 << big << 9.88 << "";
    // Digits past rule.decimals are refused, not rounded.
    QTest::newRow("too many decimals")
        << "9,885" << 2 << false << 0.0 << big << 0.0 << "Montant\u00a0: 2 décimales au plus.";
    QTest::newRow("two separators")
        << "1,2,5" << 2 << false << 0.0 << big << 0.0
        << "Montant\u00a0: «\u00a01,2,5\u00a0» contient plus d'un séparateur décimal.";
    QTest::newRow("letters") << "12a" << 0 << false << 0.0 << big << 0.0
                             << "Montant\u00a0: «\u00a012a\u00a0» n'est pas un nombre.";
    QTest::newRow("lone separator") << "," << 2 << false << 0.0 << big << 0.0
                                    << "Montant\u00a0: «\u00a0,\u00a0» n'est pas un nombre.";
    QTest::newRow("sign refused") << "-5" << 0 << false << 0.0 << big << 0.0
                                  << "Montant\u00a0: la valeur ne peut pas être négative.";
    QTest::newRow("sign taken") << "-5" << 0 << true << 0.0 << big << -5.0 << "";
    QTest::newRow("minus inside") << "5-" << 0 << true << 0.0 << big << 0.0
                                  << "Montant\u00a0: «\u00a05-\u00a0» n'est pas un nombre.";
    QTest::newRow("above the limit")
        << "1000000000" << 0 << false << 0.0 << big << 0.0
        << "Montant\u00a0: la valeur doit être comprise entre 0 et 999" + NNBSP_TEXT + "999" +
               NNBSP_TEXT + "999.";
    QTest::newRow("at the limit") << "999999999" << 0 << false << 0.0 << big << big << "";
    // Twenty digits are beyond a 64-bit integer, yet the row expects the range message, not a
    // parse failure.
    QTest::newRow("64-bit input") << "99999999999999999999" << 0 << false << 0.0 << big << 0.0
                                  << "Montant\u00a0: la valeur doit être comprise entre 0 et 999" +
                                         NNBSP_TEXT + "999" + NNBSP_TEXT + "999.";
    // A maximum of 52 appears in the message as it is, with no grouping.
    QTest::newRow("weeks above 52") << "53" << 0 << false << 0.0 << 52.0 << 0.0
                                    << "Montant\u00a0: la valeur doit être comprise entre 0 et 52.";
    QTest::newRow("empty below a minimum")
        << "" << 0 << false << 1.0 << 365.0 << 0.0
        << "Montant\u00a0: la valeur doit être comprise entre 1 et 365.";
}

void TestHelpers::typedNumbers() {
    QFETCH(QString, typed);
    QFETCH(int, decimals);
    QFETCH(bool, negative);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, value);
    QFETCH(QString, message);
    NumberRule rule;
    rule.field = QStringLiteral("Montant");
    rule.decimals = decimals;
    rule.negative = negative;
    rule.minimum = minimum;
    rule.maximum = maximum;
    rule.wholeMessage = QStringLiteral("Montants en euros entiers, sans centimes");
    try {
        const double v = ParseTypedNumber(typed, rule);
        // Reaching this point when a refusal was expected fails the row.
        QVERIFY2(message.isEmpty(), "the text must be refused");
        QCOMPARE(v, value);
    } catch (const VelmoError& e) {
        QCOMPARE(e.message(), message);
    }
}

// With step 0 no label changes. With step 2, Label1 and label2 turn red while Label3 stays black,
// so labels numbered up to the step take the colour whatever the case of their first letter.
// Labelx and LBL_Total are never coloured.
void TestHelpers::stepLabels() {
    QWidget w;
    const QStringList names = {"Label1", "label2", "Label12", "Labelx", "LBL_Total", "Label3"};
    for (const QString& n : names) {
        auto* l = new QLabel(n, &w);
        l->setObjectName(n);
        SetLabelColour(l, Qt::black);
    }
    // The user's own colours colour the original look.
    SetCurrentLook(Look::Original);
    // Colours are given as BGR integers, so 0x0000FF sets the lowest byte, which is red.
    SetCurrentColours({DefaultColours().panel, 0x0000FF, DefaultColours().activeLabel});  // red
    auto colour = [&](const QString& n) {
        return w.findChild<QLabel*>(n)->palette().color(QPalette::WindowText);
    };
    ColourStepLabels(&w, 0);
    QCOMPARE(colour("Label1"), QColor(Qt::black));
    ColourStepLabels(&w, 2);
    QCOMPARE(colour("Label1"), QColor(Qt::red));
    QCOMPARE(colour("label2"), QColor(Qt::red));
    QCOMPARE(colour("Label3"), QColor(Qt::black));
    QCOMPARE(colour("Labelx"), QColor(Qt::black));
    ColourStepLabels(&w, 12);
    QCOMPARE(colour("Label12"), QColor(Qt::red));
    QCOMPARE(colour("LBL_Total"), QColor(Qt::black));
    // Converting to QColor and back keeps the value; 0x00FFFF sets red and green, which gives
    // yellow.
    QCOMPARE(ColourToBgr(ColourFromBgr(0xC08000)), 0xC08000);
    QCOMPARE(ColourFromBgr(0x00FFFF), QColor(Qt::yellow));
    // The look and colours are process-wide, so they are set back for the other tests.
    SetCurrentColours(DefaultColours());
    SetCurrentLook(Look::Calm);
}

// An APPDATA set to a path is returned as it is, while an empty one makes ReadEnvironmentText
// return some other, non-empty folder. The saved value is put back at the end.
void TestHelpers::appDataFolderFromEnvironment() {
    const QByteArray saved = qgetenv("APPDATA");
    qputenv("APPDATA", "/tmp/velmo-appdata");
    QCOMPARE(ReadEnvironmentText("APPDATA"), QStringLiteral("/tmp/velmo-appdata"));
    qputenv("APPDATA", "");
    QVERIFY(!ReadEnvironmentText("APPDATA").isEmpty());
    QVERIFY(ReadEnvironmentText("APPDATA") != QStringLiteral("/tmp/velmo-appdata"));
    qputenv("APPDATA", saved);
}

// TestHelpers is declared in this .cpp file, so its generated moc file is included after it.
VELMO_TEST_MAIN(TestHelpers)
#include "test_helpers.moc"
