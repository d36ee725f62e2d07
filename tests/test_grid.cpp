/*
 * Drives the Grid widget through QTest the way a user would. GridFixture builds a shown, active
 * four-column grid and records each after-edit report, and its type and press helpers send keys
 * first to the grid and then to whatever editor it opened. Data-driven slots pair a typed key
 * sequence with the cell text expected afterwards and the dialog message expected, which
 * DialogRecorder captures. Other slots check that calls made from code, such as setCells and
 * commitEdit, are not counted as edits, and that the before-edit veto and read-only columns block
 * editors. The rest cover display masks, column sums, colours, the stretch layout and palettes.
 */
#include <QHeaderView>
#include <QLineEdit>

#include "data/Errors.h"
#include "platform/Colours.h"
#include "platform/Grid.h"
#include "support/TestSupport.h"

namespace {

// Narrow no-break space, the character the expected range messages put between groups of three
// digits, as in 999 999 999.
const QString NNBSP(QChar(0x202F));

// One report from the after-edit handler: column, row and the value as stored, so tests can check
// both how many edits were reported and what they held.
struct Edit {
    int col;
    int row;
    QString value;
};

// A shown, active grid with an integer, a signed integer, a decimal and a text column.
struct GridFixture {
    Grid grid;
    // Filled only by the afterEdit callback set in the constructor; a test that replaces that
    // callback leaves it empty.
    QList<Edit> edits;

    GridFixture() {
        GridColumn signedInt = GridColumn::integer(QStringLiteral("SIGNE"), 60);
        signedInt.allowNegative = true;
        GridColumn amount = GridColumn::integer(QStringLiteral("MEN"), 60);
        // The message the whole-number rows expect when a comma or a point is typed in column 0.
        amount.wholeMessage = QStringLiteral("Montants en euros entiers, sans centimes");
        GridColumn label = GridColumn::text(QStringLiteral("LIBELLE"), 120);
        // Longer text is expected to be cut to five characters, not refused, as the Peintures row
        // shows.
        label.maxLength = 5;
        // Column indexes used by every data row follow this order: 0 whole amount with no sign, 1
        // signed integer, 2 price with two decimals, 3 label of at most five characters.
        grid.setColumns(
            {amount, signedInt, GridColumn::decimal(QStringLiteral("PRIX"), 80, 2), label});
        grid.setRowCount(4);
        // The lambda captures this, so the fixture must stay where it was built; each test creates
        // it on the stack and uses it in place.
        grid.setAfterEdit([this](int col, int row, const QString& v) {
            edits.append({col, row, v});
        });
        grid.resize(400, 200);
        grid.show();
        grid.activateWindow();
        // Keyboard events reach the grid only once its window is active; on failure QVERIFY
        // returns from the constructor and the test is marked failed.
        QVERIFY(QTest::qWaitForWindowActive(&grid));
    }

    // Types as a user does: the first key opens the editor, the others go to it.
    void type(int col, int row, const QString& keys) {
        // Focus and the current cell are set first so that the first key lands on the intended
        // cell. Keys after the first go straight to the editor that this key opened.
        grid.setFocus();
        grid.setCurrentCell(row, col);
        QTest::keyClicks(&grid, keys.left(1));
        if (keys.size() > 1) {
            // Fails the test if the first key opened no editor, as happens when the before-edit
            // veto refuses the cell.
            QVERIFY(grid.currentEditor());
            QTest::keyClicks(grid.currentEditor(), keys.mid(1));
        }
    }
    void press(Qt::Key key) {
        // With an editor open the key goes to it, as Enter, Escape and arrows must; with none open
        // it goes to the grid itself.
        QWidget* target =
            grid.currentEditor() ? static_cast<QWidget*>(grid.currentEditor()) : &grid;
        QTest::keyClick(target, key);
        QCoreApplication::processEvents();  // Enter commits through a queued call
    }
};

}  // namespace

// Each _data slot feeds the slot of the same name one row at a time, through QFETCH.
class TestGrid : public QObject {
    Q_OBJECT
private slots:
    void editorsTakeATypedNumberWholeOrRefuseIt_data();
    void editorsTakeATypedNumberWholeOrRefuseIt();
    void editorLeftUntouchedChangesNothing_data();
    void editorLeftUntouchedChangesNothing();
    void typingReplacesTheCellAndReportsOnce();
    void arrowKeysCommitAndLeaveTheEditor_data();
    void arrowKeysCommitAndLeaveTheEditor();
    void textColumnKeepsArrowsInsideTheText();
    void escapeCancelsWithoutReport();
    void vetoAndReadOnlyColumnsOpenNoEditor();
    void commitEditFromHandlerDoesNotRecurse();
    void failingHandlerIsReportedAndGridRunsOn();
    void masks_data();
    void masks();
    void sumCountsEveryRow();
    void headersAndCellsArePaintedInTheirColours();
    void stretchColumnTakesTheWidthLeft();
    void resultsStandApartInBold();
};

// Every row starts from a cell holding 7 (7,00 in the decimal column), so a refusal shows as that
// value kept, one dialog and no report.
void TestGrid::editorsTakeATypedNumberWholeOrRefuseIt_data() {
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("stored");   // the cell afterwards; its value before was "7"
    QTest::addColumn<QString>("refusal");  // the message shown; empty when taken
    QTest::newRow("whole amount") << 0 << "1234"
                                  << "1234"
                                  << "";
    // Spaces typed between digit groups are dropped on commit: 12 500 is stored as 12500.
    QTest::newRow("grouped amount") << 0 << "12 500"
                                    << "12500"
                                    << "";
    QTest::newRow("comma in a whole amount") << 0 << "12,50"
                                             << "7"
                                             << "Montants en euros entiers, sans centimes";
    QTest::newRow("point in a whole amount") << 0 << "18500.75"
                                             << "7"
                                             << "Montants en euros entiers, sans centimes";
    // Refusal messages quote the typed text between guillemets with a no-break space inside each,
    // as in « 12a3 ».
    QTest::newRow("letters") << 0 << "12a3"
                             << "7"
                             << "«\u00a012a3\u00a0» n'est pas un nombre.";
    QTest::newRow("no minus in amounts") << 0 << "-5"
                                         << "7"
                                         << "la valeur ne peut pas être négative.";
    // Eleven digits go past the column's limit; the message states the range with narrow no-break
    // spaces grouping 999 999 999.
    QTest::newRow("beyond the limit")
        << 0 << "12345678901"
        << "7"
        << "la valeur doit être comprise entre 0 et 999" + NNBSP + "999" + NNBSP + "999.";
    // Column 1 has allowNegative set, so the -5 refused in column 0 is taken here.
    QTest::newRow("minus where allowed") << 1 << "-5"
                                         << "-5"
                                         << "";
    QTest::newRow("minus inside") << 1 << "5-2"
                                  << "7"
                                  << "«\u00a05-2\u00a0» n'est pas un nombre.";
    QTest::newRow("lone minus") << 1 << "-"
                                << "7"
                                << "«\u00a0-\u00a0» n'est pas un nombre.";
    // The decimal column turns a typed full stop into a comma and pads to two places: 12.5 is
    // stored as 12,50.
    QTest::newRow("full stop becomes the separator") << 2 << "12.5"
                                                     << "12,50"
                                                     << "";
    // The refusal quotes 1,2,34, so the full stop has already become a comma when the second
    // separator is found.
    QTest::newRow("two separators")
        << 2 << "1.2,34"
        << "7,00"
        << "«\u00a01,2,34\u00a0» contient plus d'un séparateur décimal.";
    QTest::newRow("too many decimals") << 2 << "1,234"
                                       << "7,00"
                                       << "2 décimales au plus.";
    // The text column keeps the first five letters of the nine in Peintures and shows no dialog.
    QTest::newRow("text limited in length") << 3 << "Peintures"
                                            << "Peint"
                                            << "";
}

void TestGrid::editorsTakeATypedNumberWholeOrRefuseIt() {
    QFETCH(int, col);
    QFETCH(QString, keys);
    QFETCH(QString, stored);
    QFETCH(QString, refusal);
    GridFixture f;
    DialogRecorder boxes;
    // Decimal column 2 is seeded as 7,00 to match the way it stores values; the other columns as
    // 7.
    f.grid.setCells(col, 1, col == 2 ? QStringLiteral("7,00") : QStringLiteral("7"));
    f.type(col, 1, keys);
    // Checks that the editor kept every typed key. Separators are stripped on both sides because
    // the decimal editor may show a comma for a typed point, and the text column is skipped
    // because it cuts at five characters.
    if (col != 3)
        QCOMPARE(
            f.grid.currentEditor()->text().remove(QLatin1Char('.')).remove(QLatin1Char(',')),
            QString(keys).remove(QLatin1Char('.')).remove(QLatin1Char(',')));  // every key kept
    // Enter commits. A taken value must be reported exactly once with the stored text; a refused
    // one must raise one dialog and no report. In both cases the editor closes.
    f.press(Qt::Key_Return);
    QVERIFY(!f.grid.isEditing());
    QCOMPARE(f.grid.Cells(col, 1), stored);
    if (refusal.isEmpty()) {
        QVERIFY(boxes.shown.isEmpty());
        QCOMPARE(f.edits.size(), 1);
        QCOMPARE(f.edits[0].value, stored);
    } else {
        QCOMPARE(boxes.messages(), QStringList{refusal});
        QVERIFY(f.edits.isEmpty());
    }
}

// Each key leaves an editor that F2 opened and nothing was typed into.
void TestGrid::editorLeftUntouchedChangesNothing_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("F2 then Enter") << int(Qt::Key_Return);
    QTest::newRow("F2 then Tab") << int(Qt::Key_Tab);
    QTest::newRow("F2 then arrow") << int(Qt::Key_Down);
}

void TestGrid::editorLeftUntouchedChangesNothing() {
    QFETCH(int, key);
    GridFixture f;
    f.grid.setCells(0, 1, QStringLiteral("120"));
    f.grid.setFocus();
    // setCurrentCell takes the row first, while setCells and Cells take the column first: this
    // selects column 0, row 1.
    f.grid.setCurrentCell(1, 0);
    // F2 opens an editor on the current cell with its existing text, unlike a typed key, which
    // replaces the text.
    QTest::keyClick(&f.grid, Qt::Key_F2);
    QVERIFY(f.grid.isEditing());
    f.press(Qt::Key(key));
    f.grid.commitEdit();  // Tab opens the next cell: left untouched too
    QVERIFY(!f.grid.isEditing());
    QCOMPARE(f.grid.Cells(0, 1), QStringLiteral("120"));
    QVERIFY(f.edits.isEmpty());
    // Double-click opens it too; committing from code without a change reports nothing.
    QVERIFY(f.grid.editCell(0, 1));
    f.grid.commitEdit();
    QVERIFY(f.edits.isEmpty());
}

void TestGrid::typingReplacesTheCellAndReportsOnce() {
    GridFixture f;
    f.grid.setCells(0, 2, QStringLiteral("100"));
    f.type(0, 2, QStringLiteral("5"));
    // The keypad Enter commits just as Key_Return does in the other tests.
    f.press(Qt::Key_Enter);
    QCOMPARE(f.grid.Cells(0, 2), QStringLiteral("5"));
    QCOMPARE(f.edits.size(), 1);
    QCOMPARE(f.edits[0].col, 0);
    QCOMPARE(f.edits[0].row, 2);
    // Setting cells from code is not an edit.
    f.grid.setCells(0, 3, QStringLiteral("7"));
    QCOMPARE(f.edits.size(), 1);
}

// The current cell expected after each arrow is pressed from row 1, column 1.
void TestGrid::arrowKeysCommitAndLeaveTheEditor_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::newRow("up") << int(Qt::Key_Up) << 0 << 1;
    QTest::newRow("down") << int(Qt::Key_Down) << 2 << 1;
    QTest::newRow("left") << int(Qt::Key_Left) << 1 << 0;
    QTest::newRow("right") << int(Qt::Key_Right) << 1 << 2;
}

void TestGrid::arrowKeysCommitAndLeaveTheEditor() {
    QFETCH(int, key);
    QFETCH(int, row);
    QFETCH(int, col);
    GridFixture f;
    // Column 1 is the signed integer column; the editor opens on row 1, column 1.
    f.type(1, 1, QStringLiteral("42"));
    QVERIFY(f.grid.isEditing());
    // In a numeric column one arrow press commits and moves to the next cell; it does not move the
    // caret inside the editor.
    f.press(Qt::Key(key));
    QVERIFY(!f.grid.isEditing());
    QCOMPARE(f.grid.Cells(1, 1), QStringLiteral("42"));
    QCOMPARE(f.edits.size(), 1);
    QCOMPARE(f.grid.currentRow(), row);
    QCOMPARE(f.grid.currentColumn(), col);
    // The next key typed edits the new cell, not the old one.
    QTest::keyClick(&f.grid, '9');
    f.press(Qt::Key_Return);
    QCOMPARE(f.grid.Cells(col, row), col == 2 ? QStringLiteral("9,00") : QStringLiteral("9"));
    QCOMPARE(f.grid.Cells(1, 1), QStringLiteral("42"));
}

// In the text column Left moves the caret inside the editor without leaving it, so X lands between
// b and c; Down then commits and leaves.
void TestGrid::textColumnKeepsArrowsInsideTheText() {
    GridFixture f;
    f.type(3, 0, QStringLiteral("abc"));
    f.press(Qt::Key_Left);
    QVERIFY(f.grid.isEditing());
    QTest::keyClick(f.grid.currentEditor(), 'X');
    f.press(Qt::Key_Down);
    QVERIFY(!f.grid.isEditing());
    QCOMPARE(f.grid.Cells(3, 0), QStringLiteral("abXc"));
}

void TestGrid::escapeCancelsWithoutReport() {
    GridFixture f;
    f.grid.setCells(0, 0, QStringLiteral("15"));
    // The typed 99 replaces 15 only in the editor; Escape discards it, so the cell keeps 15 and no
    // report is made.
    f.type(0, 0, QStringLiteral("99"));
    f.press(Qt::Key_Escape);
    QVERIFY(!f.grid.isEditing());
    QCOMPARE(f.grid.Cells(0, 0), QStringLiteral("15"));
    QVERIFY(f.edits.isEmpty());
}

void TestGrid::vetoAndReadOnlyColumnsOpenNoEditor() {
    GridFixture f;
    QList<QPair<int, int>> asked;
    // The veto receives column and row and refuses only row 2; asked records each call.
    f.grid.setBeforeEdit([&](int col, int row) {
        asked.append({col, row});
        return row != 2;
    });
    f.type(0, 2, QStringLiteral("7"));
    QVERIFY(!f.grid.isEditing());
    // An unset integer cell reads back as 0 (see the masks rows), which shows that nothing was
    // written.
    QCOMPARE(f.grid.Cells(0, 2), QStringLiteral("0"));
    // The veto is asked once, for the first key; with no editor open, no further keys were sent.
    QCOMPARE(asked.size(), 1);

    QVector<GridColumn> cols{GridColumn::text(QStringLiteral("NOM"), 100, false),
                             GridColumn::integer(QStringLiteral("TOTAL"), 60, false)};
    f.grid.setColumns(cols);
    QVERIFY(!f.grid.editCell(0, 0));
    QVERIFY(!f.grid.editCell(1, 0));
    QCOMPARE(asked.size(), 1);  // a read-only column is refused before the veto is asked
    QVERIFY(f.edits.isEmpty());
}

void TestGrid::commitEditFromHandlerDoesNotRecurse() {
    GridFixture f;
    int calls = 0;
    f.grid.setAfterEdit([&](int col, int row, const QString&) {
        ++calls;
        f.grid.commitEdit();
        // Writing the next column from inside the handler is kept, and as a write from code it
        // triggers no second report.
        f.grid.setCells(col + 1, row, QStringLiteral("1"));
    });
    f.type(0, 0, QStringLiteral("3"));
    // Committing from code instead of pressing Enter runs the handler, and its nested commitEdit,
    // inside this call.
    f.grid.commitEdit();
    QCOMPARE(calls, 1);
    QVERIFY(!f.grid.isEditing());
    QCOMPARE(f.grid.Cells(0, 0), QStringLiteral("3"));
    QCOMPARE(f.grid.Cells(1, 0), QStringLiteral("1"));
    f.grid.commitEdit();  // nothing being edited
    QCOMPARE(calls, 1);
}

// An exception thrown by the after-edit handler is shown as a dialog with its message. The editor
// is closed afterwards, and the next typed key still opens a new one.
void TestGrid::failingHandlerIsReportedAndGridRunsOn() {
    GridFixture f;
    DialogRecorder boxes;
    f.grid.setAfterEdit(
        [](int, int, const QString&) { throw VelmoError(QStringLiteral("Montant refusé")); });
    f.type(0, 0, QStringLiteral("3"));
    f.press(Qt::Key_Return);
    QCOMPARE(boxes.last(), QStringLiteral("Montant refusé"));
    QVERIFY(!f.grid.isEditing());
    f.type(0, 1, QStringLiteral("4"));
    QVERIFY(f.grid.isEditing());
}

// kind picks the column type in masks(): 0 text, 1 integer, 2 decimal with two places. stored is
// written with setCells, shown is displayText, and read is what Cells returns.
void TestGrid::masks_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("grouping");
    QTest::addColumn<bool>("blankZero");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("read");
    const QString nb = QString(QChar(0x202F));
    QTest::newRow("grouped whole") << 1 << true << false << "12000"
                                   << "12" + nb + "000"
                                   << "12000";
    // An empty integer cell shows blank but reads back as 0.
    QTest::newRow("unset shows blank, reads 0") << 1 << true << false << ""
                                                << ""
                                                << "0";
    QTest::newRow("zero shown") << 1 << true << false << "0"
                                << "0"
                                << "0";
    // blankZero hides a stored 0 on screen, while Cells still returns 0.
    QTest::newRow("blank zero") << 1 << true << true << "0"
                                << ""
                                << "0";
    QTest::newRow("negative grouped") << 1 << true << false << "-1500"
                                      << "-1" + nb + "500"
                                      << "-1500";
    // The display groups the digits and pads to two decimals, but Cells returns the stored 1234,5
    // unpadded.
    QTest::newRow("decimal grouped") << 2 << true << false << "1234,5"
                                     << "1" + nb + "234,50"
                                     << "1234,5";
    // A stored value with a point is shown rounded to 1234,57 with a comma, yet Cells gives back
    // 1234.567 unchanged.
    QTest::newRow("decimal plain") << 2 << false << false << "1234.567"
                                   << "1234,57"
                                   << "1234.567";
    QTest::newRow("text as is") << 0 << false << false << "Loyer"
                                << "Loyer"
                                << "Loyer";
}

void TestGrid::masks() {
    QFETCH(int, kind);
    QFETCH(bool, grouping);
    QFETCH(bool, blankZero);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(QString, read);
    GridColumn c = kind == 0   ? GridColumn::text(QStringLiteral("C"), 80)
                   : kind == 1 ? GridColumn::integer(QStringLiteral("C"), 80)
                               : GridColumn::decimal(QStringLiteral("C"), 80, 2);
    c.grouping = grouping;
    c.blankZero = blankZero;
    // A bare grid that is never shown: masks need no window or focus.
    Grid grid;
    grid.setColumns({c});
    grid.setRowCount(1);
    grid.setCells(0, 0, stored);
    QCOMPARE(grid.displayText(0, 0), shown);
    QCOMPARE(grid.Cells(0, 0), read);
}

// Rows 0, 5 and 16 hold 1200, -200 and 12 000, the space being read as grouping: 1200 - 200 +
// 12000 = 13000. The text column sums to 0, and so does any column of a grid with no rows.
void TestGrid::sumCountsEveryRow() {
    Grid grid;
    grid.setColumns(
        {GridColumn::text(QStringLiteral("N"), 80), GridColumn::integer(QStringLiteral("T"), 60)});
    grid.setRowCount(17);
    grid.setCells(1, 0, QStringLiteral("1200"));
    grid.setCells(1, 5, QStringLiteral("-200"));
    grid.setCells(1, 16, QStringLiteral("12 000"));
    QCOMPARE(SumGridColumn(&grid, 1), 13000.0);
    QCOMPARE(SumGridColumn(&grid, 0), 0.0);
    grid.setRowCount(0);
    QCOMPARE(SumGridColumn(&grid, 1), 0.0);
    QCOMPARE(grid.Cells(1, 0), QString());  // a row that does not exist
}

void TestGrid::headersAndCellsArePaintedInTheirColours() {
    Grid grid;
    grid.setColumns({GridColumn::text(QStringLiteral("NATURES"), 120),
                     GridColumn::integer(QStringLiteral("MONTANT"), 80)});
    grid.setRowCount(3);
    // Colours come in three layers: all headers grey, column 1 yellow and cell (0, 2) green. Cell
    // (0, 0) has none of its own, so cellColour returns an invalid QColor.
    grid.setAllHeadersColour(QColor(204, 204, 204));
    grid.setColumnColour(1, QColor(255, 255, 0));
    grid.setCellColour(0, 2, QColor(0, 128, 0));
    grid.setCells(1, 0, QStringLiteral("1"));
    grid.resize(220, 100);
    QCOMPARE(grid.cellColour(1, 1), QColor(255, 255, 0));
    QCOMPARE(grid.cellColour(0, 2), QColor(0, 128, 0));
    QVERIFY(!grid.cellColour(0, 0).isValid());
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    const QImage img = grid.grab().toImage();
    // Samples the header halfway down, just inside the frame, to check that the grey was painted
    // and not only stored.
    const int headerY = grid.horizontalHeader()->height() / 2 + grid.frameWidth();
    QCOMPARE(QColor(img.pixel(grid.frameWidth() + 3, headerY)), QColor(204, 204, 204));
    // Takes the point 3, 3 inside row 0, column 1 and moves it from viewport to widget
    // coordinates, because grab() images the whole widget.
    const QPoint total =
        grid.visualItemRect(grid.item(0, 1)).topLeft() + grid.viewport()->pos() + QPoint(3, 3);
    QCOMPARE(QColor(img.pixel(total)), QColor(255, 255, 0));
    // model()->index(2, 0) is row 2, column 0, the cell coloured by setCellColour(0, 2), whose
    // column comes first.
    const QRect r = grid.visualRect(grid.model()->index(2, 0));
    QCOMPARE(QColor(img.pixel(r.topLeft() + grid.viewport()->pos() + QPoint(3, 3))),
             QColor(0, 128, 0));
    // Rows are 20 pixels high, the figure that the fullHeight check in the stretch test also
    // relies on.
    QCOMPARE(grid.rowHeight(0), 20);
}

// A growing grid: its text column takes what the others leave, never less than designed; the
// others keep their widths. A grid without one keeps every width as set.
void TestGrid::stretchColumnTakesTheWidthLeft() {
    Grid grid;
    grid.setColumns({GridColumn::text(QStringLiteral("NATURES"), 200, false),
                     GridColumn::integer(QStringLiteral("MEN"), 50),
                     GridColumn::integer(QStringLiteral("MONTANT"), 60, false)});
    grid.setRowCount(17);
    // Scroll bars are forced off so that the viewport width, which the stretch figures are
    // compared with, stays put when the grid is resized.
    grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // fullWidth adds the designed widths 200 + 50 + 60 = 310 to both frame edges; fullHeight adds
    // 17 rows of 20 to the header height and the frames.
    QCOMPARE(grid.fullWidth(), 310 + 2 * grid.frameWidth());
    QCOMPARE(grid.fullHeight(),
             17 * 20 + grid.horizontalHeader()->height() + 2 * grid.frameWidth());
    grid.resize(600, grid.fullHeight());
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QCOMPARE(grid.columnWidth(0), 200);  // no stretch asked: as designed
    grid.setStretchColumn(0);
    // Columns 1 and 2 keep 50 and 60, so column 0 gets the viewport width minus 110.
    QCOMPARE(grid.columnWidth(0), grid.viewport()->width() - 110);
    QCOMPARE(grid.columnWidth(1), 50);
    QCOMPARE(grid.columnWidth(2), 60);
    grid.resize(900, grid.fullHeight());
    // Lets any pending resize handling run before the widths are read.
    QCoreApplication::processEvents();
    QCOMPARE(grid.columnWidth(0) + 110, grid.viewport()->width());
    grid.resize(200, grid.fullHeight());  // narrower than designed: the column keeps its width
    QCoreApplication::processEvents();
    QCOMPARE(grid.columnWidth(0), 200);
    // Columns set again keep stretching.
    grid.resize(700, grid.fullHeight());
    // After setColumnWidths the fixed columns take 80 + 80 = 160, and column 0 is stretched again
    // instead of keeping its new 150.
    grid.setColumnWidths({150, 80, 80});
    QCOMPARE(grid.columnWidth(0), grid.viewport()->width() - 160);
    // A column hidden or shown again: the text column takes up the difference.
    grid.setColumnHidden(1, true);
    // With column 1 hidden, only column 2's 80 is subtracted.
    QCOMPARE(grid.columnWidth(0), grid.viewport()->width() - 80);
    grid.setColumnHidden(1, false);
    QCOMPARE(grid.columnWidth(0), grid.viewport()->width() - 160);
}

void TestGrid::resultsStandApartInBold() {
    Grid grid;
    grid.setColumns({GridColumn::text(QStringLiteral("NATURES"), 120),
                     GridColumn::integer(QStringLiteral("MONTANT"), 80, false)});
    grid.setRowCount(3);
    // setColumnText colours and bolds the whole of column 1. setCellText with an invalid QColor
    // still turns bold on for cell (0, 2), and the second call below turns it off.
    grid.setColumnText(1, QColor(0x10, 0x2a, 0x43), true);
    grid.setCellText(0, 2, QColor(), true);
    QVERIFY(grid.cellBold(1, 0));
    QVERIFY(!grid.cellBold(0, 0));
    QVERIFY(grid.cellBold(0, 2));
    grid.setCellText(0, 2, QColor(), false);
    QVERIFY(!grid.cellBold(0, 2));
    // Headers, current cell and alternate rows take a palette's colours.
    const Palette calm = PaletteFor(Look::Calm, DefaultColourPreferences());
    grid.applyPalette(calm);
    QCOMPARE(grid.headerColour(0), calm.gridHeader.back);
    QCOMPARE(grid.horizontalHeader()->palette().color(QPalette::ButtonText), calm.gridHeader.text);
    QCOMPARE(grid.palette().color(QPalette::Active, QPalette::Highlight), calm.selection.back);
    QVERIFY(grid.alternatingRowColors());
    // Switching to the Original look must undo what the Calm palette set: headers go back to grey
    // 204, 204, 204 and rows stop alternating.
    grid.applyPalette(PaletteFor(Look::Original, DefaultColourPreferences()));
    QCOMPARE(grid.headerColour(1), QColor(204, 204, 204));
    QVERIFY(!grid.alternatingRowColors());
}

// TestGrid is declared in this .cpp file, so the generated moc file must be included after it for
// its slots to be found.
VELMO_TEST_MAIN(TestGrid)
#include "test_grid.moc"
