/*
 * Builds an HTML summary page of the project's billing figures, turns it into single-byte text and
 * writes it to a file, in that order: SynthesisPageLines, then SynthesisPageBytes, then
 * WriteSynthesisPage at SynthesisPagePath. The lines are a table of yearly totals, then a table
 * for billing without supplies taken from the case 1 figures. A table for billing with supplies
 * follows only when the year has supplies and case 3 figures exist. The margin rows and both
 * labour labels are shared by the two billing tables, so they read the same in each.
 */
#include "billing/Synthesis.h"

#include <QDir>
#include <cmath>

#include "billing/Supplies.h"
#include "data/Errors.h"
#include "data/Files.h"
#include "data/Numbers.h"
#include "data/Settings.h"

namespace {

// Every table opened with TableStart is closed with TableEnd in the same section, so the tables
// never nest.
const QString TableStart = QStringLiteral("<table width=\"100%\" border=\"0\">");
const QString TableEnd = QStringLiteral("</table>");

// Five cells per row: empty spacer cells at both ends frame the label, the right-aligned value and
// the unit, which is an empty cell when no suffix is given.
void Row(QStringList& out, const QString& label, const QString& value,
         const QString& suffix = QString()) {
    out << QStringLiteral("<tr>") << QStringLiteral("<td>&nbsp;</td>")
        << QStringLiteral("<td>") + label + QStringLiteral("</td>")
        << QStringLiteral("<td><div align=\"right\">") + value + QStringLiteral("</div></td>")
        << QStringLiteral("<td>") + suffix + QStringLiteral("</td>")
        << QStringLiteral("<td>&nbsp;</td>") << QStringLiteral("</tr>");
}

void Heading(QStringList& out, const QString& title) {
    out << QStringLiteral("<p align=\"center\"><b>") + title + QStringLiteral("</b></p>");
}

// The leading space keeps each unit apart from its number in the suffix cell.
const QString Percent = QStringLiteral(" %");
const QString Euros = QStringLiteral(" €");
const QString EurosAnHour = QStringLiteral(" €/h");
const QString LabourCoefficientLabel = QStringLiteral(
    "Coefficient de frais généraux sur la main d'oeuvre avant marge bénéficiaire\u00a0: ");
const QString LabourPercentLabel = QStringLiteral(
    "Pourcentage de frais généraux sur la main d'oeuvre avant marge bénéficiaire\u00a0: ");

// Both margins come from ProjectFigures, not from the billing case, so both billing tables show
// the same two rows: margin on cost with two decimals, margin on sales whole.
void MarginRows(QStringList& out, const ProjectFigures& f) {
    Row(out, QStringLiteral("Pourcentage de marge bénéficiaire sur le déboursé\u00a0: "),
        FormatNumber(f.MarginOnCost, 2), Percent);
    Row(out, QStringLiteral("Pourcentage de marge bénéficiaire sur le chiffre d'affaires\u00a0: "),
        FormatNumber(f.MarginOnSales, 0), Percent);
}

}  // namespace

QStringList SynthesisPageLines() {
    const ProjectFigures figures = ReadProjectFigures();
    // The billing figures are derived from the same figures object that is passed alongside them,
    // so the two arguments always describe one state of the project.
    return SynthesisPageLines(figures, LoadBillingFigures(figures));
}

QStringList SynthesisPageLines(const ProjectFigures& f, const BillingFigures& billing) {
    // The divisors are checked before any line is built.
    CheckBillingDivisors(billing.RateHours, billing.ProductiveTimePay);
    const Case1Figures& c1 = billing.case1;
    const qint64 s = f.SuppliesTotal;

    QStringList out;
    // The declared charset must stay iso-8859-1 to match the bytes SynthesisPageBytes produces;
    // changing one without the other garbles the accented letters.
    out << QStringLiteral(
               "<html><head><title>Synth&egrave;se des param&egrave;tres de "
               "facturation</title>")
        << QStringLiteral(
               "<meta http-equiv=\"Content-Type\" content=\"text/html; "
               "charset=iso-8859-1\"></head>")
        << QStringLiteral(
               "<body bgcolor=\"#FFCC99\"><p align=\"center\"> <b>Synth&egrave;se des "
               "param&egrave;tres de facturation</b></p>");

    out << TableStart;
    Row(out, QStringLiteral("Bénéfice\u00a0: "), FormatNumber(f.ProfitTotal), Euros);
    Row(out, QStringLiteral("Frais généraux\u00a0: "), FormatNumber(f.OverheadsTotal), Euros);
    Row(out, QStringLiteral("Cotisations sociales du chef d'entreprise\u00a0: "),
        FormatNumber(f.ContributionsTotal), Euros);
    Row(out, QStringLiteral("Nombre d'heures travaillées dans l'année\u00a0: "),
        FormatNumber(f.ProductiveHours), QStringLiteral(" h"));
    Row(out, QStringLiteral("Montant HT des fournitures pour l'année\u00a0: "),
        FormatNumber(double(s)), Euros);
    out << TableEnd;

    Heading(out, QStringLiteral("Facturation sans fournitures"));
    out << TableStart;
    // The figures of the coefficient screen, as it shows them.
    Row(out, QStringLiteral("Taux horaire de base artisan\u00a0: "), FormatNumber(c1.baseRate, 2),
        EurosAnHour);
    Row(out, LabourCoefficientLabel, FormatNumber(c1.coefficient, 2));
    Row(out, LabourPercentLabel, FormatNumber(c1.percent, 2), Percent);
    MarginRows(out, f);
    Row(out, QStringLiteral("Taux horaire de facturation HT\u00a0: "),
        FormatNumber(c1.rateWithMargin, 2), EurosAnHour);
    Row(out, QStringLiteral("Chiffre d'affaires à réaliser sur la période\u00a0: "),
        FormatNumber(c1.annualTurnover), Euros);
    out << TableEnd;

    // With supplies of 0 or less, or without case 3 figures, the page ends after the table without
    // supplies.
    if (s > 0 && billing.case3) {
        const Case3Figures& c3 = *billing.case3;
        const double k = c3.suppliesCoefficient;
        Heading(out, QStringLiteral("Facturation avec fournitures"));
        out << TableStart;
        Row(out, QStringLiteral("Taux horaire de base artisan\u00a0: "),
            FormatNumber(c3.baseRate, 2), EurosAnHour);
        // The discount is derived back from the coefficient: k = 1,25 gives (125 - 100) / 1,25 =
        // 20 %.
        Row(out, QStringLiteral("Pourcentage moyen de remise fournisseur\u00a0: "),
            FormatNumber(DiscountFromCoefficient(k), 2), Percent);
        Row(out,
            QStringLiteral(
                "Coefficient de frais généraux sur la fourniture avec marge bénéficiaire\u00a0: "),
            FormatNumber(k, 2));
        Row(out,
            QStringLiteral(
                "Coefficient de frais généraux sur la fourniture avant marge bénéficiaire\u00a0: "),
            FormatNumber(c3.suppliesCoefficientBeforeMargin, 2));
        Row(out,
            QStringLiteral(
                "Pourcentage de frais généraux sur la fourniture avant marge bénéficiaire\u00a0: "),
            FormatNumber(c3.suppliesPercent, 2), Percent);
        // Three decimals here, against two for the same label in the table without supplies.
        Row(out, LabourCoefficientLabel, FormatNumber(c3.labourCoefficientShown, 3));
        Row(out, LabourPercentLabel, FormatNumber(c3.labourPercent, 2), Percent);
        MarginRows(out, f);
        Row(out, QStringLiteral("Taux horaire de facturation HT\u00a0: "),
            FormatNumber(c3.rateWithMargin, 2), EurosAnHour);
        Row(out, QStringLiteral("Chiffre d'affaires à réaliser sur la période\u00a0: "),
            FormatNumber(c3.annualTurnover), Euros);
        out << TableEnd;
    }
    out << QStringLiteral("<p>&nbsp;</p></body></html>");
    return out;
}

// Each line ends with a single "\n". U+202F, the narrow no-break space, has no ISO-8859-1 code, so
// it becomes the ordinary no-break byte 0xA0. Code points up to 0xFF map to themselves. Anything
// else becomes a decimal reference, so the € of every amount is written "&#8364;".
QByteArray SynthesisPageBytes(const QStringList& lines) {
    QByteArray out;
    for (const QString& line : lines) {
        for (const char32_t u : line.toUcs4()) {
            if (u == 0x202F)
                out += char(0xA0);
            else if (u <= 0xFF)
                out += char(u);
            else
                out += "&#" + QByteArray::number(int(u)) + ';';
        }
        out += '\n';
    }
    return out;
}

QString SynthesisPagePath() {
    return QDir(VelmoFolder()).filePath(QStringLiteral("Synthese.htm"));
}

void WriteSynthesisPage(const QString& path, const QByteArray& bytes) {
    QString why;
#ifdef Q_OS_WIN
    // The platform's line ends.
    const QByteArray text = QByteArray(bytes).replace("\n", "\r\n");
#else
    // On other platforms the bytes are written as given, through a reference with no copy.
    const QByteArray& text = bytes;
#endif
    // WriteFileWhole fills `why` on failure; the error names the file with native separators and
    // gives that reason.
    if (!WriteFileWhole(path, text, &why))
        throw VelmoError(
            QStringLiteral(
                "La page de synthèse «\u00a0%1\u00a0» ne peut pas être écrite\u00a0: %2.")
                .arg(QDir::toNativeSeparators(path), why));
}
