/*
 * Lets the user pick or delete a project folder from a list. The caller sets the starting path
 * with SetChemin, fills the list with RemplitListe, runs the dialog and reads getChemin.
 * RemplitListe keeps the listed folder in listed_, which both CheminListe and the deletion build
 * on. Key presses on the list pass through eventFilter, where Delete removes the selected project
 * and Enter acts as OK.
 */
#include "shell/UF_ChoixDossier.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ButtonRow.h"
#include "platform/Colours.h"
#include "platform/Dialogs.h"
#include "platform/Guard.h"
#include "platform/ScreenParts.h"
#include "shell/Projects.h"

Tfrm_ChoixDossier::Tfrm_ChoixDossier(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_ChoixDossier"));
    setWindowTitle(QStringLiteral("Choix du dossier"));

    Memo1 = new QPlainTextEdit(
        QStringLiteral("Pour supprimer un dossier, appuyez sur la touche SUPPR"), this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFocusPolicy(Qt::NoFocus);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Two lines of text plus room for the frame, so the hint shows without a scroll bar.
    Memo1->setFixedHeight(Memo1->fontMetrics().lineSpacing() * 2 + 14);
    SetBoxColours(Memo1, CurrentPalette().folderList);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setAccessibleName(QStringLiteral("Dossiers"));
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Routes the list's key presses through eventFilter, which handles Delete and Enter itself.
    ListBox1->installEventFilter(this);
    SetBoxColours(ListBox1, CurrentPalette().folderList);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this,
            Guarded([this](QListWidgetItem*) { BBTN_OK->click(); }));

    BBTN_OK = new QPushButton(QStringLiteral("OK"), this);
    BBTN_OK->setObjectName(QStringLiteral("BBTN_OK"));
    BitBtn2 = new QPushButton(QStringLiteral("Annuler"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    for (QPushButton* b : {BBTN_OK, BitBtn2}) {
        b->setMinimumWidth(90);
        // No button becomes the dialog's default; Enter on the list is handled by eventFilter
        // instead.
        b->setAutoDefault(false);
    }
    connect(BBTN_OK, &QPushButton::clicked, this, Guarded([this](bool) { BBTN_OKClick(); }));
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    auto* card = new QWidget(this);
    auto* layout = FlushColumn(card);
    layout->addWidget(Memo1);
    layout->addWidget(ListBox1, 1);
    layout->addLayout(ButtonRow({BBTN_OK, BitBtn2}));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 10);
    outer->addLayout(CentredRow(card, 560), 1);
    ChainTabOrder({ListBox1, BBTN_OK, BitBtn2});

    AllowGrowth(this, QSize(329, 480));
    ListBox1->setFocus();
}

void Tfrm_ChoixDossier::SetChemin(const QString& path) {
    Chemin = path;
}

void Tfrm_ChoixDossier::RemplitListe() {
    ListBox1->clear();
    // listed_ ends with a separator, so CheminListe appends a name directly: the listed folder
    // "P/" with the entry "DURAND" gives "P/DURAND".
    listed_ = ChooserListFolder(Chemin);
    ListBox1->addItems(FolderEntries(listed_));
}

QString Tfrm_ChoixDossier::SelectedName() const {
    const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

QString Tfrm_ChoixDossier::CheminListe() const {
    const QString name = SelectedName();
    return name.isEmpty() ? QString() : listed_ + name;
}

void Tfrm_ChoixDossier::BBTN_OKClick() {
    // Without a selection, Chemin keeps the path given to SetChemin, and the dialog still closes
    // accepted.
    if (!SelectedName().isEmpty()) Chemin = CheminListe();
    accept();
}

void Tfrm_ChoixDossier::SupprimeDossier() {
    const QString name = SelectedName();
    if (name.isEmpty()) return;
    // Throws before the question is asked, so a refused folder is reported without asking for
    // confirmation. The exception reaches the RunGuarded call in eventFilter.
    CheckProjectDeletable(CheminListe());
    if (!Dialogs::ConfirmDeletion(QStringLiteral("Voulez-vous supprimer le dossier ") + name, this))
        return;
    DeleteProjectFolder(CheminListe());
    // Relists the folder so the deleted entry disappears from the list.
    RemplitListe();
}

bool Tfrm_ChoixDossier::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ListBox1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete) {
            RunGuarded([this] { SupprimeDossier(); });
            // Returning true consumes the key, so the list does not handle it as well.
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BBTN_OK->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
