#include "billing/Synthesis.h"

#include <QDir>
#include <cmath>

#include "billing/Supplies.h"
#include "data/Errors.h"
#include "data/Files.h"
#include "data/Numbers.h"
#include "data/Settings.h"

namespace {

const QString TableStart = QStringLiteral("<table width=\"100%\" border=\"0\">");
const QString TableEnd = QStringLiteral("</table>");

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

// The next row's percentage is taken from this row's figure, as the reader sees it.
QString PercentOfShown(double coefficient, int decimals) {
    return FormatNumber((RoundAsShown(coefficient, decimals) - 1) * 100, 2);
}

const QString Percent = QStringLiteral(" %");
const QString LabourCoefficientLabel = QStringLiteral(
    "Coefficient de frais généraux sur la main d'oeuvre avant marge bénéficiaire : ");
const QString LabourPercentLabel = QStringLiteral(
    "Pourcentage de frais généraux sur la main d'oeuvre avant marge bénéficiaire : ");

void MarginRows(QStringList& out, const ProjectFigures& f) {
    Row(out, QStringLiteral("Pourcentage de marge bénéficiaire sur le déboursé : "),
        FormatNumber(f.MarginOnCost, 2), Percent);
    Row(out, QStringLiteral("Pourcentage de marge bénéficiaire sur le chiffre d'affaires : "),
        FormatNumber(f.MarginOnSales, 0), Percent);
}

}  // namespace

QStringList SynthesisPageLines() {
    const ProjectFigures figures = ReadProjectFigures();
    return SynthesisPageLines(figures, LoadBillingFigures(figures));
}

QStringList SynthesisPageLines(const ProjectFigures& f, const BillingFigures& billing) {
    CheckBillingDivisors(billing.RateHours, billing.ProductiveTimePay);
    const double m = 1 + f.MarginOnCost / 100;
    const double t = billing.TurnoverToAchieve, r = billing.ProductiveTimePay,
                 h = billing.RateHours;
    const double b = billing.BaseHourlyRate, l = billing.LabourCoefficient;
    const int s = f.SuppliesTotal;

    QStringList out;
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
    Row(out, QStringLiteral("Bénéfice : "), FormatNumber(f.ProfitTotal));
    Row(out, QStringLiteral("Frais généraux : "), FormatNumber(f.OverheadsTotal));
    Row(out, QStringLiteral("Cotisations sociales du chef d'entreprise : "),
        FormatNumber(f.ContributionsTotal));
    Row(out, QStringLiteral("Nombre d'heures travaillées dans l'année : "),
        FormatNumber(f.ProductiveHours), QStringLiteral(" h"));
    Row(out, QStringLiteral("Montant HT des fournitures pour l'année : "), FormatNumber(s));
    out << TableEnd;

    Heading(out, QStringLiteral("Facturation sans fournitures"));
    out << TableStart;
    Row(out, QStringLiteral("Taux horaire de base artisan : "), FormatNumber(b, 2));
    const double k1 = t / r <= 1 ? 1 : t / r;
    Row(out, LabourCoefficientLabel, FormatNumber(k1, 2));
    Row(out, LabourPercentLabel, PercentOfShown(k1, 2), Percent);
    MarginRows(out, f);
    Row(out, QStringLiteral("Taux horaire de facturation HT : "), FormatNumber(m * t / h, 2));
    Row(out, QStringLiteral("Chiffre d'affaires à réaliser sur la période : "),
        FormatNumber(std::trunc(m * t)));
    out << TableEnd;

    if (s > 0) {
        const double k = CaseSuppliesCoefficient(CaseWithSupplies);
        Heading(out, QStringLiteral("Facturation avec fournitures"));
        out << TableStart;
        Row(out, QStringLiteral("Taux horaire de base artisan : "), FormatNumber(b, 2));
        Row(out, QStringLiteral("Pourcentage moyen de remise fournisseur : "),
            FormatNumber(DiscountFromCoefficient(StoredCoefficientValue(Slot::SuppliesCoefficient)),
                         2),
            Percent);
        Row(out,
            QStringLiteral(
                "Coefficient de frais généraux sur la fourniture avec marge bénéficiaire : "),
            FormatNumber(k, 2));
        Row(out,
            QStringLiteral(
                "Coefficient de frais généraux sur la fourniture avant marge bénéficiaire : "),
            FormatNumber(k / m, 2));
        Row(out,
            QStringLiteral(
                "Pourcentage de frais généraux sur la fourniture avant marge bénéficiaire : "),
            FormatNumber((k / m - 1) * 100, 2), Percent);
        const double c = l <= 1 ? 1 : l;
        Row(out, LabourCoefficientLabel, FormatNumber(c, 3));
        Row(out, LabourPercentLabel, PercentOfShown(c, 3), Percent);
        MarginRows(out, f);
        Row(out, QStringLiteral("Taux horaire de facturation HT : "), FormatNumber(m * b * l, 2));
        Row(out, QStringLiteral("Chiffre d'affaires à réaliser sur la période : "),
            FormatNumber(std::trunc(m * (t + s))));
        out << TableEnd;
    }
    out << QStringLiteral("<p>&nbsp;</p></body></html>");
    return out;
}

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
    const QByteArray& text = bytes;
#endif
    if (!WriteFileWhole(path, text, &why))
        throw VelmoError(QStringLiteral("La page de synthèse « %1 » ne peut pas être écrite : %2.")
                             .arg(QDir::toNativeSeparators(path), why));
}
