#include "quotes/QuotesLauncher.h"

#include "quotes/UF_Devis.h"

void OpenQuoteFunction(QWidget* parent, const QString& caption) {
    Tfrm_Devis window(parent);
    window.setWindowTitle(caption);
    window.exec();
}
