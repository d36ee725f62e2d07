#include "billing/TimeTotals.h"

#include "data/Numbers.h"
#include "data/Query.h"

void RecomputeTimeTotals() {
    // The time totals computation comes with the productive-time screen.
}

QString TimeTotalText(int key) {
    Query q;
    q.add(QStringLiteral("Select * from Total_Temps"));
    q.add(QStringLiteral("where cle_temps = %1").arg(key));
    q.open();
    const double v = q.number(QStringLiteral("valeur"));
    if (key == 1 || key == 2) return FormatNumber(v, 2) + QStringLiteral(" %");
    return QString::number(TruncInt(v));
}
