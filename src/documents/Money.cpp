/*
 * Turns the doubles a user types into whole units (cents, thousandths, hundredths of a percent),
 * computes line totals, VAT and proportional shares in integers, and prints them in French.
 * RoundDecimal does the one rounding from a double. LineTotal and VatAmount divide a 128-bit
 * product through DivideRounded. OutOfRange throws VelmoError once a computed magnitude reaches
 * Limit.
 */
#include "documents/Money.h"

#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>

#include "data/Errors.h"

namespace {

constexpr qint64 Limit = 1000000000000000;  // 10^15 units: what 15 significant digits can say

qint64 Pow10(int n) {
    qint64 p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

[[noreturn]] void OutOfRange() {
    throw VelmoError(QStringLiteral("Un montant dépasse ce qu'un document peut imprimer."));
}

// a / b rounded half away from zero, b > 0.
qint64 DivideRounded(__int128 a, qint64 b) {
    // Works on the magnitude, so rounding goes away from zero. For -7 / 2: 7 / 2 is 3 remainder 1,
    // and 2 × 1 reaches 2, so 4, then -4.
    const bool negative = a < 0;
    const __int128 m = negative ? -a : a;
    __int128 q = m / b;
    if (2 * (m % b) >= b) ++q;
    if (q >= Limit) OutOfRange();
    return qint64(negative ? -q : q);
}

QLocale French() {
    return QLocale(QLocale::French, QLocale::France);
}

// "12,5" from 12500 thousandths: the decimals that are not zero.
QString Decimal(qint64 units, int decimals) {
    // 12500 with 3 decimals gives "12" and the fraction "500", whose trailing zeros drop to "5",
    // so "12,5". 125 gives "0,125" from the padded "125", and 14000 gives "14".
    const qint64 scale = Pow10(decimals);
    const qint64 m = units < 0 ? -units : units;
    QString text = French().toString(m / scale);
    QString fraction = QString::number(m % scale).rightJustified(decimals, QLatin1Char('0'));
    while (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
    if (!fraction.isEmpty()) text += QLatin1Char(',') + fraction;
    return units < 0 ? QLatin1Char('-') + text : text;
}

}  // namespace

qint64 RoundDecimal(double value, int decimals) {
    if (!std::isfinite(value) || decimals < 0 || decimals > 6)
        throw VelmoError(QStringLiteral("Un montant du document n'est pas un nombre."));
    // d.dddddddddddddde±x: 15 significant digits, the decimal the double stands for.
    char text[40];
    // Precision 14 gives one digit, a point, 14 digits, 'e' and a signed exponent: 2.675 prints
    // "2.67500000000000e+00". Index 16 is the 'e' and 17 the sign; from_chars takes no '+', hence
    // the skip.
    const auto end =
        std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific, 14)
            .ptr;
    qint64 digits = text[0] - '0';
    for (int i = 2; i < 16; ++i) digits = digits * 10 + (text[i] - '0');
    int exponent = 0;
    std::from_chars(text + 17 + (text[17] == '+'), end, exponent);
    // |value| = digits × 10^(exponent - 14); the units are that × 10^decimals.
    const int shift = exponent - 14 + decimals;
    qint64 units = 0;
    if (shift >= 0) {
        if (digits != 0 && shift > 0) OutOfRange();  // 15 digits × 10 reach the limit
        units = digits;
    } else if (shift >= -15) {
        const qint64 d = Pow10(-shift);
        units = digits / d + (2 * (digits % d) >= d ? 1 : 0);
    }
    if (units >= Limit) OutOfRange();
    return value < 0 ? -units : units;
}

Cents EurosToCents(double euros) {
    return RoundDecimal(euros, 2);
}

qint64 QuantityUnits(double quantity) {
    return RoundDecimal(quantity, 3);
}

int RateUnits(double percent) {
    const qint64 r = RoundDecimal(percent, 2);
    // Rates run from 0 to 10 000 hundredths: 5.5 gives 550, and 100 gives 10 000.
    if (r < 0 || r > 100 * RateScale)
        throw VelmoError(QStringLiteral("Un taux de TVA doit être compris entre 0 et 100 %."));
    return int(r);
}

Cents LineTotal(qint64 quantity, Cents unitPrice) {
    // 2,5 of 19,99 €: 2500 × 1999 = 4 997 500, divided by 1000 is 4997,5, rounded to 4998 cents.
    return DivideRounded(__int128(quantity) * unitPrice, QuantityScale);
}

Cents VatAmount(Cents base, int rate) {
    // 1000 cents at 550 (5,5 %): 550 000 / 10 000 = 55 cents.
    return DivideRounded(__int128(base) * rate, 100 * RateScale);
}

QVector<Cents> AllocateCents(Cents total, const QVector<double>& weights) {
    const int n = weights.size();
    QVector<Cents> parts(n, 0);
    if (n == 0) return parts;
    QVector<double> w(n);
    for (int i = 0; i < n; ++i) w[i] = std::isfinite(weights[i]) && weights[i] > 0 ? weights[i] : 0;
    double sum = std::accumulate(w.begin(), w.end(), 0.0);
    if (!(sum > 0) || !std::isfinite(sum)) {
        std::fill(w.begin(), w.end(), 1.0);
        sum = n;
    }
    const Cents magnitude = total < 0 ? -total : total;
    if (magnitude >= Limit) OutOfRange();
    QVector<double> remainder(n);
    Cents given = 0;
    for (int i = 0; i < n; ++i) {
        // Shares are computed on the magnitude, so floor rounds every part toward zero; the sign
        // is put back at the end.
        const double exact = double(magnitude) * (w[i] / sum);
        parts[i] = Cents(std::floor(exact));
        remainder[i] = exact - double(parts[i]);
        given += parts[i];
    }
    // The cents the floors left go to the largest remainders; the order of the parts breaks ties.
    QVector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return remainder[a] > remainder[b]; });
    // 100 over weights 1, 1, 1: the floors give 33 each, so 99 are given and the remainders are
    // equal. The first part gets the last cent: 34, 33, 33.
    for (int k = 0; given < magnitude; k = (k + 1) % n, ++given) ++parts[order[k]];
    // Rounding in the floating shares can only over-give by a cent here and there.
    for (int k = n - 1; given > magnitude; k = (k + n - 1) % n)
        if (parts[order[k]] > 0) --parts[order[k]], --given;
    if (total < 0)
        for (Cents& p : parts) p = -p;
    return parts;
}

Cents AddCents(Cents a, Cents b) {
    const Cents s = a + b;  // both below 10^15: no overflow
    if (a <= -Limit || a >= Limit || b <= -Limit || b >= Limit || s <= -Limit || s >= Limit)
        OutOfRange();
    return s;
}

QString FormatEuros(Cents amount) {
    const Cents m = amount < 0 ? -amount : amount;
    // Whole euros take French grouping, and the cents are padded to two digits: 123456 prints "1
    // 234,56 €" and -5 prints "-0,05 €".
    QString text = French().toString(m / 100) + QLatin1Char(',') +
                   QString::number(m % 100).rightJustified(2, QLatin1Char('0')) + QChar(0x00A0) +
                   QChar(0x20AC);
    return amount < 0 ? QLatin1Char('-') + text : text;
}

QString FormatQuantity(qint64 quantity) {
    return Decimal(quantity, 3);
}

QString FormatRate(int rate) {
    return Decimal(rate, 2) + QChar(0x00A0) + QLatin1Char('%');
}
